#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/singleton.h"
#include "engine/ui/text.h"

namespace tidalo {

// Font names of the game's texts.
namespace eFont {
inline constexpr const char* SpoqaHanSansKR_R = "SpoqaHanSansKR-Regular";
inline constexpr const char* SpoqaHanSansKR_T = "SpoqaHanSansKR-Thin";
inline constexpr const char* SpoqaHanSansJP_R = "SpoqaHanSansJP-Regular";
inline constexpr const char* SpoqaHanSansJP_T = "SpoqaHanSansJP-Thin";
inline constexpr const char* NotoSansThai_R = "NotoSansThai-Regular";
inline constexpr const char* NotoSansThai_T = "NotoSansThai-Thin";
// The simplified and the traditional Chinese faces of the CJK collection.
inline constexpr const char* NotoSansCJKSC_R = "NotoSansCJKSC-Regular";
inline constexpr const char* NotoSansCJKTC_R = "NotoSansCJKTC-Regular";
} // namespace eFont

// Loads fonts from the resource folder "Font" once and keeps them.
class FontManager : public varnik::NonMonoSingleton<FontManager> {
public:
    static constexpr const char* path = "Font";

    // The font of that name, or none when the resource doesn't exist (then nothing is cached,
    // so a later call tries again).
    const engine::Font* getFont(std::string_view name);

private:
    std::map<std::string, std::unique_ptr<engine::Font>, std::less<>> m_fonts;
};

} // namespace tidalo
