// game/shell/preferences.h
// The player's persisted progress: eight integers in the preferences store. Every read of
// Instance() loads a fresh record and every property write saves all eight keys and
// flushes once, so the store is always the truth; never keep a record across another
// caller's write.
#pragma once

#include <memory>

#include "engine/prefs/prefs_store.h"

namespace game {

class Preferences {
public:
    explicit Preferences(engine::PrefsStore& store) : store_(&store) {}

    // A new record loaded from the current world's store; also kept as the last one built.
    static std::shared_ptr<Preferences> Instance();
    static std::shared_ptr<Preferences> lastInstance() { return _instance; }

    int Level() const { return _level; }
    int LevelUnlock() const { return _levelUnlock; }
    int Score() const { return _score; }
    int RateUs() const { return _rateUs; }
    int SwordSelected() const { return _SwordSelected; }
    int Sword1Unlock() const { return _Sword1Unlock; }
    int Sword2Unlock() const { return _Sword2Unlock; }
    int Control() const { return _control; }

    void setLevel(int v) { _level = v; Save(); }
    void setLevelUnlock(int v) { _levelUnlock = v; Save(); }
    void setScore(int v) { _score = v; Save(); }
    void setRateUs(int v) { _rateUs = v; Save(); }
    void setSwordSelected(int v) { _SwordSelected = v; Save(); }
    void setSword1Unlock(int v) { _Sword1Unlock = v; Save(); }
    void setSword2Unlock(int v) { _Sword2Unlock = v; Save(); }
    void setControl(int v) { _control = v; Save(); }

    void Load();
    void Save();
    // Wipes every key of the application's store (not only these eight), then reloads.
    void Reset();

private:
    engine::PrefsStore* store_;
    int _level = 1;
    int _levelUnlock = 1;
    int _score = 0;
    int _rateUs = 1;
    int _SwordSelected = 1;
    int _Sword1Unlock = 0;
    int _Sword2Unlock = 0;
    int _control = 1;

    static inline std::shared_ptr<Preferences> _instance;
};

}  // namespace game
