// The drawables beyond plain meshes as the GPU draws them: stick figures in every pose with
// their shadows, a burst of particles, a half-filled tube and each weapon's projectile. Every
// picture is saved under $RUNNER_TEST_BIN_DIR/artifacts for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "content/templates/shooting_templates.h"
#include "content/templates/stage_templates.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/animator.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/render/stick_figure.h"
#include "platform/ui/canvas.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/gate.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage/fire_head_controller.h"
#include "support/artifacts.h"
#include "support/gl_scene_fixture.h"

namespace platform::gl {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const glm::vec4 kFigureBlue(0.3f, 0.8f, 1.0f, 1.0f);
const glm::vec4 kGround(0.75f, 0.78f, 0.82f, 1.0f);

int Brightness(glm::u8vec4 c) {
    return c.r + c.g + c.b;
}

// The figures' cyan under any light: far more green and blue than red, and darker than the
// light sky near the horizon.
bool IsFigure(glm::u8vec4 c) {
    return c.r < 120 && c.g > c.r + 60 && c.b > c.r + 60 && c.b < 235;
}

using testsupport::LookRotation;

class GlDrawablesTest : public testsupport::GlSceneFixture {
protected:
    GlDrawablesTest() : GlSceneFixture(kWidth, kHeight) {}

    Camera& LookFrom(const glm::vec3& position, const glm::vec3& at, float fov = 40.0f) {
        SceneObject& object = engine.scene().CreateObject("Camera");
        object.transform().SetPosition(position);
        object.transform().SetRotation(LookRotation(at - position));
        Camera& cam = object.AddComponent<Camera>();
        cam.SetFieldOfView(fov);
        cam.SetTargetTexture(target);
        camera = &cam;
        return cam;
    }

    MeshRenderer& MakeMesh(const char* name, const glm::vec3& at, MeshRef mesh,
                           const glm::vec4& color, const char* shader = "Lit") {
        SceneObject& object = engine.scene().CreateObject(name);
        object.transform().SetPosition(at);
        object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(Material::Create(name, color, shader));
        return renderer;
    }

    void Ground() { MakeMesh("Ground", {0, 0, 0}, Mesh::Plane({40.0f, 40.0f}), kGround); }

    // A stickman as the template lays it out: the figure on a body 0.6 above the root's feet,
    // the animator on a sibling, the shadow on the root. It faces +x, so the camera sees it
    // side on.
    Animator& MakeStickman(const glm::vec3& at, float yaw = 90.0f) {
        SceneObject& root = engine.scene().CreateObject("Stickman");
        root.transform().SetPosition(at);
        root.transform().SetEulerAngles({0.0f, yaw, 0.0f});
        root.AddComponent<BlobShadow>().SetRadius(0.32f);
        SceneObject& body = engine.scene().CreateObject("Body", &root.transform());
        body.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
        auto& figure = body.AddComponent<StickFigure>();
        figure.SetSharedMaterial(Material::Create("Stickman", kFigureBlue));
        figure.SetFootOffset({0.0f, -0.6f, 0.0f});
        auto& animator =
            engine.scene().CreateObject("Animated", &root.transform()).AddComponent<Animator>();
        animator.AddLoop("Attack", "Attack", 1.0f, "AttackSpeed");
        figure.animator = &animator;
        return animator;
    }

