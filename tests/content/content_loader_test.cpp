// The content loader on the shipped files and on broken copies of them: every error class
// names the file and the field's path (or line and column) in its message.
#include "content/content_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the shipped content in a fresh temp folder, to break one file at a time.
class ContentCopy {
public:
    // The folder is named after the running test, so tests do not share one. Parameterised names
    // carry slashes, which would make nested folders: suite "Content/BrokenContent" with test
    // "NamesFileAndField/WrongType" becomes the single folder
    // "content-Content_BrokenContent-NamesFileAndField_WrongType".
    ContentCopy() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("content-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = fs::temp_directory_path() / name;
        // An interrupted run can leave its folder behind. It goes first because the copy has no
        // overwrite option and would throw on files already there.
        fs::remove_all(path_);
        fs::copy(content::DefaultContentFolder(), path_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        // The overload with an error code reports a failed clean-up through that code instead of
        // throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string folder() const { return path_.string(); }
    json Read(const std::string& file) const {
        std::ifstream in(path_ / file);
        return json::parse(in);
    }
    void Write(const std::string& file, const std::string& text) const {
        // The stream is a temporary: it truncates the old file and closes at the end of this
        // statement, so the text is on disk before a later load reads it.
        std::ofstream(path_ / file) << text;
    }
    // Parses the file, lets `change` alter the document in place and writes it back, so the result
    // is valid JSON again. Text that must not parse goes through Write instead.
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json doc = Read(file);
        change(doc);
        Write(file, doc.dump(2));
    }

private:
    fs::path path_;
};

// Loads a folder and returns its joined errors. On the way it checks the loader's contract for
// each caller: content comes back exactly when the error list is empty, so neither a silent
// failure nor content with errors passes.
std::string LoadErrors(const std::string& folder) {
    content::ContentErrors errors;
    const auto loaded = content::LoadContent(folder, errors);
    EXPECT_EQ(loaded.has_value(), errors.empty());
    return errors.Joined();
}

TEST(ContentLoader, ShippedContentLoadsWithEveryMechanic) {
    content::ContentErrors errors;
    const auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    ASSERT_TRUE(loaded) << errors.Joined();
    EXPECT_GE(loaded->layouts.size(), 16u);
    EXPECT_EQ(loaded->tuning.game.StickmenData.size(), 5u);
    // The sets and flags gather which variants occur anywhere in the shipped levels. They are
    // checked after the loop because no single level has to use them all.
    std::set<std::string> templates;
    std::set<int> doorTypes, gunTypes, gateTypes, tubes;
    bool negativeDoor = false, patrol = false, blob = false, jelly = false, money = false,
         star = false, fluid = false, rows = false, region = false, scroll = false;
    std::set<std::size_t> tubeCounts;
    std::set<std::vector<float>> looks;
    int canFail = 0;
    for (const auto& layout : loaded->layouts) {
        // Each level has a sky and a track colour of its own.
        EXPECT_TRUE(layout.hasSky) << layout.file;
        // Six floats form one key: the track's colour and the top of the sky. Two levels may share
        // one of the two colours, but if all six numbers match, the set ends up smaller than the
        // number of layouts and the test fails. The horizon is not part of the key.
        looks.insert({layout.trackColor.r, layout.trackColor.g, layout.trackColor.b,
                      layout.skyTop.r, layout.skyTop.g, layout.skyTop.b});
        canFail += layout.canFail ? 1 : 0;
        for (const auto& s : layout.scenery) scroll = scroll || s.scroll != 0.0f;
        for (const auto& o : layout.objects) {
            templates.insert(o.templateName);
            patrol = patrol || o.placement.patrolSpeed > 0.0f;
            // The data is a variant and get_if gives null for the kinds it does not hold, so at
            // most one branch runs for an object. Kinds without a branch count only through their
            // template name.
            if (auto* d = std::get_if<content::UpgradeDoorData>(&o.data)) {
                doorTypes.insert(d->doorType);
                negativeDoor = negativeDoor || d->mainValue < 0.0f;
            } else if (auto* w = std::get_if<content::WeaponDoorData>(&o.data)) {
                gunTypes.insert(w->doorType);
            } else if (auto* g = std::get_if<content::GateData>(&o.data)) {
                gateTypes.insert(g->gateType);
            } else if (auto* c = std::get_if<content::CollectablesData>(&o.data)) {
                (c->money ? money : star) = true;
                // A series count of 1 is a single row, so a level needs 2 or more to count as
                // using rows.
                rows = rows || c->seriesCount > 1;
            } else if (auto* s = std::get_if<content::StageData>(&o.data)) {
                tubes.insert(s->tubes.begin(), s->tubes.end());
                tubeCounts.insert(s->tubes.size());
                fluid = fluid || s->fluid;
                for (const auto& t : s->targets) {
                    (t.blob ? blob : jelly) = true;
                    // A region counts as set by a file when its outer radius differs from that of
                    // a default-constructed region. A file that changes only the other bounds is
                    // not noticed here.
                    region =
                        region || t.spawn.radiusOuter != content::SpawnRegionData{}.radiusOuter;
                }
            } else if (auto* r = std::get_if<content::RunoutData>(&o.data)) {
                // Tighter than the loader, which accepts 1 to 200 roads: a runout of 19 roads
                // loads, yet fails here as shipped content.
                EXPECT_GE(r->roadCount, 20) << layout.file;
                EXPECT_LE(r->roadCount, 30) << layout.file;
            }
        }
    }
    // These counts are exact, so a ninth template or a fourth door type used in a shipped level
    // fails the test until the number is raised with it.
    EXPECT_EQ(templates.size(), 8u);
    EXPECT_EQ(doorTypes.size(), 3u);
    EXPECT_EQ(gunTypes.size(), 4u);
    EXPECT_EQ(gateTypes.size(), 2u);
    EXPECT_EQ(tubes.size(), 5u);
    EXPECT_TRUE(negativeDoor && patrol && blob && jelly && money && star);
    EXPECT_TRUE(fluid && rows && region && scroll);
    EXPECT_GE(tubeCounts.size(), 3u);
    EXPECT_EQ(looks.size(), loaded->layouts.size());
    EXPECT_GE(canFail, 3);
}

// One broken file per case, and the text its message must contain.
struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    const char* expected;
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, NamesFileAndField) {
    const BrokenCase& c = GetParam();
    ContentCopy copy;
    copy.Edit(c.file, c.change);
    // A substring search, so an expected text may leave out the file name or stop early, as "value
    // 0 is outside" does before the range. The second load, for the failure text, runs only when
    // the check fails.
    EXPECT_NE(LoadErrors(copy.folder()).find(c.expected), std::string::npos)
        << LoadErrors(copy.folder());
}

