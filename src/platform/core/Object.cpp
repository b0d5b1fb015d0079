/*
 * Hands out cast ids, atomically so that threads never share one, and makes type names readable.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace kv {

std::size_t nextCastId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence free as deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

}  // namespace kv
