#pragma once

#include <string_view>

#include "engine/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
} // namespace engine

namespace tidalo::content {

// The ghost's own look, unlike anything else in the sea: a pale lilac fish with a violet rim (the
// schools in the backdrop are blue and fogged, the player's fish is in full colour).
inline constexpr engine::Color kGhostTint{0.94f, 0.88f, 1.0f, 0.75f};
inline constexpr engine::Color kGhostRimTint{0.4f, 0.26f, 0.74f, 0.8f};
inline constexpr float kGhostRimWidth = 0.07f; // world units on each side of a part

// The look of a fish's ghost: the fish's own parts and swim cycle in the ghost's tint with a rim
// round every part, drawn behind the field's fish (`fish` is its template name, "Fish_01" ...);
// with an empty name the marker where the ghost died: a pale ring with a spark. Neither has a
// collider or a body.
engine::GameObject& makeGhostLook(std::string_view fish);

// Gives one drawn part of a fish the ghost's tint and order, and hangs its rim on it.
void dressAsGhost(engine::SpriteRenderer& part);

} // namespace tidalo::content