// Paths count from zero: /objects/4/mainValue is the fifth object. The edits rely on the object
// order of the shipped levels; level_02, for example, needs a stage with two targets at index 6.
// Reordering a level can therefore break a case here. An index past the end does not throw, since
// the JSON array grows with nulls, so such a case shows up as a different message.
const BrokenCase kBroken[] = {
    {"WrongType", "levels/level_03.json", [](json& d) { d["objects"][4]["mainValue"] = "ten"; },
     "levels/level_03.json: /objects/4/mainValue: expected a number"},
    {"UnknownTemplate", "levels/level_02.json",
     [](json& d) { d["objects"][1]["template"] = "trampoline"; },
     "levels/level_02.json: /objects/1/template: unknown template \"trampoline\""},
    {"MissingField", "tuning.json", [](json& d) { d["GameConfig"].erase("projectileSpeed"); },
     "tuning.json: /GameConfig/projectileSpeed: missing required field"},
    {"UnknownField", "levels/level_01.json", [](json& d) { d["objects"][0]["colour"] = "red"; },
     "levels/level_01.json: /objects/0/colour: unknown field"},
    {"BlobWithoutLbs", "levels/level_02.json",
     [](json& d) { d["objects"][6]["targets"][0]["lbs"] = 0; },
     "levels/level_02.json: /objects/6/targets/0/lbs: value 0 is outside"},
    {"EmptySpawnRegion", "levels/level_02.json",
     [](json& d) {
         // An inner radius of 2 outside an outer radius of 1 leaves no distance that fits both,
         // however wide the x range is.
         d["objects"][6]["targets"][1]["spawn"] =
             json{{"radiusOuter", 1.0}, {"radiusInner", 2.0}, {"minX", -2.0}, {"maxX", 2.0}};
     },
     "levels/level_02.json: /objects/6/targets/1/spawn: the spawn region allows no landing point"},
    {"SpawnRegionBesideTrack", "levels/level_02.json",
     [](json& d) {
         // The radii are in order this time, 1 inside 2, so the x range of 6 to 8 is what has to
         // empty the region.
         d["objects"][6]["targets"][0]["spawn"] =
             json{{"radiusOuter", 2.0}, {"radiusInner", 1.0}, {"minX", 6.0}, {"maxX", 8.0}};
     },
     "/objects/6/targets/0/spawn: the spawn region allows no landing point"},
    {"NegativeRoadCount", "levels/level_04.json",
     [](json& d) { d["objects"].back()["roadCount"] = -1; },
     "/roadCount: value -1 is outside [1, 200]"},
    {"LevelIndexOutsideLayouts", "tuning.json",
     [](json& d) { d["LevelManager"]["allLevels"][2]["levelIndex"] = 99; },
     "tuning.json: /LevelManager/allLevels/2/levelIndex: level index 99 is outside the 16 layouts"},
    {"EmptyLevelList", "tuning.json",
     [](json& d) { d["LevelManager"]["repeatLevels"] = json::array(); },
     "tuning.json: /LevelManager/repeatLevels: the list is empty"},
    {"MissingRunout", "levels/level_05.json",
     [](json& d) { d["objects"].erase(d["objects"].size() - 1); },
     "levels/level_05.json: /objects: expected exactly one runout"},
    {"BadEnumName", "levels/level_06.json", [](json& d) { d["objects"][1]["doorType"] = "Speed"; },
     "/objects/1/doorType: expected one of \"FireRate\", \"FireRange\", \"Damage\""},
    {"CanFailNotATruthValue", "levels/level_01.json", [](json& d) { d["canFail"] = "yes"; },
     "levels/level_01.json: /canFail: expected true or false"},
    {"RepeatScalingOutOfRange", "tuning.json", [](json& d) { d["RepeatScaling"]["maxCycle"] = 0; },
     "tuning.json: /RepeatScaling/maxCycle: value 0 is outside [1, 1000]"},
    {"MissingLayoutFile", "tuning.json", [](json& d) { d["levels"][7] = "levels/nowhere.json"; },
     "levels/nowhere.json: cannot read file"},
};

