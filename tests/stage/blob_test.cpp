/*
 * Checks a blob that gives up its pieces as it takes damage, the flight of those pieces into a
 * collect tube, the region their landing points come from, and a blob look that reacts to the
 * crowd's distance. The blob tests link two areas, put a blob under the first, run a few frames so
 * that pieces and tube totals are set up, and only then deal damage. Damage arrives by a direct
 * Touch, a projectile contact or a developer key, and the effect is read from the blob's counters
 * and the tube's lbs. The region tests need no stage and use a spawner alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/templates/shooting_templates.h"
#include "content/templates/stage_templates.h"
#include "platform/core/input.h"
#include "platform/pool/object_pool.h"
#include "platform/render/sine_deformer.h"
#include "run/run_fixture.h"
#include "shooting/projectile_controller.h"
#include "stage/blob_big_controller.h"
#include "stage/blob_open_controller.h"
#include "stage/blob_piece_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/spawn_manager.h"

namespace {

// A target area feeding a pouring area whose collect tube stands 30 ahead of the blob.
class BlobTest : public run_testing::RunTest {
protected:
    BlobTest() {
        area1 = &scene().Instantiate(*content::TargetAreaTemplate());
        area2 = &scene().Instantiate(*content::PouringAreaTemplate(), glm::vec3(0, 0, 30));
        content::LinkStage(*area1, *area2);
        tube = area2->GetComponentInChildren<CollectTubeController>();
    }
    // Every call adds another blob under area1, and all of them register with the same tube. Run
    // some frames before using the result, as the tests do, because its pieces and the tube's
    // total are read only after that.
    BlobBigController& Blob(float maxHealth, int listPieces) {
        platform::SceneObject& object =
            scene().Instantiate(*content::BlobTemplate(maxHealth, listPieces), &area1->transform());
        return *object.GetComponent<BlobBigController>();
    }
    // Dereferences every entry of the list, so call it only before pieces are released: the entry
    // of a piece that has reached the tube is empty.
    static int ShownPieces(const BlobBigController& blob) {
        int shown = 0;
        for (const auto& p : blob.blobs) shown += p->Object().activeInHierarchy() ? 1 : 0;
        return shown;
    }

    platform::SceneObject* area1 = nullptr;
    platform::SceneObject* area2 = nullptr;
    CollectTubeController* tube = nullptr;
};

// 10 lbs with a list of 6 leaves a difference of 4, which template copies make up. The first 4
// damage uses those copies, the next 6 uses the list, and the last 5 meets a closed blob and
// releases nothing.
TEST_F(BlobTest, TemplatePiecesFirstThenTheListNeverMoreThanHeld) {
    BlobBigController& blob = Blob(10.0f, 6);
    RunFor(0.08f);
    EXPECT_EQ(blob.blobDiffrent, 4);
    EXPECT_FLOAT_EQ(tube->allLbs, 10.0f);
    blob.Touch(4.0f);
    EXPECT_EQ(blob.spawnBlobCount, 4);
    EXPECT_EQ(blob.blobCounter, 0);  // the four were template copies
    blob.Touch(6.0f);
    EXPECT_EQ(blob.spawnBlobCount, 10);
    EXPECT_EQ(blob.blobCounter, 6);
    EXPECT_FALSE(blob.isOpen);
    blob.Touch(5.0f);
    EXPECT_EQ(blob.spawnBlobCount, 10);

    RunFor(3.5f);  // every piece arrives, adds 1 lb and is gone
    EXPECT_FLOAT_EQ(tube->currentLbs(), 10.0f);
    for (const auto& piece : blob.blobs) EXPECT_FALSE(piece);
    EXPECT_TRUE(scene().FindObjectsOfType<BlobPieceController>().empty());
}

// Landing point, a wait, the hop to the lane x = -3.5, the slide at 20 units per second to
// 2 short of the tube, and the jump into its liquid.
TEST_F(BlobTest, PieceFliesByTheLaneIntoTheTube) {
    // With 1 lb and a list of one there is no template copy, so the touch must release blobs[0],
    // the piece followed here.
    BlobBigController& blob = Blob(1.0f, 1);
    RunFor(0.08f);
    BlobPieceController* piece = blob.blobs[0].Get();
    blob.Touch(1.0f);
    EXPECT_EQ(piece->transform().parent(), nullptr);
    const glm::vec3 tubePos = tube->transform().position();
    RunFor(0.46f);  // landed, waiting
    const glm::vec3 landed = piece->transform().position();
    EXPECT_TRUE(blob.Object().GetComponent<SpawnManager>()->InRegion(landed));
    RunFor(0.56f);  // on the lane, sliding
    EXPECT_NEAR(piece->transform().position().x, -3.5f, 1e-4f);
    // The slide's length depends on where the piece landed, so its time is worked out from the
    // measured point. With the tube at z = 30 and a landing at z = 5 it would be (30 - 2 - 5) / 20
    // = 1.15 s.
    const float slide = (tubePos.z - 2.0f - landed.z) / 20.0f;
    RunFor(slide - 0.02f);
    EXPECT_NEAR(piece->transform().position().z, tubePos.z - 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(tube->currentLbs(), 0.0f);
    RunFor(0.7f);
    EXPECT_FLOAT_EQ(tube->currentLbs(), 1.0f);
    // The raw pointer is not used after the jump, since the piece is gone by then; the list's
    // handle shows that by turning false.
    EXPECT_FALSE(blob.blobs[0]);
}

TEST_F(BlobTest, WholeUnitsOfDamageReleasePieces) {
    struct Case {
        float maxHealth;
        int list;
        std::vector<float> hits;
        std::vector<int> released;  // pieces out after each hit
        bool openAtEnd;
    };
    // The expected counts are the summed damage rounded up, capped at the whole lbs held. Sums of
    // 2.5, 2.9 and 3.1 give 3, 3 and 4. A blob of 7.5 holds 7 pieces, so sums of 7.4 and 7.5 both
    // stay at 7, and it closes only once the full 7.5 is dealt.
    const Case cases[] = {
        {10.0f, 6, {3, 3, 3, 3}, {3, 6, 9, 10}, false},
        {10.0f, 6, {2.5f, 0.4f, 0.2f}, {3, 3, 4}, true},
        {7.5f, 7, {1, 1, 1, 1, 1, 1, 1, 0.4f, 0.1f}, {1, 2, 3, 4, 5, 6, 7, 7, 7}, false},
        {5.0f, 7, {10}, {5}, false},  // a list longer than the lbs held: the extra stay
    };
    // Blobs of earlier cases stay in the scene and share the tube, so only the blob's own counters
    // are compared.
    for (const Case& c : cases) {
        BlobBigController& blob = Blob(c.maxHealth, c.list);
        RunFor(0.08f);
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            blob.Touch(c.hits[i]);
            EXPECT_EQ(blob.spawnBlobCount, c.released[i]) << c.maxHealth << " hit " << i;
        }
        EXPECT_EQ(blob.isOpen, c.openAtEnd) << c.maxHealth;
    }
}

// A blob of 7.5 shows 7 pieces but registers the full 7.5. The one of 3 shows 3 of its list of 5,
// and the tube expects 7.5 + 3 = 10.5.
TEST_F(BlobTest, FractionalBlobShowsItsListAndRegistersWhatItHolds) {
    BlobBigController& blob = Blob(7.5f, 7);
    BlobBigController& small = Blob(3.0f, 5);
    RunFor(0.08f);
    EXPECT_EQ(ShownPieces(blob), 7);
    EXPECT_EQ(ShownPieces(small), 3);
    EXPECT_FLOAT_EQ(tube->allLbs, 10.5f);
    EXPECT_EQ(blob.blobDiffrent, 0);
}

TEST_F(BlobTest, ProjectileHitsWithItsPowerAndGoesBackToThePool) {
    config->cfg.StickmenData[2].Power = 3.0f;
    BlobBigController& blob = Blob(10.0f, 6);
    RunFor(0.08f);
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    // Returns whether the projectile is still out after the contact, so false means the blob took
    // it. The handler is called directly, with no physics step.
    auto Throw = [&] {
        platform::SceneObject& shot =
            pool.Spawn(content::ProjectileTemplate(content::StickmanKind::Axe), glm::vec3(0));
        shot.GetComponent<ProjectileController>()->SetProjectileType(2);
        platform::Contact contact;
        contact.otherObject = &shot;
        blob.OnTriggerEnter(contact);
        return pool.IsSpawned(shot);
    };
    // Power 3 against 10 lbs: three hits make 9, and the fourth closes the blob with the count
    // held at 10.
    for (int hit = 0; hit < 4; ++hit) EXPECT_FALSE(Throw()) << hit;
    EXPECT_EQ(blob.spawnBlobCount, 10);
    EXPECT_TRUE(Throw());  // closed: the projectile flies through
}

TEST_F(BlobTest, KeyMHitsOnlyAnOpenBlobInDeveloperMode) {
    BlobBigController& blob = Blob(2.0f, 2);
    RunFor(0.08f);
    // The frame after the release lets the key read as up, so each call is a separate press.
    auto Press = [&] {
        engine.input().FeedKey(platform::Key::M, true);
        Frames(1);
        engine.input().FeedKey(platform::Key::M, false);
        Frames(1);
    };
    Press();
    EXPECT_EQ(blob.spawnBlobCount, 0);  // inert outside developer mode
    engine.SetDeveloperMode(true);
    Press();
    Press();
    EXPECT_FALSE(blob.isOpen);
    Press();
    // The third press changes nothing. On a closed blob currentHealth equals the maximum, so it
    // must not be read as the health left.
    EXPECT_FLOAT_EQ(blob.currentHealth, 2.0f);
}

class SpawnManagerTest : public run_testing::RunTest {
protected:
    SpawnManager& Spawner(float inner, float outer, float minX, float maxX) {
        return run_testing::Make<SpawnManager>(scene(), "Spawner", [&](SpawnManager& s) {
            s.transform().SetPosition({1, 0, 5});
            s.radius_inner = inner;
            s.radius_outer = outer;
            s.min_x = minX;
            s.max_x = maxX;
        });
    }
};

TEST_F(SpawnManagerTest, EveryPointLiesInTheHalfRingAndTheLimits) {
    SpawnManager& spawner = Spawner(1.0f, 3.0f, 0.0f, 3.0f);
    for (int i = 0; i < 500; ++i) {
        const glm::vec3 p = spawner.GenerateSpawnPoint();
        ASSERT_TRUE(spawner.InRegion(p)) << p.x << "," << p.z;
        ASSERT_FLOAT_EQ(p.y, 1.25f);
    }
    // The fallback for a region without points logs a warning, so an empty log shows that no draw
    // needed it.
    EXPECT_TRUE(engine.log().Warnings().empty());
}

TEST_F(SpawnManagerTest, ARegionWithoutPointsEndsWithOneWarning) {
    const struct {
        float inner, outer, minX, maxX;
    } cases[] = {{4, 2, -5, 5}, {1, 2, 10, 12}, {1, 2, 3, -3}};
    // The regions are empty for different reasons: an inner radius above the outer, x limits
    // beyond the ring's reach, and a minimum x above the maximum.
    for (const auto& c : cases) {
        engine.log().Clear();
        SpawnManager& spawner = Spawner(c.inner, c.outer, c.minX, c.maxX);
        const glm::vec3 first = spawner.GenerateSpawnPoint();
        const glm::vec3 second = spawner.GenerateSpawnPoint();
        // Two calls but one warning: a spawner reports its empty region once, then keeps returning
        // the same finite point, not behind its centre at z = 5.
        EXPECT_EQ(engine.log().Warnings().size(), 1u) << c.inner << " " << c.minX;
        EXPECT_EQ(first, second);
        EXPECT_GE(first.z, 5.0f);
        EXPECT_TRUE(std::isfinite(first.x) && std::isfinite(first.z));
        EXPECT_FLOAT_EQ(first.y, 1.25f);
    }
}

TEST_F(SpawnManagerTest, GuidesShowBothRingsAroundTheCentre) {
    SpawnManager& spawner = Spawner(1.0f, 3.0f, 0.0f, 3.0f);
    std::vector<GizmoSphere> guides;
    spawner.DrawGizmos(guides);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0].center, glm::vec3(1, 0, 5));
    EXPECT_FLOAT_EQ(guides[0].radius, 3.0f);
    EXPECT_EQ(guides[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(guides[1].center, glm::vec3(1, 0, 5));
    EXPECT_FLOAT_EQ(guides[1].radius, 1.0f);
    EXPECT_EQ(guides[1].color, glm::vec4(1, 0, 0, 1));
}

TEST_F(SpawnManagerTest, BlobWobblesWhenTheCrowdComesNearAndHidesWhenItArrives) {
    MakeRig();
    auto& look = run_testing::Make<BlobOpenController>(scene(), "Look", [](BlobOpenController& o) {
        o.Object().AddComponent<platform::SineDeformer>();
        o.transform().SetPosition({0, 0, 20});
        o.openDistance = 10.0f;
        o.closeDistance = 2.0f;
    });
    Frames(1);
    auto* deformer = look.Object().GetComponent<platform::SineDeformer>();
    EXPECT_FALSE(deformer->enabled());
    movement->transform().SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_FALSE(deformer->enabled());  // exactly 10 ahead: not yet
    // The look stands at z = 20, so 9.5 remain, under the open distance of 10.
    movement->transform().SetPosition({0, 0, 10.5f});
    Frames(1);
    EXPECT_TRUE(deformer->enabled());
    EXPECT_TRUE(look.Object().activeSelf());
    // 1.5 remain, under the close distance of 2, so the whole object is switched off.
    movement->transform().SetPosition({0, 0, 18.5f});
    Frames(1);
    EXPECT_FALSE(look.Object().activeSelf());
}

}  // namespace
