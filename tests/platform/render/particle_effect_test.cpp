/*
 * Covers the playback state of particle effects: when they start, stop, clear and run out. An
 * effect is already playing when the helper returns it, because play on awake is the default, so
 * tests that need a known start stop it first. Time moves only through the engine's frames and is
 * scaled by its time scale.
 */
#include "platform/render/particle_effect.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {
namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    ParticleEffect& MakeEffect(const char* name, Transform* parent = nullptr) {
        ParticleEffect& e =
            engine.scene().CreateObject(name, parent).AddComponent<ParticleEffect>();
        return e;
    }
    Engine engine;
};

TEST_F(ParticleEffectTest, PlayOnAwakeAndSwitchingOffStopsAndClears) {
    ParticleEffect& e = MakeEffect("Confetti");
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.playCount(), 1);
    engine.RunFrames(5, 0.1f);
    EXPECT_GT(e.particleCount(), 0);

    e.Object().SetActive(false);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.particleCount(), 0);
    e.Play();  // not on an inactive object
    EXPECT_FALSE(e.isPlaying());
    e.Object().SetActive(true);
    EXPECT_TRUE(e.isPlaying());
    // Activation started it this second time; the Play refused while inactive was not counted.
    EXPECT_EQ(e.playCount(), 2);
}

TEST_F(ParticleEffectTest, PlayStopAndClearReachChildEffectsUnlessAskedNot) {
    ParticleEffect& parent = MakeEffect("Heal");
    // The holder has no effect of its own, so calls on the parent must search deeper than its
    // direct children.
    SceneObject& holder = engine.scene().CreateObject("Holder", &parent.transform());
    ParticleEffect& child = MakeEffect("Sparks", &holder.transform());
    for (ParticleEffect* e : {&parent, &child}) {
        e->SetPlayOnAwake(false);
        // Both began playing when they were created, and switching play on awake off does not undo
        // that.
        e->Stop();
    }

    parent.Play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    parent.Play();
    EXPECT_TRUE(child.isPlaying());

    // Playing again while playing does not restart.
    const int plays = child.playCount();
    engine.RunFrames(2, 0.1f);
    parent.Play();
    // Two frames of 0.1 s; a restart would have put the time back to 0.
    EXPECT_NEAR(child.time(), 0.2f, 1e-5f);
    EXPECT_EQ(child.playCount(), plays);

    parent.Clear();
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_TRUE(child.isPlaying());
    parent.Stop();
    EXPECT_FALSE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
}

TEST_F(ParticleEffectTest, StartColourIsKeptPerEffect) {
    ParticleEffect& a = MakeEffect("A");
    ParticleEffect& b = MakeEffect("B");
    a.SetStartColor({0, 1, 0, 1});
    EXPECT_EQ(a.startColor(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(b.startColor(), glm::vec4(1));
}

TEST_F(ParticleEffectTest, NonLoopingEffectStopsAfterItsDurationInGameTime) {
    ParticleEffect& e = MakeEffect("Burst");
    e.Stop();
    e.SetLoop(false);
    e.SetDuration(1.0f);
    e.SetEmissionRate(10);
    e.SetStartLifetime(0.5f);
    e.Play();

    engine.time().SetTimeScale(0.5f);
    engine.RunFrames(19, 0.1f);  // 0.95 s of game time
    EXPECT_TRUE(e.isPlaying());
    // Two more half-speed frames bring game time to 1.05 s, just past the duration.
    engine.RunFrames(2, 0.1f);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.emittedCount(), 10);  // the part of the frame past the end emits nothing
    EXPECT_TRUE(e.IsAlive());
    // Twelve more frames add 0.6 s of game time, longer than the 0.5 s any remaining particle can
    // live.
    engine.RunFrames(12, 0.1f);
    EXPECT_FALSE(e.IsAlive());

    // A looping effect plays on past its duration.
    ParticleEffect& loop = MakeEffect("Loop");
    loop.SetDuration(0.3f);
    engine.RunFrames(10, 0.1f);
    EXPECT_TRUE(loop.isPlaying());
    // The time scale is still 0.5, so 0.5 s have passed and the time has wrapped to about 0.2.
    EXPECT_LT(loop.time(), 0.3f);
}

}  // namespace
}  // namespace platform
