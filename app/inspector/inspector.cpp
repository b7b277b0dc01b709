// app/inspector/inspector.cpp
#include "app/inspector/inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_sdl.h>

#include "app/call_operation.h"
#include "app/inspector/field_editing.h"
#include "app/inspector/hierarchy.h"
#include "engine/log/log.h"
#include "engine/reflect/type_registry.h"

namespace shipyard::inspector {
namespace {

using Json = nlohmann::json;

// Draws three ImGui panels over the running game and applies what is changed in them to the live
// world. Events enter through handle, which asks InputCapture who owns them and feeds ImGui; build
// then makes one frame of panels and returns its draw data. Component fields are changed through
// setAndRecord, which calls setField and notes accepted values in edits_, the list the Game
// panel's button saves. Text boxes keep their state in buffers_ and typing_, and refusals stay in
// errors_, under ids made from object handles. The panel methods need the ImGui frame that build
// opens.
constexpr const char* kPartNames[engine::kFrameParts] = {"clocks, input", "physics",   "Start",      "Update",      "routines",
                                                          "tweens",        "LateUpdate", "render hooks", "end of frame"};

// Index 12 with generation 3 gives "12.3". Both numbers are needed so that objects sharing an
// index but not a generation don't share text buffers, errors or ImGui ids.
std::string idOf(const engine::Object& o) {
    const engine::Handle h = o.handle();
    return std::to_string(h.index) + "." + std::to_string(h.generation);
}

// A JSON value as an editable line: strings without their quotes where that is unambiguous.
std::string asText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

// With a window, its OpenGL context must already be current, because the SDL backend is given
// whatever context is current here. A null window leaves the backend out altogether; build then
// sets the display size itself.
Inspector::Inspector(engine::World& world, std::filesystem::path contentDir, SDL_Window* window, bool open)
    : world_(world), contentDir_(std::move(contentDir)), window_(window) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;   // the panels' places are not saved in the working folder
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.95f;
    // The font atlas is built here, so the panels can be laid out before anything draws them;
    // the drawing side uploads the same pixels.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (window_) {
        // No keyboard navigation: Space and the arrows stay the game's unless a text box is typed in.
        ImGui_ImplSDL2_InitForOpenGL(window_, SDL_GL_GetCurrentContext());
    }
    // Comes last because setOpen uses context_ to clear the key state when the inspector starts
    // open.
    setOpen(open);
}

Inspector::~Inspector() {
    // The run ends with changes only the running world had: say so, once.
    if (const std::size_t n = edits_.size())
        engine::log().warning("inspector: " + std::to_string(n) + (n == 1 ? " change was" : " changes were") +
                              " not saved to the scene files (Save in the Game panel writes them)");
    // The backend is shut down while its context is still alive and current; destroying the
    // context first would leave it nothing to detach from.
    ImGui::SetCurrentContext(context_);
    if (window_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    world_.measureFrameParts(false);
}

// Also switches the world's timing of frame parts, so that is measured just while the panels can
// show it. The constructor and the F1 key in handle both come through here.
void Inspector::setOpen(bool on) {
    open_ = on;
    world_.measureFrameParts(on);
    // Closed, the game runs as it would without the inspector; opened again, it is not held.
    if (!on) run_.setPaused(false);
    // Keys let go while closed were never seen by the panels: none is held when they open.
    if (on && context_) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().ClearInputKeys();
        // The tap bookkeeping of toPanels is emptied along with ImGui's keys; a release still
        // waiting from before would otherwise be replayed after the first new frame.
        downThisFrame_.reset();
        pressedThisFrame_ = false;
        letGoAfterFrame_.clear();
    }
}

bool Inspector::overPanel(glm::vec2 point) const {
    // As ImGui finds the window under the pointer, with the last frame's panels: the one
    // about to be pressed is known before the frame that would tell.
    const ImGuiContext& g = *context_;
    for (const ImGuiWindow* w : g.Windows) {
        // Windows that take no mouse input are passed over, or a tooltip, for one, would claim
        // presses meant for what lies under it.
        if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
        ImRect r = w->OuterRectClipped;
        const bool resizable = !(w->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize));
        // A resizable window can be gripped slightly outside its edge, so its rectangle grows by
        // at least 4 on each side: one spanning 10 to 310 also claims a press at 7.
        const float pad = resizable ? std::max(g.Style.TouchExtraPadding.x, 4.0f) : g.Style.TouchExtraPadding.x;
        r.Expand(pad);
        if (r.Contains({point.x, point.y})) return true;
    }
    return false;
}

