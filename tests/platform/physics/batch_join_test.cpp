// Colliders joining in a large batch (a level's run-out switching on) find the same contacts in
// their first step as colliders joining a few at a time.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

enum class Join { InTheStep, AheadOfTheStep, FewAtATime };

struct JoinCase {
    const char* name;
    Join join;
};

const JoinCase kJoinCases[] = {
    {"LargeBatchInTheStep", Join::InTheStep},
    {"LargeBatchAheadOfTheStep", Join::AheadOfTheStep},
    {"FewAtATime", Join::FewAtATime},
};

// Columns of a block, two kinematic pieces stacked on it, a third one just out of touch above
// them, and a trigger around it all: five colliders a column, stacked so they touch.
constexpr int kColumns = 16;
constexpr glm::vec3 kPiece{0.7f, 0.12f, 0.35f};

class RunOutTest : public PhysicsTest {
protected:
    std::vector<Recorder*> recorders;

    void Watch(SceneObject& o) { recorders.push_back(&Rec(o)); }

    void Column(int i) {
        const float x = 2.0f * static_cast<float>(i);
        const std::string n = std::to_string(i);
        Watch(Box("Block" + n, {x, 0.5f, 0}));
        for (int k = 0; k < 2; ++k) {
            SceneObject& piece =
                Box("Piece" + n + "_" + std::to_string(k),
                    {x, 1.0f + kPiece.y * (0.5f + static_cast<float>(k)), 0}, kPiece);
            Kinematic(piece);
            Watch(piece);
        }
        SceneObject& apart = Box("Apart" + n, {x, 1.0f + kPiece.y * 2.5f + 0.03f, 0}, kPiece);
        Kinematic(apart);
        Watch(apart);
        Watch(Box("Zone" + n, {x, 0.6f, 0}, {1.2f, 1.2f, 1.8f}, true));
    }

    // Every recorder's enters and hits so far, each as "self>entry", sorted.
    std::vector<std::string> Begins() const {
        std::vector<std::string> out;
        for (const Recorder* r : recorders) {
            for (const auto& e : r->log) {
                if (e.rfind("stay:", 0) != 0) out.push_back(r->Object().name() + ">" + e);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

class BatchJoinTest : public RunOutTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(BatchJoinTest, FirstStepFindsTheContactsOfJoiningOneByOne) {
    switch (GetParam().join) {
        case Join::InTheStep:
            for (int i = 0; i < kColumns; ++i) Column(i);
            break;
        case Join::AheadOfTheStep:
            for (int i = 0; i < kColumns; ++i) Column(i);
            engine.Tick(0.001f);  // no step: the batch goes in at the frame's end
            EXPECT_EQ(world.takenInAhead(), 5 * kColumns);
            break;
        case Join::FewAtATime:
            for (int i = 0; i < kColumns; ++i) {
                Column(i);
                Step();
            }
            break;
    }
    Step();
    const std::vector<std::string> begins = Begins();
    // Per column: block and pieces each meet the zone (both ways), the two pieces hit the block
    // and each other (both ways); the piece apart, above the zone, touches nothing.
    EXPECT_EQ(begins.size(), static_cast<std::size_t>(kColumns * (6 + 4)));
    EXPECT_TRUE(std::binary_search(begins.begin(), begins.end(), "Piece3_0>hit:Block3"));
    EXPECT_TRUE(std::binary_search(begins.begin(), begins.end(), "Piece3_1>hit:Piece3_0"));
    EXPECT_TRUE(std::binary_search(begins.begin(), begins.end(), "Zone3>enter:Piece3_1"));
    EXPECT_FALSE(std::binary_search(begins.begin(), begins.end(), "Apart3>hit:Piece3_1"));
    // Pairs: the zone with three, block-piece, piece-piece.
    EXPECT_EQ(world.pairCount(), kColumns * 5);
}

// After joining in a batch, a collider that moves in later still meets the batch's colliders,
// and one of them that moves away leaves its pairs.
TEST_F(RunOutTest, BatchCollidersMeetLaterMoves) {
    for (int i = 0; i < kColumns; ++i) Column(i);
    SceneObject& probe = Box("Probe", {0, 0.5f, -3}, glm::vec3(0.3f), true);
    Recorder& rec = Rec(probe);
    Step();
    EXPECT_EQ(rec.Joined(), "");
    probe.transform().SetPosition({0, 0.5f, 0});  // into block 0 and zone 0
    Step();
    EXPECT_EQ(rec.Joined(), "enter:Block0 enter:Zone0");
    rec.log.clear();
    scene.Find("Zone0")->transform().SetPosition({0, 0.6f, 10});
    Step();
    EXPECT_EQ(rec.Joined(), "stay:Block0 exit:Zone0");
}

INSTANTIATE_TEST_SUITE_P(Joins, BatchJoinTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
