// engine/testing/probe.h
// Test helpers: a component that records its lifecycle calls into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

class Probe : public Component {
public:
    Journal* journal = nullptr;
    std::string label = "probe";
    bool recordFrames = true;   // Update/FixedUpdate/LateUpdate entries

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }

protected:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { if (recordFrames) note("Update"); }
    void FixedUpdate() override { if (recordFrames) note("FixedUpdate"); }
    void LateUpdate() override { if (recordFrames) note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// Adds a Probe to a new object; the journal must outlive the world's use of it.
inline Probe& addProbe(World& w, Journal& j, const std::string& label, Transform* parent = nullptr, bool frames = true) {
    // Built inactive so the journal is in place before Awake.
    SceneObject& o = w.CreateObject(label, parent);
    o.SetActive(false);
    auto* p = o.AddComponent<Probe>();
    p->journal = &j;
    p->label = label;
    p->recordFrames = frames;
    o.SetActive(true);
    return *p;
}

}  // namespace engine::testing
