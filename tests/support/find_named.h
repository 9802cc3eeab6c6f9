#pragma once

#include <string_view>
#include <vector>

#include "engine/object.h"

namespace testsupport {

// The first object named `name` at or below `root`, shown or hidden, depth first; none when there is
// none. Tests reach a window's parts this way, by the names they are built with.
inline engine::GameObject* findNamed(engine::GameObject& root, std::string_view name) {
    std::vector<engine::GameObject*> stack{&root};
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (o->name() == name) return o;
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

// The component T of the object named `name` at or below `root`, or none.
template <class T> T* findNamed(engine::GameObject& root, std::string_view name) {
    engine::GameObject* o = findNamed(root, name);
    return o ? o->getComponent<T>() : nullptr;
}

} // namespace testsupport
