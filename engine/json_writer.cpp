/*
 * Appends JSON tokens to the caller's string as they arrive, without building a document in
 * memory. Commas, line breaks and indentation follow from the current depth, one bit per level
 * telling whether an item came before, and a flag saying that a key has just been written. Errors
 * do not stop the output; they clear a flag that the caller reads once the document is finished.
 */
#include "engine/json_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {
constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at the start of `s` (Unicode table 3-7), 0 if there is
// none.
size_t utf8Length(std::string_view s) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](size_t i, unsigned lo, unsigned hi) {
        return i < s.size() && at(i) >= lo && at(i) <= hi;
    };
    // Needs at least one byte. The first byte fixes the length and may narrow the second byte's
    // range, which shuts out overlong forms (C0, C1, E0 80), surrogates (ED A0) and code points
    // above 10FFFF (F4 90). The bytes E2 82 AC give 3; E2 82 at the end of the text gives 0.
    const unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = c == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}
} // namespace

void JsonWriter::newline(int depth) {
    m_out += '\n';
    m_out.append(static_cast<size_t>(depth) * static_cast<size_t>(m_indent), ' ');
}

void JsonWriter::nextItem() {
    const uint64_t bit = uint64_t(1) << m_depth;
    if (m_hasItems & bit) m_out += ',';
    m_hasItems |= bit;
    if (m_indent >= 0) newline(m_depth);
}

void JsonWriter::beforeValue() {
    // The key call has already written the separator and indentation, so its value follows on the
    // same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // An array item (a value straight inside an object has no key: the caller's mistake).
    if (m_depth > 0) nextItem();
}

void JsonWriter::open(char bracket) {
    beforeValue();
    m_out += bracket;
    // Depth stays at 63 or lower, because the item bits share one 64-bit word and a shift by 64
    // would be undefined.
    if (m_depth + 1 >= kMaxDepth) {
        m_ok = false;
        return;
    }
    ++m_depth;
    // A sibling container closed earlier at this depth may have left its bit set, which would put
    // a comma before the first item.
    m_hasItems &= ~(uint64_t(1) << m_depth);
}

void JsonWriter::close(char bracket) {
    if (m_depth == 0) {
        m_ok = false;
        return;
    }
    // An empty container closes on the same line, as {} or [], even when indenting.
    const bool hadItems = m_hasItems & (uint64_t(1) << m_depth);
    --m_depth;
    if (hadItems && m_indent >= 0) newline(m_depth);
    m_out += bracket;
}

void JsonWriter::key(std::string_view name) {
    nextItem();
    writeString(name);
    m_out += ':';
    if (m_indent >= 0) m_out += ' ';
    m_afterKey = true;
}

void JsonWriter::key(int64_t number) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    key(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void JsonWriter::value(bool v) {
    beforeValue();
    m_out += v ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    m_out += "null";
}

void JsonWriter::writeSigned(int64_t v) {
    beforeValue();
    // The longest 64-bit values, signed or unsigned, take 20 characters, so 24 are enough.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    m_out.append(buffer, end);
}

void JsonWriter::writeUnsigned(uint64_t v) {
    beforeValue();
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    m_out.append(buffer, end);
}

void JsonWriter::value(double v) {
    beforeValue();
    if (!std::isfinite(v)) {
        m_out += "null";
        return;
    }
    // The library's own number formatting, so the text is the one dump() writes.
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    m_out.append(buffer, static_cast<size_t>(end - buffer));
}

void JsonWriter::value(std::string_view v) {
    beforeValue();
    writeString(v);
}

void JsonWriter::writeString(std::string_view text) {
    m_out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t n = utf8Length(text.substr(i));
            if (n == 0) {
                // A bad byte is dropped and scanning resumes at the next one, so the rest is still
                // written, though the document now counts as failed.
                m_ok = false;
                ++i;
                continue;
            }
            m_out.append(text.data() + i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (c < 0x20) {
                const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                m_out.append(escaped, sizeof escaped);
            } else {
                m_out += static_cast<char>(c);
            }
        }
        ++i;
    }
    m_out += '"';
}

} // namespace engine
