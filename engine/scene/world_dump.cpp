// engine/scene/world_dump.cpp
#include "engine/scene/world_dump.h"

#include "engine/reflect/codec.h"

namespace engine {
namespace {

// Builds a JSON snapshot of the running world for inspection, not for loading back. dumpWorld adds
// clocks and scene names around a flat list with one dumpObject entry per visited object. Unlike
// the scene writer, it writes default values too, so a reader never has to know them.
nlohmann::json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

nlohmann::json dumpObject(const SceneObject& o) {
    const Transform& t = o.transform();
    // Angles appear as the transform reports them, in 0..360, so a rotation written as -10 in a
    // scene file shows here as 350.
    nlohmann::json j = {{"path", o.path()},
                        {"name", o.name()},
                        {"tag", o.tag()},
                        {"activeSelf", o.activeSelf()},
                        {"activeInHierarchy", o.activeInHierarchy()},
                        {"localPosition", vec(t.localPosition())},
                        {"localRotation", vec(t.localEulerAngles())},
                        {"localScale", vec(t.localScale())},
                        {"position", vec(t.position())},
                        {"rotation", vec(t.eulerAngles())}};
    nlohmann::json comps = nlohmann::json::array();
    WriteContext wx{[](const SceneObject* s) { return s->path(); }};
    for (auto& c : o.components()) {
        nlohmann::json cj = {{"type", c->typeName()}, {"enabled", c->enabled()}};
        for (auto& f : c->type().fields)
            if (f.kind != FieldKind::ActionList) cj[f.name] = f.write(c.get(), wx);
        // Called last, so the component receives an entry that already holds its type, enabled
        // flag and fields.
        c->dumpState(cj);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

nlohmann::json dumpWorld(const World& world) {
    nlohmann::json scenes = nlohmann::json::array();
    for (auto& s : world.scenes()) scenes.push_back(s->name());
    nlohmann::json objects = nlohmann::json::array();
    // Children are not nested in their parent's entry; the path tells where an object belongs.
    world.forEachObject([&](SceneObject& o) { objects.push_back(dumpObject(o)); });
    return {{"frame", world.frameCount()},   {"time", world.time()},         {"unscaledTime", world.unscaledTime()},
            {"timeScale", world.timeScale()}, {"scenes", std::move(scenes)}, {"objects", std::move(objects)}};
}

}  // namespace engine
