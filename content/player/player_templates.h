#pragma once

namespace tidalo::content {

// Registers the six fish templates ("Player/Fish_01" … "Player/Fish_06") and their skeletons.
void registerPlayerTemplates();

} // namespace tidalo::content
