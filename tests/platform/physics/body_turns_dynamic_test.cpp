// A collider that stood on its own under a kinematic body (so the world holds its own object)
// and is then resized while its body turns dynamic must not leave that object pointing at the
// replaced shape: the next steps would read freed memory.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {

TEST(PhysicsBodies, ResizedColliderOfABodyTurningDynamicSteps) {
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::SceneObject& piece = scene.CreateObject("Piece");
    auto& body = piece.AddComponent<platform::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& box = piece.AddComponent<platform::BoxCollider>();
    box.SetSize(glm::vec3(0.5f));
    platform::SceneObject& other = scene.CreateObject("Floor");
    other.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(10.0f, 0.1f, 10.0f));
    engine.RunFrames(5, 0.02f);
    for (int round = 0; round < 3; ++round) {
        piece.transform().SetLocalScale(glm::vec3(0.5f + 0.2f * static_cast<float>(round)));
        body.SetIsKinematic(round % 2 == 1);
        engine.RunFrames(5, 0.02f);
    }
    body.AddForce(glm::vec3(0.0f, -1.0f, 0.0f));
    engine.RunFrames(20, 0.02f);
    EXPECT_TRUE(std::isfinite(piece.transform().position().y));
}

}  // namespace
