// engine/core/object.cpp
#include "engine/core/object.h"

namespace engine {
namespace detail {
// Gives each new object a row of the handle table, reusing the most recently freed row first, and
// retires that row when the object goes.
constinit HandleTable g_handles;
}

Object::Object() {
    auto& t = detail::g_handles;
    if (t.rows.empty()) t.rows.emplace_back();   // the null handle's row
    if (!t.freeRows.empty()) {
        index_ = t.freeRows.back();
        t.freeRows.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(t.rows.size());
        t.rows.emplace_back();
    }
    t.rows[index_].object = this;
}

Object::~Object() {
    auto& t = detail::g_handles;
    detail::HandleRow& r = t.rows[index_];
    r.object = nullptr;
    r.aux = 0;
    // Handles issued with generation 0 stop matching once this makes it 1.
    ++r.generation;
    t.freeRows.push_back(index_);
    ++t.removals;
}

}  // namespace engine
