// engine/prefs/prefs.cpp
#include "engine/prefs/prefs.h"

#include "engine/log/trace.h"

namespace engine {

Prefs::~Prefs() {
    // The store's destructor flushes; that last flush is not traced (the world is closing).
    if (store_) store_->onFlush = nullptr;
}

void Prefs::open(const std::string& path) {
    store_.reset();
    store_ = std::make_unique<PrefsStore>(path);
    store_->onFlush = [this] { world_.service<Trace>().write("prefs-flush"); };
}

void Prefs::startWith(const std::map<std::string, int>& values) {
    PrefsStore& s = store();
    s.deleteAll();
    for (const auto& [key, value] : values) s.setInt(key, value);
    auto traced = std::move(s.onFlush);
    s.flush();
    s.onFlush = std::move(traced);
}

PrefsStore& Prefs::store() {
    if (!store_) open(":memory:");
    return *store_;
}

}  // namespace engine
