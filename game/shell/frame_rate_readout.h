// game/shell/frame_rate_readout.h
// The frame-rate readout: frames a second, counted over each half second of real time, at
// the left edge of the screen over everything and across scene loads. It takes no taps.
// show() puts it up (once) or takes it away; the settings switch it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/text.h"

namespace game {

class FrameRateReadout final : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    static constexpr double kWindow = 0.5;   // seconds of real time a reading counts over

    static void show(engine::World& world, bool on);

    static void reflect(engine::Reflect<FrameRateReadout>& r) { r.field("text", &FrameRateReadout::text); }

protected:
    void Update() override;

private:
    int frames_ = 0;
    double since_ = -1;   // unscaled time the reading started; -1 before the first frame
};

}  // namespace game
