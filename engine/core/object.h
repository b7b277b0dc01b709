// engine/core/object.h
// Identity for everything a Ref can point at. Each live Object owns a slot in one handle
// table; a slot's generation rises when its object goes, so stale handles resolve to null.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// Index 0 is never used, so a default Handle is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

    // The live object behind a handle, or nullptr once it has been removed.
    static Object* resolve(Handle h);

private:
    Handle handle_;
};

// Thrown when code dereferences an unset or dead Ref; the engine catches it at the callback
// boundary and logs it like any other error.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
