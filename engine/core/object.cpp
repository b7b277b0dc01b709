// engine/core/object.cpp
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

// Main thread only, like the rest of the engine.
struct HandleTable {
    std::vector<Object*> objects{nullptr};
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> freeSlots;

    Handle acquire(Object* o) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(objects.size());
            objects.push_back(nullptr);
            generations.push_back(0);
        }
        objects[index] = o;
        return {index, generations[index]};
    }

    void release(Handle h) {
        objects[h.index] = nullptr;
        ++generations[h.index];
        freeSlots.push_back(h.index);
    }
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Object::Object() : handle_(table().acquire(this)) {}

Object::~Object() { table().release(handle_); }

Object* Object::resolve(Handle h) {
    auto& t = table();
    if (h.index == 0 || h.index >= t.objects.size() || t.generations[h.index] != h.generation) return nullptr;
    return t.objects[h.index];
}

}  // namespace engine
