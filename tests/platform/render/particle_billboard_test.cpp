/*
 * Plays particle effects for a fixed number of frames and examines the billboards they hand to a
 * draw list. The fixture builds the same short burst each time, and a test changes one or two
 * settings before playing it. Since rate, speed, lifetime and frame length are all fixed, age and
 * distance can be predicted, and the checks bound positions, fading and size without naming exact
 * directions.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/particle_effect.h"

namespace platform {
namespace {

class ParticleBillboardTest : public ::testing::Test {
protected:
    // Emitting 60 a second for 0.3 s makes about 18 particles. Each lives 0.5 s, so none dies
    // before emission ends.
    ParticleEffect& Burst(const glm::vec3& at) {
        SceneObject& object = engine.scene().CreateObject("Sparks");
        object.transform().SetPosition(at);
        auto& e = object.AddComponent<ParticleEffect>();
        e.SetPlayOnAwake(false);
        e.SetLoop(false);
        e.SetDuration(0.3f);
        e.SetStartLifetime(0.5f);
        e.SetEmissionRate(60.0f);
        e.SetStartSpeed(4.0f);
        e.SetStartColor({1.0f, 0.8f, 0.2f, 1.0f});
        return e;
    }
    // Collects into a new list, so the result holds one collection and nothing from an earlier
    // call.
    static DrawList Draw(const ParticleEffect& e) {
        DrawList list;
        e.CollectBillboards(list);
        return list;
    }
    Engine engine;
};

TEST_F(ParticleBillboardTest, ABurstSpraysOutInEveryDirectionAndFadesAway) {
    const glm::vec3 at(3.0f, 1.0f, 10.0f);
    ParticleEffect& e = Burst(at);
    EXPECT_TRUE(Draw(e).billboards.empty());  // nothing before it plays
    e.Play();
    engine.RunFrames(15, 0.02f);
    const DrawList list = Draw(e);
    ASSERT_EQ(static_cast<int>(list.billboards.size()), e.particleCount());
    glm::vec3 mean(0.0f);
    int left = 0, up = 0;
    for (const BillboardItem& b : list.billboards) {
        mean += b.position - at;
        // Each comparison adds 0 or 1. With about 18 particles the limits below ask for roughly 4
        // to 14 on the left.
        left += b.position.x < at.x;
        up += b.position.y > at.y;
        // Fifteen frames of 0.02 s are 0.3 s, so at speed 4 the oldest particle is at most 1.2
        // away; 0.01 is slack.
        EXPECT_LT(glm::length(b.position - at), 4.0f * 0.3f + 0.01f);
        EXPECT_GT(b.color.a, 0.0f);
        EXPECT_LE(b.color.a, 1.0f);
    }
    const float n = static_cast<float>(list.billboards.size());
    // Spread all round: no side gets (nearly) all of them, and they balance out.
    EXPECT_GT(left, n * 0.2f);
    EXPECT_LT(left, n * 0.8f);
    EXPECT_GT(up, n * 0.2f);
    EXPECT_LT(glm::length(mean / n), 0.35f);

    // Once every particle has outlived its life, none is left to draw.
    engine.RunFrames(40, 0.02f);
    // By now 1.1 s have passed, while a particle born at the very end of emission is gone by 0.8
    // s.
    EXPECT_TRUE(Draw(e).billboards.empty());
}

TEST_F(ParticleBillboardTest, OlderParticlesAreFurtherOutAndFainter) {
    ParticleEffect& e = Burst(glm::vec3(0.0f));
    e.SetSpreadAngle(0.0f);  // straight up, so distance tells the age
    e.Play();
    engine.RunFrames(10, 0.02f);
    const DrawList list = Draw(e);
    ASSERT_GE(list.billboards.size(), 4u);
    // Billboards come in order of emission, and after 0.2 s none has died, so the front one is the
    // first emitted.
    const BillboardItem& oldest = list.billboards.front();
    const BillboardItem& newest = list.billboards.back();
    EXPECT_GT(oldest.position.y, newest.position.y);
    EXPECT_NEAR(oldest.position.x, 0.0f, 1e-4f);
    EXPECT_LT(oldest.color.a, newest.color.a);
    EXPECT_LT(oldest.size, newest.size);
}

TEST_F(ParticleBillboardTest, SameStateDrawsTheSameParticlesAndGravityPullsThemDown) {
    ParticleEffect& a = Burst(glm::vec3(0.0f));
    ParticleEffect& b = Burst(glm::vec3(0.0f));
    b.SetGravity(2.0f);
    a.Play();
    b.Play();
    engine.RunFrames(12, 0.02f);
    const DrawList first = Draw(a), again = Draw(a), pulled = Draw(b);
    ASSERT_EQ(first.billboards.size(), again.billboards.size());
    ASSERT_EQ(first.billboards.size(), pulled.billboards.size());
    for (std::size_t i = 0; i < first.billboards.size(); ++i) {
        EXPECT_EQ(first.billboards[i].position, again.billboards[i].position);
        // Comparing by index relies on particle i leaving in the same direction in both effects.
        // Equal heights are allowed because a particle just emitted has hardly fallen.
        EXPECT_LE(pulled.billboards[i].position.y, first.billboards[i].position.y);
    }
}

TEST_F(ParticleBillboardTest, AConeFollowsTheEffectsTurnAndClearRemovesTheDrawnParticles) {
    ParticleEffect& e = Burst(glm::vec3(0.0f));
    e.SetLoop(true);
    e.SetDirection({0.0f, 1.0f, 0.0f});
    e.SetSpreadAngle(10.0f);
    // A half turn about x sends +y to -y, and the 10 degree cone is narrow enough that no particle
    // strays above the origin.
    e.transform().SetEulerAngles({180.0f, 0.0f, 0.0f});  // upside down: pours downwards
    e.Play();
    engine.RunFrames(20, 0.02f);
    const DrawList list = Draw(e);
    ASSERT_FALSE(list.billboards.empty());
    for (const BillboardItem& b : list.billboards) EXPECT_LT(b.position.y, 0.0f);
    e.Clear();
    EXPECT_TRUE(Draw(e).billboards.empty());
}

TEST_F(ParticleBillboardTest, ConfettiGetsColoursOfItsOwn) {
    ParticleEffect& e = Burst(glm::vec3(0.0f));
    e.SetColorVariation(1.0f);
    e.Play();
    engine.RunFrames(10, 0.02f);
    const DrawList list = Draw(e);
    ASSERT_GE(list.billboards.size(), 5u);
    int differ = 0;
    for (const BillboardItem& b : list.billboards) {
        // Alpha is left out because fading alone would make particles of different ages differ.
        differ += glm::length(glm::vec3(b.color) - glm::vec3(list.billboards[0].color)) > 0.2f;
    }
    EXPECT_GT(differ, 2);
}

}  // namespace
}  // namespace platform
