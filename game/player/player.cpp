/*
 * Steers the fish through the water, lets it fly on under gravity above the waterline, and handles
 * its eating, death and revival. Each fixed step picks water or air from the fish's height, turns
 * the nose, derives the velocity from it, then measures the distance run. m_areaState, m_curSpeed,
 * m_curMaxSpeed and m_prevPos carry data between these parts, so their order within the step
 * matters. Setting a state runs its handler: onDie hides the fish and reports the death, while
 * onRevive shows it again and goes straight on to Move. Outside Move the body is kinematic and
 * neither steering nor distance counting takes place.
 */
#include "game/player/player.h"

#include <cmath>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/pool/common_effect.h"
#include "game/world/pool/e_pool.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kUpAngularVel = 2;         // climb rate after a release, rad/s
constexpr float kUpAngularAccel = 30;      // how fast the climb rate is reached
constexpr float kDownAngularVelLimit = -2; // settled dive rate, rad/s
constexpr float kDownAngularAccel = 50;
// Caps given to the body while it steers; at an angle limit the cap becomes 0 instead, which stops
// the turn there.
constexpr float kUpMaxAngularVel = 2;
// Wider than the climb's cap because a dive starts near the template's downAngularVel (-5 by
// default) before it settles at -2.
constexpr float kDownMaxAngularVel = 5;
constexpr float kSpeedAccel = 35;       // curSpeed back towards curMaxSpeed
// With a fixed target 90 degrees away, one step leaves 79.2 degrees to go and the next about 69.7.
constexpr float kAirTurnFactor = 0.12f; // share of the turn towards the flight path per step
constexpr float kTerrainBounce = 10;    // upward velocity change on landing on terrain
constexpr float kEatSearchRadius = 3;
constexpr float kEatSearchDistance = 2;
constexpr float kReviveInvincibleSeconds = 2;
constexpr const char* kTerrainTag = "Terrain";

// Blends two rotations along the shorter arc and returns a unit quaternion. q and -q are the same
// rotation, so a negative dot flips b; without that the nose could turn the long way round. Nearly
// equal inputs use plain linear weights, since sin(theta) would be close to zero as a divisor. A
// result of zero length becomes the identity.
Quat slerp(Quat a, Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    if (dot > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat::identity();
}

// Visuals that status effects may hang on the fish at the same time (two per effect at most).
constexpr size_t kEffectVisualsRoom = 8;

float fixedDt() {
    return static_cast<float>(engine::Engine::current().time().fixedDeltaTime());
}
} // namespace

// The controller is created here because the inline status-effect methods dereference it without a
// check.
Player::Player() : m_statusEffectController(std::make_unique<PlayerStatusEffectController>()) {
    m_items.reserve(8);
    // Room for the longest cause ("Poison:" and an obstacle's name), so a death writes no new text.
    m_deathCause.reserve(48);
}

// Resolves the head bone, then sets up movement, states and ability. A missing bone only gives a
// warning, as getHeadPosition then falls back to the fish's own position. resetMove copies
// maxSpeed from m_moveDefaultData, so a template's values must be set before this call or they
// reach the speeds only at the next reset.
void Player::initialize(int playerId) {
    m_playerId = playerId;
    if (auto* skeleton = m_skeleton.get()) m_head = skeleton->findBone(kPlayerHeadBone);
    if (!m_head) varnik::Console::warning("Player: the skeleton has no \"{0}\" bone", kPlayerHeadBone);
    // Only the steering turns the fish. Contacts push the body but never spin it: a spin from a
    // rock's edge turned the nose past its limits, and lying flat in the corner of a rock and the
    // floor the contacts held the nose still, so a released fish could neither climb nor move on.
    if (engine::Rigidbody* rb = m_rb.get()) rb->setFreezeRotation(true);
    // Status effects hang their visuals on the fish: room for several at once beside its own pieces.
    cachedTransform().reserveChildren(cachedTransform().children().size() + kEffectVisualsRoom);
    resetMove();
    initializeState();
    initializeAbility();
}

void Player::resetMove() {
    m_curDownAngularVel = 0;
    m_runDistance = 0;
    m_buttonDowned = false;
    m_curMaxSpeed = m_curSpeed = m_moveDefaultData.maxSpeed;
    // The run controller has just placed the fish: the next step must not count the jump.
    m_prevPos = cachedTransform().position();
}

