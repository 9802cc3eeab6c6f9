#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace varnik {

template <class E> struct EnumMember {
    std::string_view name;
    E value;
};

// Specialise for an enumeration that tables read, so that its members can be written by name and
// values outside the enumeration are refused:
//
//   template <> struct varnik::EnumTraits<tidalo::eItem> {
//       static constexpr std::string_view name = "eItem";
//       static constexpr EnumMember<tidalo::eItem> members[] = {{"Coin", tidalo::eItem::Coin},...};
//   };
template <class E> struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::name;
    EnumTraits<E>::members;
};

namespace detail {
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}
} // namespace detail

// The member named `name`: an exact match first, then one ignoring ASCII case.
template <NamedEnum E> constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& m : EnumTraits<E>::members)
        if (m.name == name) return m.value;
    for (const auto& m : EnumTraits<E>::members)
        if (detail::equalsIgnoreCase(m.name, name)) return m.value;
    return std::nullopt;
}

template <NamedEnum E> constexpr bool isEnumMember(E value) {
    for (const auto& m : EnumTraits<E>::members)
        if (m.value == value) return true;
    return false;
}

// The member's name, or empty for a value outside the enumeration.
template <NamedEnum E> constexpr std::string_view enumName(E value) {
    for (const auto& m : EnumTraits<E>::members)
        if (m.value == value) return m.name;
    return {};
}

} // namespace varnik
