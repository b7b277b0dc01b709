// MoveToPos: the carry timeline (staggered starts, arrivals, completion one increment after
// the last arrival), the running delay across calls, the re-parenting, the optional
// container, and items or markers that are missing.
#include "game/actions/move_to_pos.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

using testing::Near;
using testing::SameRotation;

// Seconds from the call: the last moment each item was still in its place, the first moment
// it sat exactly on its marker, and each run of onAnimationComplete.
struct Timeline {
    // Stays 0 for an item that has already moved by the first frame, which is what a zero delay
    // gives.
    std::vector<double> starts;
    // Empty for an item that never reached its marker while it was watched.
    std::vector<std::optional<double>> arrivals;
    std::vector<double> completions;
};

// Builds a mover with its items and markers, plays a carry and compares the observed times with a
// planned timeline. Since completedAt holds world times and keeps growing across carries, carry
// turns its own share into seconds from its call.
class MoveToPosTest : public testing::ActionsFixture {
protected:
    // Placed away from the origin and turned by build, so local and world coordinates differ and a
    // mix-up of the two shows.
    engine::SceneObject& dock = object("Dock", nullptr, {10, 0, 0});
    std::vector<engine::Transform*> items, markers;
    std::vector<double> completedAt;   // world time of each onAnimationComplete

    // n items in a row at the origin and n markers on a turned dock, each marker with its
    // own place, turn and scale.
    MoveToPos& build(int n, float time = 1, float delay = 0, float increment = 0.1f) {
        dock.transform().setEulerAngles({0, 30, 0});
        for (int i = 0; i < n; ++i) {
            items.push_back(&object("Item" + std::to_string(i), nullptr, {0, 0, float(i)}).transform());
            engine::Transform& m = object("Marker" + std::to_string(i), &dock.transform(), {2.0f * i, 1, 5}).transform();
            // Marker 0 is turned 90 degrees about y, marker 1 180 and marker 2 270, with scales
            // 1.5, 2.5 and 3.5, so an item that kept its own pose or took another marker's would
            // not match.
            m.setLocalEulerAngles({0, 90.0f * float(i + 1), 10});
            m.setLocalScale(glm::vec3(1.5f + float(i)));
            markers.push_back(&m);
        }
        return component<MoveToPos>(object("Mover"), [&](MoveToPos& m) {
            for (auto* t : items) m.pickable.emplace_back(t);
            for (auto* t : markers) m.pos.emplace_back(t);
            m.time = time;
            m.delay = delay;
            m.delay_increment = increment;
            m.onAnimationComplete.AddListener([this] { completedAt.push_back(world.time()); });
        });
    }

    // Calls Animate and watches the items frame by frame for `seconds`.
    Timeline carry(MoveToPos& mover, double seconds) {
        const double t0 = world.time();
        // Remembers how many completions came before, so a second carry on the same mover reports
        // only the later ones.
        const std::size_t completionsBefore = completedAt.size();
        std::vector<glm::vec3> from;   // world places: the re-parenting rewrites the local ones
        for (auto* item : items) from.push_back(item->position());
        Timeline tl{std::vector<double>(items.size(), 0.0), std::vector<std::optional<double>>(items.size()), {}};
        mover.Animate();
        for (int f = 0, n = static_cast<int>(std::lround(seconds / testing::kFrame)); f < n; ++f) {
            frames();
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Overwritten on every frame the item is still in place, so the last such frame
                // remains: with a delay of 0.1 s it ends near 0.1.
                if (Near(items[i]->position(), from[i], 1e-5f)) tl.starts[i] = world.time() - t0;
                // Local positions can be compared because Animate has already put the item under
                // the marker's parent. The tolerance is tight because an out-quad ease creeps
                // towards its end, and a loose one would count the arrival early.
                if (!tl.arrivals[i] && Near(items[i]->localPosition(), markers[i]->localPosition(), 1e-5f))
                    tl.arrivals[i] = world.time() - t0;
            }
        }
        for (std::size_t i = completionsBefore; i < completedAt.size(); ++i) tl.completions.push_back(completedAt[i] - t0);
        return tl;
    }

    // A failed ASSERT leaves only this helper, not the test that called it. Times may be off by
    // half a frame, so each event has to fall on the frame nearest its planned time.
    void expectTimeline(const Timeline& tl, const std::vector<double>& starts, const std::vector<double>& arrivals,
                        const std::vector<double>& completions) {
        constexpr double kHalfFrame = testing::kFrame / 2;
        ASSERT_EQ(tl.starts.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            EXPECT_NEAR(tl.starts[i], starts[i], kHalfFrame) << "start";
            // Has to stop here on an empty arrival, because the next line dereferences it.
            ASSERT_TRUE(tl.arrivals[i].has_value()) << "never arrived";
            EXPECT_NEAR(*tl.arrivals[i], arrivals[i], kHalfFrame) << "arrival";
        }
        ASSERT_EQ(tl.completions.size(), completions.size());
        for (std::size_t i = 0; i < completions.size(); ++i) EXPECT_NEAR(tl.completions[i], completions[i], kHalfFrame);
    }

    // Puts every item back off its marker, where the next carry can be seen to start.
    void scatterItems() {
        // Without this the items would already sit on their markers, and the next carry would
        // record arrivals on its first frame. No marker has a local x of -3; theirs are 0, 2 and
        // 4.
        for (std::size_t i = 0; i < items.size(); ++i) items[i]->setLocalPosition({-3, 0, float(i)});
    }
};

