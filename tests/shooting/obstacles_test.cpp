/*
 * Checks walls that push the crowd back, spinning obstacles that sink when touched, and creators
 * that lay out rows of collectables. Wall contacts and obstacle closings are called directly, then
 * time is run so that the resulting movement can finish or be caught halfway. The creator tests
 * compare the placed children with the guide spheres, which are drawn from a separate set of
 * settings.
 */
#include <vector>

#include "content/templates/shooting_templates.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/tween/curve.h"
#include "shooting/collectable_creator.h"
#include "shooting/obstacle_controller.h"
#include "shooting/wall_obstacle.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

class WallTest : public ShootingTest {
protected:
    Obstacles::WallObstacle& MakeWall(int health) {
        auto& object = scene().Instantiate(*content::WallTemplate(health));
        Frames(1);
        return *object.GetComponent<Obstacles::WallObstacle>();
    }
    /// The crowd runs into the wall; the push takes 0.25 s.
    void RunInto(Obstacles::WallObstacle& wall) {
        wall.OnTriggerEnter(ContactWith(crowd->Object(), crowdBody));
        // Slightly longer than the push, so the crowd has come to rest before its position is
        // read.
        RunFor(0.3f);
    }
    float CrowdZ() const { return forward->transform().localPosition().z; }
    // Counts how often the trigger was set, so a wall that fell twice would show up as 2.
    int Falls(Obstacles::WallObstacle& wall) const {
        return wall.animator->TriggerCount(Obstacles::WallObstacle::Fall);
    }
};

TEST_F(WallTest, PushesTheCrowdBackUntilItFalls) {
    // Each push moves the crowd back by 3. A wall of health 0 still takes one push before it
    // falls, just like a wall of health 1.
    const struct { int health, pushes; } cases[] = {{3, 3}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        // All cases share one crowd, so each must start again from z = 10.
        forward->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 10.0f));
        Obstacles::WallObstacle& wall = MakeWall(c.health);
        for (int contact = 1; contact <= 5; ++contact) {
            RunInto(wall);
            // Contacts after the fall no longer push. For health 3 the positions are 7, 4, 1, 1,
            // 1.
            const int pushes = std::min(contact, c.pushes);
            EXPECT_NEAR(CrowdZ(), 10.0f - 3.0f * pushes, 1e-4f) << contact;
            EXPECT_EQ(Falls(wall), contact >= c.pushes ? 1 : 0) << contact;
        }
        EXPECT_TRUE(wall.isObsDisabled);
        // currentHealth counts upwards from 0, one for each push taken, and stops when the wall
        // falls.
        EXPECT_EQ(wall.currentHealth, c.pushes);
    }
}

// Single stickmen have no rigid body of their own, and other bodies are not the crowd.
TEST_F(WallTest, OnlyTheCrowdsBodyCountsAsAPush) {
    Obstacles::WallObstacle& wall = MakeWall(1);
    // The right object but no rigid body: this is how a single stickman's contact arrives.
    wall.OnTriggerEnter(ContactWith(crowd->Object(), nullptr));
    platform::SceneObject& crate = scene().CreateObject("Crate");
    auto& body = crate.AddComponent<platform::Rigidbody>();
    wall.OnTriggerEnter(ContactWith(crate, &body));
    RunFor(0.3f);
    EXPECT_EQ(wall.currentHealth, 0);
    EXPECT_FALSE(wall.isObsDisabled);
    EXPECT_EQ(CrowdZ(), 0.0f);
}

class SpinningObstacleTest : public ShootingTest {};

TEST_F(SpinningObstacleTest, SpinsAboutItsLocalAxis) {
    auto& object = scene().Instantiate(*content::SpinningObstacleTemplate());
    auto& obstacle = *object.GetComponent<ObstacleController>();
    // Degrees per second: 50 frames of 0.02 s at 90 give a quarter turn.
    obstacle.speed = 90.0f;
    // A frame of zero length gets the first frame over with without adding any rotation.
    Frames(1, 0.0f);
    Frames(50);  // one second
    EXPECT_NEAR(obstacle.rotateObject->transform().localEulerAngles().y, 90.0f, 0.05f);
}

// Two stickmen touch it in one step: two sinks, and the first one to finish removes it.
TEST_F(SpinningObstacleTest, ClosingTwiceSinksTwiceAndTheFirstSinkDestroysIt) {
    auto& object = scene().Instantiate(*content::SpinningObstacleTemplate());
    // The object is destroyed during the test, so its life is followed through a handle and not
    // through the reference.
    platform::Handle<platform::SceneObject> handle(&object);
    auto& obstacle = *object.GetComponent<ObstacleController>();
    Frames(1);
    obstacle.CloseObstacle();
    RunFor(0.1f);
    obstacle.CloseObstacle();
    EXPECT_EQ(obstacle.closeCount, 2);
    EXPECT_FALSE(object.GetComponent<platform::SphereCollider>()->enabled());
    RunFor(0.1f);
    // At 0.2 s the first sink is still running and by 0.3 s it is over. The second began 0.1 s
    // later and would need until after 0.3 s, so it is the first that removes the object.
    EXPECT_TRUE(handle);
    RunFor(0.1f);
    EXPECT_FALSE(handle);
}

