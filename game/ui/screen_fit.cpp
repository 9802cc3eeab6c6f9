/*
 * Adapts the interface to the screen's size and shape, pins elements to world objects and turns
 * touches into per-frame states. Screen sizes are raised to at least 1 before any ratio is taken,
 * so the fitting code has no zero divisor. Anchors follow the safe area every frame, while canvas
 * matches are set on creation and offsets at start. The touch panel runs two routines during a
 * press and one after release, and all of them work on the panel's shared flags.
 */
#include "game/ui/screen_fit.h"

#include <algorithm>

#include "game/ui/game_ui_manager.h"

namespace tidalo {

namespace {
float screenW() {
    return static_cast<float>(std::max(1, engine::Camera::screenWidth()));
}
float screenH() {
    return static_cast<float>(std::max(1, engine::Camera::screenHeight()));
}
} // namespace

engine::Rect ScreenSafeArea::rect() {
    const float w = screenW(), h = screenH();
    // Left and bottom are clamped first and the opposite sides get what remains, so the width and
    // height can't go below 0. On a screen 1000 wide, insets of 700 left and 500 right become 700
    // and 300, which leaves a width of 0.
    const float left = std::clamp(static_cast<float>(s_insets.left), 0.0f, w);
    const float right = std::clamp(static_cast<float>(s_insets.right), 0.0f, w - left);
    const float bottom = std::clamp(static_cast<float>(s_insets.bottom), 0.0f, h);
    const float top = std::clamp(static_cast<float>(s_insets.top), 0.0f, h - bottom);
    return {left, bottom, w - left - right, h - bottom - top};
}

bool isTallScreen() {
    // 1080x2400 gives 0.45 and counts as tall; 1080x1920 gives 0.5625 and does not, nor does
    // exactly 0.5.
    return screenW() / screenH() < 0.5f;
}

void SafeAreaApplyer::awake() {
    m_rectTransform = gameObject().rectTransform();
    apply();
}

void SafeAreaApplyer::apply() {
    engine::RectTransform* rt = m_rectTransform.get();
    if (!rt) return;
    const engine::Rect safe = ScreenSafeArea::rect();
    const float w = screenW(), h = screenH();
    // Starts from the current anchors, so an axis that is switched off keeps its own.
    engine::Vec2 min = rt->anchorMin, max = rt->anchorMax;
    if (m_isWidth) {
        // Anchors are fractions of the parent, so the parent has to fill the screen: an inset of
        // 108 pixels on a width of 1080 gives 0.1.
        min.x = safe.x / w;
        max.x = (safe.x + safe.width) / w;
    }
    if (m_isHeight) {
        min.y = safe.y / h;
        max.y = (safe.y + safe.height) / h;
    }
    rt->setAnchors(min, max);
}

float CanvasMatchWidthOrHeight::matchFor(eMode mode, int screenWidth, int screenHeight) {
    const float w = static_cast<float>(std::max(1, screenWidth)),
                h = static_cast<float>(std::max(1, screenHeight));
    // 0 matches width and 1 matches height. A 1080x1920 phone (0.5625) matches width, a 1536x2048
    // tablet (0.75) matches height; landscape below mirrors this with the ratio turned over.
    if (mode == eMode::Portrait) return w / h >= 0.6f ? 1.0f : 0.0f;
    return h / w >= 0.6f ? 0.0f : 1.0f;
}

void CanvasMatchWidthOrHeight::apply() {
    if (auto* canvas = gameObject().getComponent<engine::Canvas>())
        canvas->matchWidthOrHeight =
            matchFor(mode, engine::Camera::screenWidth(), engine::Camera::screenHeight());
}

float AutoReferenceResolutionMatch::matchFor(int screenWidth, int screenHeight) {
    const float w = static_cast<float>(std::max(1, screenWidth)),
                h = static_cast<float>(std::max(1, screenHeight));
    // Exactly 0.5 matches width here, although isTallScreen does not count it as tall.
    return w / h <= 0.5f ? 0.0f : 1.0f;
}

void AutoReferenceResolutionMatch::setMatch() {
    if (auto* canvas = gameObject().getComponent<engine::Canvas>())
        canvas->matchWidthOrHeight = matchFor(engine::Camera::screenWidth(), engine::Camera::screenHeight());
}

void AutoOrthographicSizeMatch::setMatch() {
    engine::Canvas* scaler = m_mainCanvasScaler.get();
    auto* camera = gameObject().getComponent<engine::Camera>();
    if (!scaler || !camera) return;
    const engine::Vec2 ref = scaler->referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) return;
    // The screen's proportions against the reference's: 1080x2400 on a 1080x1920 reference gives
    // 0.45 / 0.5625 = 0.8.
    const float r = (screenW() / screenH()) / (ref.x / ref.y);
    // Dividing by 0.8 turns a size of 5 into 6.25, which keeps the reference's horizontal extent
    // in view. It works from the camera's current size, so each further call enlarges the view
    // again.
    if (r < 1 && r > 0) camera->setOrthographicSize(camera->orthographicSize() / r);
}