    glm::vec2 Screen(const glm::vec3& world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    glm::u8vec4 At(const PixelImage& image, const glm::vec3& world) const {
        const glm::vec2 p = Screen(world);
        return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Draws the camera's picture and saves it as artifacts/<name>.png.
    PixelImage Snapshot(const std::string& name) {
        camera->Render();
        return SaveTarget(name);
    }
};

// Left to right: idle, running, throwing (at the release), carrying, jumping, dancing, dead.
TEST_F(GlDrawablesTest, StickFiguresInEveryPoseWithTheirShadows) {
    Ground();
    LookFrom({0.0f, 1.3f, -9.5f}, {0.0f, 0.7f, 0.0f});
    const float xs[] = {4.5f, 3.0f, 1.5f, 0.0f, -1.5f, -3.0f, -4.5f};
    Animator* a[7];
    for (int i = 0; i < 7; ++i) a[i] = &MakeStickman({xs[i], 0.0f, 0.0f});
    a[1]->SetBool("Run", true);
    a[2]->SetBool("Attack", true);
    a[2]->SetFloat("AttackSpeed", 1.0f);
    a[3]->SetBool("Fire", true);
    a[4]->SetBool("Jump", true);
    a[5]->SetBool("Dance", true);
    a[6]->SetTrigger("Death");
    // 25 frames of 0.02 s bring the throw to its release; the runner jogs on the spot.
    Transform& runner = a[1]->transform().parent()->Object().transform();
    for (int f = 0; f < 25; ++f) {
        runner.Translate({0.0f, 0.0f, f % 2 == 0 ? 0.12f : -0.12f}, Space::World);
        engine.RunFrames(1, 0.02f);
    }
    const PixelImage image = Snapshot("drawables_poses");

    // Every standing figure shows its body at mid height; the dead one lies on the ground, its
    // head towards -x as it fell backwards.
    for (int i = 0; i < 6; ++i) {
        EXPECT_GT(CountAround(image, {xs[i], 0.75f, 0.0f}, 4, IsFigure), 3) << i;
    }
    EXPECT_EQ(CountAround(image, {xs[6], 1.0f, 0.0f}, 3, IsFigure), 0);
    EXPECT_GT(CountAround(image, {xs[6] - 0.6f, 0.12f, 0.0f}, 6, IsFigure), 3);
    // The carrier's hands and the thrower's hand are over the head; the idle one's are not.
    EXPECT_GT(CountAround(image, {xs[3], 1.32f, 0.0f}, 3, IsFigure), 2);
    EXPECT_EQ(CountAround(image, {xs[0], 1.4f, 0.0f}, 3, IsFigure), 0);
    // The shadow darkens the ground beside the feet, against bare ground as far away.
    const glm::u8vec4 bare = At(image, {3.75f, 0.0f, -0.25f});
    const glm::u8vec4 shaded = At(image, {xs[0], 0.0f, -0.25f});
    EXPECT_LT(Brightness(shaded), Brightness(bare) - 40);

    // As the player sees them: from behind and above, the follow camera's angle.
    camera->transform().SetPosition({0.0f, 6.0f, -6.5f});
    camera->transform().SetRotation(
        LookRotation(glm::vec3(0.0f, 0.6f, 0.0f) - glm::vec3(0.0f, 6.0f, -6.5f)));
    const PixelImage above = Snapshot("drawables_poses_from_above");
    for (int i = 0; i < 6; ++i) {
        EXPECT_GT(CountAround(above, {xs[i], 0.8f, 0.0f}, 6, IsFigure), 3) << i;
    }
}

TEST_F(GlDrawablesTest, BurstAndHalfFilledTube) {
    Ground();
    LookFrom({0.0f, 2.2f, -6.0f}, {0.0f, 1.0f, 0.0f});
    // A tube as the stage builds one: see-through glass, the liquid column inside it.
    SceneObject& tube = engine.scene().CreateObject("Tube");
    tube.transform().SetPosition({-1.2f, 0.0f, 0.0f});
    MeshRenderer& glass = MakeMesh("Glass", {-1.2f, 1.0f, 0.0f}, Mesh::Cylinder(0.5f, 2.0f),
                                   {0.8f, 0.92f, 1.0f, 0.25f}, "Transparent");
    glass.transform().SetParent(&tube.transform(), true);
    SceneObject& liquid = engine.scene().CreateObject("Liquid", &tube.transform());
    liquid.transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    auto& volume = liquid.AddComponent<LiquidVolume>();
    volume.SetRadius(0.44f);
    volume.SetHeight(1.8f);
    volume.SetColor({1.0f, 0.25f, 0.55f, 1.0f});
    volume.SetSecondColor({0.3f, 0.95f, 0.45f, 1.0f});
    volume.SetLevel(0.5f);

    SceneObject& sparks = engine.scene().CreateObject("Sparks");
    sparks.transform().SetPosition({1.3f, 1.2f, 0.0f});
    auto& burst = sparks.AddComponent<ParticleEffect>();
    burst.SetPlayOnAwake(false);
    burst.SetLoop(false);
    burst.SetDuration(0.3f);
    burst.SetStartLifetime(0.6f);
    burst.SetEmissionRate(120.0f);
    burst.SetStartSpeed(3.0f);
    burst.SetStartSize(0.14f);
    burst.SetGravity(0.5f);
    burst.SetStartColor({1.0f, 0.8f, 0.1f, 1.0f});
    burst.SetColorVariation(0.5f);
    burst.Play();
    engine.RunFrames(12, 0.02f);
    const PixelImage image = Snapshot("drawables_burst_and_tube");

    // Pink liquid low in the tube, no liquid high up; the thin green top at the level.
    const auto pink = [](glm::u8vec4 c) { return c.r > c.g + 80 && c.b > c.g; };
    EXPECT_GT(CountAround(image, {-1.2f, 0.4f, -0.5f}, 3, pink), 20);
    EXPECT_EQ(CountAround(image, {-1.2f, 1.5f, -0.5f}, 3, pink), 0);
    const auto green = [](glm::u8vec4 c) { return c.g > c.r + 60 && c.g > c.b + 30; };
    EXPECT_GT(CountAround(image, {-1.2f, 0.88f, -0.4f}, 6, green), 3);
    // Bright sparks all round the burst's centre, not just in one place.
    const auto spark = [](glm::u8vec4 c) { return c.r > 200 && c.b < 150; };
    int sides = 0;
    for (const glm::vec3 d : {glm::vec3(0.4f, 0, 0), glm::vec3(-0.4f, 0, 0), glm::vec3(0, 0.4f, 0),
                              glm::vec3(0, -0.4f, 0)}) {
        sides += CountAround(image, sparks.transform().position() + d, 14, spark) > 0;
    }
    EXPECT_GE(sides, 3);
}

TEST_F(GlDrawablesTest, EachWeaponsProjectile) {
    Ground();
    LookFrom({0.0f, 1.6f, -1.9f}, {0.0f, 0.6f, 0.0f}, 35.0f);
    const float xs[] = {0.8f, 0.4f, 0.0f, -0.4f, -0.8f};
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind) {
        SceneObject& p = engine.scene().Instantiate(
            *content::ProjectileTemplate(static_cast<content::StickmanKind>(kind)));
        p.transform().SetPosition({xs[kind], 0.6f, 0.0f});
        // Turned as it flies (the bullet lies along z), a little towards the camera.
        const glm::vec3 flight = kind == 3 ? glm::vec3(90.0f, 0.0f, 0.0f) : glm::vec3(0.0f);
        p.transform().SetEulerAngles(flight + glm::vec3(-25.0f, 0.0f, 0.0f));
    }
    const PixelImage image = Snapshot("drawables_projectiles");

    // Each projectile covers its spot with colour that is neither the ground nor the sky.
    const glm::u8vec4 ground = At(image, {0.0f, 0.0f, 0.6f});
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind) {
        const auto drawn = [ground](glm::u8vec4 c) {
            return std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b) >
                   90;
        };
        EXPECT_GT(CountAround(image, {xs[kind], 0.6f, 0.0f}, 10, drawn), 20) << kind;
    }
}