// One carry with its expected timeline. Item i starts at delay + i * increment and arrives `time`
// later; completion comes at time + delay + items * increment, and delayAfter is the delay grown
// by one increment per item.
struct CarryCase {
    const char* name;
    int items;
    float time, delay, increment;
    std::vector<double> starts, arrivals;
    double completion;
    float delayAfter;
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class CarryTimeline : public MoveToPosTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(CarryTimeline, ItemsStartOneIncrementApartAndCompletionFollowsTheLastArrival) {
    const CarryCase& c = GetParam();
    MoveToPos& mover = build(c.items, c.time, c.delay, c.increment);
    // Watches half a second past the planned completion, so a late or repeated one would be
    // recorded too.
    const Timeline tl = carry(mover, c.completion + 0.5);
    expectTimeline(tl, c.starts, c.arrivals, {c.completion});
    EXPECT_FLOAT_EQ(mover.delay, c.delayAfter);
}

// In the second case the delay grows from 0.5 through 0.75 to 1.0, so the items arrive at 1.0 and
// 1.25 and completion follows at 0.5 + 1.0 = 1.5. With no increment, completion falls together
// with the arrivals; with no items it is simply time + delay.
INSTANTIATE_TEST_SUITE_P(MoveToPos, CarryTimeline,
    ::testing::Values(
        CarryCase{"ThreeItemsOfOneSecond", 3, 1, 0, 0.1f, {0, 0.1, 0.2}, {1.0, 1.1, 1.2}, 1.3, 0.3f},
        CarryCase{"StartingFromARunningDelay", 2, 0.5f, 0.5f, 0.25f, {0.5, 0.75}, {1.0, 1.25}, 1.5, 1.0f},
        CarryCase{"NoIncrementMovesAllAtOnce", 2, 1, 0, 0, {0, 0}, {1, 1}, 1, 0},
        CarryCase{"NoItemsOnlySchedulesCompletion", 0, 1, 0.5f, 0.1f, {}, {}, 1.5, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveToPosTest, SecondCallStartsWhereTheFirstChainEnded) {
    MoveToPos& mover = build(3);
    expectTimeline(carry(mover, 1.5), {0, 0.1, 0.2}, {1.0, 1.1, 1.2}, {1.3});
    scatterItems();
    // The first carry left delay at 0.3, so these starts run from 0.3 to 0.5 and completion comes
    // at 1 + 0.6 = 1.6 s after the second call.
    expectTimeline(carry(mover, 2), {0.3, 0.4, 0.5}, {1.3, 1.4, 1.5}, {1.6});
    EXPECT_FLOAT_EQ(mover.delay, 0.6f);
}

TEST_F(MoveToPosTest, CallDuringARunningCarryRunsBothAndCompletesTwice) {
    MoveToPos& mover = build(3);
    mover.Animate();
    run(0.5);
    mover.Animate();   // its chain starts at 0.5 + 0.3
    run(2);
    ASSERT_EQ(completedAt.size(), 2u);
    // These are world times with no start subtracted, so the test relies on the world clock being
    // at zero at the first Animate.
    EXPECT_NEAR(completedAt[0], 1.3, testing::kFrame / 2);
    EXPECT_NEAR(completedAt[1], 0.5 + 1.6, testing::kFrame / 2);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(Near(items[i]->localPosition(), markers[i]->localPosition()));
}

TEST_F(MoveToPosTest, ItemsMoveUnderTheMarkersParentWithoutJumpingAndTakeTheMarkersLocalPose) {
    MoveToPos& mover = build(2);
    std::vector<glm::vec3> worldBefore;
    for (auto* item : items) worldBefore.push_back(item->position());
    mover.Animate();
    // Checked before any frame runs: Animate re-parents every item at once, even those whose
    // tweens are still waiting for their delay.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->parent(), &dock.transform());
        EXPECT_TRUE(Near(items[i]->position(), worldBefore[i])) << "re-parenting keeps the world pose";
    }
    // With two items the last arrival is at 1.1 s, so all the tweens have ended by now.
    run(1.2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_TRUE(Near(items[i]->localPosition(), markers[i]->localPosition()));
        EXPECT_TRUE(SameRotation(items[i]->localRotation(), markers[i]->localRotation()));
        EXPECT_TRUE(Near(items[i]->localScale(), markers[i]->localScale()));
        EXPECT_TRUE(Near(items[i]->position(), markers[i]->position()));
    }
}

TEST_F(MoveToPosTest, WithAContainerItemsEndUnderOtherParentAndTheContainerGoesAfterTheActions) {
    engine::SceneObject& crate = object("Crate", nullptr, {0, 0, -5});
    crate.transform().setEulerAngles({0, 45, 0});
    engine::SceneObject& packing = object("Packing", &crate.transform());
    engine::SceneObject& ship = object("Ship", nullptr, {50, 2, 0});
    // The turn, the scale of 2 and the distant place make the same local numbers give a different
    // world position under the ship than under the dock.
    ship.transform().setEulerAngles({0, 90, 0});
    ship.transform().setLocalScale(glm::vec3(2));
    MoveToPos& mover = build(2);
    for (auto* item : items) item->SetParent(&crate.transform());
    mover.parent_to_destory = &crate;
    mover.otherparent = &ship.transform();
    const engine::Ref<engine::SceneObject> crateRef(&crate), packingRef(&packing);
    bool crateThereForTheActions = false;
    // Notes whether the crate still exists while the actions run, which holds only if
    // AnimationCompleted invokes them before destroying it.
    mover.onAnimationComplete.AddListener([&] { crateThereForTheActions = static_cast<bool>(crateRef); });

    mover.Animate();
    for (auto* item : items) EXPECT_EQ(item->parent(), &ship.transform());
    // Completion is due at 1 + 0.2 = 1.2 s, so this stops just before it and the next run passes
    // it.
    run(1.1);
    EXPECT_TRUE(crateRef) << "the container waits for the completion";
    run(0.3);

    EXPECT_TRUE(crateThereForTheActions);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(packingRef) << "what is still under the container goes with it";
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const engine::Ref<engine::Transform> item(items[i]);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->parent(), &ship.transform());
        EXPECT_TRUE(Near(item->localPosition(), markers[i]->localPosition())) << "the marker's local values, as they are";
        EXPECT_TRUE(Near(item->localScale(), markers[i]->localScale()));
        EXPECT_FALSE(Near(item->position(), markers[i]->position())) << "so the world place follows the new parent";
    }
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

TEST_F(MoveToPosTest, DestroyedContainerCountsAsUnset) {
    engine::SceneObject& crate = object("Crate");
    engine::SceneObject& ship = object("Ship");
    MoveToPos& mover = build(2);
    mover.parent_to_destory = &crate;
    mover.otherparent = &ship.transform();
    // Destroyed before Animate, so the Ref is null when the parent is chosen: the items go under
    // the markers' parent although otherparent is set.
    world.DestroyImmediate(crate);
    carry(mover, 1.5);
    for (auto* item : items) EXPECT_EQ(item->parent(), &dock.transform());
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

TEST_F(MoveToPosTest, ItemDestroyedMidCarryEndsSilentlyAndTheRestCompletes) {
    MoveToPos& mover = build(3);
    mover.Animate();
    run(0.5);
    // At 0.5 s all three tweens are under way, the last having started at 0.2. Completion is
    // scheduled by time and does not wait for the tweens, so it still comes. Only items 0 and 2
    // may be looked at afterwards.
    world.DestroyImmediate(items[1]->gameObject());
    run(1);
    EXPECT_TRUE(Near(items[0]->localPosition(), markers[0]->localPosition()));
    EXPECT_TRUE(Near(items[2]->localPosition(), markers[2]->localPosition()));
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

TEST_F(MoveToPosTest, ItemWithoutAMarkerIsReportedStaysAndKeepsItsPlaceInTheTimeline) {
    MoveToPos& mover = build(3);
    // Leaves two markers for three items, so index 2 falls outside pos and Animate skips that item
    // before re-parenting it.
    mover.pos.pop_back();
    const glm::vec3 lastAt = items[2]->position();
    mover.Animate();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("MoveToPos on /Mover: item 2 has no marker"), std::string::npos) << log.errors()[0];
    run(1.5);
    EXPECT_TRUE(Near(items[0]->localPosition(), markers[0]->localPosition()));
    EXPECT_TRUE(Near(items[1]->localPosition(), markers[1]->localPosition()));
    EXPECT_TRUE(Near(items[2]->position(), lastAt));
    ASSERT_EQ(completedAt.size(), 1u);
    // The skipped item still added its increment, so completion stays at 1 + 0.3 rather than
    // moving up to 1.2.
    EXPECT_NEAR(completedAt[0], 1.3, testing::kFrame / 2);
}

}  // namespace
}  // namespace game
