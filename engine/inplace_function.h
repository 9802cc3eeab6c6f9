/*
 * Stores a callable of erased type in a fixed buffer, beside a pointer to a static table of
 * functions for that type. Construction builds the target in the buffer and then sets the pointer;
 * calls, copies, moves and destruction go through the table. A null table pointer means empty, and
 * the buffer then holds no live object. Moving transfers the target and leaves the source empty.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64> class InplaceFunction;

// A copyable callable like std::function whose target always lives inside the object, so making,
// copying and calling one never touches the heap. A target bigger than `Capacity` bytes does not
// compile: capture a handle or a pointer instead of the value.
template <class R, class... Args, std::size_t Capacity> class InplaceFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t capacity = Capacity;

    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    // Excluding the class's own type keeps this template from taking over copies: for a non-const
    // lvalue it would otherwise match better than the copy constructor.
    template <class F, class Fn = std::decay_t<F>>
    requires(!std::is_same_v<Fn, InplaceFunction> && std::is_invocable_r_v<R, Fn&, Args...> &&
             std::is_copy_constructible_v<Fn>) InplaceFunction(F&& f) {
        // A null function pointer or an empty std::function makes this object empty, so the bool
        // test reports it and no null target is ever stored.
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                      requires(const Fn& g) { g == nullptr; }) {
            if (f == nullptr) return;
        }
        static_assert(sizeof(Fn) <= Capacity,
                      "the callable is too big for this InplaceFunction: capture less");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "the callable is over-aligned");
        ::new (static_cast<void*>(m_storage)) Fn(std::forward<F>(f));
        m_ops = &kOps<Fn>;
    }

    InplaceFunction(const InplaceFunction& other) {
        if (other.m_ops) other.m_ops->copy(m_storage, other.m_storage);
        m_ops = other.m_ops;
    }
    InplaceFunction(InplaceFunction&& other) noexcept {
        if (other.m_ops) other.m_ops->move(m_storage, other.m_storage);
        m_ops = std::exchange(other.m_ops, nullptr);
    }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            // Copying into a temporary first means that a throwing copy constructor leaves the
            // current target intact; the move that follows is noexcept.
            InplaceFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.m_ops) other.m_ops->move(m_storage, other.m_storage);
            m_ops = std::exchange(other.m_ops, nullptr);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~InplaceFunction() { reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    friend bool operator==(const InplaceFunction& f, std::nullptr_t) noexcept { return !f; }

    // Calling an empty one is a programming error, reported as std::function does.
    R operator()(Args... args) const {
        if (!m_ops) throw std::bad_function_call();
        return m_ops->invoke(m_storage, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept; // also ends the moved-from target
        void (*destroy)(void*) noexcept;
    };
    // One table exists per target type; the initialisers must follow the field order of Ops.
    template <class Fn>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R {
            return std::invoke(*static_cast<Fn*>(self), std::forward<Args>(args)...);
        },
        [](void* to, const void* from) { ::new (to) Fn(*static_cast<const Fn*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); }};

    void reset() noexcept {
        // The pointer is cleared before the destructor runs, so this object already reads as empty
        // if the target's destruction reaches back to it.
        if (m_ops) std::exchange(m_ops, nullptr)->destroy(m_storage);
    }

    // Mutable because the const call operator passes a non-const pointer to the target: a mutable
    // lambda, for instance, may change its own captures.
    alignas(std::max_align_t) mutable unsigned char m_storage[Capacity];
    const Ops* m_ops = nullptr;
};

} // namespace engine
