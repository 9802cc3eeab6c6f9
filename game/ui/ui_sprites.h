#pragma once

#include <string>

namespace tidalo {

// The art of the interface's sprite names (the tables' "icon_coin", "shop_noads", …): a path of
// the resource store. A name that is a path already ("Art/...") stands as it is; an unknown name
// is logged once and draws no picture.
struct UISprites {
    static std::string path(const std::string& spriteName);
};

} // namespace tidalo
