// engine/script/slot_list.h
// What the scheduler's wait lists are made of: (slot, serial) entries and a plain list that
// grows out of line, so adding to it stays a few instructions.
#pragma once

#include <cstdint>
#include <memory>

namespace engine::detail {

// A routine (or schedule) waiting in a list by slot; one stopped meanwhile no longer
// matches its slot's serial and is passed over.
struct SlotEntry {
    std::uint32_t slot, serial;
};

template <class T>
struct SlotList {
    std::unique_ptr<T[]> items;
    std::uint32_t count = 0, capacity = 0;
    void push(T e) {
        if (count == capacity) grow();
        items[count++] = e;
    }
    const T* begin() const { return items.get(); }
    const T* end() const { return items.get() + count; }
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    [[gnu::noinline]] void grow() {
        capacity = capacity < 32 ? 64 : 2 * capacity;
        auto more = std::make_unique<T[]>(capacity);
        for (std::uint32_t i = 0; i < count; ++i) more[i] = items[i];
        items = std::move(more);
    }
};

}  // namespace engine::detail
