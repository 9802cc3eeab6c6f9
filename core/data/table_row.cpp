/*
 * Text cells of a row are read here; the caller's column index advances even for an empty cell.
 */
#include "core/data/table_row.h"

namespace varnik {

std::string TableRowAsset::toString(const Cells& cells, int& i, bool checkNewLine) {
    std::string cell(take(cells, i));
    if (!checkNewLine || cell.empty()) return cell;
    std::string out;
    out.reserve(cell.size());
    for (size_t k = 0; k < cell.size(); ++k) {
        // A backslash that ends the cell has no partner and is copied unchanged.
        if (cell[k] == '\\' && k + 1 < cell.size() && cell[k + 1] == 'n') {
            out += '\n';
            ++k;
        } else {
            out += cell[k];
        }
    }
    return out;
}

} // namespace varnik