// Registers one case per state, with the work in the first callback. Ending in None leaves the
// fish kinematic until something sets Move.
void Player::initializeState() {
    m_stateMachine.initialize();
    m_stateMachine.addCase(static_cast<int>(ePlayerState::None),
                           {[](const varnik::Args&) {}, {}, {}, {}, {}});
    m_stateMachine.addCase(
        static_cast<int>(ePlayerState::Move),
        {[this](const varnik::Args&) { setAnimation(ePlayerAni::Move); }, {}, {}, {}, [] {}});
    m_stateMachine.addCase(static_cast<int>(ePlayerState::Revive),
                           {[this](const varnik::Args&) { onRevive(); }, {}, {}, {}, {}});
    m_stateMachine.addCase(static_cast<int>(ePlayerState::Die),
                           {[this](const varnik::Args&) { onDie(); }, {}, {}, {}, {}});
    setState(ePlayerState::None);
}

void Player::reset() {
    resetState();
    resetMove();
    resetAnimation();
    resetStatusEffect();
    resetItem();
    m_lastObstacleName = nullptr;
    m_deathCause.clear();
}

// onDie switches the object off, so it has to be switched on again before a new run.
void Player::resetState() {
    gameObject().setActive(true);
    setState(ePlayerState::None);
}

// Clears the tracks first so that an eat clip left on track 1 does not play on over the new Move
// loop.
void Player::resetAnimation() {
    setEmptyAnimations(0);
    setAnimation(ePlayerAni::Move);
}

void Player::setState(ePlayerState state, const varnik::Args& args) {
    m_stateMachine.setCase(static_cast<int>(state), args);
}

ePlayerState Player::getState() const {
    const int cur = m_stateMachine.curType();
    // A negative type from the state machine reads as None, so callers need no extra check.
    return cur < 0 ? ePlayerState::None : static_cast<ePlayerState>(cur);
}

// ------------------------------------------------------------------ per tick

bool Player::isInputHeld() {
    const engine::Input& input = engine::Engine::current().input();
    return input.getMouseButton(0) && !input.isPointerOverInterface();
}

// The pointer is read once so that turning and moving act on the same input. The area comes first
// because both branch on it, and m_prevPos is stored last because the area and distance steps
// still need the position of the step before.
void Player::driveFixedUpdate() {
    const bool held = isInputHeld();
    updateAreaState();
    updateRotation(held);
    updateMove(held);
    updateRunDistance();
    m_prevPos = cachedTransform().position();
}

// A fish exactly on the waterline counts as in the water. The previous area is worked out from
// m_prevPos and not from the old m_areaState, so after resetMove it matches the start point. This
// runs every step, so the isPlayingSE checks keep the bubble sound from being started or stopped
// over and over.
void Player::updateAreaState() {
    const float y = cachedTransform().position().y;
    const bool wasAbove = m_prevPos.y > m_waterline;
    if (y <= m_waterline) {
        m_areaState = eAreaState::Water;
        m_prevAreaState = wasAbove ? eAreaState::Ground : eAreaState::Water;
        if (!GameSoundManager::isPlayingSE(eResource::SE_AirBubble))
            GameSoundManager::playSE(eResource::SE_AirBubble, 0, 0, true, 0.05f);
    } else {
        m_areaState = eAreaState::Ground;
        m_prevAreaState = wasAbove ? eAreaState::Ground : eAreaState::Water;
        if (GameSoundManager::isPlayingSE(eResource::SE_AirBubble))
            GameSoundManager::stopSound(eResource::SE_AirBubble, 0.5f);
    }
}

