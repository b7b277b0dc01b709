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

PrefsStore& Prefs::store() {
    if (!store_) open(":memory:");
    return *store_;
}

}  // namespace engine
