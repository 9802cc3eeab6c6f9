#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whether the platform asks apps for less motion. On the desktop: TIDALO_REDUCE_MOTION ("1" or
// "0") when set; else the desktop's own switch, GNOME's `enable-animations` (through gsettings)
// or GTK's `gtk-enable-animations` in its settings.ini; else no. Asked once per process.
bool platformPrefersReducedMotion();
// The platform flavour's own answer, asked by platformPrefersReducedMotion (the desktop's sources
// above; the browser's prefers-reduced-motion media query).
bool detectReducedMotion();

// The answer of each source, apart (none when the source says nothing); for tests.
std::optional<bool> reducedMotionFromEnvironment(const char* value);
std::optional<bool> reducedMotionFromGsettings(std::string_view output);
std::optional<bool> reducedMotionFromGtkSettings(std::string_view iniText);

} // namespace engine