// The case name becomes the last part of the test name and, through ContentCopy, of the temp
// folder. It has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Content, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentLoader, MalformedJsonGivesLineAndColumn) {
    ContentCopy copy;
    copy.Write("levels/level_03.json",
               "{\n  \"name\": \"x\",\n  \"track\": {\"length\": 40,,}\n}\n");
    EXPECT_NE(LoadErrors(copy.folder()).find("levels/level_03.json: 3:26: malformed JSON"),
              std::string::npos)
        << LoadErrors(copy.folder());
}

// Three files are broken at once, two levels and the tuning. All three messages appear only if the
// loader carries on after the first bad file.
TEST(ContentLoader, ListsEveryErrorOfEveryFile) {
    ContentCopy copy;
    copy.Edit("levels/level_01.json", [](json& d) { d["objects"][0]["mainValue"] = true; });
    copy.Edit("levels/level_07.json", [](json& d) { d["track"]["length"] = -5; });
    // Index 4 is the last of the five records, so four remain.
    copy.Edit("tuning.json", [](json& d) { d["GameConfig"]["StickmenData"].erase(4); });
    const std::string errors = LoadErrors(copy.folder());
    EXPECT_NE(errors.find("levels/level_01.json: /objects/0/mainValue"), std::string::npos);
    EXPECT_NE(errors.find("levels/level_07.json: /track/length"), std::string::npos);
    EXPECT_NE(errors.find("tuning.json: /GameConfig/StickmenData: expected 5 records"),
              std::string::npos);
}

}  // namespace