class CollectableCreatorTest : public ShootingTest {
protected:
    CollectableCreator& MakeCreator(const std::function<void(CollectableCreator&)>& setup) {
        auto& creator = Make<CollectableCreator>(scene(), "Creator", [&](CollectableCreator& c) {
            c.collectablePrefab = content::MoneyCollectableTemplate();
            c.spawnCurve = platform::tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            // Runs after the defaults above, so a test can replace the prefab or the curve as
            // well.
            setup(c);
        });
        // The position must be set before the frame in which the items are placed, since they are
        // laid out from it.
        creator.transform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
        Frames(1);
        return creator;
    }
    // World positions in child order, which the row checks rely on: item i of a row is expected at
    // index row * 5 + i.
    static std::vector<glm::vec3> Items(CollectableCreator& creator) {
        std::vector<glm::vec3> out;
        for (platform::Transform* child : creator.transform().children())
            out.push_back(child->position());
        return out;
    }
};

// Five items per row at curve times 0, 0.2 ... 0.8 (heights along the curve) and forward
// offsets 0 to 6; the second row two units higher. The guides draw the same walk.
TEST_F(CollectableCreatorTest, PlacesRowsAlongTheCurveAndTheGuidesMatch) {
    CollectableCreator& creator = MakeCreator([](CollectableCreator& c) {
        // Placing and guides read separate fields, so both get the same values here to make the
        // two walks comparable.
        c.spawnCount = c.gizmosspawnCount = 5.0f;
        c.spawnIntervalY = c.gizmosspawnIntervalY = 0.2f;
        c.spawnIntervalZ = c.gizmosspawnIntervalZ = 1.5f;
        c.seriesCount = c.gizmosseriesCount = 2;
        c.isMoney = true;
    });
    const std::vector<glm::vec3> items = Items(creator);
    ASSERT_EQ(items.size(), 10u);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            // For example, item 3 of the second row lies at x = 1, y = 2 + 2 + 0.6 = 4.6 and z = 3
            // + 4.5 = 7.5. The linear curve makes the height equal to the curve time.
            const glm::vec3 expected(1.0f, 2.0f + 2.0f * row + 0.2f * i, 3.0f + 1.5f * i);
            const glm::vec3 got = items[static_cast<std::size_t>(row * 5 + i)];
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], expected[a], 1e-5f) << row << i;
        }
    }
    EXPECT_TRUE(creator.transform().GetChild(0)->Object().CompareTag("Money"));
    std::vector<GizmoSphere> guides;
    creator.DrawGizmos(guides);
    ASSERT_EQ(guides.size(), items.size());
    for (std::size_t i = 0; i < guides.size(); ++i) {
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(guides[i].center[a], items[i][a], 1e-5f);
        EXPECT_EQ(guides[i].color, CollectableCreator::kMoneyGuideColor);
        EXPECT_EQ(guides[i].radius, 1.0f);
    }
}

// A batch made while its level loads is placed at the end of the load, before the first frame,
// and its start places nothing more.
TEST_F(CollectableCreatorTest, BatchMadeWhileTheLevelLoadsIsPlacedBeforeTheFirstFrame) {
    // No curve is set here, so only the number of items and the forward position are checked.
    engine.RegisterScene("Batch", [](platform::Scene& s) {
        auto& c = Make<CollectableCreator>(s, "Creator", [](CollectableCreator& cc) {
            cc.collectablePrefab = content::MoneyCollectableTemplate();
            cc.spawnCount = 3.0f;
            cc.spawnIntervalY = 1.0f;
        });
        c.transform().SetPosition(glm::vec3(0.0f, 0.0f, 7.0f));
    });
    engine.LoadScene("Batch");
    // Loading replaces the scene, so the creator has to be looked up in the new one.
    auto* creator = scene().FindObjectOfType<CollectableCreator>();
    ASSERT_NE(creator, nullptr);
    ASSERT_EQ(Items(*creator).size(), 3u);
    EXPECT_NEAR(Items(*creator).front().z, 7.0f, 1e-5f);
    Frames(2);
    EXPECT_EQ(Items(*creator).size(), 3u);
}

// The count per row is what the single-precision running sum gives: ceiling of spawnCount in
// plain cases, nothing for a count of 0, and no endless walk for a step that is not positive.
TEST_F(CollectableCreatorTest, ItemsPerRowFollowTheRunningSum) {
    const struct {
        float count, step;
        std::size_t items;
    } cases[] = {{0.0f, 0.2f, 0}, {2.5f, 0.2f, 3}, {1.0f, 0.1f, 1}, {-3.0f, -0.5f, 0}};
    // A count of 2.5 at step 0.2 spans 0.5; the times 0, 0.2 and 0.4 lie below that, giving three
    // items. For -3 at -0.5 the span is +1.5, which a sum going downwards would never reach, so
    // nothing is placed.
    for (const auto& c : cases) {
        CollectableCreator& creator = MakeCreator([&c](CollectableCreator& cc) {
            cc.spawnCount = c.count;
            cc.spawnIntervalY = c.step;
        });
        EXPECT_EQ(Items(creator).size(), c.items) << c.count << " x " << c.step;
    }
}

TEST_F(CollectableCreatorTest, GuidesUseTheirOwnSettings) {
    CollectableCreator& creator = MakeCreator([](CollectableCreator& c) {
        // No items but three guides: the guide count does not depend on spawnCount.
        c.spawnCount = 0.0f;
        c.gizmosspawnCount = 3.0f;
        c.gizmosseriesCount = 1;
    });
    EXPECT_TRUE(Items(creator).empty());
    std::vector<GizmoSphere> guides;
    creator.DrawGizmos(guides);
    ASSERT_EQ(guides.size(), 3u);
    // isMoney is not set in this setup, so the guides take the star colour.
    EXPECT_EQ(guides[0].color, CollectableCreator::kStarGuideColor);
}

}  // namespace
}  // namespace shooting_testing
