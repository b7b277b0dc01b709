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
// boundary and logs it like any other error. A Ref that is a reflected field of the
// component being called is named in that line ("reference \"Enter\" not set").
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // `state` completes "reference ...": "not set", "to a destroyed object".
    MissingReference(const char* state, const void* ref)
        : std::runtime_error(std::string("reference ") + state), state_(state), ref_(ref) {}

    // The Ref that was dereferenced (null when thrown for another reason).
    const void* ref() const { return ref_; }
    // The message with the field that held the Ref.
    std::string naming(const std::string& field) const {
        return ref_ ? "reference \"" + field + "\" " + state_ : what();
    }

private:
    const char* state_ = "";
    const void* ref_ = nullptr;
};

}  // namespace engine
