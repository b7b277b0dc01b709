// app/check/check_zones.cpp
// Trigger zones that nothing can set off.
#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/check/check_context.h"
#include "engine/physics/collider.h"
#include "game/mission/level_manager.h"
#include "game/mission/loading_objects.h"
#include "game/mission/on_trigger_and_collision.h"

namespace shipyard::check {
namespace {

using Json = nlohmann::json;
using engine::SceneObject;

// Objects something may switch on: targets of SetActive(true) in the file's action lists (any
// component's, tasks' included) and the level roots a LevelManager activates.
std::set<const SceneObject*> switchedOn(const LoadedFile& f) {
    std::set<const SceneObject*> on;
    // Object references are written as paths, which is the form that LoadedFile::find turns back
    // into objects when the scan meets a `target`.
    const engine::WriteContext wx{[](const SceneObject* s) { return s ? s->path() : std::string(); }};
    // A std::function, because the lambda has to call itself: action lists can sit at any depth
    // inside a field's JSON, for example in the tasks of a mission.
    std::function<void(const Json&)> scan = [&](const Json& j) {
        if (j.is_object()) {
            // A missing `arg` reads as null and so differs from true, as does false: only an
            // explicit SetActive(true) counts. Whether that action list can ever run is not
            // examined, so the set holds objects that may be switched on.
            if (j.value("component", "") == "SceneObject" && j.value("op", "") == "SetActive" &&
                j.value("arg", Json()) == Json(true) && j.contains("target") && j["target"].is_string())
                if (SceneObject* t = f.find(j["target"].get<std::string>())) on.insert(t);
            for (auto& [k, v] : j.items()) scan(v);
        } else if (j.is_array()) {
            for (auto& v : j) scan(v);
        }
    };
    // Objects inside template copies are included here, since an action list in a copy can switch
    // on an object that is checked.
    forEachObject(f, [&](SceneObject& o) {
        for (auto& c : o.components())
            for (auto& field : c->type().fields) scan(field.write(c.get(), wx));
        // Level roots are added directly, as they are listed in a component's field and not as
        // SetActive actions.
        if (auto* lm = o.GetComponent<game::LevelManager>())
            for (auto& level : lm->Levels)
                if (level) on.insert(level.get());
    });
    return on;
}

// The first object from o up that starts switched off and that nothing switches on.
const SceneObject* neverOn(const SceneObject& o, const std::set<const SceneObject*>& on) {
    // The whole chain of parents matters, because an active zone under an inactive parent is off
    // too. If "Wave/Zone" is active but "Wave" starts off, "Wave" is returned, unless it is in
    // `on`; then the walk goes on to its parents.
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        const SceneObject& a = t->gameObject();
        if (!a.activeSelf() && !on.count(&a)) return &a;
    }
    return nullptr;
}

void checkCollider(const SceneObject& o, const engine::Component& zone, Findings& out) {
    const auto colliders = o.GetComponents<engine::Collider>();
    const std::string what = zone.typeName() + " on " + o.path();
    // Emptiness is tested first because none_of is true for an empty list and would give the wrong
    // message. One trigger among several colliders is enough to pass.
    if (colliders.empty())
        out.report(o, &zone, "", what + " has no collider on its object, so no contact ever reaches it "
                                        "(add a BoxCollider with \"isTrigger\": true)");
    else if (std::none_of(colliders.begin(), colliders.end(), [](const engine::Collider* c) { return c->trigger(); }))
        out.report(o, &zone, "", what + ": no collider of its object is a trigger (\"isTrigger\": true), so it "
                                        "blocks what comes and reports nothing");
}

}  // namespace

void checkZones(const LoadedFile& f, const Facts& facts, Findings& out) {
    // Built once for the file, before the walk, so it does not matter whether the switching object
    // stands before or after the zone.
    const std::set<const SceneObject*> on = switchedOn(f);
    forEachObject(f, [&](SceneObject& o) {
        if (f.insideCopy(o)) return;   // its template's own check covers it
        for (auto* z : o.GetComponents<game::OnTriggerAndCollision>()) {
            const std::string what = "OnTriggerAndCollision on " + o.path();
            checkCollider(o, *z, out);
            // These tests do not exclude each other: one zone can be reported for its collider,
            // for being off, for its empty action list and for its tag.
            if (const SceneObject* off = neverOn(o, on))
                out.report(o, z, "", what + " can never report: " + (off == &o ? std::string("it starts") : off->path() + " starts") +
                                         " switched off and nothing switches it on");
            if (z->On_Trigger.persistent.empty())
                out.report(o, z, "", what + ": On_Trigger is empty, so setting the zone off does nothing");
            // The tag is looked at only when one of the two flags is set. It is compared with the
            // tags of all files together, so the object carrying it may be in another file.
            if ((z->useTag || z->hide_otherobect) && !facts.tags.count(z->otherTag))
                out.report(o, z, "/otherTag", what + " waits for the tag " + inQuotes(z->otherTag) +
                                                  ", which no object of the build carries");
        }
        for (auto* z : o.GetComponents<game::LoadingObjects>()) {
            checkCollider(o, *z, out);
            // As with tags, the name is sought among the objects of all files. The match is exact,
            // so a difference in case is reported.
            if (!facts.names.count(z->objectName))
                out.report(o, z, "/objectName", "LoadingObjects on " + o.path() + " reacts to objects named " +
                                                    inQuotes(z->objectName) + ", and no object of the build has that name");
        }
    });
}

}  // namespace shipyard::check
