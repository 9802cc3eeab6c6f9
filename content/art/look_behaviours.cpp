/*
 * Moves the drawn looks frame by frame: fins, puffing, streaks, waves, bursts, the death figure,
 * the water cue, backdrop fading, auras and poison tint. Most components share one pattern: a
 * setup call stores the renderers with their drawn size or colour, and update feeds the frame time
 * to a step that works out the new look from those stored values, so changes do not pile up over
 * frames. Game state is read from the Player, the field controller and the camera, and results go
 * to renderers, transforms, the emitter and the wave mesh. Setup must therefore come after the
 * sprites have their final size and colour.
 */
#include "content/art/look_behaviours.h"

#include <algorithm>
#include <cmath>

#include "content/art/art.h"
#include "content/art/palette.h"
#include "engine/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "game/flow/camera/motion_settings.h"
#include "game/player/player.h"
#include "game/world/map/playable_field_controller.h"
#include "game/world/objects/obstacle_object.h"

namespace tidalo::content::art {

namespace {
float frameTime() {
    return static_cast<float>(engine::Engine::current().time().deltaTime());
}
// Moves `value` towards `target` by at most `step` without passing it: 0.9 towards 1 with a step
// of 0.25 gives 1. The step must not be negative.
float approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}
} // namespace

// ---------------------------------------------------------------- wings

void FishWings::addWing(engine::GameObject* wing, float folded, float open) {
    // Wings beyond kMaxWings are dropped without a sign to the caller.
    if (!wing || m_wings.size() >= kMaxWings) return;
    m_wings.push_back({&wing->transform(), wing->getComponent<engine::BoneFollower>(), folded, open});
    // Adding a wing folds all of them again, and the zero step applies the folded pose at once,
    // before the first update.
    m_open = 0;
    advance(false, 0);
}

void FishWings::start() {
    // Without a Player above the model the fins stay folded, since update then counts the fish as
    // not in the air.
    m_player = gameObject().getComponentInParent<tidalo::Player>();
}

void FishWings::advance(bool inAir, float dt) {
    // Opening takes 1/5 = 0.2 s, folding 1/3 s.
    m_open = approach(m_open, inAir ? 1.0f : 0.0f, dt * (inAir ? 5.0f : 3.0f));
    // Folded, a fin lies short and flat along the body; open, it spreads a little longer than drawn.
    for (Wing& w : m_wings) {
        if (engine::Transform* wing = w.transform.get())
            wing->setLocalScale({0.8f + 0.35f * m_open, 0.35f + 0.65f * m_open, 1});
        // The turn is blended between the two angles: a fin folded at -8 and open at 26 degrees
        // stands at 9 when half open.
        if (engine::BoneFollower* follower = w.follower.get())
            follower->rotationOffset = w.folded + (w.open - w.folded) * m_open;
    }
}

void FishWings::update() {
    // eAreaState::Ground is what counts as being in the air here, as it does in WaterCue.
    const tidalo::Player* player = m_player.get();
    advance(player && player->areaState() == eAreaState::Ground, frameTime());
}

// ---------------------------------------------------------------- blowfish

void BlowFishPuff::setParts(engine::SkeletonAnimation* figure, engine::SpriteRenderer* rest,
                            engine::SpriteRenderer* puffed) {
    m_figure = figure;
    m_rest = rest;
    m_puffed = puffed;
    // The full size must be read before advance, which overwrites the sprite's size. A second call
    // with the same sprite would take the shrunken size for the full one.
    if (puffed) m_puffedSize = puffed->size;
    advance(0);
}

void BlowFishPuff::onEnable() {
    // Drops the puff left from an earlier use, so an object that is enabled again starts at rest.
    m_puff = 0;
    m_hold = 0;
    advance(0);
}