// Upgrade doors and gates, green for a gain and red for a loss, and a weapon door: each a
// see-through panel in a solid frame, so the track behind shows through tinted.
TEST_F(GlDrawablesTest, DoorsAndGatesAreSeeThroughPanelsInSolidFrames) {
    Ground();
    MakeMesh("Behind", {0.0f, 0.6f, 3.0f}, Mesh::Box({18.0f, 1.2f, 0.3f}), {0.1f, 0.1f, 0.1f, 1});
    struct Placed {
        platform::TemplateRef tmpl;
        float x;
    };
    using Door = DoorType1Controller::DoorType;
    const Placed placed[] = {
        {content::UpgradeDoorTemplate(Door::FireRate, 6.0f, 1.0f), 4.2f},
        {content::UpgradeDoorTemplate(Door::Damage, -4.0f, 1.0f), 1.5f},
        {content::GateTemplate(GateType::WealthShooterGate, GatePropertyType::FireRate, 3, 2),
         -1.3f},
        {content::GateTemplate(GateType::NonWealthShooterGate, GatePropertyType::FireRange, -2, 1),
         -4.2f},
        {content::WeaponDoorTemplate(DoorType2Controller::DoorGunType::Axe, 10.0f), 7.0f}};
    for (const Placed& p : placed) {
        SceneObject& door = engine.scene().Instantiate(*p.tmpl);
        door.transform().SetPosition({p.x, 0.0f, 0.0f});
        for (auto* canvas : door.GetComponentsInChildren<Canvas>(true))
            canvas->Object().SetActive(false);
    }
    engine.RunFrames(2, 0.02f);  // the doors paint themselves at their start
    LookFrom({0.0f, 3.0f, -12.0f}, {1.0f, 1.2f, 0.0f}, 50.0f);
    const PixelImage image = Snapshot("drawables_doors_and_gates");

    // Through each panel the dark box behind still shows, tinted by the panel's colour.
    const auto through = [&](float x) { return At(image, {x, 0.6f, 0.0f}); };
    const glm::u8vec4 green = through(4.2f), red = through(1.5f);
    const glm::u8vec4 gateGreen = through(-1.3f), gateRed = through(-4.2f);
    for (glm::u8vec4 c : {green, gateGreen}) EXPECT_GT(c.g, c.r + 30);
    for (glm::u8vec4 c : {red, gateRed}) EXPECT_GT(c.r, c.g + 30);
    for (glm::u8vec4 c : {green, red, gateGreen, gateRed, through(7.0f)}) {
        EXPECT_LT(Brightness(c), 520) << "the dark box behind shows through";
        EXPECT_GT(Brightness(c), 90) << "tinted, not bare";
    }
}

