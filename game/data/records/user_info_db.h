#pragma once

#include <memory>

#include "game/data/database/database.h"

namespace tidalo {

// The part of the info record that survives a reinstall.
class RestoreInfoDBData : public RestoreDataBaseData {
public:
    bool isNoAds = false;
};

// General flags of the player.
class UserInfoDB final : public UserDatabase {
public:
    UserInfoDB() { constructor(); }

    bool isNoAds() const { return m_isNoAds; }
    void setNoAds(bool value);
    bool isAskReview() const { return m_isAskReview; }
    void setAskReview(bool value);

    // The ads switch is pushed by the ads manager once it exists.
    void initializeDone() override {}
    void modifyRestoreData(std::shared_ptr<RestoreDataBaseData>& loadData) override;
    void setRestoreData(const std::shared_ptr<RestoreDataBaseData>& restoreData) override;

    void readJson(const RecordJson& json) override;
    std::unique_ptr<Database> createEmpty() const override { return std::make_unique<UserInfoDB>(); }

protected:
    void writeJson(engine::JsonWriter& json) const override;

private:
    bool m_isNoAds = false;
    bool m_isAskReview = false;
};

} // namespace tidalo
