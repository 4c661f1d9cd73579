#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace physics_test {

using namespace platform;

/// Logs every contact its object receives as "kind:other" (other = "null" when destroyed),
/// and lets a test react to contacts.
class Recorder : public Component {
public:
    std::vector<std::string> log;
    std::vector<Contact> contacts;
    std::function<void(const std::string& kind, const Contact&)> react;

    void OnTriggerEnter(const Contact& c) override { Add("enter", c); }
    void OnTriggerStay(const Contact& c) override { Add("stay", c); }
    void OnTriggerExit(const Contact& c) override { Add("exit", c); }
    void OnCollisionEnter(const Contact& c) override { Add("hit", c); }

    /// The log as one string, entries separated by spaces.
    std::string Joined() const {
        std::string out;
        for (const auto& e : log) out += (out.empty() ? "" : " ") + e;
        return out;
    }

private:
    void Add(const std::string& kind, const Contact& c) {
        log.push_back(kind + ":" + (c.otherObject ? c.otherObject->name() : "null"));
        contacts.push_back(c);
        if (react) react(kind, c);
    }
};

/// Moves its object along world z at a fixed speed every frame, as projectiles do.
class Mover : public Component {
public:
    float speed = 0.0f;
    void OnUpdate() override {
        transform().Translate(glm::vec3(0, 0, speed * engine().time().deltaTime()), Space::World);
    }
};

/// An engine with a physics world and helpers to lay out colliders.
class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld& world = engine.GetOrAddSystem<PhysicsWorld>();

    /// An object with a box collider of `size` at `pos`.
    SceneObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1),
                     bool trigger = false, Transform* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return o;
    }
    /// Adds a recorder to an object.
    Recorder& Rec(SceneObject& o) { return o.AddComponent<Recorder>(); }
    /// Adds a kinematic rigid body to an object.
    Rigidbody& Kinematic(SceneObject& o) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        return rb;
    }
    /// Runs frames of one physics step each.
    void Step(int frames = 1) { engine.RunFrames(frames, 0.02f); }
};

}  // namespace physics_test
