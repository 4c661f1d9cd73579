// Component lookups by type id: exact types, base classes, interfaces beside Component, and the
// cached answers staying right for every pair of concrete and asked type.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace platform::testing {
namespace {

// A small family like the renderers: a base, two subclasses, one of them subclassed again.
class Shape : public Component {};
class Box : public Shape {};
class Ball : public Shape {};
class BigBall : public Ball {};
class Loose : public Component {};
// An interface a component carries beside Component.
struct Hittable {
    virtual ~Hittable() = default;
    virtual int Hit() = 0;
};
class Target : public Component, public Hittable {
public:
    int Hit() override { return 7; }
};

class LookupTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene() { return engine.scene(); }
};

// Asking in different orders fills the cache in different orders; every answer must hold.
TEST_F(LookupTest, EveryAskedTypeFindsExactlyItsKindOnEveryObject) {
    SceneObject& a = scene().CreateObject("a");
    Loose& looseA = a.AddComponent<Loose>();
    Box& box = a.AddComponent<Box>();
    BigBall& big = a.AddComponent<BigBall>();
    SceneObject& b = scene().CreateObject("b");
    Ball& ball = b.AddComponent<Ball>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.GetComponent<Shape>(), &box);
        EXPECT_EQ(a.GetComponent<Ball>(), &big);
        EXPECT_EQ(a.GetComponent<BigBall>(), &big);
        EXPECT_EQ(a.GetComponent<Loose>(), &looseA);
        EXPECT_EQ(a.GetComponent<Target>(), nullptr);
        EXPECT_EQ(b.GetComponent<BigBall>(), nullptr);
        EXPECT_EQ(b.GetComponent<Box>(), nullptr);
        EXPECT_EQ(b.GetComponent<Shape>(), &ball);
        EXPECT_EQ(b.GetComponent<Component>(), &ball);
        EXPECT_EQ(ComponentCast<Ball>(big), &big);
        EXPECT_EQ(ComponentCast<Box>(big), nullptr);
    }
    std::vector<Shape*> shapes;
    a.GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&box, &big}));
    EXPECT_EQ(scene().FindObjectsOfType<Ball>(), (std::vector<Ball*>{&big, &ball}));
    EXPECT_EQ(scene().FindObjectOfType<Shape>(), &box);
}

TEST_F(LookupTest, AnInterfaceBesideComponentIsFoundAtItsOwnAddress) {
    SceneObject& o = scene().CreateObject("o");
    o.AddComponent<Box>();
    Target& target = o.AddComponent<Target>();
    Hittable* hit = o.GetComponent<Hittable>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, static_cast<Hittable*>(&target));
    EXPECT_EQ(hit->Hit(), 7);
}

TEST_F(LookupTest, HierarchyLookupsSkipDestroyedAndInactiveAsDocumented) {
    SceneObject& root = scene().CreateObject("root");
    SceneObject& mid = scene().CreateObject("mid", &root.transform());
    SceneObject& leaf = scene().CreateObject("leaf", &mid.transform());
    Ball& rootBall = root.AddComponent<Ball>();
    Box& doomed = mid.AddComponent<Box>();
    BigBall& leafBall = leaf.AddComponent<BigBall>();
    scene().Destroy(doomed);
    EXPECT_EQ(leaf.GetComponentInParent<Shape>(), &leafBall);
    EXPECT_EQ(mid.GetComponentInParent<Shape>(), &rootBall);  // the box is going
    EXPECT_EQ(mid.GetComponentInChildren<Shape>(), &leafBall);
    leaf.SetActive(false);
    EXPECT_EQ(mid.GetComponentInChildren<Shape>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Shape>(true), &leafBall);
    EXPECT_EQ(root.GetComponentsInChildren<Ball>(true), (std::vector<Ball*>{&rootBall, &leafBall}));
    EXPECT_EQ(scene().FindObjectsOfType<Shape>(), (std::vector<Shape*>{&rootBall}));
}

// Types past the room the cache starts with: indices stay dense and stable, and a row handed
// out earlier is still the row of its type after many more rows were made.
template <int N>
struct AskedType {};

template <std::size_t... N>
std::vector<ComponentTypes::Row*> AskAll(ComponentTypes& types, std::index_sequence<N...>) {
    return {&types.RowOf<AskedType<static_cast<int>(N)>>()...};
}

TEST(ComponentTypesTest, PastTheStartingRoomIndicesStayDenseAndRowsKeepTheirAddress) {
    ComponentTypes types;
    static std::array<char, 700> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(types.IndexOf(&ids[i]), i);
    for (std::size_t i = 0; i < ids.size(); i += 97) EXPECT_EQ(types.IndexOf(&ids[i]), i);

    ComponentTypes::Row& first = types.RowOf<AskedType<0>>();
    first.answers.assign(3, 1);
    const std::vector<ComponentTypes::Row*> rows = AskAll(types, std::make_index_sequence<300>());
    EXPECT_EQ(rows.front(), &first);
    EXPECT_EQ(first.answers.size(), 3u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NE(rows[i], rows[i - 1]);
        EXPECT_TRUE(rows[i]->answers.empty());
    }
    EXPECT_EQ(AskAll(types, std::make_index_sequence<300>()), rows);
}

}  // namespace
}  // namespace platform::testing
