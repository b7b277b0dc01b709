// app/inspector/inspector.h
// The live inspector drawn over the game (Dear ImGui): the hierarchy of the loaded scenes and
// the kept objects with a search by name; the selected object's name, active flag, transform
// and every component's reflected fields, edited live, and its bindable operations as
// buttons (run as a script's `call` runs them); pause, one-frame steps and the time scale;
// where the frame's time goes; and saving the designer's changes into the scene files with
// their layout kept (scene_edits.h). F1 opens and closes it. What it takes of the mouse and
// the keyboard never reaches the game (input_capture.h).
//
// Usage contract: one per window, made while the window's GL context is current; each window
// frame, handle() every event, ask runFrame() whether to advance the world, then build() the
// panels and draw the result (inspector_drawing.h) over the game's picture.
#pragma once

#include <array>
#include <bitset>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/inspector/input_capture.h"
#include "app/inspector/run_control.h"
#include "app/inspector/scene_edits.h"
#include "engine/core/world.h"

struct ImGuiContext;
struct ImDrawData;
struct SDL_Window;

namespace shipyard::inspector {

struct FieldView;

class Inspector {
public:
    // `window` feeds ImGui from SDL (none: no platform events, as in tests). `contentDir` is
    // where the scene files are saved.
    Inspector(engine::World& world, std::filesystem::path contentDir, SDL_Window* window, bool open);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool isOpen() const { return open_; }
    void setOpen(bool on);

    // True when the event is the inspector's and must not reach the game. Mouse positions are
    // in window points, as SDL gives them.
    bool handle(const SDL_Event& e);
    // Whether a panel stood at `point` (window points) in the last frame built.
    bool overPanel(glm::vec2 point) const;
    // Whether the world runs a frame now (the inspector's pause and steps).
    bool runFrame() { return run_.runFrame(); }

    // The panels of this frame, laid out for a window of `windowSize` points drawn at
    // `drawableSize` pixels; null while closed. `dt`: seconds since the last build.
    ImDrawData* build(glm::vec2 windowSize, glm::vec2 drawableSize, double dt);

    // For the drawing side and tests.
    ImGuiContext* context() const { return context_; }
    RunControl& run() { return run_; }
    SceneEdits& edits() { return edits_; }
    void select(engine::Handle object) { selected_ = object; }
    engine::SceneObject* selected() const;

private:
    void gamePanel();
    void hierarchyPanel();
    void objectPanel();
    void transformRows(engine::SceneObject& o);
    void componentRows(engine::SceneObject& o, std::size_t index);
    void fieldRow(engine::Component& c, const FieldView& v, const std::string& id);
    void operationRows(engine::Component& c, const std::string& id);
    void setAndRecord(engine::Component& c, const FieldView& v, const std::string& id, const nlohmann::json& value);
    // Hands an event to ImGui's SDL backend, a key let go in the frame it (or a mouse button)
    // went down only after the panels have seen it down (they read the keys once a frame).
    void toPanels(const SDL_Event& e);
    // A text box kept while the designer types, taken when they leave it: true then, with `out`.
    bool editedText(const char* label, const std::string& id, const std::string& current, std::string& out,
                    bool multiline = false);

    engine::World& world_;
    std::filesystem::path contentDir_;
    SDL_Window* window_;
    ImGuiContext* context_ = nullptr;
    bool open_ = false;
    InputCapture capture_;
    RunControl run_;
    SceneEdits edits_;
    engine::Handle selected_;
    std::string search_;
    std::map<std::string, std::string> buffers_;   // text boxes being typed in, by id
    std::set<std::string> typing_;
    std::bitset<512> downThisFrame_;             // scancodes gone down since the last build
    bool pressedThisFrame_ = false;              // a mouse button too
    std::vector<SDL_Event> letGoAfterFrame_;     // their releases, held for the next frame
    std::map<std::string, std::string> errors_;    // the last refusal of a field or operation, by id
    std::string saveStatus_;
    std::array<double, engine::kFrameParts> partAverages_{};   // seconds, smoothed over frames
};

}  // namespace shipyard::inspector