void UIIphoneXAnchoredPositionAdjust::adjust() {
    // The offset is added to the current position, so the flag keeps a second call from moving the
    // panel twice.
    if (m_adjusted || !isTallScreen()) return;
    if (engine::RectTransform* rt = gameObject().rectTransform()) {
        rt->setAnchoredPosition(rt->anchoredPosition + m_anchoredPositionOffset);
        m_adjusted = true;
    }
}

void UIWorldPositionTracker::awake() {
    m_mainCamera = engine::Camera::main();
    m_rectTransform = gameObject().rectTransform();
    // Without a manager or its canvas, m_rectCanvas stays empty and reposition uses the root size
    // instead.
    if (GameUIManager::isInstantiated())
        if (GameUIManager* ui = GameUIManager::instance())
            if (engine::GameObject* canvas = ui->getCanvas()) {
                m_rootCanvas = canvas;
                m_rectCanvas = canvas->rectTransform();
            }
}

void UIWorldPositionTracker::setWorldTarget(engine::Transform* target) {
    m_worldTransform = target;
    reposition();
}

void UIWorldPositionTracker::reposition() {
    engine::Transform* target = m_worldTransform.get();
    engine::RectTransform* rt = m_rectTransform.get();
    if (!target || !rt) return;
    // Looks the camera up again when the reference is empty, so tracking can begin once a main
    // camera exists.
    if (!m_mainCamera) m_mainCamera = engine::Camera::main();
    engine::Camera* camera = m_mainCamera.get();
    if (!camera) return;
    const engine::Vec3 viewport = camera->worldToViewportPoint(target->position());
    engine::Vec2 size = engine::RectTransform::rootSize;
    if (engine::RectTransform* canvas = m_rectCanvas.get()) {
        const engine::Rect r = canvas->rect();
        size = {r.width, r.height};
    }
    // Viewport coordinates run from 0 to 1 and the element is placed from the canvas centre, so
    // 0.5 becomes 0. A viewport x of 0.75 on a canvas 1080 wide gives 270. The element's anchors
    // must be at the centre for this to line up.
    rt->setAnchoredPosition({(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y});
}

void UITouchPanel::clearFlags() {
    m_isPointerDown = m_isPointerUp = m_isPointerDowned = m_isPointerStationary = false;
}

void UITouchPanel::onPointerDown(engine::PointerEventData& e) {
    clearFlags();
    // A release routine from the previous touch may still be waiting; left running, it would clear
    // the flags of this new press.
    stopAllRoutines();
    m_event = e;
    m_isPointerDown = true;
    m_isPointerDowned = true;
    if (onPointerDownEvent) onPointerDownEvent(e);
    m_coPointerDowned = startRoutine(coPointerDowned());
    m_coPointerStationary = startRoutine(coPointerStationary());
}

engine::Routine UITouchPanel::coPointerDowned() {
    // The down flag lasts until the next frame. The second wait below delays the repeated callback
    // by one more frame, so it begins two frames after the press.
    co_await engine::nextFrame();
    m_isPointerDown = false;
    m_isPointerUp = false;
    co_await engine::nextFrame();
    while (true) {
        if (onPointerDownedEvent) onPointerDownedEvent(m_event);
        co_await engine::nextFrame();
    }
}

engine::Routine UITouchPanel::coPointerStationary() {
    m_isPointerStationary = true;
    while (true) {
        co_await engine::nextFrame();
        if (onPointerStationaryEvent) onPointerStationaryEvent(m_event);
    }
}

void UITouchPanel::onBeginDrag(engine::PointerEventData& e) {
    m_isPointerStationary = false;
    // A press that has turned into a drag stays non-stationary until the next pointer down, as
    // nothing restarts this routine before then.
    stopRoutine(m_coPointerStationary);
    m_event = e;
    if (onBeginDragEvent) onBeginDragEvent(e);
}

void UITouchPanel::onDrag(engine::PointerEventData& e) {
    m_event = e;
    if (onDragEvent) onDragEvent(e);
}

void UITouchPanel::onEndDrag(engine::PointerEventData& e) {
    m_event = e;
    if (onEndDragEvent) onEndDragEvent(e);
}

void UITouchPanel::onPointerUp(engine::PointerEventData& e) {
    // The flags change before the callback runs, so a handler that asks the panel already sees the
    // release.
    m_isPointerUp = true;
    m_isPointerDown = m_isPointerDowned = m_isPointerStationary = false;
    m_event = e;
    if (onPointerUpEvent) onPointerUpEvent(e);
    stopRoutine(m_coPointerDowned);
    stopRoutine(m_coPointerStationary);
    // Keeps the up flag readable until the next frame, when the routine clears it.
    startRoutine(coPointerReleased());
}

engine::Routine UITouchPanel::coPointerReleased() {
    co_await engine::nextFrame();
    clearFlags();
    stopAllRoutines();
}

void UITouchPanel::reset() {
    clearFlags();
    stopAllRoutines();
}

void UITouchPanel::Dispose(bool disposing) {
    if (disposing) {
        // Routines stop before the callbacks are dropped; clearing the callbacks also releases
        // whatever they captured.
        reset();
        onPointerDownEvent = onPointerDownedEvent = onPointerStationaryEvent = onPointerUpEvent = nullptr;
        onBeginDragEvent = onDragEvent = onEndDragEvent = nullptr;
    }
    UIPanel::Dispose(disposing);
}

} // namespace tidalo