// The selection is kept as a handle and resolved anew on each call, so no pointer is held between
// frames. dynamic_cast gives null for a null result or for something that isn't a SceneObject, and
// objectPanel then shows its hint.
engine::SceneObject* Inspector::selected() const {
    return dynamic_cast<engine::SceneObject*>(engine::Object::resolve(selected_));
}

// Returns true when the event is the inspector's and the game must not get it. Toggling, deciding
// the owner and feeding the panels happen in that order, so an F1 press that opens the inspector
// is already seen with open_ set.
bool Inspector::handle(const SDL_Event& e) {
    ImGui::SetCurrentContext(context_);
    // Repeats are ignored here; otherwise holding F1 would flip the inspector open and shut.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) setOpen(!open_);
    const ImGuiIO& io = ImGui::GetIO();
    bool wantsMouse = io.WantCaptureMouse;
    // A press belongs where it lands, though the pointer may have jumped there since the last
    // frame; an open list (a combo's choices) takes every press, to close it.
    if (open_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)) {
        // SDL gives touch positions as fractions of the window, so they are scaled to the units of
        // the panels: 0.5 on a display 1280 wide is 640. Mouse positions are used as they come.
        const glm::vec2 at = e.type == SDL_MOUSEBUTTONDOWN
                                 ? glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y))
                                 : glm::vec2(e.tfinger.x * io.DisplaySize.x, e.tfinger.y * io.DisplaySize.y);
        wantsMouse = overPanel(at) || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    }
    // Asked while closed as well, because capture_ must know which presses went to the game before
    // the inspector was opened.
    const bool taken = capture_.takes(e, open_, wantsMouse, io.WantCaptureKeyboard);
    // The panels see every event while open (to follow the pointer), the game only what they leave.
    if (open_ && window_) toPanels(e);
    return taken;
}

// Makes one frame of panels, or returns null while closed. The draw data belongs to ImGui and
// stays valid until its next frame begins, so it has to be drawn before build is called again.
ImDrawData* Inspector::build(glm::vec2 windowSize, glm::vec2 drawableSize, double dt) {
    if (!open_) return nullptr;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = {windowSize.x, windowSize.y};
        // A window 1280 wide over a drawable 2560 wide gives a scale of 2. A zero size gives 1 in
        // place of a division by zero.
        io.DisplayFramebufferScale = {windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                                      windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f};
    }
    // ImGui requires a positive time step once its first frame is past, so a zero or negative dt
    // becomes a sixtieth of a second.
    io.DeltaTime = dt > 0 ? static_cast<float>(dt) : 1.0f / 60;
    // A frame that did not run leaves the parts as they were; a run one eases them in.
    const auto& parts = world_.frameParts();
    // Moves each average a tenth of the way to the latest time: from 10 ms, a reading of 20 ms
    // gives 11 ms. This keeps the figures steady enough to read.
    for (std::size_t i = 0; i < parts.size(); ++i) partAverages_[i] += (parts[i] - partAverages_[i]) * 0.1;
    ImGui::NewFrame();
    // Placed after NewFrame, which has by then taken in the click that started the count.
    capture_.framePassed();
    gamePanel();
    hierarchyPanel();
    objectPanel();
    ImGui::Render();
    // Both marks are cleared before the waiting releases are replayed. Otherwise toPanels would
    // hold the same releases back again and add to letGoAfterFrame_ while the loop below is
    // walking it.
    downThisFrame_.reset();
    pressedThisFrame_ = false;
    if (window_)
        for (const SDL_Event& e : letGoAfterFrame_) toPanels(e);
    letGoAfterFrame_.clear();
    return ImGui::GetDrawData();
}

