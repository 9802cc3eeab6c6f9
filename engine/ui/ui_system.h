#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"

namespace engine {

// The interface layer of one engine: every frame (a frame hook) it lays the canvases out, lists
// what they draw, routes the pointer, and when the renderer asks (a builder of the screen layer)
// turns the list into screen geometry. It also answers the input's "is the pointer over an
// interface element" query. Made on first use (a canvas asks for it when enabled).
class UISystem {
public:
    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem& current();
    static UISystem* find();

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    // Lays out and lists the canvases now (the frame hook does this every frame).
    void refresh();
    // Appends this frame's geometry to `mesh` (the screen layer's builder).
    void build(ScreenMesh& mesh);
    // The topmost raycast target at `screen` (pixels from the bottom-left), or none.
    Graphic* raycast(Vec2 screen) const;
    // A full-screen advertisement counts as interface: nothing under it takes the pointer.
    bool isPointerOverInterface(Vec2 screen) const { return coveredByAd() || raycast(screen) != nullptr; }

    EventSystem& events() { return m_events; }
    FocusNavigator& focus() { return m_focus; }
    // Graphics drawn last frame, in drawing order.
    size_t drawnCount() const { return m_nodes.size(); }

    struct Node {
        Ref<Graphic> graphic;
        UIDrawContext ctx;
        UIAffine toLocal; // inverse of ctx.toScreen
        bool hit = false; // takes the pointer
        bool draw = true;
    };
    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    void fit(Transform& t);
    void walk(Transform& t, const Rect& parentRect, const UIAffine& parent, float alpha, bool blocks,
              bool clip, const Rect& clipRect, float pixelScale);
    void processPointer();

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Node> m_nodes;
    size_t m_nodeCount = 0; // nodes written so far by the refresh under way
    std::vector<Graphic*> m_scratch;
    EventSystem m_events;
    FocusNavigator m_focus;
    // A press that began while an advertisement covered the screen: its whole gesture, release
    // included, belongs to the advertisement and reaches no element under it.
    bool m_gestureOnAd = false;
    bool m_adLastFrame = false;
    bool coveredByAd() const;
    int64_t m_lastFrame = -1;
    size_t m_builderIndex = 0;
};

} // namespace engine
