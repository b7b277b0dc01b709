// game/shell/dont_destroy_on_load.h
// Keeps the first scene object that carries it alive across scene loads. The flag is
// class-wide and lives for the run, so every later object with this component destroys
// itself when created, whether it is a copy of the first or a different object.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class DontDestroyOnLoad final : public engine::Component {
public:
    static inline bool created = false;

    // Every test has a fresh world; the run-long flag must not leak between them.
    static void resetForTests() { created = false; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<DontDestroyOnLoad>&) {}

protected:
    void Awake() override;
};

}  // namespace game
