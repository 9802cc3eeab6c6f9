#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/bone_follower.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/camera/camera.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/renderers.h"

namespace engine {
class ParticleEmitter;
}

namespace tidalo {
class Player;
class ObstacleDrifter;
class PlayableFieldController;
} // namespace tidalo

// Small per-frame behaviours of the looks. Each writes a few transforms, colours or vertices and
// allocates nothing per frame.
namespace tidalo::content::art {

// Opens a fish's big pectoral fins while the fish is in the air, spread up and back like wings,
// and folds them along the body in the water (the flying fish).
class FishWings : public engine::Behaviour {
public:
    static constexpr int kMaxWings = 2;
    FishWings() {
        m_wings.reserve(kMaxWings);
        setLookOnly(true);
    }
    // A fin on its bone, turned `folded` degrees along the body and `open` degrees in the air.
    void addWing(engine::GameObject* wing, float folded, float open);
    float openness() const { return m_open; }
    // Moves the fins towards open (in the air) or folded by `dt` seconds.
    void advance(bool inAir, float dt);

    void start() override;
    void update() override;

private:
    struct Wing {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::BoneFollower> follower;
        float folded, open;
    };
    engine::Ref<tidalo::Player> m_player;
    std::vector<Wing> m_wings;
    float m_open = 0;
};

// Swaps the blowfish to its puffed, spiny look while it launches (its figure plays "Launch") and
// for a while after, then lets it shrink back; the swap grows and shrinks smoothly.
class BlowFishPuff : public engine::Behaviour {
public:
    static constexpr float kHold = 1.6f;     // seconds puffed after the launch began
    static constexpr float kPuffRate = 5.0f; // share per second while puffing up
    static constexpr float kDeflateRate = 1.5f;

    void setParts(engine::SkeletonAnimation* figure, engine::SpriteRenderer* rest,
                  engine::SpriteRenderer* puffed);
    float puff() const { return m_puff; }
    void advance(float dt);

    void onEnable() override;
    void update() override;

private:
    engine::Ref<engine::SkeletonAnimation> m_figure;
    engine::Ref<engine::SpriteRenderer> m_rest;
    engine::Ref<engine::SpriteRenderer> m_puffed;
    engine::Vec2 m_puffedSize;
    float m_puff = 0;
    float m_hold = 0;
};

// Shows motion streaks behind a drifting hazard once it has started its charge.
class ChargeStreaks : public engine::Behaviour {
public:
    ChargeStreaks() { setLookOnly(true); }
    void setParts(tidalo::ObstacleDrifter* drifter, engine::SpriteRenderer* streaks);
    void update() override;

private:
    engine::Ref<tidalo::ObstacleDrifter> m_drifter;
    engine::Ref<engine::SpriteRenderer> m_streaks;
    float m_time = 0;
    float m_show = 0;
};

// A band of water surface: a strip of quads whose top edge rolls with two travelling waves. The
// mesh is made once; a frame rewrites its vertex heights in place.
class WaveBand : public engine::Behaviour {
public:
    WaveBand() { setLookOnly(true); }
    // `columns` quads across `width`, from `top` (the crest line) down `depth`; colours per row.
    void build(float width, float depth, int columns, engine::Color crest, engine::Color body,
               engine::Color fade);
    float amplitude = 0.12f;
    float wavelength = 6.0f;
    float speed = 1.2f;
    float time() const { return m_time; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }
    float heightAt(float x) const;
    // The same at `originX + dx`, for a small `dx` across the band.
    float heightAt(float originX, float dx) const;
    void advance(float dt);

    void update() override;

private:
    std::shared_ptr<engine::Mesh> m_mesh;
    int m_columns = 0;
    float m_width = 0;
    float m_time = 0;
};

// A short sprite effect: on every enable it grows from `fromScale` to `toScale` and fades out over
// `duration` seconds (a splash crown, a pick-up sparkle, an aura's first flash).
class SpriteBurst : public engine::Behaviour {
public:
    void setTarget(engine::SpriteRenderer* sprite);
    float duration = 0.6f;
    float fromScale = 0.6f;
    float toScale = 1.2f;
    float startAlpha = 1;
    float endAlpha = 0;
    bool loop = false;
    float offset = 0; // seconds the burst is ahead of its start on enable (staggered loops)
    void advance(float dt);

    void onEnable() override;
    void update() override;

private:
    engine::Ref<engine::SpriteRenderer> m_sprite;
    engine::Vec2 m_baseSize;
    engine::Color m_baseColor;
    bool m_hasBase = false;
    float m_time = 0;
};

// The moment a fish dies: its figure stays where it was hit for a beat, shaking (still under
// reduce motion), while a puff in the colour of what hit it swells round it; then the figure fades
// into the puff. The figure is a copy of the fish's drawn parts taken when the effect starts (the
// fish itself is put away at once).
class DeathMoment : public engine::Behaviour {
public:
    static constexpr int kMaxParts = 8;
    static constexpr float kHold = 0.3f;   // seconds the figure stays whole
    static constexpr float kFade = 0.3f;   // and then fades
    static constexpr float kShake = 0.22f; // seconds it shakes, from the hit
    static constexpr float kPuffGrow = 0.35f;
    static constexpr float kPuffLife = 1.0f;