// While the launch animation is current on track 0, the hold time follows its track time; once
// another entry takes over, the rest of the hold runs down by dt. Either way the fish stays puffed
// until kHold seconds after the launch began, then deflates, even if that animation is still
// playing.
void BlowFishPuff::advance(float dt) {
    const engine::SkeletonAnimation* figure = m_figure.get();
    const engine::TrackEntry* entry = figure ? figure->current(0) : nullptr;
    if (entry && entry->name() == ObstacleBlowFish::kLaunch)
        m_hold = kHold - entry->trackTime();
    else
        m_hold -= dt;
    const bool puffing = m_hold > 0;
    m_puff = approach(m_puff, puffing ? 1.0f : 0.0f, dt * (puffing ? kPuffRate : kDeflateRate));
    // The rest look hands over to the puffed one halfway; the puffed ball grows from 60 %.
    const float grow = 0.6f + 0.4f * m_puff;
    // Both tests use the same threshold, so with both sprites present exactly one is visible. At
    // the switch the ball has 0.6 + 0.4 × 0.35 = 0.74 of its full size.
    if (engine::SpriteRenderer* rest = m_rest.get()) rest->visible = m_puff < 0.35f;
    if (engine::SpriteRenderer* puffed = m_puffed.get()) {
        puffed->visible = m_puff >= 0.35f;
        puffed->size = m_puffedSize * grow;
    }
}

void BlowFishPuff::update() {
    advance(frameTime());
}

// ---------------------------------------------------------------- streaks

void ChargeStreaks::setParts(tidalo::ObstacleDrifter* drifter, engine::SpriteRenderer* streaks) {
    m_drifter = drifter;
    m_streaks = streaks;
    if (streaks) streaks->visible = false;
}

void ChargeStreaks::update() {
    engine::SpriteRenderer* streaks = m_streaks.get();
    if (!streaks) return;
    const tidalo::ObstacleDrifter* drifter = m_drifter.get();
    const float dt = frameTime();
    m_time = std::fmod(m_time + dt, 100.0f);
    // The streaks take a sixth of a second to come or go. A drifter that no longer exists counts
    // as not visible, so they fade out instead of freezing.
    m_show = approach(m_show, drifter && drifter->isVisible() ? 1.0f : 0.0f, dt * 6);
    streaks->visible = m_show > 0.01f;
    // The lines shimmer as if the water tore past.
    streaks->color.a = m_show * (0.75f + 0.25f * std::sin(m_time * 31));
}

// ---------------------------------------------------------------- waves

void WaveBand::build(float width, float depth, int columns, engine::Color crest, engine::Color body,
                     engine::Color fade) {
    // At least one column, because the width is divided by the count. Indices are 16 bits wide, so
    // three rows of columns + 1 vertices allow at most 21844 columns.
    m_columns = std::max(1, columns);
    m_width = width;
    m_mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& mesh = *m_mesh;
    // Three rows of vertices: the crest, a band just under it and the faded bottom.
    const float rows[3] = {0, -0.18f, -depth};
    const engine::Color colors[3] = {crest, body, fade};
    // Vertices are stored row by row, crest first. advance relies on this: the crest is at 0 to
    // m_columns and the row below it begins at the stride.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c <= m_columns; ++c) {
            const float x = -width / 2 + width * static_cast<float>(c) / static_cast<float>(m_columns);
            mesh.vertices.push_back({x, rows[r], 0});
            mesh.colors.push_back(colors[r]);
        }
    const int stride = m_columns + 1;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < m_columns; ++c) {
            // `a` and `b` are the upper corners of a cell, `d` and `e` the lower ones. With 4
            // columns the stride is 5, so the first cell uses 0, 1, 5 and 6.
            const auto a = static_cast<uint16_t>(r * stride + c), b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + stride), e = static_cast<uint16_t>(d + 1);
            mesh.indices.insert(mesh.indices.end(), {a, d, b, b, d, e});
        }
    advance(0);
}

namespace {
// `value` brought into [0, period): the waves repeat there, and sines of small arguments are fast
// and exact where those of world positions far out are neither.
float wrapInto(float value, float period) {
    // fmod keeps the sign of its input, so negative results are shifted up: -3 in a period of 8
    // becomes 5.
    const float r = std::fmod(value, period);
    return r < 0 ? r + period : r;
}
} // namespace

