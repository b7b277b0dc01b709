// engine/render/overlay_painter.h
// What lies over the 3D view besides the canvases: the HUD markers under them while their
// layer's `render` is on (a mark and label at each marker; one off the screen or behind the
// camera is pinned to the screen's edge with an arrow pointing the way to it), and over
// everything the activity indicator while it runs, the ad stand-ins' visible banners and
// their full-screen ad with its close control. Services that were never used draw nothing and
// are not created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/device.h"
#include "engine/render/screen_mapping.h"

namespace engine {

class TextPainter;
class TextureLibrary;
class UiBatch;
class World;
struct AdOverlay;

class OverlayPainter {
public:
    // Each returns the things drawn.
    int drawMarkers(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures,
                    TextPainter& text);
    int drawOverlays(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures,
                     TextPainter& text);

    static constexpr float kMarkerSize = 24;   // screen points
    static constexpr float kArrowSize = 12;    // screen points, beyond the mark towards the target

private:
    // A box in screen points, in a solid colour (sRGB bytes).
    void box(glm::vec2 min, glm::vec2 max, glm::u8vec4 colour);
    // A polygon of up to eight corners in screen points, as a fan.
    void fan(const glm::vec2* points, int count, std::uint32_t colour);
    struct PixelBox {
        glm::vec2 min, max;
    };
    // The pixels of a text box `size` points high and twice `halfWidth` wide about `centre`.
    PixelBox labelBox(glm::vec2 centre, float halfWidth, int size) const;
    // A text size in screen points as pixels of the picture being drawn.
    int pixelSize(int size) const;
    void label(const std::string& s, glm::vec2 centre, float halfWidth, int size, glm::vec4 colour);
    // The markers' names gathered in labels_, each under its mark (over it at the screen's
    // foot), moved in from the sides as far as it takes to stay whole on the screen and away
    // from its mark, a line at a time, where it would cover a nearer marker's name.
    void markerLabels();
    void fullScreenAd(const AdOverlay& ad, double now);

    struct Label {
        const std::string* text;
        glm::vec2 mark;   // screen points
        glm::vec4 colour;
        float depth;      // in front of the camera; behind it: infinity
        int order;        // among this frame's
    };
    std::vector<Label> labels_;      // this frame's, kept for their storage
    std::vector<glm::vec4> placed_;  // pixels covered by the names drawn so far

    ScreenMapping mapping_;
    UiBatch* batch_ = nullptr;
    TextPainter* text_ = nullptr;
    gl::TextureHandle white_;
};

}  // namespace engine
