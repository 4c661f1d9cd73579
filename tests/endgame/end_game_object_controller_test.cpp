/*
 * Follows an object at the end of a run from its first hit to its payment: power comes off its
 * health, the hit past the last point breaks it open, its money falls, and the first stickman to
 * reach it earns the sum. Each test builds its target with Object() and then drives it by direct
 * CheckObjectHealth() or EarnMoney() calls, by thrown projectiles or by stickmen placed on it.
 * Projectiles and stickmen act through physics contacts, so time has to run before their results
 * can be read. Payments are compared with the saved balance as well as with the money manager.
 */
#include "endgame/end_game_object_controller.h"

#include <string>
#include <vector>

#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "economy/save_data.h"
#include "endgame/moneys_controller.h"
#include "endgame_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/tween/tween.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace {

using endgame_testing::EndGameTest;
using platform::HapticFeedback;

class EndGameObjectTest : public EndGameTest {
protected:
    EndGameObjectTest() {
        config->cfg.projectileSpeed = 20.0f;
        config->cfg.projectileLife = 30.0f;
    }
    // An end object on the track at `at` with a health, after its first frame.
    EndGameObjectController& Object(float health, const glm::vec3& at = glm::vec3(0, 0, 20)) {
        auto& copy = scene().Instantiate(*content::EndGameObjectTemplate(), at);
        auto* end = copy.GetComponent<EndGameObjectController>();
        // The health has to be in place before the first frame, because that frame writes the
        // health text: Object(30) reads "30" before any hit.
        end->objectHealth = health;
        Frames(1);
        return *end;
    }
    // Works before and after opening. Breaking open takes the stack out of the object's hierarchy,
    // but moneysController still points to it. FirstPiece() also needs at least one piece in the
    // stack.
    static MoneysController& Stack(EndGameObjectController& end) { return *end.moneysController; }
    static platform::SceneObject& FirstPiece(EndGameObjectController& end) {
        return *Stack(end).moneys.front();
    }
    // Lets the hit pulse and hop of the last hit play out.
    void SettleTweens() { RunFor(0.3f); }
    // A knife projectile thrown from `from` along +z.
    platform::SceneObject& Throw(const glm::vec3& from) {
        auto& hand = scene().CreateObject("Hand");
        // The hand is placed before the spawn because the shot takes its start from the hand's
        // transform. MoveOpen() then sends it off, so the caller only has to let time run.
        hand.transform().SetPosition(from);
        auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
        auto& shot = pool.Spawn(content::ProjectileTemplate(content::StickmanKind::Knife),
                                &hand.transform());
        shot.GetComponent<ProjectileController>()->MoveOpen();
        return shot;
    }
};

// A hit first looks at the health that is left and opens the object only if that is at most 1.
// With 30 and a power of 10 the third hit therefore leaves a closed object showing "0", and the
// fourth opens it.
TEST_F(EndGameObjectTest, ThirtyByTenCountsDownThenOpensOnTheFourthHit) {
    EndGameObjectController& end = Object(30.0f);
    EXPECT_EQ(end.healthText->text(), "30");
    const glm::vec3 rootScale = end.root->transform().localScale();
    for (const char* shown : {"20", "10", "0"}) {
        SCOPED_TRACE(shown);
        end.CheckObjectHealth(10.0f);
        EXPECT_EQ(end.healthText->text(), shown);
        EXPECT_FALSE(end.IsOpen());
        EXPECT_TRUE(platform::tween::IsTweening(*end.root));        // pulse
        EXPECT_TRUE(platform::tween::IsTweening(FirstPiece(end)));  // hop
        // Without this wait the next hit would land inside the running pulse and start none of its
        // own, and the scale check below would read a swollen root.
        SettleTweens();
        EXPECT_EQ(end.root->transform().localScale(), rootScale);
    }
    end.CheckObjectHealth(10.0f);
    EXPECT_TRUE(end.IsOpen());
    EXPECT_FLOAT_EQ(end.objectHealth, 0.0f);
    using K = HapticFeedback;
    // The order within a hit matters: the light pulse comes first, then a medium one while the
    // object stays closed or a heavy one when it opens. Three hits and the opening make 3 x 2 + 2
    // = 8 entries.
    const std::vector<K> hit{K::LightImpact, K::MediumImpact};
    std::vector<K> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), hit.begin(), hit.end());
    expected.insert(expected.end(), {K::LightImpact, K::HeavyImpact});
    EXPECT_EQ(Pulses(), expected);
}

struct HealthCase {
    const char* name;
    float health;
    float power;
    // An empty list means that the very first hit opens the object.
    std::vector<std::string> shown;  // the health text after each hit before the opening one
};