float WaveBand::heightAt(float x) const {
    return heightAt(x, 0);
}

// Adds two waves: one travels towards +x, the other, 2.3 times shorter, the opposite way. The
// weights 0.65 and 0.35 add up to 1, so the height stays within ±amplitude. `dx` is added after
// wrapping, which changes nothing for a sine with that period. The wavelength must not be zero.
float WaveBand::heightAt(float originX, float dx) const {
    const float k = 2 * engine::kPi / wavelength;
    // Each wave only depends on its phase within its own wavelength.
    const float first = wrapInto(originX - m_time * speed, wavelength) + dx;
    const float second = wrapInto(originX + m_time * speed * (1.7f / 2.3f), wavelength / 2.3f) + dx;
    return amplitude * (std::sin(k * first) * 0.65f + std::sin(k * 2.3f * second + 1.1f) * 0.35f);
}

void WaveBand::advance(float dt) {
    // Both waves come back to their start after ten wavelengths of travel.
    const float period = speed > 0 ? 10 * wavelength / speed : 600.0f;
    // The wrap shows no jump because both waves complete whole cycles in this period: the first
    // 10, the second 10 × 1.7 = 17 of its own shorter wavelength.
    m_time = std::fmod(m_time + dt, period);
    if (!m_mesh) return;
    engine::Mesh& mesh = *m_mesh;
    const int stride = m_columns + 1;
    // The world x keeps neighbouring fields' waves continuous at their shared edge.
    const float originX = transform().position().x;
    for (int c = 0; c < stride; ++c) {
        // The vertex x serves as a distance in the world, which holds while the band is neither
        // scaled nor turned.
        const float h = heightAt(originX, mesh.vertices[static_cast<size_t>(c)].x);
        mesh.vertices[static_cast<size_t>(c)].y = h;
        // The second row follows the crest at 60 %, leaving a gap of 0.4h + 0.18 between them. The
        // gap stays open while h is above -0.45, so a larger amplitude would make the rows cross.
        // The bottom row is never moved.
        mesh.vertices[static_cast<size_t>(stride + c)].y = h * 0.6f - 0.18f;
    }
    // Each rewrite of the vertices raises the version, so a user of the shared mesh can tell that
    // it changed.
    ++mesh.version;
}

void WaveBand::update() {
    advance(frameTime());
}

// ---------------------------------------------------------------- bursts

void SpriteBurst::setTarget(engine::SpriteRenderer* sprite) {
    m_sprite = sprite;
    if (sprite) {
        // The drawn size and colour are kept because advance overwrites both on the sprite. Until
        // m_hasBase is set, advance leaves the sprite alone.
        m_baseSize = sprite->size;
        m_baseColor = sprite->color;
        m_hasBase = true;
    }
    m_time = 0;
    advance(offset);
}

void SpriteBurst::onEnable() {
    // Replays the burst from its offset each time the object is enabled, as a reused effect needs.
    m_time = 0;
    advance(offset);
}

void SpriteBurst::advance(float dt) {
    engine::SpriteRenderer* sprite = m_sprite.get();
    if (!sprite || !m_hasBase) return;
    m_time += dt;
    if (loop && duration > 0) m_time = std::fmod(m_time, duration);
    const float t = duration > 0 ? engine::clamp01(m_time / duration) : 1.0f;
    // Out-quadratic growth, linear fade.
    const float ease = 1 - (1 - t) * (1 - t);
    // Size follows the eased curve, alpha the plain one. For a ring going from scale 1 to 0.3,
    // half the time gives an ease of 0.75 and so a scale of 0.475.
    sprite->size = m_baseSize * (fromScale + (toScale - fromScale) * ease);
    sprite->color = m_baseColor;
    sprite->color.a = m_baseColor.a * (startAlpha + (endAlpha - startAlpha) * t);
    // A finished one-shot is hidden only if it fades to nothing; with an end alpha above zero it
    // stays in its last state.
    sprite->visible = t < 1 || loop || endAlpha > 0;
}

