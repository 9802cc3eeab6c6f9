#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/data/number_parse.h"

namespace varnik {

template <class T> class RowSchema;
class TableRowAsset;
class TableBase;

// Base of every row class: keyed by its integer id, unique within its table.
class TableRow {
public:
    virtual ~TableRow() = default;

    int32_t id() const { return m_id; }

    // Called once on every row after its values have been read (derived values go here).
    virtual void initialize() {}
    // Called on a row built from a row asset.
    virtual void initialize(const TableRowAsset& asset) {}

protected:
    int32_t m_id = 0;

    template <class T> friend class RowSchema;
    friend class TableBase;
};

// A row as spreadsheet cells: `parse` reads the cells in column order, each reader taking the
// cell at `i` and advancing `i` by one. A cell past the end reads as an empty cell.
class TableRowAsset {
public:
    using Cells = std::vector<std::string>;

    virtual ~TableRowAsset() = default;

    int32_t id() const { return m_id; }

    // Base version: the id. Derived row assets read their members after it.
    virtual void parse(const Cells& cells, int& i) { m_id = toInt(cells, i); }

    // The cell as an int32; 0 when it doesn't convert.
    static int32_t toInt(const Cells& cells, int& i) { return parseInvariantInt(take(cells, i)).value_or(0); }
    // The cell as a float; 0 when it doesn't convert.
    static float toFloat(const Cells& cells, int& i) {
        return parseInvariantFloat(take(cells, i)).value_or(0.0f);
    }
    // `toInt` of the cell is non-zero.
    static bool toBool(const Cells& cells, int& i) { return toInt(cells, i) != 0; }
    // The cell as it stands; with `checkNewLine`, every backslash-n pair becomes a newline.
    static std::string toString(const Cells& cells, int& i, bool checkNewLine = false);
    // The cell split at every `separator` (empty pieces kept), each piece converted to X; none
    // when any piece fails to convert. X: int32_t, float, bool or std::string.
    template <class X>
    static std::optional<std::vector<X>> toList(const Cells& cells, char separator, int& i);

protected:
    int32_t m_id = 0;

private:
    static std::string_view take(const Cells& cells, int& i) {
        const int at = i++;
        return at >= 0 && static_cast<size_t>(at) < cells.size()
                   ? std::string_view(cells[static_cast<size_t>(at)])
                   : std::string_view();
    }
};

template <class X>
std::optional<std::vector<X>> TableRowAsset::toList(const Cells& cells, char separator, int& i) {
    const std::string_view cell = take(cells, i);
    std::vector<X> out;
    size_t start = 0;
    while (true) {
        const size_t end = cell.find(separator, start);
        const std::string_view piece =
            cell.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if constexpr (std::is_same_v<X, std::string>) {
            out.emplace_back(piece);
        } else if constexpr (std::is_same_v<X, bool>) {
            auto v = parseInvariantInt(piece);
            if (!v) return std::nullopt;
            out.push_back(*v != 0);
        } else if constexpr (std::is_floating_point_v<X>) {
            auto v = parseInvariantFloat(piece);
            if (!v) return std::nullopt;
            out.push_back(static_cast<X>(*v));
        } else {
            static_assert(std::is_integral_v<X>, "toList: unsupported element type");
            auto v = parseInvariantInt(piece);
            if (!v) return std::nullopt;
            out.push_back(static_cast<X>(*v));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

} // namespace varnik