// The pouring area as the stage builds it: the collect tube, the fire head pouring its stream
// over the first creator tube, and the row of creator tubes filled to different levels.
TEST_F(GlDrawablesTest, FireHeadPoursAStreamIntoTheCreatorTubes) {
    Ground();
    SceneObject& area = engine.scene().Instantiate(*content::PouringAreaTemplate({}));
    auto tubes = area.GetComponentsInChildren<CreatorTubeController>(true);
    ASSERT_EQ(tubes.size(), 5u);
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        tubes[i]->tubeLiquid->SetLevel(0.2f + 0.17f * static_cast<float>(i));
    }
    auto* collect = area.GetComponentInChildren<CollectTubeController>(true);
    collect->cylinderLiquid->SetLevel(0.6f);
    FireHeadController* head = collect->FireHead.Get();
    ASSERT_NE(head, nullptr);
    // Labels are drawn by the UI; this picture is about the liquids.
    for (auto* canvas : area.GetComponentsInChildren<Canvas>(true))
        canvas->Object().SetActive(false);
    head->blobParticle->Play();
    engine.RunFrames(20, 0.02f);
    const glm::vec3 over = tubes[0]->transform().position() + glm::vec3(0.0f, 3.0f, 0.0f);
    head->transform().SetPosition(over);
    LookFrom(over + glm::vec3(2.5f, 1.5f, -6.5f), over + glm::vec3(1.5f, -2.0f, 0.0f), 50.0f);
    const PixelImage image = Snapshot("drawables_pouring");

    // Pink drops all along the way down from the nozzle to the tube's top.
    const auto pink = [](glm::u8vec4 c) { return c.r > c.g + 80 && c.b > c.g + 20; };
    for (float below : {0.6f, 1.0f}) {
        EXPECT_GT(CountAround(image, over - glm::vec3(0.0f, below, 0.0f), 6, pink), 2) << below;
    }
}

}  // namespace
}  // namespace platform::gl
