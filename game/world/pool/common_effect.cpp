/*
 * Times pooled effects and puts them in the world or on the root canvas. Enabling an effect zeroes
 * its clock and takes the first tick at once; later frames add their delta time until the duration
 * is reached and the effect disposes of itself, which hands it to its pool. Placement is a
 * separate step that follows the pop and may move the object under another parent.
 */
#include "game/world/pool/common_effect.h"

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "game/flow/scene_names.h"

namespace tidalo {

engine::RectTransform* CommonEffect::rootCanvas() {
    if (!engine::Engine::exists()) return nullptr;
    engine::GameObject* canvas = engine::Engine::current().findWithTag(eTag::RootCanvas);
    return canvas ? canvas->rectTransform() : nullptr;
}

void CommonEffect::onEnable() {
    m_sumDelta = 0;
    m_isTiming = true;
    m_lastTickFrame = -1;
    tick();
}

void CommonEffect::onDisable() {
    m_isTiming = false;
}

void CommonEffect::update() {
    tick();
}

void CommonEffect::tick() {
    if (!m_isTiming) return;
    const engine::Time& time = engine::Engine::current().time();
    // The frame that enables the effect ticks in onEnable, so an update later in that frame must
    // not add the same delta time twice.
    if (m_lastTickFrame == time.frameCount()) return;
    m_lastTickFrame = time.frameCount();
    if (m_duration < 0) return;
    m_sumDelta += static_cast<float>(time.deltaTime());
    if (m_sumDelta >= m_duration) {
        m_isTiming = false;
        Dispose();
    }
}

void CommonEffect::Dispose(bool disposing) {
    m_isTiming = false;
    GameBasePool::Dispose(disposing);
}

void CommonEffect::initialize(engine::Vec3 pos, engine::Vec3 rotation, engine::Vec3 scale) {
    engine::Transform& tr = transform();
    if (engine::RectTransform* rect = gameObject().rectTransform()) {
        if (engine::RectTransform* canvas = rootCanvas()) {
            rect->setParent(canvas, true);
            // World point -> viewport of the canvas' camera -> anchored position on the canvas.
            const engine::Rect size = canvas->rect();
            engine::Vec3 v{pos.x, pos.y, 0};
            if (engine::Camera* camera = engine::Camera::main()) v = camera->worldToViewportPoint(pos);
            // Viewport 0..1 becomes an offset from the canvas pivot: x 0.75 on a width of 800 with
            // pivot 0.5 gives 600 - 400 = 200.
            rect->setAnchoredPosition({v.x * size.width - size.width * canvas->pivot.x,
                                       v.y * size.height - size.height * canvas->pivot.y});
        }
        rect->setLocalEulerAngles(rotation);
    } else {
        tr.setPosition(pos);
        tr.setLocalEulerAngles(rotation);
    }
    tr.setLocalScale(scale);
}

void UICommonEffect::initialize(engine::Vec3 pos, engine::Vec3 rotation, engine::Vec3 scale) {
    engine::RectTransform* rect = gameObject().rectTransform();
    if (!rect) return;
    if (engine::RectTransform* canvas = rootCanvas()) rect->setParent(canvas, true);
    rect->setPosition(pos);
    rect->setLocalEulerAngles(rotation);
    rect->setLocalScale(scale);
}

} // namespace tidalo
