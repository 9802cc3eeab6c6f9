/*
 * Gives a test a temporary folder as its resources root and gathers the log lines it causes in
 * m_log. SetUp() swaps both in and TearDown() puts the previous ones back, so a derived fixture
 * that overrides either must still call this one.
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
#include "tests/support/temp_folder.h"

namespace datatest {

// A private resources root for one test, restored afterwards, plus a log sink.
class ResourceRootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = engine::Resources::root();
        engine::Resources::setRoot(m_root);
        m_previousSink = engine::Log::setSink(
            [this](engine::LogKind, std::string_view text) { m_log.emplace_back(text); });
    }
    void TearDown() override {
        // The sink captures this, so it has to be taken out before the fixture and m_log are
        // destroyed.
        engine::Log::setSink(m_previousSink);
        engine::Resources::setRoot(m_previousRoot);
    }

    void writeResource(const std::string& path, const std::string& text) { m_root.write(path, text); }

    bool logged(std::string_view part) const {
        for (const auto& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    testsupport::TempFolder m_root{"data-test"};
    std::vector<std::string> m_log;

private:
    std::filesystem::path m_previousRoot;
    engine::Log::Sink m_previousSink;
};

} // namespace datatest
