/*
 * Gives a test its own temporary resources folder and a list of the engine's log lines, so that
 * loading code can run on files the test writes itself. SetUp points the resources root and the
 * log sink at the fixture, writeResource() adds files, logged() searches the lines, and TearDown
 * puts the former root and sink back. A derived fixture that overrides SetUp or TearDown has to
 * call the one here as well, or the replaced settings leak into later tests.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace datatest {

// A private resources root for one test, restored afterwards, plus a log sink.
class ResourceRootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = engine::Resources::root();
        // The process id separates test programs that run side by side, and the counter separates
        // the tests within one process.
        m_root = std::filesystem::temp_directory_path() /
                 ("tidalo-data-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_root);
        engine::Resources::setRoot(m_root);
        m_previousSink = engine::Log::setSink(
            [this](engine::LogKind, std::string_view text) { m_log.emplace_back(text); });
    }
    void TearDown() override {
        // The sink captures this, so it has to be taken out before the fixture is destroyed.
        engine::Log::setSink(m_previousSink);
        engine::Resources::setRoot(m_previousRoot);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    void writeResource(const std::string& path, const std::string& text) {
        const auto file = m_root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    bool logged(std::string_view part) const {
        for (const auto& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path m_root;
    std::vector<std::string> m_log;

private:
    std::filesystem::path m_previousRoot;
    engine::Log::Sink m_previousSink;
    static inline int s_counter = 0;
};

} // namespace datatest
