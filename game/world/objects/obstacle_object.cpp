/*
 * Covers hazards that report contact to the fish, and their movement. contact is the shared path
 * to Player::hit; mines and projectiles also deactivate on a trigger, while projectiles and
 * drifters move through coTravel. The blowfish watches the distance to its target, plays its
 * launch animation and, on that animation's event, spawns projectiles through the controller.
 * Objects are reused, so each initialize has to reset the state of the last use. Deactivated ones
 * stay in their field's list until it releases them.
 */
#include "game/world/objects/obstacle_object.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/data/tables/game_table_manager.h"
#include "game/player/player.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

namespace {
float frameTime() {
    return static_cast<float>(engine::Engine::current().time().deltaTime());
}

// The 2D camera rig's game camera, found once and remembered until it is gone.
engine::Camera* gameCamera() {
    static engine::Ref<engine::Camera> cached;
    if (engine::Camera* camera = cached.get()) return camera;
    if (auto* rig = engine::Engine::current().findObjectOfType<engine::CameraRig2D>())
        cached = rig->gameCamera();
    return cached.get();
}
} // namespace

// --- ObstacleObject ---

void ObstacleObject::initialize(int _fieldId, Player* _target) {
    FieldObject::initialize(_fieldId, _target);
    const GameTableManager& tables = GameTableManager::instance();
    const ObstacleTable* obstacles = tables.obstacleTable();
    m_obstacleRow = obstacles ? obstacles->getRow(m_obstacleId) : nullptr;
    const StatusEffectTable* effects = tables.statusEffectTable();
    const int link = m_obstacleRow ? m_obstacleRow->statusEffectLinkId() : 0;
    m_statusEffectRow = link >= 1 && effects ? effects->getRow(link) : nullptr;
}

void ObstacleObject::contact(engine::GameObject* other) {
    Player* fish = playerOf(other);
    // Without a row there is nothing to report, so the contact has no effect.
    if (fish && m_obstacleRow) fish->hit(*m_obstacleRow, m_statusEffectRow, static_cast<int>(m_obstacleType));
}

void ObstacleObject::onTriggerEnter(engine::Collider& other) {
    contact(&other.gameObject());
}

void ObstacleObject::onCollisionEnter(const engine::Collision& collision) {
    contact(collision.gameObject);
}

// --- ObstacleMine ---

void ObstacleMine::onTriggerEnter(engine::Collider& other) {
    contact(&other.gameObject());
    // Any trigger contact uses up the mine, not only the fish. The hit is reported first, while
    // the object is still active.
    gameObject().setActive(false);
}

// --- ObstacleProjectile ---

void ObstacleProjectile::initialize(int _fieldId, Player* _target) {
    ObstacleObject::initialize(_fieldId, _target);
    // Drops the launcher of the last use. setLauncher therefore has to come after initialize.
    m_launcher.reset();
}

// True for the launcher itself and for projectiles with the same launcher. The owner is searched
// up through the parents, so child colliders count as well. Without a launcher nothing is exempt.
bool ObstacleProjectile::isOwnVolley(const engine::Collider& other) const {
    const ObstacleObject* launcher = m_launcher.get();
    if (!launcher) return false;
    const auto* owner = other.gameObject().getComponentInParent<ObstacleObject>();
    if (!owner) return false;
    if (owner == launcher) return true;
    const auto* sibling = dynamic_cast<const ObstacleProjectile*>(owner);
    return sibling && sibling->launcher() == launcher;
}

void ObstacleProjectile::onTriggerEnter(engine::Collider& other) {
    // It starts inside its launcher and its siblings; every other trigger ends its flight.
    if (isOwnVolley(other)) return;
    contact(&other.gameObject());
    gameObject().setActive(false);
}

// Moves the object frame by frame until its time is up, then deactivates it. With alongRightAxis
// it follows its own rotation, otherwise world -x. A lifeTime of 0 or less deactivates it without
// any movement.
engine::Routine ObstacleObject::coTravel(float speed, float lifeTime, bool alongRightAxis) {
    float remaining = lifeTime;
    while (remaining > 0) {
        const float dt = frameTime();
        // Time is taken off before the move, so the last step is a full one: with 0.01 s left and
        // a dt of 0.02, it still moves for 0.02 s.
        remaining -= dt;
        engine::Transform& self = cachedTransform();
        const engine::Vec3 direction = alongRightAxis ? self.right() : engine::Vec3{-1, 0, 0};
        self.setPosition(self.position() + direction * (dt * speed));
        co_await engine::nextFrame();
    }
    gameObject().setActive(false);
}

void ObstacleProjectile::shoot(float rotation) {
    engine::Transform& self = cachedTransform();
    // Turns on top of the present rotation, so the caller sets a known one first.
    self.setRotation(engine::Quat::euler(0, 0, rotation) * self.rotation());
    // Two flights at once would double the speed, and the older one would end the newer one early.
    stopRoutine(m_flight);
    m_flight = startRoutine(coFly());
}

