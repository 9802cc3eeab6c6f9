#pragma once

#include <functional>

#include "core/ui/ui_window.h"
#include "engine/camera/camera.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace tidalo {

// The part of the screen no notch, rounded corner or system bar covers. Phones report it; on the
// desktop `--safe-area L,T,R,B` insets it by that many pixels from each edge.
class ScreenSafeArea {
public:
    struct Insets {
        int left, top, right, bottom;
    };
    static void setInsets(Insets insets) { s_insets = insets; }
    static Insets insets() { return s_insets; }
    // In screen pixels from the bottom-left; never narrower than nothing.
    static engine::Rect rect();

private:
    static inline Insets s_insets{0, 0, 0, 0};
};

// The library's tall-screen test: width over height below 0.5.
bool isTallScreen();

// Puts its rectangle's anchors on the safe area, every frame (per axis).
class SafeAreaApplyer : public engine::Behaviour {
public:
    bool m_isWidth = true;
    bool m_isHeight = true;
    void awake() override;
    void update() override { apply(); }
    void apply();

private:
    engine::Ref<engine::RectTransform> m_rectTransform;
};

// Sets its canvas's width-or-height match from the screen's proportions when created.
class CanvasMatchWidthOrHeight : public engine::Behaviour {
public:
    enum class eMode : int { Portrait = 0, Landscape = 1 };
    eMode mode = eMode::Portrait;
    void awake() override { apply(); }
    void apply();
    static float matchFor(eMode mode, int screenWidth, int screenHeight);
};

// Matches width on screens at most half as wide as tall, height otherwise.
class AutoReferenceResolutionMatch : public engine::Behaviour {
public:
    void awake() override { setMatch(); }
    void setMatch();
    static float matchFor(int screenWidth, int screenHeight);
};

// Grows its orthographic camera's view on screens narrower than the main canvas's reference.
class AutoOrthographicSizeMatch : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> m_mainCanvasScaler;
    void start() override { setMatch(); }
    void setMatch();
};

// Moves a panel by a fixed offset on tall screens (room for a notch or a home bar).
class UIIphoneXAnchoredPositionAdjust : public varnik::UIPanel {
public:
    engine::Vec2 m_anchoredPositionOffset;
    void start() override { adjust(); }
    void adjust();

private:
    bool m_adjusted = false;
};

// Pins an interface element onto a world object: its anchored position follows the object's
// viewport point on the window manager's root canvas.
class UIWorldPositionTracker : public engine::Behaviour {
public:
    void awake() override;
    void onEnable() override { reposition(); }
    void lateUpdate() override { reposition(); }
    void setWorldTarget(engine::Transform* target);
    engine::Transform* worldTarget() const { return m_worldTransform.get(); }
    void reposition();

protected:
    engine::Ref<engine::Transform> m_worldTransform;
    engine::Ref<engine::GameObject> m_rootCanvas;
    engine::Ref<engine::RectTransform> m_rectCanvas;
    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Ref<engine::Camera> m_mainCamera;
};

// Turns pointer events into per-frame states and callbacks.
class UITouchPanel : public varnik::UIPanel,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    using Callback = std::function<void(engine::PointerEventData&)>;
    using UIPanel::Dispose;

    bool isPointerDown() const { return m_isPointerDown; }
    bool isPointerUp() const { return m_isPointerUp; }
    bool isPointerDowned() const { return m_isPointerDowned; }
    bool isPointerStationary() const { return m_isPointerStationary; }

    Callback onPointerDownEvent, onPointerDownedEvent, onPointerStationaryEvent, onPointerUpEvent;
    Callback onBeginDragEvent, onDragEvent, onEndDragEvent;

    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void reset();

protected:
    void Dispose(bool disposing) override;

private:
    void clearFlags();
    engine::Routine coPointerDowned();
    engine::Routine coPointerStationary();
    engine::Routine coPointerReleased();

    bool m_isPointerDown = false;
    bool m_isPointerUp = false;
    bool m_isPointerDowned = false;
    bool m_isPointerStationary = false;
    engine::RoutineHandle m_coPointerDowned, m_coPointerStationary;
    // The last event, handed to the per-frame callbacks.
    engine::PointerEventData m_event;
};

} // namespace tidalo
