// Hits, carried items and the passive ability of the fish.
#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/player/player.h"

namespace tidalo {

namespace {
// Null when the table is not loaded or has no such row; callers treat both the same.
const StatusEffectRow* statusEffectRowOf(int id) {
    const StatusEffectTable* table = GameTableManager::instance().statusEffectTable();
    return table ? table->getRow(id) : nullptr;
}
const ItemRow* itemRowOf(int id) {
    const ItemTable* table = GameTableManager::instance().itemTable();
    return table ? table->getRow(id) : nullptr;
}
// One draw of the shared source for a chance ability: an integer from 0 to 100.
bool drawChance(float value) {
    // The draw is made before the test, so each call takes one number from the shared source even
    // when the value is 0.
    return Player::isChanceHit(value, SystemRandom::rangeInclusive(0, 100));
}
} // namespace

// The reset comes first: with no player database or no ability row the fish ends up with no
// ability instead of keeping the one it had before.
void Player::initializeAbility() {
    m_abilityType = eAbility::None;
    m_abilityValue = 0;
    const auto* db = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!db) return;
    if (const PlayerAbilityRow* row =
            GameTableManager::instance().getAbilityRow(db->getAbilityId(m_playerId))) {
        m_abilityType = row->abilityType();
        m_abilityValue = row->abilityValue();
    }
}

// The test is strict: 0.3 gives 30, which lets r from 0 to 29 through, and a value of 0 lets none
// through. Rounding to four decimals keeps fractions of a percent: 0.125 stays 12.5 and passes r
// up to 12.
bool Player::isChanceHit(float value, int r) {
    // Table values are decimals: 0.3 is 30 in a hundred, not the float 30.0000019 that would also
    // let r = 30 through.
    const double threshold = std::round(static_cast<double>(value) * 100.0 * 1e4) / 1e4;
    return threshold > static_cast<double>(r);
}

// Duplicates are allowed: each entry stands for one use.
void Player::addItem(int itemId) {
    m_items.push_back(itemId);
}

bool Player::containItem(int itemId) const {
    return std::find(m_items.begin(), m_items.end(), itemId) != m_items.end();
}

void Player::useItem(int itemId) {
    const auto it = std::find(m_items.begin(), m_items.end(), itemId);
    if (it == m_items.end()) return;
    const ItemRow* item = itemRowOf(itemId);
    const StatusEffectRow* effect = item ? statusEffectRowOf(item->statusEffectLinkId()) : nullptr;
    // Erases a single copy, so further ones stay for later. The item is spent even if it turns out
    // to have no effect row.
    m_items.erase(it);
    if (!effect) {
        varnik::Console::warning("Player: item {0} has no status effect to apply", itemId);
        return;
    }
    // A found effect implies a found item, so item cannot be null here. The category comes from
    // the row, which lets a Buff be lengthened by BuffTimeUp.
    applyStatusEffect(effect->categoryType(), effect->effectType(), item->statusEffectDuration());
}

void Player::applyStatusEffect(eStatusEffectCategory category, eStatusEffect effect, float duration) {
    if (effect == eStatusEffect::None) return;
    PlayerStatusEffectCreateData data;
    data.player = this;
    data.category = category;
    data.effect = effect;
    data.duration = duration;
    m_statusEffectController->apply(data);
}

void Player::hit(const ItemRow& itemRow, const StatusEffectRow* statusEffectRow) {
    // A shield found in a field is carried like one taken into the run: the next hit that gets
    // as far as the shield test spends it. Its status effect is only the pick-up's look.
    if (itemRow.id() == static_cast<int>(eItem::Shield) &&
        std::count(m_items.begin(), m_items.end(), itemRow.id()) < kMaxFieldShields)
        addItem(itemRow.id());
    if (!statusEffectRow) return;
    // Category None keeps the table's duration, since BuffTimeUp lengthens only the Buff category.
    applyStatusEffect(eStatusEffectCategory::None, statusEffectRow->effectType(),
                      itemRow.statusEffectDuration());
}

// The order of the tests decides what a hit costs: invincibility blocks it for free, then an
// ignoring ability may, then a carried shield is spent, and only after that does ShieldActive get
// its draw.
void Player::hit(const ObstacleRow& obstacleRow, const StatusEffectRow* statusEffectRow, int obstacleType) {
    if (!statusEffectRow) return;
    eStatusEffect effect = statusEffectRow->effectType();
    float duration = obstacleRow.statusEffectDuration();
    if (containStatusEffect(eStatusEffect::InvincibilityGallop) ||
        containStatusEffect(eStatusEffect::Invincibility))
        return;
    // The draw stands last in the condition, so the shared source advances only when this ability
    // fits this hit.
    if (effect == eStatusEffect::Poison && m_abilityType == eAbility::PoisonIgnore &&
        drawChance(m_abilityValue))
        return;
    if (m_abilityType == eAbility::SeaUrchinIgnore && obstacleType == kObstacleSeaUrchin &&
        drawChance(m_abilityValue))
        return;
    if (containItem(static_cast<int>(eItem::Shield))) {
        useItem(eItem::Shield);
        return;
    }
    if (m_abilityType == eAbility::ShieldActive && drawChance(m_abilityValue)) {
        // The hit turns into a Shield effect of zero length: its visuals start, and the effect
        // ends at the controller's next update.
        effect = eStatusEffect::Shield;
        duration = 0;
    }
    shakeCamera();
    // Must come before the effect is applied, because Death calls noteDeath from its begin(). Only
    // a pointer into the row is kept, so the row has to stay in place until the death is noted.
    if (effect != eStatusEffect::Shield) m_lastObstacleName = &obstacleRow.prefabName();
    applyStatusEffect(eStatusEffectCategory::None, effect, duration);
}

// Poison kills some time after the hit, so the prefix tells it apart from a direct death by the
// same obstacle. With no obstacle recorded the result is "Poison:Unknown" or "Unknown".
void Player::noteDeath(bool byPoison) {
    m_deathCause = byPoison ? "Poison:" : "";
    if (m_lastObstacleName && !m_lastObstacleName->empty())
        m_deathCause += *m_lastObstacleName;
    else
        m_deathCause += "Unknown";
}

void Player::shakeCamera() {
    if (GameMsgManager* bus = GameMsgManager::instance())
        bus->addMsg(MsgCameraShake(eCameraShake::SmallExplosion));
}

} // namespace tidalo
