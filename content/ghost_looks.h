#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace tidalo::content {

// The look of a fish's ghost: the fish's own parts and swim cycle, pale and translucent, drawn
// behind the field's fish (`fish` is its template name, "Fish_01" ...); with an empty name the
// marker where the ghost died: a pale ring with a spark. Neither has a collider or a body.
engine::GameObject& makeGhostLook(std::string_view fish);

} // namespace tidalo::content
