/*
 * Keeps two player flags, saves the record on each call of a setter, and carries only the no-ads
 * flag through the restore data.
 */
#include "game/data/records/user_info_db.h"

#include "game/data/database/record_json.h"

namespace tidalo {

void UserInfoDB::setNoAds(bool value) {
    m_isNoAds = value;
    save();
}

void UserInfoDB::setAskReview(bool value) {
    m_isAskReview = value;
    save();
}

// On return loadData points to a RestoreInfoDBData: null or data of another kind is replaced by a
// fresh object.
void UserInfoDB::modifyRestoreData(std::shared_ptr<RestoreDataBaseData>& loadData) {
    auto data = std::dynamic_pointer_cast<RestoreInfoDBData>(loadData);
    if (!data) data = std::make_shared<RestoreInfoDBData>();
    // Only ever switched on: a purchase is never taken back by a restore.
    if (m_isNoAds) data->isNoAds = true;
    loadData = data;
}

void UserInfoDB::setRestoreData(const std::shared_ptr<RestoreDataBaseData>& restoreData) {
    // Null or data of another kind leaves the flag as it is. Unlike the setters, this does not
    // call save().
    if (auto data = std::dynamic_pointer_cast<RestoreInfoDBData>(restoreData)) m_isNoAds = data->isNoAds;
}

void UserInfoDB::readJson(const RecordJson& json) {
    recordjson::read(json, "isNoAds", m_isNoAds);
    recordjson::read(json, "isAskReview", m_isAskReview);
}

void UserInfoDB::writeJson(engine::JsonWriter& json) const {
    json.key("isNoAds");
    json.value(m_isNoAds);
    json.key("isAskReview");
    json.value(m_isAskReview);
}

} // namespace tidalo
