#include <cstdlib>
#include <mutex>
#include <new>

#include "engine/routine.h"

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false; // the address checker must see every frame's end
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

// Sizes are kept in steps of 64 bytes up to 4 KiB; bigger blocks go to the heap as they come.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct Shelves {
    std::mutex mutex;
    FreeBlock* heads[kClasses] = {};
};

Shelves& shelves() {
    // Never destroyed: blocks may be given back while other statics are torn down.
    static Shelves* s = new Shelves;
    return *s;
}

std::size_t classOf(std::size_t size) {
    return (size + kStep - 1) / kStep; // 1-based; 0 only for size 0
}

} // namespace

void* takeRoutineBlock(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kKeepBlocks || c == 0 || c > kClasses) return ::operator new(size);
    Shelves& s = shelves();
    {
        std::lock_guard lock(s.mutex);
        if (FreeBlock* block = s.heads[c - 1]) {
            s.heads[c - 1] = block->next;
            return block;
        }
    }
    return ::operator new(c* kStep);
}

void giveRoutineBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (!kKeepBlocks || c == 0 || c > kClasses) {
        ::operator delete(block);
        return;
    }
    Shelves& s = shelves();
    std::lock_guard lock(s.mutex);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = s.heads[c - 1];
    s.heads[c - 1] = free;
}

} // namespace engine::detail

namespace engine {

void reserveRoutineBlocks(std::size_t largest, int count) {
    if (!detail::kKeepBlocks) return;
    detail::Shelves& s = detail::shelves();
    std::lock_guard lock(s.mutex);
    for (std::size_t c = 1; c <= detail::kClasses && c * detail::kStep <= largest; ++c) {
        int have = 0;
        for (detail::FreeBlock* b = s.heads[c - 1]; b; b = b->next)
            ++have;
        for (; have < count; ++have) {
            auto* block = static_cast<detail::FreeBlock*>(::operator new(c* detail::kStep));
            block->next = s.heads[c - 1];
            s.heads[c - 1] = block;
        }
    }
}

} // namespace engine
