#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/disposable_behaviour.h"
#include "core/state_machine.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics/rigidbody.h"
#include "game/data/tables/enums.h"
#include "game/player/player_enums.h"
#include "game/player/player_status_effect.h"
#include "game/type_tags.h"

namespace tidalo {

class ItemRow;
class ObstacleRow;
class StatusEffectRow;

// The fish the user steers: constant forward speed, heading steered by one held pointer, a
// ballistic arc above the waterline. The run controller drives it through driveFixedUpdate,
// driveUpdate and driveLateUpdate in its own order; the engine's hooks of this component stay
// idle so that nothing runs twice.
class Player : public varnik::DisposableBehaviour {
public:
    using TypeTagOwner = Player;
    static constexpr uint32_t kTypeTag = kTagPlayer;
    static constexpr uint32_t kTypeTags = kTypeTag;
    // Tuning values; a template may override the defaults.
    struct MoveDefaultData {
        float maxSpeed = 13;
        float downAngularVel = -5;
        float upAccel = 8.5f;
        float angleDownLimit = -45; // degrees
        float angleUpLimit = 45;    // degrees
    };
    struct HitData {
        eStatusEffect effectType = eStatusEffect::None;
        float effectValue = 0;
    };
    // Kind of obstacle the abilities look at.
    static constexpr int kObstacleSeaUrchin = 4;
    // Shields picked up in fields are carried up to this many at a time.
    static constexpr int kMaxFieldShields = 3;

    Player();
    using DisposableBehaviour::Dispose;

    void initialize(int playerId);
    void initializeState();
    void initializeAbility();
    // After the run controller placed the fish at the start point.
    void reset();
    void resetMove();
    void resetState();
    void resetAnimation();

    void setState(ePlayerState state, const varnik::Args& args = {});
    ePlayerState getState() const;

    // The per-tick calls forwarded by the run controller.
    void driveFixedUpdate();
    void driveUpdate();
    void driveLateUpdate() {}

    // The world shifted back by recyclePos.x; the run distance is kept.
    void recycle(engine::Vec3 recyclePos);
    engine::Vec3 getHeadPosition() const;

    void setAnimation(const char* name);
    void setEmptyAnimations(float mixDuration);
    void setEmptyAnimation(int track, float mixDuration);

    static float incrementTowards(float cur, float target, float accel);
    static float clampAngle(float angle, float from, float to);
    static float convertAngle(float angle);

    // --- items, hits and abilities ---
    void addItem(int itemId);
    bool containItem(int itemId) const;
    void useItem(int itemId);
    void useItem(eItem itemId) { useItem(static_cast<int>(itemId)); }
    void resetItem() { m_items.clear(); }
    const std::vector<int>& items() const { return m_items; }

    void applyStatusEffect(eStatusEffectCategory category, eStatusEffect effect, float duration);
    bool containStatusEffect(eStatusEffect effect) const { return m_statusEffectController->contain(effect); }
    void removeStatusEffect(eStatusEffect effect) { m_statusEffectController->remove(effect); }
    void resetStatusEffect() { m_statusEffectController->reset(); }
    PlayerStatusEffectController& statusEffectController() { return *m_statusEffectController; }

    // An item touched: its row and the status-effect row it links to (or none).
    void hit(const ItemRow& itemRow, const StatusEffectRow* statusEffectRow);
    // An obstacle touched: its row, its linked status-effect row (or none) and its kind.
    void hit(const ObstacleRow& obstacleRow, const StatusEffectRow* statusEffectRow, int obstacleType);
    // Whether a chance ability of `value` succeeds for the draw r in [0, 100].
    static bool isChanceHit(float value, int r);
    // What ended the fish's last life: the template name of the hazard that killed it, or
    // "Poison:" and the hazard that poisoned it; empty while it lives.
    const std::string& deathCause() const { return m_deathCause; }
    void noteDeath(bool byPoison);

    // --- editor references and values ---
    void setRigidbody(engine::Rigidbody* rb) { m_rb = rb; }
    engine::Rigidbody* rigidbody() const { return m_rb.get(); }
    void setModelTransform(engine::Transform* model) { m_modelTransform = model; }
    engine::Transform* modelTransform() const { return m_modelTransform.get(); }
    void setSkeleton(engine::SkeletonAnimation* skeleton) { m_skeleton = skeleton; }
    engine::SkeletonAnimation* skeleton() const { return m_skeleton.get(); }
    void setDisappearEffectScale(engine::Vec3 scale) { m_disappearEffectScale = scale; }
    engine::Vec3 disappearEffectScale() const { return m_disappearEffectScale; }
    void setWaterline(float waterline) { m_waterline = waterline; }
    float waterline() const { return m_waterline; }
    const MoveDefaultData& moveDefaultData() const { return m_moveDefaultData; }
    void setMoveDefaultData(const MoveDefaultData& data) { m_moveDefaultData = data; }

    // --- properties ---
    int playerId() const { return m_playerId; }
    eAbility abilityType() const { return m_abilityType; }
    void setAbilityType(eAbility type) { m_abilityType = type; }
    float abilityValue() const { return m_abilityValue; }
    void setAbilityValue(float value) { m_abilityValue = value; }
    engine::Transform& cachedTransform() const { return transform(); }
    float curMaxSpeed() const { return m_curMaxSpeed; }
    void setCurMaxSpeed(float v) { m_curMaxSpeed = v; }
    float curSpeed() const { return m_curSpeed; }
    void setCurSpeed(float v) { m_curSpeed = v; }
    float curDownAngularVel() const { return m_curDownAngularVel; }
    float runDistance() const { return m_runDistance; }
    eAreaState areaState() const { return m_areaState; }
    eAreaState prevAreaState() const { return m_prevAreaState; }
    bool buttonDowned() const { return m_buttonDowned; }
    bool isSearchHit() const { return m_isSearchHit; }

    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;

protected:
    void Dispose(bool disposing) override;
    // The shake of a hit that gets through (posted to the camera).
    virtual void shakeCamera();

public:
    // The primary pointer button is down and the pointer is not over an interface element.
    static bool isInputHeld();

private:
    void updateAreaState();
    void updateRotation(bool held);
    void updateMove(bool held);
    void updateRunDistance();
    void updateEatSearch();
    void onDie();
    void onRevive();

    int m_playerId = 0;
    engine::Ref<engine::Rigidbody> m_rb;
    engine::Ref<engine::Transform> m_modelTransform;
    engine::Ref<engine::SkeletonAnimation> m_skeleton;
    engine::Vec3 m_disappearEffectScale = engine::Vec3::one();
    engine::SkeletonBone m_head;
    eAbility m_abilityType = eAbility::None;
    float m_abilityValue = 0;
    bool m_isSearchHit = false;
    std::vector<int> m_items;
    MoveDefaultData m_moveDefaultData;
    engine::Vec3 m_prevPos;
    float m_waterline = 0;
    float m_curMaxSpeed = 13;
    float m_curSpeed = 13;
    float m_curDownAngularVel = 0;
    float m_runDistance = 0;
    const std::string* m_lastObstacleName = nullptr; // a table row's name; rows outlive the run
    std::string m_deathCause;
    eAreaState m_areaState = eAreaState::Water;
    eAreaState m_prevAreaState = eAreaState::Water;
    bool m_buttonDowned = false;
    varnik::StateFunction m_stateMachine;
    std::unique_ptr<PlayerStatusEffectController> m_statusEffectController;
};

} // namespace tidalo
