// tools/arranging_child_objects.h
// An authoring aid on a parent object: renames its direct children with a running number,
// lays them out along local z, lifts meshes out of empty wrappers, deletes mesh-less
// children, and normalises or resets their transforms. Every operation first gathers the
// children as they are at that moment; the working fields keep the last operation's values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace tools {

class ArrangingChildObjects final : public engine::Component {
public:
    std::string newName = "default";   // base name for RenameTheChilds
    std::int32_t columns = 0;          // children placed per arranging pass
    std::int32_t rows = 0;             // kept with the scene; nothing reads it
    // Working values of the last gathering. The list is a snapshot: children destroyed or
    // moved since stay in it (destroyed ones as dead refs) until the next gathering.
    std::vector<engine::Ref<engine::Transform>> allChilds;
    std::int32_t currentChild = 0;
    std::int32_t totalChilds = 0;

    void Initialize_Start();
    void RenameTheChilds();
    // Two passes along local z, each of `columns` children, each followed by a step in x.
    void ArrangeAll();
    void ShiftAllToNextX(int start);
    void DeleteEmptyObjects();
    void CheckEmptyObjects();
    // Moves t, then t's first child, then that one's first child, ... under p, each
    // keeping its world pose. Takes two objects, so it is not bindable from a scene.
    void GettingChilds(engine::Transform* t, engine::Transform* p);
    void Normalize_X_Scale();
    void Normalize_Y_Scale();
    void Normalize_Z_Scale();
    void ResetPos();
    void ResetRot();

    static void reflect(engine::Reflect<ArrangingChildObjects>& r);

private:
    // Steps child `start` one unit along x and gathers the later children onto it,
    // working on the current snapshot.
    void shiftFrom(int start);
    // One pass; false when it ran out of children.
    bool arrangePass();
    void setEachScaleAxis(int axis, const char* logLine);
    engine::Transform& child(int i) const { return *allChilds.at(static_cast<std::size_t>(i)); }
};

}  // namespace tools
