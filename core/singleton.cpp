/*
 * Demangles a runtime type's name, falling back to the raw one, for naming singleton objects and
 * error messages.
 */
#include "core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace varnik {

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc; name already holds a copy, and free accepts null.
    std::free(demangled);
    // Keep the class name only, without namespaces.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace varnik
