/*
 * Turns a sprite name into a resource path. An empty name gives an empty path, a name already
 * under "Art/" passes through, and others take the path of the first table entry whose prefix they
 * begin with.
 */
#include "game/ui/ui_sprites.h"

#include <set>
#include <string_view>

#include "core/console.h"

namespace tidalo {

namespace {
struct Entry {
    std::string_view prefix;
    const char* path;
};
// Longest prefixes first: "shop_noads_pack" before "shop_noads".
constexpr Entry kEntries[] = {
    {"icon_noads", "Art/UI/Shop/NoAds"},
    {"icon_package", "Art/UI/Shop/Package"},
    {"icon_coin", "Art/Items/Coin"},
    {"icon_gem_many", "Art/Items/GemMany"},
    {"icon_gem", "Art/Items/Gem"},
    {"icon_shield", "Art/Items/Shield"},
    {"icon_rocket", "Art/Items/Rocket"},
    {"icon_chest_shell", "Art/UI/Chest/Shell"},
    {"icon_chest_silver", "Art/UI/Chest/Silver"},
    {"icon_chest_gold", "Art/UI/Chest/Gold"},
    {"icon_fish_01", "Art/Fish/Sprat/Body"},
    {"icon_fish_02", "Art/Fish/Wrasse/Body"},
    {"icon_fish_03", "Art/Fish/Moray/Head"},
    {"icon_fish_04", "Art/Fish/FlyingFish/Body"},
    {"icon_fish_05", "Art/Fish/Goldfin/Body"},
    {"icon_fish_06", "Art/Fish/Sailfish/Body"},
    {"shop_noads_pack", "Art/UI/Shop/NoAdsPack"},
    {"shop_noads", "Art/UI/Shop/NoAds"},
    {"shop_coin_treasure", "Art/UI/Shop/CoinPile"},
    {"shop_coin", "Art/Items/Coin"},
    {"shop_shield_5", "Art/UI/Shop/ShieldPack"},
    {"shop_shield", "Art/Items/Shield"},
    {"shop_rocket_5", "Art/UI/Shop/RocketPack"},
    {"shop_rocket", "Art/Items/Rocket"},
    {"shop_pack", "Art/UI/Shop/Package"},
    {"shop_explorer", "Art/UI/Shop/ExplorerPack"},
};
} // namespace

std::string UISprites::path(const std::string& spriteName) {
    if (spriteName.empty()) return {};
    if (spriteName.rfind("Art/", 0) == 0) return spriteName;
    // Only the start of the name has to match, so "shop_coin_2" fails "shop_coin_treasure", then
    // matches "shop_coin" and gives "Art/Items/Coin". A name shorter than a prefix compares
    // unequal, since substr stops at its end.
    for (const Entry& e : kEntries)
        if (std::string_view(spriteName).substr(0, e.prefix.size()) == e.prefix) return e.path;
    // Kept between calls: insert reports true only for a name not yet in the set, so a name asked
    // for repeatedly logs one line.
    static std::set<std::string> warned;
    if (warned.insert(spriteName).second)
        varnik::Console::warning("UISprites: no art for the sprite name {0}", spriteName);
    return {};
}

} // namespace tidalo