    DeathMoment() { setLookOnly(true); }
    // `figure` holds kMaxParts empty sprites the fish's parts are copied into.
    void setParts(engine::SpriteRenderer* puff, engine::ParticleEmitter* dots,
                  std::vector<engine::SpriteRenderer*> figure);
    // The colour of a hazard by the cause of death the fish notes ("Obstacle_Mine", "Poison:...").
    static engine::Color hazardColor(std::string_view cause);
    // Copies the drawn parts of `fish` into the figure, placed round the effect's origin, and takes
    // the colour of what killed it.
    void capture(const tidalo::Player& fish);
    void advance(float dt);
    float time() const { return m_time; }
    float figureAlpha() const;
    engine::Vec2 shakeOffset() const;
    engine::Color puffColor() const { return m_color; }

    void onEnable() override;
    void update() override;

private:
    struct FigurePiece {
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Vec3 offset;
        engine::Color color;
    };
    engine::Ref<engine::SpriteRenderer> m_puff;
    engine::Ref<engine::ParticleEmitter> m_dots;
    engine::Ref<tidalo::PlayableFieldController> m_fields;
    std::vector<FigurePiece> m_figure;
    std::vector<engine::SpriteRenderer*> m_scratch;
    engine::Vec2 m_puffSize;
    engine::Color m_color = engine::Color::white();
    int m_used = 0;
    float m_time = 0;
};

// Shows where the water is while a leap carries the fish so high that the camera loses the surface:
// a wave marker with an arrow down at the bottom edge of the view, under the fish. It fades in
// once the water line is below the view and out when the surface comes back into sight.
class WaterCue : public engine::Behaviour {
public:
    static constexpr float kMargin = 0.85f; // marker's centre above the view's bottom edge
    static constexpr float kSlack = 0.15f;  // the surface counts as seen this far into the view
    static constexpr float kFadeRate = 6;   // share of full opacity per second

    WaterCue() { setLookOnly(true); }
    void setParts(engine::SpriteRenderer* marker, float waterline);
    // Whether the water line lies below a view whose bottom edge is at `viewBottom`, for a fish in
    // the air (in the water, or with no fish, there is nothing to point at).
    static bool wanted(float viewBottom, float waterline, bool fishInAir);
    // Moves and fades the marker for a view with its bottom edge at `viewBottom`, fish at `fishX`.
    void advance(float viewBottom, float fishX, bool fishInAir, float dt);
    float opacity() const { return m_show; }

    void update() override;

private:
    engine::Ref<engine::SpriteRenderer> m_marker;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<tidalo::PlayableFieldController> m_fields;
    engine::Color m_color = engine::Color::white();
    float m_waterline = 0;
    float m_show = 0;
    float m_time = 0;
};

// Keeps a backdrop in the mood of the zone the camera is in (paler over the shallows, greener in
// the kelp, deep blue over the trench, easing from one to the next) and fades it out while the
// camera rises above the water: seen from up there, the sea's far ridges would stand above the near
// surface line.
class BackdropFade : public engine::Behaviour {
public:
    static constexpr float kFullBelow = 0.8f; // camera height with the backdrop fully shown
    static constexpr float kGoneAbove = 2.2f; // camera height with it gone
    static constexpr float kTintRate = 0.6f;  // share of the way to a new zone's tint per second
    BackdropFade() {
        m_parts.reserve(8);
        setLookOnly(true);
    }
    void add(engine::Renderer* part);
    // The backdrop's opacity for a camera at `cameraY`.
    static float opacityAt(float cameraY);
    // The tint a zone gives its backdrops.
    static engine::Color tintOf(std::string_view field);
    engine::Color tint() const { return m_tint; }

    void update() override;

private:
    struct BonePart {
        engine::Ref<engine::Renderer> renderer;
        engine::Color color;
    };
    std::vector<BonePart> m_parts;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<tidalo::PlayableFieldController> m_fields;
    engine::Color m_tint = engine::Color::white();
    bool m_tinted = false;
};

// Sizes an aura to the fish it surrounds: whenever it finds itself on another fish, the sprite
// grows from its own size to cover the fish's collider with `margin` to spare (a long sailfish gets
// a bigger bubble).
class AuraFit : public engine::Behaviour {
public:
    void setTarget(engine::SpriteRenderer* sprite, float margin);
    void fit();
    void update() override { fit(); }

private:
    engine::Ref<engine::SpriteRenderer> m_sprite;
    engine::Ref<tidalo::Player> m_fittedFor;
    engine::Vec2 m_baseSize;
    float m_margin = 1.3f;
};

// Tints the drawn parts of the fish it is attached to (the poison's sickly green) while it is active
// and gives them back their colours when it ends.
class PoisonTint : public engine::Behaviour {
public:
    static constexpr engine::Color kTint{0.55f, 1.0f, 0.45f, 1};
    PoisonTint() { m_parts.reserve(16); }
    bool tinting() const { return !m_parts.empty(); }

    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    struct Tinted {
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Color original;
    };
    std::vector<Tinted> m_parts;
    std::vector<engine::SpriteRenderer*> m_scratch;
    float m_time = 0;
};

} // namespace tidalo::content::art
