#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tidalo {

// What a headless run reports at exit (`--report`): the scenes in the order they became current,
// frame and time figures, and what the game's parts add.
class GameReport {
public:
    static GameReport& get();
    nlohmann::json& data() { return m_data; }
    void appendTo(const std::string& key, nlohmann::json value);
    void reset() { m_data = nlohmann::json::object(); }

private:
    nlohmann::json m_data = nlohmann::json::object();
};

} // namespace tidalo