void SpriteBurst::update() {
    advance(frameTime());
}

// ---------------------------------------------------------------- death

void DeathMoment::setParts(engine::SpriteRenderer* puff, engine::ParticleEmitter* dots,
                           std::vector<engine::SpriteRenderer*> figure) {
    m_puff = puff;
    m_dots = dots;
    if (puff) m_puffSize = puff->size;
    m_figure.clear();
    // Null entries are skipped and the list is cut at kMaxParts. The pieces stay hidden until
    // capture fills them.
    for (engine::SpriteRenderer* s : figure)
        if (s && m_figure.size() < kMaxParts) {
            s->visible = false;
            m_figure.push_back({s, {}, engine::Color::white()});
        }
    // Room set aside here spares capture from allocating at the moment of death for up to 32
    // sprites.
    m_scratch.reserve(32);
}

// Picks the colour for a death cause. The poison prefix is tested first because the table compares
// whole names; an unknown or empty cause gets the last colour.
engine::Color DeathMoment::hazardColor(std::string_view cause) {
    // Poison kills with the sickly green of its tint, whatever gave it.
    if (cause.starts_with("Poison:")) return hex(0x8CE05A);
    struct Hue {
        std::string_view name;
        unsigned rgb;
    };
    // Each hazard's own colour, as its art wears it.
    constexpr Hue kHues[] = {{"Obstacle_BlowFish", 0xFFD23F}, {"Obstacle_PoisonProjectile", 0xA35BE8},
                             {"Obstacle_Marlin", 0x5B8DC9},   {"Obstacle_Crow", 0x6B4A8C},
                             {"Obstacle_Mine", 0xFF4B4B},     {"Obstacle_Guard", 0xD0603C},
                             {"Obstacle_SeaUrchin", 0x8A4FC8}};
    for (const Hue& h : kHues)
        if (cause == h.name) return hex(h.rgb);
    return hex(0xFF8F7A);
}

// Copies the fish's visible parts into the prepared pieces, so the figure can be shown without the
// fish itself. World positions relative to the fish, world rotations and world scales become local
// values, so the picture matches while the effect's visual stands at the fish, unrotated and at
// unit scale.
void DeathMoment::capture(const tidalo::Player& fish) {
    m_color = hazardColor(fish.deathCause());
    m_used = 0;
    m_scratch.clear();
    fish.gameObject().getComponentsInChildren<engine::SpriteRenderer>(m_scratch);
    const engine::Vec3 origin = fish.transform().position();
    for (const engine::SpriteRenderer* s : m_scratch) {
        // The fish's own parts only, not the auras round it.
        if (s->sortingOrder < Order::kFish || s->sortingOrder >= Order::kAura - 10 || !s->visible) continue;
        if (m_used >= static_cast<int>(m_figure.size())) break;
        // The slot is counted even if its renderer is gone, which is why advance checks for null
        // again.
        FigurePiece& p = m_figure[static_cast<size_t>(m_used++)];
        engine::SpriteRenderer* copy = p.sprite.get();
        if (!copy) continue;
        copy->sprite = s->sprite;
        copy->size = s->size;
        copy->pivot = s->pivot;
        copy->flipX = s->flipX;
        copy->sortingOrder = s->sortingOrder;
        copy->lit = s->lit;
        copy->visible = true;
        // Colour and offset are kept as the base that advance darkens, fades and shakes from.
        p.color = s->color;
        p.offset = s->transform().position() - origin;
        engine::Transform& t = copy->transform();
        t.setLocalPosition(p.offset);
        t.setLocalRotation(s->transform().rotation());
        t.setLocalScale(s->transform().lossyScale());
    }
    m_scratch.clear();
    // A fish with fewer parts than the last one would otherwise leave old pieces showing.
    for (size_t i = static_cast<size_t>(m_used); i < m_figure.size(); ++i)
        if (engine::SpriteRenderer* copy = m_figure[i].sprite.get()) copy->visible = false;
}

