// game/shell/preferences.cpp
#include "game/shell/preferences.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace game {

std::shared_ptr<Preferences> Preferences::Instance() {
    auto record = std::make_shared<Preferences>(engine::World::current()->service<engine::Prefs>().store());
    record->Load();
    _instance = record;
    return record;
}

void Preferences::Load() {
    _level = store_->getInt("level", 1);
    // Level 1 is always open: a stored value below it (a damaged or hand-edited file)
    // would otherwise lock every level, and 1 less than INT_MIN wraps to unlock them all.
    _levelUnlock = std::max(1, store_->getInt("levelUnlock", 1));
    _score = store_->getInt("score", 0);
    _rateUs = store_->getInt("rateUs", 1);
    _control = store_->getInt("control", 1);
    _SwordSelected = store_->getInt("swordSelected", 1);
    _Sword1Unlock = store_->getInt("sword1Unlock", 0);
    _Sword2Unlock = store_->getInt("sword2Unlock", 0);
}

void Preferences::Save() {
    store_->setInt("level", _level);
    store_->setInt("levelUnlock", _levelUnlock);
    store_->setInt("score", _score);
    store_->setInt("rateUs", _rateUs);
    store_->setInt("control", _control);
    store_->setInt("swordSelected", _SwordSelected);
    store_->setInt("sword1Unlock", _Sword1Unlock);
    store_->setInt("sword2Unlock", _Sword2Unlock);
    store_->flush();
}

void Preferences::Reset() {
    store_->deleteAll();
    store_->flush();
    Load();
}

}  // namespace game
