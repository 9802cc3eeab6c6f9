/*
 * Handles a pick-up from its setup to its disappearance. initialize looks up the rows and undoes
 * the traces of the last use, update pulls gems towards a fish with the matching effect, and a
 * trigger contact leads to pickUp. That rewards the player once and starts the shrink, which ends
 * by deactivating the object.
 */
#include "game/world/objects/item_object.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/player/player.h"
#include "game/world/objects/world_sound.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

namespace {
constexpr int kGem = static_cast<int>(eItem::Gem);
constexpr int kCoin = static_cast<int>(eItem::Coin);
constexpr float kShrinkSeconds = 0.25f;
} // namespace

void ItemObject::initialize(int _fieldId, Player* _target) {
    FieldObject::initialize(_fieldId, _target);
    const GameTableManager& tables = GameTableManager::instance();
    const ItemTable* items = tables.itemTable();
    m_itemRow = items ? items->getRow(m_itemId) : nullptr;
    const StatusEffectTable* effects = tables.statusEffectTable();
    const int link = m_itemRow ? m_itemRow->statusEffectLinkId() : 0;
    // Links below 1 mean no status effect, so the row stays null.
    m_statusEffectRow = link >= 1 && effects ? effects->getRow(link) : nullptr;
    m_accel = kMagnetStartSpeed;
    m_isPicked = false;
    // A previous pick-up shrank it.
    m_shrink.kill();
    // Follows the kill, so that no running tween can shrink it again.
    cachedTransform().setLocalScale(engine::Vec3::one());
}

void ItemObject::update() {
    if (m_itemId != kGem) return;
    Player* fish = target();
    if (!fish || !fish->containStatusEffect(eStatusEffect::GemAutoGet)) return;
    engine::Transform& self = cachedTransform();
    const engine::Vec3 gem = self.position();
    const engine::Vec3 toFish = fish->transform().position() - gem;
    const float d = toFish.length();
    if (d > kMagnetRadius) return;
    // A gem practically on top of the fish gets no direction, which avoids dividing by zero.
    const engine::Vec3 u = d <= 1e-5f ? engine::Vec3::zero() : toFish / d;
    const float dt = static_cast<float>(engine::Engine::current().time().deltaTime());
    // m_accel is really the current speed and grows until the next initialize. With a dt of 0.02
    // the first step raises it from 10 to 10.8 and moves the gem 0.216.
    m_accel += dt * kMagnetAccel;
    self.setPosition(gem + u * (m_accel * dt));
}

void ItemObject::onTriggerEnter(engine::Collider& other) {
    if (Player* fish = playerOf(&other.gameObject())) pickUp(*fish);
}

void ItemObject::pickUp(Player& player) {
    if (m_isPicked) return;
    // Set before any reward is given, so a second contact cannot count twice.
    m_isPicked = true;
    if (m_itemId == kGem) {
        if (auto* effect = GamePoolManager::instance()->pop<GameBasePool>(ePool::GemGetEffect))
            effect->transform().setPosition(cachedTransform().position());
    }
    WorldSound::play(WorldSound::SE_Coin, 0, 0, false, 1, 3);
    // Tests the reward, not the item's own id, so other items that grant gems count too. The
    // effect above is for the plain gem only.
    if (m_itemRow && m_itemRow->hitGetItemId() == kGem)
        GameMsgManager::instance()->addMsg(MsgAddRunGameGem(m_itemRow->hitGetItemCount()));
    // Coins found in a field go straight to the user's balance.
    if (m_itemRow && m_itemRow->hitGetItemId() == kCoin && m_itemRow->hitGetItemCount() > 0) {
        if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item))
            items->acquire(kCoin, m_itemRow->hitGetItemCount());
    }
    if (m_itemRow) player.hit(*m_itemRow, m_statusEffectRow);
    // When the object is already inactive, onDisable has already run and would not kill a tween
    // started now.
    if (!gameObject().activeInHierarchy()) return;
    engine::GameObject* self = &gameObject();
    m_shrink = engine::TweenManager::current()
                   .scale(cachedTransform(), engine::Vec3::zero(), kShrinkSeconds)
                   .setEase(engine::Ease::OutQuad)
                   .setTarget(static_cast<const engine::Anchored*>(self))
                   .onComplete([self] { self->setActive(false); });
}

void ItemObject::onDisable() {
    // Given back before the shrink ended: the next use starts at full size (initialize).
    m_shrink.kill();
}

} // namespace tidalo
