#pragma once

#include "engine/tween/tween_manager.h"
#include "game/world/objects/field_object.h"

namespace tidalo {

class ItemRow;
class StatusEffectRow;

// A pick-up (gem, gem cluster, coin, shield, rocket): reported to the fish on contact, then it
// shrinks away and stays inactive in its field until the field gives it back.
class ItemObject : public FieldObject {
public:
    static constexpr float kMagnetRadius = 5.0f;
    static constexpr float kMagnetStartSpeed = 10.0f;
    static constexpr float kMagnetAccel = 40.0f;

    void initialize(int _fieldId, Player* _target) override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision&) override {}

    bool isItem() const override { return true; }
    int itemId() const { return m_itemId; }
    void setItemId(int id) { m_itemId = id; }
    const ItemRow* itemRow() const { return m_itemRow; }
    const StatusEffectRow* statusEffectRow() const { return m_statusEffectRow; }

protected:
    void onDisable() override;

private:
    void pickUp(Player& player);

    int m_itemId = 0;
    const ItemRow* m_itemRow = nullptr;
    const StatusEffectRow* m_statusEffectRow = nullptr;
    float m_accel = kMagnetStartSpeed;
    bool m_isPicked = false; // one pick-up per use, however often the fish re-enters
    engine::Tween m_shrink;
};

} // namespace tidalo