float DeathMoment::figureAlpha() const {
    if (m_time <= kHold) return 1;
    return 1 - engine::clamp01((m_time - kHold) / kFade);
}

engine::Vec2 DeathMoment::shakeOffset() const {
    // No shake with reduced motion. Otherwise its strength falls evenly from 0.09 to 0 at kShake,
    // and the vertical part has 60 % of it.
    if (m_time >= kShake || MotionSettings::reduced()) return {};
    // A quick rattle that dies away.
    const float k = 0.09f * (1 - m_time / kShake);
    return {k * std::sin(m_time * 95), k * 0.6f * std::sin(m_time * 71 + 1)};
}

void DeathMoment::advance(float dt) {
    m_time += dt;
    const float alpha = figureAlpha();
    const engine::Vec2 shake = shakeOffset();
    // The figure darkens a little towards the hazard's colour as it is hit, and shrinks as it fades.
    const float hurt = 0.35f * engine::clamp01(m_time / 0.08f);
    // Applied to the offsets only: the pieces draw together to 75 % of their distance while their
    // own sizes stay the same.
    const float shrink = 1 - 0.25f * (1 - alpha);
    for (int i = 0; i < m_used; ++i) {
        FigurePiece& p = m_figure[static_cast<size_t>(i)];
        engine::SpriteRenderer* copy = p.sprite.get();
        if (!copy) continue;
        copy->visible = alpha > 0.001f;
        // Each channel is multiplied by a blend from 1 towards the hazard's: at full hurt a hazard
        // channel of 0.2 leaves 0.65 + 0.07 = 0.72 of the original.
        copy->color = {p.color.r * (1 - hurt + hurt * m_color.r), p.color.g * (1 - hurt + hurt * m_color.g),
                       p.color.b * (1 - hurt + hurt * m_color.b), p.color.a * alpha};
        copy->transform().setLocalPosition(
            {p.offset.x * shrink + shake.x, p.offset.y * shrink + shake.y, p.offset.z});
    }
    if (engine::SpriteRenderer* puff = m_puff.get()) {
        // The puff bursts out fast (out-cubic), then hangs and thins away.
        const float g = engine::clamp01(m_time / kPuffGrow);
        const float ease = 1 - (1 - g) * (1 - g) * (1 - g);
        // The puff grows from 35 % to 135 % of its drawn size. Its alpha holds at 0.95 until
        // kPuffGrow, then falls to 0 at kPuffLife, which must be the later of the two.
        puff->size = m_puffSize * (0.35f + 1.0f * ease);
        puff->color = m_color;
        puff->color.a = 0.95f * (1 - engine::clamp01((m_time - kPuffGrow) / (kPuffLife - kPuffGrow)));
        puff->visible = m_time < kPuffLife;
    }
}

void DeathMoment::onEnable() {
    // The order matters: the state is cleared, capture then sets the pieces and the colour, the
    // dots take that colour, and the zero step shows the first pose at once. Without a fish no
    // pieces are used, and the puff still plays in the fallback colour.
    m_time = 0;
    m_used = 0;
    if (!m_fields) m_fields = engine::Engine::current().findObjectOfType<tidalo::PlayableFieldController>();
    const tidalo::PlayableFieldController* fields = m_fields.get();
    if (const tidalo::Player* fish = fields ? fields->player() : nullptr)
        capture(*fish);
    else
        m_color = hazardColor({});
    if (engine::ParticleEmitter* dots = m_dots.get())
        dots->startColor = {m_color.r, m_color.g, m_color.b, 0.9f};
    advance(0);
}

void DeathMoment::update() {
    advance(frameTime());
}

// ---------------------------------------------------------------- water cue

void WaterCue::setParts(engine::SpriteRenderer* marker, float waterline) {
    m_marker = marker;
    m_waterline = waterline;
    if (marker) {
        // The marker's own alpha is kept as the upper limit of the fade.
        m_color = marker->color;
        marker->visible = false;
    }
}