void Inspector::toPanels(const SDL_Event& e) {
    const bool isKey = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    // An event that isn't a key gets the bitset's size as its code, one past the last bit, and so
    // skips the tap handling below.
    const auto code = isKey ? static_cast<std::size_t>(e.key.keysym.scancode) : downThisFrame_.size();
    if (code < downThisFrame_.size()) {
        // At a low frame rate a quick tap (Enter, Backspace) goes down and up within one frame,
        // which ImGui, reading the keys' state once a frame, would never see; nor would it see
        // Ctrl held for a click when both are let go before the frame.
        if (e.type == SDL_KEYUP && (downThisFrame_[code] || pressedThisFrame_)) {
            letGoAfterFrame_.push_back(e);
            return;
        }
        if (e.type == SDL_KEYDOWN) downThisFrame_.set(code);
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) pressedThisFrame_ = true;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (isKey) {
        // The modifiers as they were at this key, not as SDL has them after the whole batch.
        ImGuiIO& io = ImGui::GetIO();
        // Set after the backend has handled the event, so that these values are the ones the next
        // frame reads. A replayed release brings the modifiers stored in its own event.
        io.KeyShift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        io.KeyAlt = (e.key.keysym.mod & KMOD_ALT) != 0;
        io.KeySuper = (e.key.keysym.mod & KMOD_GUI) != 0;
    }
}

