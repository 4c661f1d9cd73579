// The short moves of the track pieces, followed frame by frame against their curves: a wrong
// target, duration or easing shows up as a different path, not only as a different end point.
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "content/templates/shooting_templates.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/obstacle_controller.h"
#include "shooting/wall_obstacle.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

float Linear(float x) {
    return x;
}
float OutSine(float x) {
    return std::sin(x * glm::half_pi<float>());
}
// The usual overshoot of 1.70158: the piece first lifts a little, then drops.
float InBack(float x) {
    constexpr float c1 = 1.70158f;
    return (c1 + 1.0f) * x * x * x - c1 * x * x;
}
// There in `duration`, and back in as long again.
float PingPong(float t, float duration, float (*ease)(float)) {
    return t <= duration ? ease(t / duration) : ease(std::max(0.0f, 2.0f - t / duration));
}

class TrackPieceMotionTest : public ShootingTest {
protected:
    platform::SceneObject& Place(const platform::TemplateRef& tmpl) {
        auto& object =
            scene().Instantiate(*tmpl, glm::vec3(0.0f, 0.0f, 50.0f), glm::quat(1, 0, 0, 0));
        Frames(1);
        return object;
    }
};

TEST_F(TrackPieceMotionTest, MovesFollowTheirTargetDurationAndEasing) {
    struct Case {
        const char* name;
        // Starts the move; returns the value to follow.
        std::function<std::function<float()>()> start;
        float from, to, duration;
        float (*ease)(float);
        bool pingPong;
    };
    using DoorType = DoorType1Controller::DoorType;
    using Gun = DoorType2Controller::DoorGunType;
    const Case cases[] = {
        {"upgrade door sinks",
         [this] {
             auto& door = Place(content::UpgradeDoorTemplate(DoorType::FireRate, 5.0f));
             door.GetComponent<DoorType1Controller>()->CloseTheDoor();
             return std::function<float()>([&door] { return door.transform().position().y; });
         },
         0.0f, -1.0f, 0.4f, InBack, false},
        {"upgrade door pulses",
         [this] {
             auto& door = Place(content::UpgradeDoorTemplate(DoorType::Damage, 5.0f));
             door.GetComponent<DoorType1Controller>()->Damage(1.0f);
             return std::function<float()>([&door] { return door.transform().localScale().y; });
         },
         1.0f, 1.15f, 0.1f, Linear, true},
        {"weapon door pulses",
         [this] {
             auto& door = Place(content::WeaponDoorTemplate(Gun::Star, 10.0f));
             door.GetComponent<DoorType2Controller>()->Damage(1.0f);
             return std::function<float()>([&door] { return door.transform().localScale().x; });
         },
         1.0f, 1.15f, 0.1f, Linear, true},
        {"spinning obstacle sinks",
         [this] {
             auto& obstacle = Place(content::SpinningObstacleTemplate());
             obstacle.GetComponent<ObstacleController>()->CloseObstacle();
             return std::function<float()>(
                 [&obstacle] { return obstacle.transform().position().y; });
         },
         0.0f, -5.0f, 0.25f, InBack, false},
        {"wall throws the crowd back",
         [this] {
             forward->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 4.0f));
             auto& wall = Place(content::WallTemplate(3));
             wall.GetComponent<Obstacles::WallObstacle>()->OnTriggerEnter(
                 ContactWith(crowd->Object(), crowdBody));
             return std::function<float()>(
                 [this] { return forward->transform().localPosition().z; });
         },
         4.0f, 1.0f, 0.25f, OutSine, false},
    };
    constexpr float kStep = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<float()> value = c.start();
        const float length = c.pingPong ? 2.0f * c.duration : c.duration;
        // Up to the end of the move: the sunk obstacle is gone the frame after.
        for (int frame = 1; frame * kStep <= length + 1e-4f; ++frame) {
            Frames(1, kStep);
            const float t = std::min(frame * kStep, length);
            const float x = c.pingPong ? PingPong(t, c.duration, c.ease) : c.ease(t / c.duration);
            EXPECT_NEAR(value(), c.from + (c.to - c.from) * x, 1e-4f) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace shooting_testing