bool WaterCue::wanted(float viewBottom, float waterline, bool fishInAir) {
    // The slack makes the cue appear shortly before the waterline leaves the bottom of the view.
    return fishInAir && waterline < viewBottom + kSlack;
}

void WaterCue::advance(float viewBottom, float fishX, bool fishInAir, float dt) {
    m_time = std::fmod(m_time + dt, 100.0f);
    m_show = approach(m_show, wanted(viewBottom, m_waterline, fishInAir) ? 1.0f : 0.0f, dt * kFadeRate);
    engine::SpriteRenderer* marker = m_marker.get();
    if (!marker) return;
    marker->visible = m_show > 0.001f;
    marker->color.a = m_color.a * m_show;
    // It bobs as if it floated, and rises into place as it appears.
    const float bob = MotionSettings::reduced() ? 0 : 0.1f * std::sin(m_time * 4.5f);
    // This moves the component's own object. It starts at 60 % of kMargin above the view's bottom
    // and reaches the full margin when fully shown.
    transform().setPosition({fishX, viewBottom + kMargin * (0.6f + 0.4f * m_show) + bob, 0});
}

void WaterCue::update() {
    if (!m_camera) m_camera = engine::Camera::main();
    if (!m_fields) m_fields = engine::Engine::current().findObjectOfType<tidalo::PlayableFieldController>();
    const engine::Camera* camera = m_camera.get();
    if (!camera) return;
    const engine::Vec3 eye = camera->transform().position();
    // The distance is taken to the plane z = 0, so the camera must stand at negative z. With the
    // eye at y 4 and a view 10 high, the bottom is at -1.
    const float viewBottom = eye.y - camera->viewSizeAtDistance(-eye.z).y * 0.5f;
    const tidalo::PlayableFieldController* fields = m_fields.get();
    const tidalo::Player* fish = fields ? fields->player() : nullptr;
    // An inactive fish does not ask for the cue, even if its area state is still Ground.
    const bool inAir =
        fish && fish->gameObject().activeInHierarchy() && fish->areaState() == eAreaState::Ground;
    advance(viewBottom, fish ? fish->transform().position().x : eye.x, inAir, frameTime());
}

// ---------------------------------------------------------------- backdrops

void BackdropFade::add(engine::Renderer* part) {
    // The colour is read now and later tinted and faded from, so it must be set before the part is
    // added.
    if (part) m_parts.push_back({part, part->color});
}

float BackdropFade::opacityAt(float cameraY) {
    // Fully opaque up to kFullBelow, gone from kGoneAbove, with an even fade between them.
    return 1 - engine::clamp01((cameraY - kFullBelow) / (kGoneAbove - kFullBelow));
}

engine::Color BackdropFade::tintOf(std::string_view field) {
    switch (zoneOf(field)) {
    case Zone::Shallows:
        return {1, 1, 1, 1};
    case Zone::Reef:
        return {1.0f, 0.9f, 0.95f, 1};
    case Zone::Kelp:
        return {0.72f, 0.95f, 0.82f, 1};
    case Zone::Trench:
        return {0.42f, 0.52f, 0.78f, 1};
    }
    return engine::Color::white();
}

void BackdropFade::update() {
    if (!m_camera) m_camera = engine::Camera::main();
    if (!m_fields) m_fields = engine::Engine::current().findObjectOfType<tidalo::PlayableFieldController>();
    const engine::Camera* camera = m_camera.get();
    const engine::Vec3 eye = camera ? camera->transform().position() : engine::Vec3{};
    const float k = camera ? opacityAt(eye.y) : 1.0f;
    // The zone of the live field the camera stands over.
    if (const tidalo::PlayableFieldController* fields = m_fields.get())
        for (const engine::Ref<tidalo::Field>& f : fields->activeFields())
            if (const tidalo::Field* field = f.get(); field && field->isIn(eye)) {
                const engine::Color target = tintOf(field->gameObject().name());
                // The first tint is taken at once, so the backdrop does not start in the wrong
                // zone's colours; later changes ease in. The clamp keeps a long frame from
                // overshooting. Over no active field, the last tint stays.
                const float step = m_tinted ? engine::clamp01(frameTime() * kTintRate) : 1.0f;
                m_tint = {m_tint.r + (target.r - m_tint.r) * step, m_tint.g + (target.g - m_tint.g) * step,
                          m_tint.b + (target.b - m_tint.b) * step, 1};
                m_tinted = true;
                break;
            }
    for (BonePart& p : m_parts)
        if (engine::Renderer* r = p.renderer.get()) {
            r->color = {p.color.r * m_tint.r, p.color.g * m_tint.g, p.color.b * m_tint.b, p.color.a * k};
            r->visible = k > 0.001f;
        }
}