// The parameter comes in through WithParamInterface because the fixture already derives from the
// test base class, and TestWithParam would bring in that base a second time.
class HealthTableTest : public EndGameObjectTest,
                        public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthTableTest, OpensOnTheHitAfterHealthAtMostOne) {
    const HealthCase& c = GetParam();
    EndGameObjectController& end = Object(c.health);
    for (const std::string& shown : c.shown) {
        end.CheckObjectHealth(c.power);
        EXPECT_EQ(end.healthText->text(), shown);
        ASSERT_FALSE(end.IsOpen());
    }
    // Read after the listed hits, so it can be zero or negative. The opening hit must not subtract
    // its power again.
    const float before = end.objectHealth;
    end.CheckObjectHealth(c.power);
    EXPECT_TRUE(end.IsOpen());
    EXPECT_FLOAT_EQ(end.objectHealth, before);  // the opening hit leaves the health alone
}

// The text is the health rounded up. 12 by 2.5 runs through 9.5, 7, 4.5, 2 and -0.5, shown as 10,
// 7, 5, 2 and 0. 1.5 less 1 is 0.5 and shows "1", yet the next hit opens. 2 less 2.75 is -0.75,
// which rounds up to a negative zero and must still read "0" without a sign.
INSTANTIATE_TEST_SUITE_P(
    Healths, HealthTableTest,
    ::testing::Values(HealthCase{"OneOpensAtOnce", 1.0f, 10.0f, {}},
                      HealthCase{"ZeroOpensAtOnce", 0.0f, 10.0f, {}},
                      HealthCase{"JustAboveOneTakesAHit", 1.5f, 1.0f, {"1"}},
                      HealthCase{"RoundsUp", 12.0f, 2.5f, {"10", "7", "5", "2", "0"}},
                      HealthCase{"NegativeShownAsIs", 5.0f, 12.0f, {"-7"}},
                      HealthCase{"JustBelowZeroShowsZero", 2.0f, 2.75f, {"0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second pulse started from the swollen scale would settle there; the root must come back.
TEST_F(EndGameObjectTest, HitDuringAPulseChangesHealthButStartsNoPulse) {
    EndGameObjectController& end = Object(30.0f);
    const glm::vec3 rootScale = end.root->transform().localScale();
    end.CheckObjectHealth(10.0f);
    // Two frames bring the root visibly above its rest scale, and the assertion makes sure that
    // the second hit really falls inside the pulse.
    Frames(2);
    ASSERT_GT(end.root->transform().localScale().x, rootScale.x);
    end.CheckObjectHealth(10.0f);
    EXPECT_EQ(end.healthText->text(), "10");
    SettleTweens();
    EXPECT_FALSE(platform::tween::IsTweening(*end.root));
    EXPECT_EQ(end.root->transform().localScale(), rootScale);
}

TEST_F(EndGameObjectTest, BreakingOpenDropsTheMoneyAsRealBodies) {
    EndGameObjectController& end = Object(1.0f);
    MoneysController& stack = Stack(end);
    const glm::vec3 stackAt = stack.transform().position();
    end.CheckObjectHealth(10.0f);
    // The stack leaves its parent at once, so the shrinking root can't scale it down too. Its
    // world position must survive the change of parent.
    EXPECT_EQ(stack.transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(stack.transform().position(), stackAt), 0.0f, 1e-5f);
    EXPECT_FALSE(end.healthText->Object().activeSelf());
    // The pieces stay kinematic until the root has shrunk, so physics doesn't move them yet.
    for (const auto& piece : stack.moneys) {
        EXPECT_TRUE(piece->GetComponent<platform::Rigidbody>()->isKinematic());
    }
    RunFor(0.1f);
    EXPECT_TRUE(stack.partical->activeSelf());  // the stack drops once the root has shrunk
    // This makes 0.18 seconds since the opening hit. The shrink ends between the two checks, and
    // at its end the bodies are released and the stack's partical object is switched off.
    RunFor(0.08f);
    EXPECT_EQ(end.root->transform().localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(stack.partical->activeSelf());
    std::vector<float> heights;
    for (const auto& piece : stack.moneys) {
        auto* body = piece->GetComponent<platform::Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
        heights.push_back(piece->transform().position().y);
    }
    // Each piece is compared with its own height at release, since the pieces need not start
    // level. A fall of more than 0.1 shows that the bodies really move.
    RunFor(0.2f);
    for (std::size_t i = 0; i < stack.moneys.size(); ++i) {
        EXPECT_LT(stack.moneys[i]->transform().position().y, heights[i] - 0.1f) << i;
    }
}

TEST_F(EndGameObjectTest, ProjectilesChipAClosedObjectAndPassAnOpenOne) {
    EndGameObjectController& end = Object(30.0f, glm::vec3(0.0f, 0.0f, 10.0f));
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    platform::SceneObject& first = Throw(glm::vec3(0.0f, 0.6f, 0.0f));
    // At speed 20 a shot covers 12 units in 0.6 seconds, enough to reach the object at z 10. The
    // hit takes the stickman power of 10 and returns the shot to the pool.
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(end.objectHealth, 20.0f);
    EXPECT_FALSE(pool.IsSpawned(first));

    // From 20 this hit goes to -10 without opening, as 20 was still above 1. The next one opens
    // and leaves -10 standing, so the last check would notice any hit by the second shot.
    end.CheckObjectHealth(30.0f);
    end.CheckObjectHealth(1.0f);  // health -10: opens
    ASSERT_TRUE(end.IsOpen());
    platform::SceneObject& second = Throw(glm::vec3(0.0f, 0.6f, 0.0f));
    RunFor(0.6f);
    EXPECT_TRUE(pool.IsSpawned(second));
    EXPECT_GT(second.transform().position().z, 11.0f);
    EXPECT_FLOAT_EQ(end.objectHealth, -10.0f);
}

TEST_F(EndGameObjectTest, AStickmanAtAnOpenObjectEarnsItsMoneyOnce) {
    const glm::vec3 at(1.0f, 0.0f, 20.0f);
    EndGameObjectController& end = Object(1.0f, at);
    end.CheckObjectHealth(10.0f);
    // Lets the opening play out first, so the runner meets an object whose money has already
    // dropped.
    RunFor(0.2f);
    auto runner = [this](const glm::vec3& where) {
        auto& copy = scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Knife));
        copy.transform().SetPosition(where);
        return copy.GetComponent<StickmanController>();
    };
    StickmanController* a = runner(at);
    // The contact needs physics steps to be found, so the payment is there only after these
    // frames.
    Frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, 7.5f);  // 5 x the income value 1.5
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), 7.5f);
    EXPECT_FALSE(a->isDead());
    EXPECT_FALSE(end.Object().GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(end.root->GetComponent<platform::BoxCollider>()->enabled());  // the crowd runs on
    EXPECT_FALSE(end.moneysController->Object().activeSelf());
    const auto shown = scene().FindObjectsOfType<platform::NumberPopup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "7.5 $");
    EXPECT_NEAR(glm::distance(shown[0]->startPosition(), at + glm::vec3(0, 0, 4)), 0.0f, 1e-4f);
    EXPECT_NE(scene().Find("MoneyBlast"), nullptr);

    // The second runner stands within the same object, but the colliders are off and the money is
    // spent, so the balance stays at 7.5.
    runner(at + glm::vec3(0.2f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, 7.5f);
    EXPECT_EQ(Pulses().back(), HapticFeedback::HeavyImpact);
}

// A crowd reaches an open object side by side, so several stickmen enter it in one physics
// step: their contacts were all found before the first one paid, and only that one pays.
TEST_F(EndGameObjectTest, StickmenArrivingInTheSameStepArePaidOnce) {
    const glm::vec3 at(1.0f, 0.0f, 20.0f);
    EndGameObjectController& end = Object(1.0f, at);
    end.CheckObjectHealth(10.0f);
    RunFor(0.2f);
    // All three are placed before any frame runs, so one physics step finds them together.
    // Switching off the colliders at the first payment comes too late for the other two contacts;
    // paying each would give 22.5.
    for (float dx : {-0.2f, 0.0f, 0.2f}) {
        auto& copy = scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Knife));
        copy.transform().SetPosition(at + glm::vec3(dx, 0.0f, 0.0f));
    }
    Frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, 7.5f);
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), 7.5f);
    EXPECT_EQ(scene().FindObjectsOfType<platform::NumberPopup>().size(), 1u);
    end.EarnMoney();  // a late call on a paid object changes nothing either
    EXPECT_FLOAT_EQ(money->currentMoney, 7.5f);
}

}  // namespace