engine::Routine ObstacleProjectile::coFly() {
    return coTravel(m_speed, m_lifeTime, true);
}

// --- ObstacleDrifter (marlin, crow) ---

void ObstacleDrifter::initialize(int _fieldId, Player* _target) {
    ObstacleObject::initialize(_fieldId, _target);
    // A reused object waits to be seen again.
    m_visible = false;
    // Stops a movement left from the last use, which would otherwise carry the object off before
    // it is seen.
    stopRoutine(m_move);
}

void ObstacleDrifter::update() {
    // Stays true after the movement has ended, so it starts only once per use.
    if (m_visible) return;
    engine::Camera* camera = gameCamera();
    if (!camera) return;
    const engine::Vec3 cam = camera->transform().position();
    const float halfFov = camera->fieldOfView() * 0.5f * engine::kDeg2Rad;
    // One and a half times the half-width of the view on the plane z = 0.
    const float h = 1.5f * std::fabs(cam.z) * std::tan(halfFov) * camera->aspect();
    // Only x is compared. With the camera at z = -10, a field of view of 60 degrees and an aspect
    // of 1.6, h is about 13.9, so the drifter starts somewhat outside the visible edge.
    const float x = cachedTransform().position().x;
    if (x > cam.x - h && x < cam.x + h) {
        m_visible = true;
        m_move = startRoutine(coMove());
    }
}

engine::Routine ObstacleDrifter::coMove() {
    return coTravel(m_speed, m_lifeTime, false);
}

// --- ObstacleBlowFish ---

void ObstacleBlowFish::initialize(int _fieldId, Player* _target) {
    ObstacleObject::initialize(_fieldId, _target);
    // Has to be cleared before coWatch starts, because its loop runs only while this is false.
    m_isShootted = false;
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    // One listener per object, kept over every later use.
    if (skeleton && !m_isListening) {
        m_isListening = true;
        skeleton->addEventListener([this](engine::TrackEntry&, const engine::AnimationEvent& e) {
            if (e.name == kLaunch) launch();
        });
    }
    stopRoutine(m_watch);
    m_watch = startRoutine(coWatch());
    if (engine::Transform* bobbing = model()) {
        // Only one tween may drive the height at a time.
        m_bob.kill();
        m_bob = engine::TweenManager::current()
                    .moveLocalY(*bobbing, 0.5f, 2.0f)
                    .setEase(engine::Ease::InOutQuad)
                    .setLoops(-1, engine::LoopType::Yoyo)
                    .setTarget(static_cast<const engine::Anchored*>(bobbing));
    }
    if (skeleton) skeleton->setAnimation(0, kIdle, true);
}

void ObstacleBlowFish::onDisable() {
    // Back in the pool: the bobbing starts afresh with the next use.
    m_bob.kill();
    if (engine::Transform* bobbing = model()) {
        engine::Vec3 p = bobbing->localPosition();
        // The tween starts from the current height. Left at 0.3, the next use would bob between
        // 0.3 and 0.5 instead of 0 and 0.5.
        p.y = 0;
        bobbing->setLocalPosition(p);
    }
}

// Checks the distance once per frame and ends after the first trigger, so there is one volley per
// use. A missing target only means waiting on.
engine::Routine ObstacleBlowFish::coWatch() {
    while (!m_isShootted) {
        if (Player* fish = target()) {
            const float d =
                engine::Vec3::distance(cachedTransform().position(), fish->transform().position());
            if (d <= m_shootRadius) {
                m_isShootted = true;
                if (engine::SkeletonAnimation* skeleton = m_skeleton.get()) {
                    // Only starts the animation; the projectiles come when its event reaches the
                    // listener. Idle is queued behind it.
                    skeleton->setAnimation(0, kLaunch, false);
                    skeleton->addAnimation(0, kIdle, true);
                }
                co_return;
            }
        }
        co_await engine::nextFrame();
    }
}

void ObstacleBlowFish::launch() {
    // Works only while the object sits below the controller in the hierarchy; otherwise nothing is
    // fired.
    auto* controller = gameObject().getComponentInParent<PlayableFieldController>();
    if (!controller) return;
    const engine::Vec3 origin = cachedTransform().position();
    for (int k = 1; k <= 4; ++k) {
        ObstacleObject* spawned = controller->loadObstacle(fieldId(), m_shootObstacleId);
        auto* projectile = dynamic_cast<ObstacleProjectile*>(spawned);
        // A failed spawn skips only this shot.
        if (!projectile) continue;
        engine::Transform& t = projectile->cachedTransform();
        // Position and rotation come first: the object may be reused, and shoot adds its angle to
        // the rotation found here.
        t.setPosition(origin);
        t.setRotation(engine::Quat::identity());
        projectile->setLauncher(this);
        // The angles are 135, 225, 315 and 405 degrees, the last being the same as 45, so the four
        // shots leave along the diagonals.
        projectile->shoot(45.0f + 90.0f * static_cast<float>(k));
    }
}

} // namespace tidalo