// In water, sets the body's angular velocity from the pointer: released climbs, held dives. In the
// air, the pointer has no effect and the nose follows the flight path.
void Player::updateRotation(bool held) {
    engine::Rigidbody* rb = m_rb.get();
    if (!rb) return;
    const bool moving = getState() == ePlayerState::Move;
    rb->setKinematic(!moving);
    engine::Transform& t = cachedTransform();
    const MoveDefaultData& d = m_moveDefaultData;

    if (m_areaState == eAreaState::Water) {
        if (moving) {
            // Signed degrees are needed here because the limits are signed: 350 becomes -10 and
            // can be compared with -45.
            const float nose = convertAngle(t.eulerAngles().z);
            float w = rb->angularVelocity().z;
            if (!held) {
                // Reloads the dive rate while the pointer is up, so each new dive starts sharply.
                // With the default -5 and a step of 0.02 s, holding gives -4, -3, then -2, where
                // it stays.
                m_curDownAngularVel = d.downAngularVel;
                // Drops what is left of the dive, so the climb builds from zero and not from a
                // negative rate.
                if (w < 0) w = 0;
                rb->setAngularVelocity({0, 0, incrementTowards(w, kUpAngularVel, kUpAngularAccel)});
                rb->setMaxAngularVelocity(kUpMaxAngularVel);
                if (nose >= d.angleUpLimit) rb->setMaxAngularVelocity(0);
            } else {
                if (w > 0) rb->setAngularVelocity({});
                m_curDownAngularVel =
                    incrementTowards(m_curDownAngularVel, kDownAngularVelLimit, kDownAngularAccel);
                rb->setAngularVelocity({0, 0, m_curDownAngularVel});
                rb->setMaxAngularVelocity(kDownMaxAngularVel);
                if (nose <= d.angleDownLimit) rb->setMaxAngularVelocity(0);
            }
        }
        // Whatever the state and the angular velocity, the nose stays between the limits.
        const Vec3 euler = t.eulerAngles();
        // clampAngle works on 0 to 360, where the lower limit of -45 appears as 315.
        const float z = euler.z < 0 ? euler.z + 360 : euler.z;
        const float clamped = clampAngle(z, d.angleDownLimit, d.angleUpLimit);
        if (clamped != z) t.setRotation(Quat::euler(euler.x, euler.y, clamped));
    } else if (moving) {
        rb->setAngularVelocity({});
        const Vec3 v = rb->velocity();
        const float speed = v.length();
        const Vec3 dir = speed > 1e-5f ? v / speed : Vec3{};
        // Without any speed the direction is zero, atan2 gives 0, and the nose turns towards
        // level.
        const Quat target = Quat::euler(0, 0, std::atan2(dir.y, dir.x) * engine::kRad2Deg);
        t.setRotation(slerp(t.rotation(), target, kAirTurnFactor));
    }
}

// In water, the forward speed is always m_curMaxSpeed and m_curSpeed only scales the vertical
// part: at 45 degrees and speed 13 the fish rises at about 9.2. In the air, only gravity is added,
// so the fish keeps the forward speed it left the water with.
void Player::updateMove(bool held) {
    engine::Rigidbody* rb = m_rb.get();
    if (!rb) return;
    const bool moving = getState() == ePlayerState::Move;
    rb->setKinematic(!moving);
    const float dt = fixedDt();

    if (m_areaState == eAreaState::Water) {
        if (!moving) return;
        if (!held) {
            // m_buttonDowned remembers a dive. After it, a released fish gains upAccel per second,
            // so it climbs faster the longer it rises, until the pointer is held again or it
            // leaves the water.
            if (m_buttonDowned)
                m_curSpeed += dt * m_moveDefaultData.upAccel;
            else
                m_curSpeed = incrementTowards(m_curSpeed, m_curMaxSpeed, kSpeedAccel);
        } else {
            m_curSpeed = incrementTowards(m_curSpeed, m_curMaxSpeed, kSpeedAccel);
            m_buttonDowned = true;
        }
        Vec3 v = rb->velocity();
        v.x = m_curMaxSpeed;
        v.y = cachedTransform().right().y * m_curSpeed;
        rb->setVelocity(v);
    } else {
        m_buttonDowned = false;
        // A kinematic body has no velocity of its own to speed up: a resting fish stays put.
        if (!rb->isKinematic())
            rb->setVelocity(rb->velocity() + engine::PhysicsWorld::current().gravity() * dt);
    }
}

// Adds the x distance since the last step and posts the total; moving backwards lowers it.
void Player::updateRunDistance() {
    if (getState() != ePlayerState::Move) return;
    m_runDistance += cachedTransform().position().x - m_prevPos.x;
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgSetRunGameDistance(m_runDistance));
}

void Player::driveUpdate() {
    updateEatSearch();
    m_statusEffectController->update();
}

// Casts a circle ahead of the head and reacts only to changes: the first hit opens the mouth with
// EatBegin, and the first miss after it plays Eat. m_isSearchHit keeps the clips from restarting
// on every update.
void Player::updateEatSearch() {
    engine::RaycastHit hit;
    const bool hitting = engine::PhysicsWorld::current().circleCast(
        getHeadPosition(), kEatSearchRadius, cachedTransform().right(), kEatSearchDistance, hit);
    if (hitting && !m_isSearchHit) {
        m_isSearchHit = true;
        setAnimation(ePlayerAni::EatBegin);
    } else if (!hitting && m_isSearchHit) {
        m_isSearchHit = false;
        setAnimation(ePlayerAni::Eat);
    }
}

// Gives an upward kick only when the fish comes down from the air; terrain touched under water
// gets none.
void Player::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag(kTerrainTag)) return;
    engine::Rigidbody* rb = m_rb.get();
    if (rb && m_areaState == eAreaState::Ground)
        rb->addForce({0, kTerrainBounce, 0}, engine::ForceMode::VelocityChange);
}

