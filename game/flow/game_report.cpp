#include "game/flow/game_report.h"

namespace tidalo {

GameReport& GameReport::get() {
    static GameReport report;
    return report;
}

void GameReport::appendTo(const std::string& key, nlohmann::json value) {
    auto& list = m_data[key];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(value));
}

} // namespace tidalo