// Holds the controls of the run, the frame timings and the button that saves. Position and size
// apply at first use only, so a panel the user has moved stays put.
void Inspector::gamePanel() {
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({300, 330}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Game")) {
        bool paused = run_.paused();
        if (ImGui::Checkbox("Pause", &paused)) run_.setPaused(paused);
        ImGui::SameLine();
        // paused() is asked again after the checkbox, so the button follows a click on it within
        // the same frame.
        ImGui::BeginDisabled(!run_.paused());
        if (ImGui::Button("Step one frame")) run_.step();
        ImGui::EndDisabled();
        float scale = static_cast<float>(world_.timeScale());
        // ImGui lets a value typed into a slider go past its ends, hence the lower clamp; a typed
        // value above 4 is passed on as it is.
        if (ImGui::SliderFloat("time scale", &scale, 0, 4, "%.2f")) world_.setTimeScale(std::max(scale, 0.0f));
        ImGui::Text("frame %llu, time %.2f s", static_cast<unsigned long long>(world_.frameCount()), world_.time());
        if (ImGui::BeginTable("parts", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
            double total = 0;
            for (std::size_t i = 0; i < engine::kFrameParts; ++i) {
                // The bottom row adds up the smoothed parts, so it matches the rows above it.
                // Times are kept in seconds and shown in milliseconds: 0.0025 reads 2.500 ms.
                total += partAverages_[i];
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(kPartNames[i]);
                ImGui::TableSetColumnIndex(1);
                ImGui::Text("%.3f ms", partAverages_[i] * 1000);
            }
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted("the world's frame");
            ImGui::TableSetColumnIndex(1);
            ImGui::Text("%.3f ms", total * 1000);
            // Unlike End and EndChild, EndTable may be called only when its Begin returned true.
            ImGui::EndTable();
        }
        ImGui::Separator();
        ImGui::Text("%zu unsaved change%s", edits_.size(), edits_.size() == 1 ? "" : "s");
        ImGui::BeginDisabled(edits_.empty());
        if (ImGui::Button("Save to the scene files")) {
            SceneEdits::Saved saved = edits_.save(world_, contentDir_);
            // The text is a member because the button reports a click for a single frame, while
            // the outcome has to stay readable until the next save.
            saveStatus_.clear();
            for (auto& f : saved.files) saveStatus_ += "saved " + f + "\n";
            for (auto& n : saved.notSaved) saveStatus_ += "not saved: " + n + "\n";
            for (auto& e : saved.errors) saveStatus_ += "error: " + e + "\n";
            if (saveStatus_.empty()) saveStatus_ = "the files already say all that\n";
        }
        ImGui::EndDisabled();
        if (!saveStatus_.empty()) ImGui::TextWrapped("%s", saveStatus_.c_str());
    }
    // ImGui wants End even when Begin returned false for a folded window, so it stands outside the
    // if here and in the other panels.
    ImGui::End();
}

// Draws the flat list from hierarchyRows as a tree. The list is built anew each frame, and which
// rows are folded is remembered by ImGui under the id pushed for the object.
void Inspector::hierarchyPanel() {
    ImGui::SetNextWindowPos({10, 350}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({300, 360}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Hierarchy")) {
        ImGui::InputTextWithHint("##search", "search by name", &search_);
        ImGui::BeginChild("rows");
        std::string scene;
        const std::vector<HierarchyRow> rows = hierarchyRows(world_, search_);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const HierarchyRow& r = rows[i];
            // A heading appears where the scene name differs from that of the row before, which
            // relies on the rows of a scene lying together.
            if (r.scene != scene) {
                scene = r.scene;
                ImGui::TextDisabled("%s", scene.c_str());
            }
            // Rows come depth first, so a child, if there is one, is the very next row: with
            // depths 0, 1, 1 the first row is a parent and the other two are leaves.
            const bool parent = i + 1 < rows.size() && rows[i + 1].depth > r.depth && rows[i + 1].scene == r.scene;
            // Roots open on their first showing, the rest folded; a search opens every row it shows.
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_OpenOnArrow |
                                       ImGuiTreeNodeFlags_NoTreePushOnOpen;
            if (!parent) flags |= ImGuiTreeNodeFlags_Leaf;
            if (r.depth == 0) flags |= ImGuiTreeNodeFlags_DefaultOpen;
            if (r.object == selected_) flags |= ImGuiTreeNodeFlags_Selected;
            // Overrides the remembered folding in each frame of a search, so that a match below a
            // folded ancestor is still drawn.
            if (!search_.empty()) ImGui::SetNextItemOpen(true);
            // The id comes from the object and not from its name, so rows with equal names keep
            // separate folding and clicks.
            ImGui::PushID(static_cast<int>(r.object.index));
            // No tree level is pushed, so the indent alone shows the depth: 12 for a root, 36 at
            // depth 2. Unindent below must take back the same amount or later rows would drift.
            ImGui::Indent(static_cast<float>(r.depth + 1) * 12);   // never 0, which Indent takes for its default
            if (!r.activeInHierarchy || !r.match) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            const bool open = ImGui::TreeNodeEx(r.name.c_str(), flags);
            if (!r.activeInHierarchy || !r.match) ImGui::PopStyleColor();
            // A click on the arrow folds or unfolds the row and leaves the selection alone.
            if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = r.object;
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s%s", r.path.c_str(), r.activeSelf ? "" : " (inactive)");
            ImGui::Unindent(static_cast<float>(r.depth + 1) * 12);
            ImGui::PopID();
            // Skips what lies under a folded row. With depths 0, 1, 2, 1, 0 and the first row
            // folded, i stops at 3 and the for loop goes on with the second root at 4.
            if (parent && !open)
                while (i + 1 < rows.size() && rows[i + 1].depth > r.depth && rows[i + 1].scene == r.scene) ++i;
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

// Shows the selected object's name, active state, transform and components. It is placed from the
// right edge: on a display 1280 wide it starts at 850 and, being 420 wide, leaves a margin of 10.
void Inspector::objectPanel() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x - 430, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({420, display.y - 20}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Object")) {
        engine::SceneObject* o = selected();
        if (!o) {
            ImGui::TextDisabled("Pick an object in the hierarchy.");
        } else {
            ImGui::TextDisabled("%s", o->path().c_str());
            std::string name;
            // The object's id is part of the key, so text half typed for one object doesn't turn
            // up under another. An empty or unchanged name is dropped, and the box returns to the
            // current name in the next frame.
            if (editedText("name", "name." + idOf(*o), o->name(), name) && !name.empty() && name != o->name()) {
                // The edit is noted while the object still has its old name; the active flag, the
                // transform rows and a component's enabled box keep the same order. setAndRecord
                // notes its edits afterwards, since a field may refuse the value.
                edits_.objectChanged(*o, SceneEdits::Key::Name);
                o->setName(name);
            }
            bool active = o->activeSelf();
            if (ImGui::Checkbox("active", &active)) {
                edits_.objectChanged(*o, SceneEdits::Key::Active);
                o->SetActive(active);
            }
            if (!o->templatePath().empty()) ImGui::TextDisabled("a copy of %s", o->templatePath().c_str());
            transformRows(*o);
            // Goes by index and asks for the size on each turn, so no iterator is held across
            // componentRows, whose buttons can run operations on the world.
            for (std::size_t i = 0; i < o->components().size(); ++i) componentRows(*o, i);
        }
    }
    ImGui::End();
}

void Inspector::transformRows(engine::SceneObject& o) {
    if (!ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) return;
    engine::Transform& t = o.transform();
    // These are copies, and the drag rows write into them through a pointer to the first of three
    // adjacent floats. The transform changes only through its setters, which get all three axes
    // even when one was dragged.
    glm::vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
    // What rounds to zero at the rows' three decimals shows as 0, not -0.000.
    for (glm::vec3* v : {&p, &r, &s})
        for (int i = 0; i < 3; ++i)
            if (std::abs((*v)[i]) < 5e-4f) (*v)[i] = 0;
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) {
        edits_.objectChanged(o, SceneEdits::Key::Position);
        t.setLocalPosition(p);
    }
    if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) {
        edits_.objectChanged(o, SceneEdits::Key::Rotation);
        t.setLocalEulerAngles(r);
    }
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) {
        edits_.objectChanged(o, SceneEdits::Key::Scale);
        t.setLocalScale(s);
    }
}

