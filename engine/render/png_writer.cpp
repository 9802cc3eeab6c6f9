/*
 * Saves a CPU picture by wrapping its pixels in an SDL surface, encoding that to a ".part" file
 * beside the target and renaming it into place, so a failed encode leaves an existing target as it
 * was.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/render/screen_capture.h"

namespace engine {

bool writePng(const CpuImage& image, const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Multiplied in size_t, since width × height × 4 can pass the range of int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return fail("no picture to write");
    // The surface borrows the pixels without copying them, so `image` must stay alive and
    // unchanged until SDL_FreeSurface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(SDL_GetError());
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".part";
    const int rc = IMG_SavePNG(surface, temp.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        std::filesystem::remove(temp, ec);
        return fail(std::string("cannot write ") + file.string() + ": " + IMG_GetError());
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot write " + file.string() + ": " + ec.message());
    }
    return true;
}

} // namespace engine