namespace {

// The income value is incomeIncrease x (incomeLevel - 1), so level 1 adds nothing whatever the
// increase is. Level 3 at 0.2 gives 0.4, and 7.5 x 1.4 = 10.5.
struct PaidCase {
    const char* name;
    int incomeLevel;       // stored level of the upgrade panel's income button
    float incomeIncrease;  // income value per level above 1
    float paid;            // 5 x the income item's 1.5 x (1 + the income value)
    const char* shown;
};

class PaidPopupTest : public EndGameObjectTest, public ::testing::WithParamInterface<PaidCase> {};

// The popup shows what the balance gains, with the income upgrade's factor on top of the
// income item.
TEST_P(PaidPopupTest, ShowsTheAmountThatIsPaid) {
    const PaidCase& c = GetParam();
    // The increase and the level are both set before the object exists, so the payment is worked
    // out with them.
    config->upgradeConfig.incomeIncrease = c.incomeIncrease;
    GameData::SaveData::SetIncomeUpgradeLevel(c.incomeLevel);
    EndGameObjectController& end = Object(1.0f);
    const float before = GameData::SaveData::MoneyValue();
    // Called directly, without a hit or a stickman: the payment itself doesn't need the object to
    // be open.
    end.EarnMoney();
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue() - before, c.paid);
    const auto shown = scene().FindObjectsOfType<platform::NumberPopup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Income, PaidPopupTest,
                         ::testing::Values(PaidCase{"NoUpgrade", 1, 0.5f, 7.5f, "7.5 $"},
                                           PaidCase{"Doubled", 2, 1.0f, 15.0f, "15.0 $"},
                                           PaidCase{"TwoSteps", 3, 0.2f, 10.5f, "10.5 $"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
