/*
 * Keeps only what follows a path's last slash: a/b gives b, and a/ gives an empty name.
 */
#include "core/services/resource/resource_loader.h"

namespace varnik::detail {

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace varnik::detail
