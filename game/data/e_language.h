#pragma once

namespace tidalo {

// Text languages; the value is also the column of the language in the string table.
enum class eLanguage : int {
    Kr = 0,
    En = 1,
    Jp = 2,
    Cn = 3,
    Tw = 4,
    Vn = 5,
    Th = 6,
    Ru = 7,
    Id = 8,
    It = 9,
    Pt = 10,
    Tr = 11,
    Hi = 12,
    De = 13,
    My = 14,
    Es = 15,
    Fr = 16,
};
inline constexpr int kLanguageCount = 17;

} // namespace tidalo
