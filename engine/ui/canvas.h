#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Root of an interface tree drawn over the world in screen space. Canvases draw in
// `sortingOrder` (lower first; equal orders in the order they were enabled). The scaler maps the
// reference resolution onto the screen: the scale is the screen width over the reference width
// (match 0), the height over the reference height (match 1), or their geometric blend.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit for the current screen.
    float scaleFactor() const;
    // The canvas rectangle in canvas units.
    Vec2 size() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The canvas an object is drawn on (its nearest canvas above it), or none.
    static Canvas* of(const GameObject& object);
};

// Clips everything below it (and its own graphic) to its rectangle; hits outside are ignored too.
class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;
};

} // namespace engine
