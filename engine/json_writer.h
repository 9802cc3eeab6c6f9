#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Writes JSON text straight onto the end of a caller's string, byte for byte as nlohmann's dump()
// writes the same document: compact, or indented by `indent` spaces as dump(indent) does. Numbers,
// string escapes and layout match, so a caller that keeps its string (and its capacity) between
// documents writes them without allocating. Members come out in the order they are written; the
// caller keeps keys unique. A string that is not valid UTF-8 (which dump() refuses) marks the
// writer failed; the text written is then not to be used.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out, int indent = -1) : m_out(out), m_indent(indent) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // The next member's name; its value follows.
    void key(std::string_view name);
    // A member named by a decimal number, as maps keyed by ids are stored.
    void key(int64_t number);

    void value(bool v);
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) void value(T v) {
        if constexpr (std::signed_integral<T>)
            writeSigned(static_cast<int64_t>(v));
        else
            writeUnsigned(static_cast<uint64_t>(v));
    }
    // Shortest text that reads back as the same double; not finite is written as null.
    void value(double v);
    void value(std::string_view v);
    void value(const char* v) { value(std::string_view(v)); }
    void null();

    bool ok() const { return m_ok; }
    std::string& out() { return m_out; }

private:
    static constexpr int kMaxDepth = 64;

    void open(char bracket);
    void close(char bracket);
    // Separator and indentation before an array item or an object member.
    void nextItem();
    void beforeValue();
    void writeSigned(int64_t v);
    void writeUnsigned(uint64_t v);
    void writeString(std::string_view text);
    void newline(int depth);

    std::string& m_out;
    int m_indent;
    int m_depth = 0;
    uint64_t m_hasItems = 0; // bit per depth: the container there has an item already
    bool m_afterKey = false;
    bool m_ok = true;
};

} // namespace engine
