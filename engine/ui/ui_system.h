#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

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

    // Lays out and lists the canvases now (the frame hook does this every frame). Only what
    // changed since the last pass is laid out again; the rest keeps its entries.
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
        UIAffine toLocal;    // inverse of ctx.toScreen
        bool blocks = false; // its groups let raycasts reach it (and its placement is invertible)
        bool draw = true;
        // Takes the pointer (the graphic's own switch is read as it stands).
        bool hit() const {
            const Graphic* g = graphic.get();
            return blocks && g && g->raycastTarget;
        }
    };
    const std::vector<Node>& nodes() const { return m_nodes; }

    // A text whose preferred size a layout reads: a change of it marks its object.
    void watchSize(Text& text);
    // How many nodes the last refresh placed anew (the rest were carried over unchanged).
    size_t placedCount() const { return m_placed; }

    // What a node inherits from its parents; bit for bit equal inputs give equal placements.
    struct Inherited {
        Rect parentRect;
        UIAffine toScreen;
        Rect clipRect;
        float alpha = 1;
        float pixelScale = 1;
        uint32_t blocks = 1;
        uint32_t clip = 0;
    };

private:
    void fit(Transform& t, bool force);
    // Which memos below a node still describe last pass's list: those written in `pass`, whose
    // entries have moved by `shift` since (0 for none).
    struct Lineage {
        uint64_t pass = 0;
        int64_t shift = 0;
    };
    void walk(Transform& t, const Inherited& in, bool force, Lineage lineage);
    void noteChangedTexts();
    void processPointer();

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Node> m_nodes;
    std::vector<Node> m_lastNodes; // the previous pass's list, which unchanged subtrees move from
    uint64_t m_pass = 0;
    size_t m_placed = 0;
    struct SizedText {
        Ref<Text> text;
        long layouts = 0; // its layout count when the last pass ended
    };
    std::vector<SizedText> m_sizedTexts;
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
