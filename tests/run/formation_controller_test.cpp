/*
 * Checks how a formation hands out slots and keeps its list of active stickmen. Slots and list are
 * two separate records: a slot is found through its transform, and the list keeps the order of
 * joining. GetPoint fills both, DeletePoint clears each by its own argument, and OverRidePoint
 * swaps a list entry while the slot stays taken.
 */
#include "run/formation_controller.h"

#include <vector>

#include "platform/core/engine.h"
#include "run/stickman_controller.h"
#include "run_fixture.h"

namespace {

// Five slots and stickmen that are plain objects: the formation on its own.
class FormationTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so scene() can already create the five
    // slot objects.
    FormationTest() {
        formation = &run_testing::Make<FormationController>(scene(), "Formation", [this](auto& f) {
            for (int i = 0; i < 5; ++i) {
                f.formationPositionsEmpty.emplace_back(&scene().CreateObject("Slot"));
            }
        });
    }
    platform::Scene& scene() { return engine.scene(); }
    StickmanController* NewStickman() {
        return &scene().CreateObject("Stickman").AddComponent<StickmanController>();
    }
    platform::Transform* SlotTransform(int i) {
        return &formation->formationPositionsEmpty[i]->transform();
    }

    platform::Engine engine;
    FormationController* formation = nullptr;
};

// Slot number and list place can differ: after slot 1 is freed, the late stickman gets slot 1 but
// sits at index 2, behind the two members that stayed.
TEST_F(FormationTest, FreedLowSlotIsReusedAndTheNewMemberGoesLast) {
    std::vector<StickmanController*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(NewStickman());
        EXPECT_EQ(formation->GetPoint(members.back()), SlotTransform(i));
    }
    formation->DeletePoint(members[1], SlotTransform(1));
    StickmanController* late = NewStickman();
    EXPECT_EQ(formation->GetPoint(late), SlotTransform(1));
    ASSERT_EQ(formation->GetActiveStickman(), 3);
    EXPECT_EQ(formation->activeStickmans[2].Get(), late);
}

TEST_F(FormationTest, FullFormationTurnsAwayANewStickman) {
    for (int i = 0; i < 5; ++i) formation->GetPoint(NewStickman());
    // A null result is the refusal, and the sixth stickman must not enter the list either, or the
    // count would be 6.
    EXPECT_EQ(formation->GetPoint(NewStickman()), nullptr);
    EXPECT_EQ(formation->GetActiveStickman(), 5);
}

// The two arguments act independently. An outsider with slot 0's transform frees that slot and
// leaves the count at 2; a member with a foreign transform leaves the list, yet the other member's
// slot 1 stays taken.
TEST_F(FormationTest, DeletePointFreesSlotsByParentOnly) {
    StickmanController* member = NewStickman();
    formation->GetPoint(member);
    formation->GetPoint(NewStickman());
    formation->DeletePoint(NewStickman(), SlotTransform(0));  // not a member, but a slot
    EXPECT_TRUE(formation->IsSlotFree(0));
    EXPECT_EQ(formation->GetActiveStickman(), 2);
    platform::SceneObject& elsewhere = scene().CreateObject("Elsewhere");
    formation->DeletePoint(member, &elsewhere.transform());  // a member off its slot
    EXPECT_EQ(formation->GetActiveStickman(), 1);
    EXPECT_FALSE(formation->IsSlotFree(1));
}

TEST_F(FormationTest, OverRidePointReplacesInPlaceOrAppendsANonMember) {
    StickmanController* a = NewStickman();
    StickmanController* b = NewStickman();
    formation->GetPoint(a);
    formation->GetPoint(b);
    StickmanController* c = NewStickman();
    // The newcomer takes index 0, so b keeps its place, and slot 0 is still marked as taken
    // because it changes hands without being freed.
    formation->OverRidePoint(a, c);
    ASSERT_EQ(formation->GetActiveStickman(), 2);
    EXPECT_EQ(formation->activeStickmans[0].Get(), c);
    EXPECT_EQ(formation->activeStickmans[1].Get(), b);
    EXPECT_FALSE(formation->IsSlotFree(0));
    StickmanController* d = NewStickman();
    formation->OverRidePoint(a, d);  // a is gone from the list: d joins at the end
    ASSERT_EQ(formation->GetActiveStickman(), 3);
    EXPECT_EQ(formation->activeStickmans[2].Get(), d);
}

// An empty list must be accepted: the call returns and leaves the count at 0.
TEST_F(FormationTest, MoveToGangWithNoMembersDoesNothing) {
    formation->StickmansMoveToGang();
    EXPECT_EQ(formation->GetActiveStickman(), 0);
}

}  // namespace
