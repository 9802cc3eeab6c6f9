#pragma once

#include "engine/animation/skeleton_animation.h"
#include "engine/routine.h"
#include "engine/tween/tween_manager.h"
#include "game/world/objects/field_object.h"

namespace tidalo {

class ObstacleRow;
class StatusEffectRow;

enum class eObstacle : int {
    BlowFish = 0,
    Marlin = 1,
    Mine = 2,
    Guard = 3,
    SeaUrchin = 4,
    PoisonProjectile = 5,
    Crow = 6,
};

// A hazard: a contact with the fish is reported to it, which decides the consequence. The sea
// urchin is this base class as it is.
class ObstacleObject : public FieldObject {
public:
    using TypeTagOwner = ObstacleObject;
    static constexpr uint32_t kTypeTag = kTagObstacleObject;
    static constexpr uint32_t kTypeTags = FieldObject::kTypeTags | kTypeTag;
    void initialize(int _fieldId, Player* _target) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    bool isObstacle() const override { return true; }
    int obstacleId() const { return m_obstacleId; }
    eObstacle obstacleType() const { return m_obstacleType; }
    engine::Transform* model() const { return m_model.get(); }
    const ObstacleRow* obstacleRow() const { return m_obstacleRow; }
    const StatusEffectRow* statusEffectRow() const { return m_statusEffectRow; }

    // Template configuration.
    void configure(int obstacleId, eObstacle type, engine::Transform* model = nullptr) {
        m_obstacleId = obstacleId;
        m_obstacleType = type;
        m_model = model;
    }

protected:
    // The base contact rule: a hit for the fish, nothing for anything else.
    void contact(engine::GameObject* other);
    // Moves at `speed` for `lifeTime` seconds, along its own right axis or straight left, then
    // leaves the field.
    engine::Routine coTravel(float speed, float lifeTime, bool alongRightAxis);

private:
    int m_obstacleId = 0;
    eObstacle m_obstacleType = eObstacle::SeaUrchin;
    engine::Ref<engine::Transform> m_model;
    const ObstacleRow* m_obstacleRow = nullptr;
    const StatusEffectRow* m_statusEffectRow = nullptr;
};

// A guard rock: nothing beyond the base contact.
class ObstacleGuard : public ObstacleObject {
public:
    void onCollisionStay(const engine::Collision&) override {}
};

// Gone after any trigger contact, whatever it touched.
class ObstacleMine : public ObstacleObject {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

// A poison spine of the blowfish: flies straight along its own right axis for its life time and
// vanishes in the first trigger it enters, apart from those of its launcher and of the other spines
// of its volley, which it starts inside.
class ObstacleProjectile : public ObstacleObject {
public:
    void initialize(int _fieldId, Player* _target) override;
    void onTriggerEnter(engine::Collider& other) override;
    void shoot(float rotation);
    // The obstacle that released it; none for a spine placed on its own.
    void setLauncher(ObstacleObject* launcher) { m_launcher = launcher; }
    ObstacleObject* launcher() const { return m_launcher.get(); }

    float lifeTime() const { return m_lifeTime; }
    float speed() const { return m_speed; }
    void setFlight(float speed, float lifeTime) {
        m_speed = speed;
        m_lifeTime = lifeTime;
    }

private:
    engine::Routine coFly();
    // Whether `other` is the launcher or a spine of the same volley.
    bool isOwnVolley(const engine::Collider& other) const;

    float m_lifeTime = 1.5f;
    float m_speed = 6.0f;
    engine::RoutineHandle m_flight;
    engine::Ref<ObstacleObject> m_launcher;
};

// Waits until the camera's view, widened by half, reaches it, then drifts left towards the oncoming
// fish for its life time and disappears. Marlins and crows behave alike.
class ObstacleDrifter : public ObstacleObject {
public:
    void initialize(int _fieldId, Player* _target) override;
    void update() override;

    bool isVisible() const { return m_visible; }
    float speed() const { return m_speed; }
    float lifeTime() const { return m_lifeTime; }
    void setDrift(float speed, float lifeTime) {
        m_speed = speed;
        m_lifeTime = lifeTime;
    }

private:
    engine::Routine coMove();

    float m_speed = 1.0f;
    float m_lifeTime = 5.0f;
    bool m_visible = false;
    engine::RoutineHandle m_move;
};

class ObstacleMarlin : public ObstacleDrifter {};
class ObstacleCrow : public ObstacleDrifter {};

// Bobs and watches the fish; the first time the fish comes within the shoot radius it plays
// "Launch", and the animation's "Launch" event releases four spines diagonally.
class ObstacleBlowFish : public ObstacleObject {
public:
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kLaunch = "Launch";

    void initialize(int _fieldId, Player* _target) override;
    void onDisable() override;

    float shootRadius() const { return m_shootRadius; }
    int shootObstacleId() const { return m_shootObstacleId; }
    bool isShootted() const { return m_isShootted; }
    void setShooting(float radius, int projectileObstacleId, engine::SkeletonAnimation* skeleton) {
        m_shootRadius = radius;
        m_shootObstacleId = projectileObstacleId;
        m_skeleton = skeleton;
    }

    // The skeleton's "Launch" event: releases the volley.
    void launch();

private:
    engine::Routine coWatch();

    float m_shootRadius = 6.0f;
    int m_shootObstacleId = 0;
    engine::Ref<engine::SkeletonAnimation> m_skeleton;
    bool m_isShootted = false;
    bool m_isListening = false;
    engine::RoutineHandle m_watch;
    engine::Tween m_bob;
};

} // namespace tidalo