// ---------------------------------------------------------------- auras

void AuraFit::setTarget(engine::SpriteRenderer* sprite, float margin) {
    m_sprite = sprite;
    m_margin = margin;
    if (sprite) m_baseSize = sprite->size;
    // Forgetting the last player makes fit measure again for the new sprite.
    m_fittedFor = nullptr;
    fit();
}

void AuraFit::fit() {
    engine::SpriteRenderer* sprite = m_sprite.get();
    tidalo::Player* player = gameObject().getComponentInParent<tidalo::Player>();
    // The work is done once per player. If the player is gone after a fit, the length becomes 0
    // and the sprite returns to its drawn size.
    if (!sprite || player == m_fittedFor.get()) return;
    m_fittedFor = player;
    const auto* capsule = player ? player->gameObject().getComponent<engine::CapsuleCollider>() : nullptr;
    const float length = capsule ? capsule->size().x : 0;
    // The aura never gets smaller than drawn. With a width of 2.2, a margin of 1.45 and a collider
    // 2 long, the factor is 2.9 / 2.2, about 1.32. The small minimum prevents a division by zero.
    const float k = std::max(1.0f, length * m_margin / std::max(m_baseSize.x, 1e-3f));
    sprite->size = m_baseSize * k;
}

// ---------------------------------------------------------------- poison

void PoisonTint::onEnable() {
    m_parts.clear();
    m_time = 0;
    const tidalo::Player* player = gameObject().getComponentInParent<tidalo::Player>();
    if (!player) return;
    if (m_scratch.capacity() < 32) m_scratch.reserve(32);
    m_scratch.clear();
    player->gameObject().getComponentsInChildren<engine::SpriteRenderer>(m_scratch);
    // The limit is the capacity of m_parts, so push_back never reallocates; parts beyond it stay
    // untinted.
    for (engine::SpriteRenderer* s : m_scratch)
        // Only the fish's own parts, not the other auras around it.
        if (s->sortingOrder >= Order::kFish && s->sortingOrder < Order::kAura - 10 &&
            m_parts.size() < m_parts.capacity())
            m_parts.push_back({s, s->color});
    m_scratch.clear();
    // Tints right away instead of showing the fish one frame in its own colours.
    update();
}

void PoisonTint::update() {
    m_time = std::fmod(m_time + frameTime(), 100.0f);
    // The strength pulses between 0.4 and 1. A tint channel of 0.5 thus scales the original by 0.8
    // down to 0.5; alpha is left as it was stored.
    const float k = 0.7f + 0.3f * std::sin(m_time * 5);
    for (Tinted& t : m_parts)
        if (engine::SpriteRenderer* s = t.sprite.get()) {
            const engine::Color o = t.original;
            s->color = {o.r * (1 + (kTint.r - 1) * k), o.g * (1 + (kTint.g - 1) * k),
                        o.b * (1 + (kTint.b - 1) * k), o.a};
        }
}

void PoisonTint::onDisable() {
    // The tinted sprites belong to the fish, not to this effect, so their colours must be given
    // back here or the tint would stay on them.
    for (Tinted& t : m_parts)
        if (engine::SpriteRenderer* s = t.sprite.get()) s->color = t.original;
    m_parts.clear();
}

} // namespace tidalo::content::art
