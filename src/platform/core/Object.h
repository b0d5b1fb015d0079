#pragma once
// Engine-owned things (scene objects and components) and the weak handles that everything else holds.
// A handle shares a small cell with its target; the engine clears the cell when the target is really
// destroyed (end of frame), so a handle to a destroyed target reads as empty and never dangles.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace kv {

class Object {
public:
    Object() : cell_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *cell_ = nullptr; }

    const std::shared_ptr<Object*>& cell() const { return cell_; }

private:
    std::shared_ptr<Object*> cell_;
};

// How a component's concrete type converts to the types it is asked for, learnt once per pair by
// dynamic_cast (whose type-name compares are too slow for every lookup of every frame).
struct CastTable {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;
    std::vector<std::ptrdiff_t> offsets;  // by castId of the type asked for: offset, kNotA or kUnknown
};

// One address per C++ type: the key of a cast.
template <class T>
struct CastKey {
    static constexpr char id = 0;
};

// A small number per C++ type asked for, handed out in order of first use: an index of CastTable.
std::size_t nextCastId();
template <class T>
std::size_t castId() {
    static const std::size_t id = nextCastId();
    return id;
}

std::string demangledName(const std::type_info& type);

// A new component of type T (Component.h).
template <class T>
std::unique_ptr<T> makeComponent();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : cell_(target ? static_cast<const Object*>(target)->cell() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it is gone.
    T* get() const {
        if (!cell_ || !*cell_) return nullptr;
        return static_cast<T*>(*cell_);
    }
    explicit operator bool() const { return get() != nullptr; }
    // Using an empty handle is an error the dispatcher reports; it never reads freed memory.
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    T& checked() const {
        T* t = get();
        if (!t) throw MissingReference("missing reference to " + demangledName(typeid(T)));
        return *t;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<Object*> cell_;
};

// A handle to a base converted to a derived type: empty when the target is not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace kv