void Inspector::componentRows(engine::SceneObject& o, std::size_t index) {
    engine::Component& c = *o.components()[index];
    const std::string id = idOf(c);
    // Two components of the same type have the same header and field labels; the pushed id keeps
    // their widgets apart.
    ImGui::PushID(id.c_str());
    bool enabled = c.enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) {
        edits_.fieldChanged(c, "enabled");
        c.setEnabled(enabled);
    }
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(c.typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        // The views are made before the first row is drawn, so a change in one row reaches the
        // values shown by the others in the next frame.
        for (const FieldView& v : fieldViews(c)) fieldRow(c, v, id + "." + v.field->name);
        operationRows(c, id);
    }
    ImGui::PopID();
}

// The single way from a field's widget to the component. A refused value leaves its message under
// id and isn't counted as an edit; the next accepted value for that id clears the message.
void Inspector::setAndRecord(engine::Component& c, const FieldView& v, const std::string& id, const Json& value) {
    std::string error;
    if (!setField(world_, c, *v.field, value, error)) {
        errors_[id] = error;
        return;
    }
    errors_.erase(id);
    edits_.fieldChanged(c, v.field->name);
}

// Draws the widget chosen by fieldViews and sends a change on as JSON. The conversions here depend
// on that choice: get<bool>() and its like throw when the value has another JSON type.
void Inspector::fieldRow(engine::Component& c, const FieldView& v, const std::string& id) {
    const char* label = v.field->name.c_str();
    const Json& value = v.value;
    switch (v.widget) {
        case Widget::Bool: {
            bool b = value.get<bool>();
            if (ImGui::Checkbox(label, &b)) setAndRecord(c, v, id, b);
            break;
        }
        case Widget::Integer: {
            int i = value.get<int>();
            if (ImGui::InputInt(label, &i)) setAndRecord(c, v, id, i);
            break;
        }
        case Widget::Number: {
            float f = value.get<float>();
            if (ImGui::DragFloat(label, &f, 0.01f)) setAndRecord(c, v, id, f);
            break;
        }
        case Widget::Colour:
        case Widget::Vector: {
            float xs[4] = {0, 0, 0, 0};
            const int n = static_cast<int>(std::min<std::size_t>(value.size(), 4));
            for (int i = 0; i < n; ++i) xs[i] = value[static_cast<std::size_t>(i)].get<float>();
            bool changed = false;
            if (v.widget == Widget::Colour) changed = ImGui::ColorEdit4(label, xs, ImGuiColorEditFlags_Float);
            else if (n == 2) changed = ImGui::DragFloat2(label, xs, 0.05f);
            else if (n == 3) changed = ImGui::DragFloat3(label, xs, 0.05f);
            else changed = ImGui::DragFloat4(label, xs, 0.05f);
            // Sends back as many numbers as the field gave, so a vec2 gets an array of two and not
            // the four that xs has room for.
            if (changed) setAndRecord(c, v, id, Json(std::vector<float>(xs, xs + n)));
            break;
        }
        case Widget::Enum: {
            const std::string current = asText(value);
            if (ImGui::BeginCombo(label, current.c_str())) {
                for (const std::string& choice : v.choices)
                    if (ImGui::Selectable(choice.c_str(), choice == current)) setAndRecord(c, v, id, choice);
                ImGui::EndCombo();
            }
            break;
        }
        case Widget::Reference: {
            // "none" is just the label for a value that isn't a path; choosing it sends JSON null,
            // not that word.
            const std::string current = value.is_string() ? value.get<std::string>() : "none";
            if (ImGui::BeginCombo(label, current.c_str())) {
                if (ImGui::Selectable("none", value.is_null())) setAndRecord(c, v, id, nullptr);
                // Asked for while the list is open, so the walk over the world's objects isn't
                // made for each closed reference row.
                for (engine::SceneObject* o : referenceChoices(world_, v.refersTo)) {
                    const std::string path = o->path();
                    if (ImGui::Selectable(path.c_str(), path == current)) setAndRecord(c, v, id, path);
                }
                ImGui::EndCombo();
            }
            break;
        }
        case Widget::Text: {
            std::string text;
            // Unlike the drag rows, which apply each step as it happens, a text reaches the field
            // once, when the edit ends.
            if (editedText(label, id, value.get<std::string>(), text)) setAndRecord(c, v, id, text);
            break;
        }
        case Widget::Json: {
            std::string text;
            // Arrays and objects get the box of several lines, other values a single line.
            if (editedText(label, id, value.dump(), text, value.is_structured())) {
                // The false turns exceptions off: malformed text gives a discarded value, which
                // becomes a message under the field, and the component isn't touched.
                Json parsed = Json::parse(text, nullptr, false);
                if (parsed.is_discarded()) errors_[id] = "not JSON: " + text;
                else setAndRecord(c, v, id, parsed);
            }
            break;
        }
    }
    if (auto e = errors_.find(id); e != errors_.end()) ImGui::TextColored({1, 0.45f, 0.35f, 1}, "%s", e->second.c_str());
}

