// Ref<T>: weak handles that go null with their target, even when the slot is reused.
#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

TEST(Ref, UnsetRefTestsFalseAndThrowsOnUse) {
    Ref<SceneObject> r;
    EXPECT_FALSE(r);
    EXPECT_TRUE(r == nullptr);
    EXPECT_THROW(r->name(), MissingReference);
}

TEST(Ref, StaleHandleDoesNotSeeTheObjectThatReusesItsSlot) {
    World w;
    Ref<SceneObject> old = &w.CreateObject("old");
    w.DestroyImmediate(*old.get());
    SceneObject& fresh = w.CreateObject("fresh");
    EXPECT_FALSE(old);
    EXPECT_NE(old.get(), &fresh);
}

TEST(Ref, ComponentRefConvertsToBaseRef) {
    World w;
    SceneObject& o = w.CreateObject("o");
    struct Thing : Component {};
    Thing* t = o.AddComponent<Thing>();
    Ref<Thing> rt = t;
    Ref<Component> rc = rt;
    EXPECT_EQ(rc.get(), t);
}

}  // namespace
}  // namespace engine
