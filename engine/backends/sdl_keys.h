#pragma once

#include <SDL2/SDL.h>

#include "engine/input.h"

namespace engine {

// The engine's key for an SDL key code, as both the desktop window and the browser canvas see
// keys; false for keys the game does not use.
inline bool keyOfSdl(SDL_Keycode code, Key& key) {
    switch (code) {
    case SDLK_ESCAPE:
        key = Key::Escape;
        return true;
    case SDLK_SPACE:
        key = Key::Space;
        return true;
    case SDLK_UP:
        key = Key::Up;
        return true;
    case SDLK_DOWN:
        key = Key::Down;
        return true;
    case SDLK_LEFT:
        key = Key::Left;
        return true;
    case SDLK_RIGHT:
        key = Key::Right;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        key = Key::Enter;
        return true;
    case SDLK_AC_BACK:
        key = Key::Back;
        return true;
    default:
        return false;
    }
}

} // namespace engine