void Player::onCollisionStay(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag(kTerrainTag)) return;
    engine::Rigidbody* rb = m_rb.get();
    if (!rb || collision.contactCount <= 0) return;
    // Slide along the surface: the direction of the velocity in the contact plane.
    const Vec3 n = collision.contact(0).normal;
    const Vec3 v = rb->velocity();
    // Removing the part along the normal keeps the fish from pressing into the ground: on a flat
    // floor, (13, -4) becomes (13, 0).
    const Vec3 along = v - n * Vec3::dot(n, v);
    const float len = along.length();
    Vec3 dir = len > 1e-5f ? along / len : Vec3{};
    dir.x *= m_curMaxSpeed;
    rb->setVelocity(dir);
}

// ------------------------------------------------------------------ states

void Player::onDie() {
    if (GamePoolManager* pools = GamePoolManager::instance()) {
        if (auto* effect = pools->pop<CommonEffect>(ePool::DeathEffect)) {
            effect->initialize(cachedTransform().position(), Vec3{}, Vec3::one());
            if (auto* particles = effect->gameObject().getComponentInChildren<engine::ParticleEmitter>())
                particles->shapeScale = m_disappearEffectScale;
        }
    }
    gameObject().setActive(false);
    resetStatusEffect();
    setEmptyAnimation(0, 0);
    if (GameMsgManager* bus = GameMsgManager::instance())
        bus->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Die, {}));
}

void Player::onRevive() {
    gameObject().setActive(true);
    if (GamePoolManager* pools = GamePoolManager::instance()) {
        if (auto* effect = pools->pop<CommonEffect>(ePool::ReviveEffect))
            effect->initialize(cachedTransform().position(), Vec3{}, Vec3::one());
    }
    // Category None is not Buff, so the BuffTimeUp ability does not lengthen these two seconds.
    applyStatusEffect(eStatusEffectCategory::None, eStatusEffect::Invincibility, kReviveInvincibleSeconds);
    // Revive lasts no longer than this handler, which hands over to Move itself.
    setState(ePlayerState::Move);
}

// ------------------------------------------------------------------ helpers

void Player::recycle(Vec3 recyclePos) {
    engine::Transform& t = cachedTransform();
    Vec3 p = t.position();
    p.x -= recyclePos.x;
    t.setPosition(p);
    if (engine::Rigidbody* rb = m_rb.get()) rb->setPosition(p);
    m_prevPos.x -= recyclePos.x;
}

Vec3 Player::getHeadPosition() const {
    Vec3 p = m_head ? m_head.worldPosition() : cachedTransform().position();
    p.z = 0;
    return p;
}

// Eat clips play once on track 1 while Move loops on track 0, so eating does not interrupt
// swimming. Names are compared by content; name must not be null.
void Player::setAnimation(const char* name) {
    engine::SkeletonAnimation* skeleton = m_skeleton.get();
    if (!skeleton) return;
    const std::string_view n(name);
    if (n == ePlayerAni::Eat || n == ePlayerAni::EatBegin)
        skeleton->setAnimation(1, n, false);
    else
        skeleton->setAnimation(0, n, true);
}

void Player::setEmptyAnimations(float mixDuration) {
    if (auto* skeleton = m_skeleton.get()) skeleton->setEmptyAnimations(mixDuration);
}

void Player::setEmptyAnimation(int track, float mixDuration) {
    if (auto* skeleton = m_skeleton.get()) skeleton->setEmptyAnimation(track, mixDuration);
}

// Moves cur by accel per second and stops exactly on target. With a step of 0.02 s, 0 towards 2 at
// 30 gives 0.6, 1.2, 1.8, then 2, because 2.4 would have passed it.
float Player::incrementTowards(float cur, float target, float accel) {
    if (cur == target) return cur;
    const float dir = target - cur >= 0 ? 1.0f : -1.0f;
    const float next = cur + dir * fixedDt() * accel;
    const float after = target - next >= 0 ? 1.0f : -1.0f;
    return after == dir ? next : target;
}

// Angles above 180 count as below level and are held at from + 360; the others are held at to.
// With limits of -45 and 45, 300 becomes 315 and 60 becomes 45.
float Player::clampAngle(float angle, float from, float to) {
    if (angle < 0) angle += 360;
    if (angle > 180) return std::max(angle, from + 360);
    return std::min(angle, to);
}

float Player::convertAngle(float angle) {
    const float r = std::fmod(angle, 360.0f);
    return r > 180 ? r - 360 : r;
}

void Player::Dispose(bool disposing) {
    if (disposing) {
        // Effects go first, while the fish their visuals hang on still exists.
        resetStatusEffect();
        engine::GameObject::destroy(&gameObject());
    }
    DisposableBehaviour::Dispose(disposing);
}

} // namespace tidalo