// Gives each operation of the type a button, with a text box before it when it takes an argument.
// The box and the error share opId, for example "12.3.op0", which sets them apart from other
// components and operations.
void Inspector::operationRows(engine::Component& c, const std::string& id) {
    const engine::TypeInfo& type = c.type();
    if (type.ops.empty()) return;
    ImGui::TextDisabled("operations");
    for (std::size_t i = 0; i < type.ops.size(); ++i) {
        const engine::OpInfo& op = type.ops[i];
        const std::string opId = id + ".op" + std::to_string(i);
        ImGui::PushID(static_cast<int>(i));
        std::optional<Json> arg;
        bool ready = true;
        if (op.arg != engine::ArgKind::None) {
            std::string& text = buffers_[opId];
            ImGui::SetNextItemWidth(120);
            ImGui::InputTextWithHint("##arg", engine::argKindName(op.arg), &text);
            ImGui::SameLine();
            Json parsed = Json::parse(text, nullptr, false);
            // A string argument (or an object's path) may be typed without its quotes.
            if (parsed.is_discarded() && (op.arg == engine::ArgKind::String || op.arg == engine::ArgKind::Object)) parsed = text;
            // The empty text needs its own test: for a string argument it fails to parse and is
            // then taken as a string, which would count as ready. Typing hello sends the string
            // "hello".
            ready = !parsed.is_discarded() && !text.empty();
            if (ready) arg = parsed;
        }
        ImGui::BeginDisabled(!ready);
        if (ImGui::Button(op.name.c_str())) {
            std::string error;
            // The component is named by its object's path and type name, not by pointer. For an
            // operation without an argument, arg stays empty.
            if (callOperation(world_, c.gameObject().path(), c.typeName(), op.name, arg, error)) errors_.erase(opId);
            else errors_[opId] = error;
        }
        ImGui::EndDisabled();
        if (auto e = errors_.find(opId); e != errors_.end()) ImGui::TextColored({1, 0.45f, 0.35f, 1}, "%s", e->second.c_str());
        ImGui::PopID();
    }
}

// Draws a text box and returns true, with the text in out, in the one frame where an edit ends.
// Until then the typed text lives in buffers_, so callers can pass the current value each frame
// without overwriting it.
bool Inspector::editedText(const char* label, const std::string& id, const std::string& current, std::string& out,
                           bool multiline) {
    std::string& buffer = buffers_[id];
    // typing_ still tells of the last frame here. In the frame where the box is left, the id is
    // therefore still present and the typed text survives long enough to be copied to out.
    if (!typing_.count(id)) buffer = current;
    if (multiline) ImGui::InputTextMultiline(label, &buffer, {0, ImGui::GetTextLineHeight() * 4});
    else ImGui::InputText(label, &buffer);
    if (ImGui::IsItemActive()) typing_.insert(id);
    else typing_.erase(id);
    // Leaving the box without a change gives false. If the caller refuses the text, the next frame
    // fills the box with the current value again, while the message in errors_ stays.
    if (!ImGui::IsItemDeactivatedAfterEdit()) return false;
    out = buffer;
    return true;
}

}  // namespace shipyard::inspector
