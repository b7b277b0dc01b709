// engine/core/ref.h
// Ref<T>: the only way one component holds another object or component. It tests false
// once its target is destroyed; dereferencing an unset or dead Ref throws MissingReference.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::resolve(handle_)); }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw MissingReference(handle_.index ? "to a destroyed object" : "not set", this);
        return p;
    }

    Handle handle_;
};

}  // namespace engine
