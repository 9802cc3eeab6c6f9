#pragma once

namespace engine {

// A rectangle in surface pixels, measured from the lower-left corner (as GL counts).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of the game's shape (`frameWidth` : `frameHeight`, portrait) that fits the
// surface, centred; what is left over are the margins. A surface of the game's shape is all frame.
inline PixelRect letterbox(int surfaceWidth, int surfaceHeight, int frameWidth, int frameHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return {0, 0, surfaceWidth > 0 ? surfaceWidth : 1, surfaceHeight > 0 ? surfaceHeight : 1};
    PixelRect r;
    // Compared in whole numbers, so an exact fit never loses a pixel to rounding.
    if (static_cast<long long>(surfaceWidth) * frameHeight >
        static_cast<long long>(surfaceHeight) * frameWidth) {
        r.height = surfaceHeight;
        r.width = int((static_cast<long long>(surfaceHeight) * frameWidth + frameHeight / 2) / frameHeight);
    } else {
        r.width = surfaceWidth;
        r.height = int((static_cast<long long>(surfaceWidth) * frameHeight + frameWidth / 2) / frameWidth);
    }
    r.width = r.width < 1 ? 1 : r.width;
    r.height = r.height < 1 ? 1 : r.height;
    r.x = (surfaceWidth - r.width) / 2;
    r.y = (surfaceHeight - r.height) / 2;
    return r;
}

} // namespace engine
