/*
 * Turns physics contacts of the fish into sound, a splash and a loss of speed. Each callback first
 * filters the other side through fishOf and ignores everything else. The surfaces keep no state of
 * their own; they ask WorldSound what is playing, so repeated stay callbacks do not restart a
 * sound.
 */
#include "game/world/map/surfaces.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/player/player.h"
#include "game/world/objects/world_sound.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

namespace {
// The tag is tested on the touching object itself, while the Player may sit on a parent, so a
// child collider needs the tag too.
Player* fishOf(engine::GameObject* other) {
    if (!other || !other->compareTag("Player")) return nullptr;
    return other->getComponentInParent<Player>();
}
} // namespace

void WaterSurface::onTriggerEnter(engine::Collider& other) {
    Player* fish = fishOf(&other.gameObject());
    if (!fish) return;
    const engine::Vec3 p = fish->transform().position();
    if (auto* splash = GamePoolManager::instance()->pop<GameBasePool>(ePool::WaterSplashEffect)) {
        splash->transform().setPosition({p.x, 0, p.z});
        splash->transform().setLocalScale({2, 2, 2});
    }
    // The side is judged by the fish's own height: at y = 0.3 a speed of 12 drops to 6, at y =
    // -0.3 only the exit sound plays, and at exactly 0 neither happens.
    if (p.y > 0) {
        // Falling in from the air.
        fish->setCurSpeed(fish->curSpeed() * 0.5f);
        WorldSound::play(WorldSound::SE_WaterIn, 0, 0.2f, false, 0.5f, 3);
    } else if (p.y < 0) {
        WorldSound::play(WorldSound::SE_WaterOut, 0, 0.2f, false, 0.5f, 3);
    }
}

void WaterSurface::onTriggerStay(engine::Collider& other) {
    Player* fish = fishOf(&other.gameObject());
    // Counts only within 0.1 of the water line. Leaving this band does not stop the sound;
    // onTriggerExit does.
    if (!fish || std::fabs(fish->transform().position().y) >= 0.1f) return;
    if (WorldSound::isPlaying(WorldSound::SE_WaterBetween) || WorldSound::isPlaying(WorldSound::SE_WaterIn) ||
        WorldSound::isPlaying(WorldSound::SE_WaterOut))
        return;
    WorldSound::play(WorldSound::SE_WaterBetween, 0, 0.5f, true, 0.5f, 3);
}

void WaterSurface::onTriggerExit(engine::Collider& other) {
    if (!fishOf(&other.gameObject())) return;
    // The in and out sounds are left to finish.
    if (WorldSound::isPlaying(WorldSound::SE_WaterBetween))
        WorldSound::stop(WorldSound::SE_WaterBetween, 0.25f);
}

void TerrainSurface::onCollisionStay(const engine::Collision& collision) {
    if (!fishOf(collision.gameObject)) return;
    if (!WorldSound::isPlaying(WorldSound::SE_Ground))
        WorldSound::play(WorldSound::SE_Ground, 0, 0.2f, true, 1, 3);
}

void TerrainSurface::onCollisionExit(const engine::Collision& collision) {
    if (!fishOf(collision.gameObject)) return;
    if (WorldSound::isPlaying(WorldSound::SE_Ground)) WorldSound::stop(WorldSound::SE_Ground, 0.2f);
}

} // namespace tidalo
