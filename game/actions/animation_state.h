// game/actions/animation_state.h
// The gestures a worker's animator knows. Every value but idle names the animator's bool
// parameter of the same name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class AnimationState : std::int32_t {
    idle = 0,
    Inspecting = 1,
    one_hand_wave = 2,
    two_hand_wave = 3,
    Clapping = 4,
    ButtonPush = 5,
    Victory = 6,
};

// The six gesture parameters, in AnimationState order from Inspecting.
inline constexpr std::array<std::string_view, 6> kGestureParameters = {
    "Inspecting", "one_hand_wave", "two_hand_wave", "Clapping", "ButtonPush", "Victory"};

// The parameter a state sets; empty for idle and for any value outside 1..6.
inline std::string_view gestureParameter(AnimationState s) {
    const auto i = static_cast<std::int32_t>(s);
    return i >= 1 && i <= 6 ? kGestureParameters[static_cast<std::size_t>(i - 1)] : std::string_view{};
}

}  // namespace game
