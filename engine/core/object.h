// engine/core/object.h
// Identity for everything a Ref can point at. Each live Object owns a row in one handle
// table; a row's generation rises when its object goes, so stale handles resolve to null.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Object;

// Index 0 is never used, so a default Handle is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

namespace detail {
// Main thread only, like the rest of the engine. A row is 16 bytes either way, so it also
// carries one word for the engine's own bookkeeping of the object (World keeps a
// component's side record index there), which keeps that word out of the object itself.
struct HandleRow {
    Object* object = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t aux = 0;
};
struct HandleTable {
    std::vector<HandleRow> rows;   // row 0 stays empty once the first object arrives
    std::vector<std::uint32_t> freeRows;
    std::uint64_t removals = 0;    // objects gone so far
};
// Constant-initialized, so objects made during static initialization find it ready.
extern constinit HandleTable g_handles;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A live object's generation is its row's current one, so only the index is stored.
    Handle handle() const { return {index_, detail::g_handles.rows[index_].generation}; }

    // The live object behind a handle, or nullptr once it has been removed.
    static Object* resolve(Handle h) {
        const auto& rows = detail::g_handles.rows;
        if (h.index >= rows.size()) return nullptr;
        const detail::HandleRow& r = rows[h.index];
        return r.generation == h.generation ? r.object : nullptr;
    }
    // Counts objects going. While it stands still, a pointer once resolved from a handle
    // still points at that live object, so code that holds many can skip resolving them.
    static std::uint64_t removals() { return detail::g_handles.removals; }

protected:
    // The bookkeeping word of this object's row (0 until set).
    std::uint32_t aux() const { return detail::g_handles.rows[index_].aux; }
    void setAux(std::uint32_t v) { detail::g_handles.rows[index_].aux = v; }

private:
    std::uint32_t index_;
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
