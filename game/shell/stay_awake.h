// game/shell/stay_awake.h
// Keeps the screen from sleeping for the whole run. Like DontDestroyOnLoad, the first
// object with it survives scene loads and later ones destroy themselves, under a flag of
// its own.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class StayAwake final : public engine::Component {
public:
    static inline bool created = false;

    // Every test has a fresh world; the run-long flag must not leak between them.
    static void resetForTests() { created = false; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<StayAwake>&) {}

protected:
    void Awake() override;
};

}  // namespace game
