#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/screen_mesh.h"

namespace engine {

// Engine service for screenshots: files asked for are written as PNGs from the next frame a
// renderer draws. `inGameFile` is where the platform's screenshot key writes.
struct ScreenCapture {
    std::vector<std::filesystem::path> pending;
    std::filesystem::path inGameFile;
    void request(std::filesystem::path file) { pending.push_back(std::move(file)); }
};

// Writes RGBA rows from the top as a PNG (atomically: a temporary file renamed over the target).
bool writePng(const CpuImage& image, const std::filesystem::path& file, std::string* error = nullptr);

} // namespace engine
