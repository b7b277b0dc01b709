// engine/render/gl/handle_pool.h
// Resources by handle: an index into a slot array and the slot's generation at the time the
// handle was made. Freeing a slot bumps its generation, so every handle to what was there
// stops resolving; the slot is then reused for the next resource.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::gl {

template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;   // 0: no resource

    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
    // A number that tells resources apart for sorting and batching (0 for none).
    std::uint32_t id() const { return generation ? index + 1 : 0; }
};

template <class T, class Tag>
class HandlePool {
public:
    Handle<Tag> add(T value) {
        std::uint32_t i;
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
        } else {
            i = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[i];
        s.value = std::move(value);
        s.live = true;
        return {i, s.generation};
    }
    // nullptr for a handle that is unset or outlived its resource.
    T* get(Handle<Tag> h) {
        if (!h || h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.live && s.generation == h.generation ? &s.value : nullptr;
    }
    const T* get(Handle<Tag> h) const { return const_cast<HandlePool*>(this)->get(h); }
    // The value, for its owner to release; the handle stops resolving.
    bool remove(Handle<Tag> h, T& out) {
        T* v = get(h);
        if (!v) return false;
        out = std::move(*v);
        Slot& s = slots_[h.index];
        s.live = false;
        s.value = T{};
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(h.index);
        return true;
    }
    template <class F>
    void forEach(F&& f) {
        for (Slot& s : slots_)
            if (s.live) f(s.value);
    }

private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::gl
