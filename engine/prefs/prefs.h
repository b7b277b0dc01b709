// engine/prefs/prefs.h
// The world's preferences store: opened by the app from --prefs (or in memory for tests),
// reached by game code through world.service<Prefs>().store(). Each flush is traced.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace engine {

class Prefs final : public Service {
public:
    explicit Prefs(World& world) : world_(world) {}
    ~Prefs() override;

    // Opens (or creates) the store at `path`, flushing and closing any store open before.
    void open(const std::string& path);
    // The store; opened in memory-only form (no file) when nothing was opened.
    PrefsStore& store();
    // Before the game runs: the store holds exactly `values` from now on (a recording's
    // starting preferences), written through at once. Not one of the game's flushes, so not traced.
    void startWith(const std::map<std::string, int>& values);

private:
    World& world_;
    std::unique_ptr<PrefsStore> store_;
};

}  // namespace engine
