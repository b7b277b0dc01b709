// tools/arranging_child_objects.cpp
#include "tools/arranging_child_objects.h"

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace tools {

// Each operation a scene can bind starts by copying the current children into a list of refs and
// then works on that list, so moving or destroying children does not disturb the loop. ArrangeAll
// gathers once for both passes, which share currentChild as their cursor; arrangePass and
// shiftFrom must not gather again, as that would set the cursor back to 1.
void ArrangingChildObjects::Initialize_Start() {
    engine::Transform& self = transform();
    // Child 0 is never placed: it is the anchor that child 1 is set behind.
    currentChild = 1;
    totalChilds = self.childCount();
    allChilds.assign(self.children().begin(), self.children().end());
}

void ArrangingChildObjects::RenameTheChilds() {
    Initialize_Start();
    for (int i = 0; i < totalChilds; ++i) child(i).gameObject().setName(newName + std::to_string(i));
}

void ArrangingChildObjects::ArrangeAll() {
    Initialize_Start();
    // The second pass goes on from the cursor, so its first placement overwrites the x step the
    // first pass gave that child.
    for (int pass = 0; pass < 2; ++pass)
        if (!arrangePass()) return;
}

bool ArrangingChildObjects::arrangePass() {
    // With columns at 0 or below nothing is placed and the pass goes straight to the shift.
    for (int placed = 0; placed < columns; ++placed) {
        // Out of children: the whole arrangement ends here, what was placed stays.
        if (currentChild >= totalChilds) return false;
        // The neighbour has already been placed, so the positions build up: from z 0, the next two
        // children land at z 1 and 2.
        child(currentChild).setLocalPosition(child(currentChild - 1).localPosition() + glm::vec3(0, 0, 1));
        ++currentChild;
    }
    shiftFrom(currentChild);
    return true;
}

void ArrangingChildObjects::ShiftAllToNextX(int start) {
    Initialize_Start();
    // The argument comes from scenes and the edit command; no child has a negative index.
    if (start < 0) {
        engine::log().error("ArrangingChildObjects.ShiftAllToNextX: start index " + std::to_string(start) +
                            " is negative; nothing moved");
        return;
    }
    shiftFrom(start);
}

void ArrangingChildObjects::shiftFrom(int start) {
    // Each later child copies a predecessor that has already moved, so x values 0, 5, 6, 7 with
    // start 1 become 0, 6, 6, 6. A start at or past the count moves nothing.
    for (int k = start; k < totalChilds; ++k) {
        engine::Transform& t = child(k);
        if (k == start) t.setLocalPosition(t.localPosition() + glm::vec3(1, 0, 0));
        else t.setLocalPosition(child(k - 1).localPosition());
    }
}

void ArrangingChildObjects::DeleteEmptyObjects() {
    Initialize_Start();
    for (auto& ref : allChilds) {
        engine::Transform* t = ref.get();
        // Only the child's own mesh counts. A mesh deeper down is destroyed with its wrapper, so
        // CheckEmptyObjects has to run first to save it.
        if (t && !t->gameObject().GetComponent<engine::MeshFilter>()) world().DestroyImmediate(t->gameObject());
    }
}

void ArrangingChildObjects::CheckEmptyObjects() {
    Initialize_Start();
    for (auto& ref : allChilds) {
        engine::Transform* t = ref.get();
        // Whether the child has a mesh itself is not asked; having something under it is enough.
        if (t && t->childCount() > 0) GettingChilds(t->GetChild(0), &transform());
    }
}

void ArrangingChildObjects::GettingChilds(engine::Transform* t, engine::Transform* p) {
    while (t) {
        t->SetParent(p, true);
        // Read after the move, which works because t takes its own children along.
        t = t->childCount() > 0 ? t->GetChild(0) : nullptr;
    }
}

void ArrangingChildObjects::setEachScaleAxis(int axis, const char* logLine) {
    Initialize_Start();
    for (int i = 0; i < totalChilds; ++i) {
        glm::vec3 s = child(i).localScale();
        s[axis] = 1;
        child(i).setLocalScale(s);
    }
    engine::log().info(logLine);
}

void ArrangingChildObjects::Normalize_X_Scale() { setEachScaleAxis(0, "Normalised The X-Scale"); }
void ArrangingChildObjects::Normalize_Y_Scale() { setEachScaleAxis(1, "Normalised The Y-Scale"); }
void ArrangingChildObjects::Normalize_Z_Scale() { setEachScaleAxis(2, "Normalised The Z-Scale"); }

void ArrangingChildObjects::ResetPos() {
    Initialize_Start();
    for (int i = 0; i < totalChilds; ++i) child(i).setLocalPosition(glm::vec3(0));
}

void ArrangingChildObjects::ResetRot() {
    Initialize_Start();
    for (int i = 0; i < totalChilds; ++i) child(i).setLocalEulerAngles(glm::vec3(0));
}

void ArrangingChildObjects::reflect(engine::Reflect<ArrangingChildObjects>& r) {
    using A = ArrangingChildObjects;
    r.field("newName", &A::newName)
     .hiddenField("columns", &A::columns)
     .hiddenField("rows", &A::rows)
     .field("allChilds", &A::allChilds)
     .field("currentChild", &A::currentChild)
     .field("totalChilds", &A::totalChilds)
     .op("Initialize_Start", &A::Initialize_Start)
     .op("RenameTheChilds", &A::RenameTheChilds)
     .op("ArrangeAll", &A::ArrangeAll)
     .op<int>("ShiftAllToNextX", &A::ShiftAllToNextX)
     .op("DeleteEmptyObjects", &A::DeleteEmptyObjects)
     .op("CheckEmptyObjects", &A::CheckEmptyObjects)
     .op("Normalize_X_Scale", &A::Normalize_X_Scale)
     .op("Normalize_Y_Scale", &A::Normalize_Y_Scale)
     .op("Normalize_Z_Scale", &A::Normalize_Z_Scale)
     .op("ResetPos", &A::ResetPos)
     .op("ResetRot", &A::ResetRot);
}

}  // namespace tools
