// Content files as an attacker or a broken tool would leave them: each gives a located error and
// no crash, hang or giant allocation, for the loader (and so for --validate and play alike).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "content/content_loader.h"
#include "content/json_reader.h"

namespace {

namespace fs = std::filesystem;

// The shipped content copied to a fresh folder, with level_03 replaced by whatever a case makes.
class HostileCopy {
public:
    // Slashes in the parameterised test name become underscores, so "IsALocatedError/Empty" gives
    // the one folder "hostile-IsALocatedError_Empty". A leftover folder is removed first, since
    // the copy throws on files that exist.
    HostileCopy() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("hostile-") + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root_ = fs::temp_directory_path() / name;
        fs::remove_all(root_);
        fs::copy(content::DefaultContentFolder(), root_, fs::copy_options::recursive);
    }
    ~HostileCopy() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path Level() const { return root_ / "levels/level_03.json"; }
    void WriteLevel(const std::string& text) const {
        // Removing the old file first makes the stream create a new one. Binary mode writes the
        // bytes as given, which the cases with exact columns or invalid bytes count on.
        fs::remove(Level());
        std::ofstream(Level(), std::ios::binary) << text;
    }
    // Loads the copy, which has to fail, and returns the joined errors for the case to search.
    std::string Errors() const {
        content::ContentErrors errors;
        const auto loaded = content::LoadContent(root_.string(), errors);
        EXPECT_FALSE(loaded.has_value());
        return errors.Joined();
    }

private:
    fs::path root_;
};

// A shipped-like level around one object text.
std::string LevelWith(const std::string& objects, const std::string& track = "\"length\": 60") {
    return "{\"name\": \"x\", \"track\": {" + track + "}, \"objects\": [" + objects +
           ", {\"template\": \"runout\", \"position\": [0, 0, 60], \"roadCount\": 5, "
           "\"healthStep\": 2}]}";
}

// Joins copies with commas for use inside a JSON list: a count of 3 gives "x, x, x". The first
// copy is added before the loop, so a count of 0 still gives one.
std::string Repeat(const std::string& item, int count) {
    std::string out = item;
    for (int i = 1; i < count; ++i) out += ", " + item;
    return out;
}

struct HostileCase {
    const char* name;
    std::function<void(const HostileCopy&)> make;
    const char* expected;
};

class HostileContent : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileContent, IsALocatedError) {
    HostileCopy copy;
    GetParam().make(copy);
    const std::string errors = copy.Errors();
    EXPECT_NE(errors.find(GetParam().expected), std::string::npos) << errors;
}

const std::string kWall = R"({"template": "wall", "position": [0, 0, 20], "health": 3})";

// Columns count from 1: in NotUtf8 the opening quote of the value is at 10 and the byte 0xff at
// 11. The numbers 1e309 and -1e400 are well-formed JSON but exceed a double, whose limit is near
// 1.8e308, so their messages are expected without a position. NaN and Infinity are not JSON at all
// and do get one.
const HostileCase kHostile[] = {
    {"Empty", [](const HostileCopy& c) { c.WriteLevel(""); },
     "levels/level_03.json: 1:1: malformed JSON"},
    {"NotUtf8", [](const HostileCopy& c) { c.WriteLevel("{\"name\": \"\xff\xfe\"}"); },
     "levels/level_03.json: 1:11: malformed JSON"},
    {"NumberPastDouble",
     [](const HostileCopy& c) { c.WriteLevel(LevelWith(kWall, "\"length\": 1e309")); },
     "levels/level_03.json: malformed JSON"},
    {"UnknownFieldPastDouble", [](const HostileCopy& c) { c.WriteLevel("{\"whatever\": -1e400}"); },
     "levels/level_03.json: malformed JSON"},
    {"NanLiteral", [](const HostileCopy& c) { c.WriteLevel(LevelWith(kWall, "\"length\": NaN")); },
     "levels/level_03.json: 1:"},
    {"InfinityLiteral",
     [](const HostileCopy& c) { c.WriteLevel(LevelWith(kWall, "\"length\": Infinity")); },
     "levels/level_03.json: 1:"},
    {"PositionInfiniteAsAFloat",
     [](const HostileCopy& c) {
         // 1e300 fits a double but would become infinite as a float, so the range has to be
         // checked before the value is narrowed.
         c.WriteLevel(LevelWith(R"({"template": "wall", "position": [0, 0, 1e300], "health": 3})"));
     },
     "levels/level_03.json: /objects/0/position: value 1e+300 is outside"},
    {"ObjectBesideTheTrack",
     [](const HostileCopy& c) {
         c.WriteLevel(LevelWith(R"({"template": "wall", "position": [40, 0, 20], "health": 3})"));
     },
     "levels/level_03.json: /objects/0/position: outside the track"},
    {"RunoutWithoutRoads",
     [](const HostileCopy& c) {
         // Written out in full because LevelWith adds a valid runout of its own. The wall comes
         // first, so the runout is /objects/1.
         c.WriteLevel("{\"name\": \"x\", \"track\": {\"length\": 60}, \"objects\": [" + kWall +
                      ", {\"template\": \"runout\", \"position\": [0, 0, 60], \"roadCount\": 0, "
                      "\"healthStep\": 2}]}");
     },
     "/objects/1/roadCount: value 0 is outside [1, 200]"},
    {"NegativeCount",
     [](const HostileCopy& c) {
         c.WriteLevel(LevelWith(R"({"template": "wall", "position": [0, 0, 20], "health": -4})"));
     },
     "/objects/0/health: value -4 is outside"},
    {"HugeUnsignedCount",
     [](const HostileCopy& c) {
         // The largest unsigned 64-bit number. Converted to a signed one it would turn into -1;
         // the expected message shows it is still seen as about 1.84467e+19.
         c.WriteLevel(LevelWith(
             R"({"template": "wall", "position": [0, 0, 20], "health": 18446744073709551615})"));
     },
     "/objects/0/health: value 1.84467e+19 is outside"},
    {"HundredThousandWalls",
     [](const HostileCopy& c) { c.WriteLevel(LevelWith(Repeat(kWall, 100000))); },
     "levels/level_03.json: /objects: more than 500 items"},
    {"LongString",
     [](const HostileCopy& c) {
         c.WriteLevel("{\"name\": \"" + std::string(5000, 'a') + "\", \"track\": {}}");
     },
     "levels/level_03.json: /name: longer than 256 characters"},
    {"DeepNesting",
     [](const HostileCopy& c) {
         // The 65th bracket is the first one past the limit of 64, and it stands at column 65.
         // Reading has to stop there and not follow the other 99935 levels down.
         c.WriteLevel(std::string(100000, '[') + std::string(100000, ']'));
     },
     "levels/level_03.json: 1:65: malformed JSON: nested deeper than 64 levels"},
    {"WrongTypesEverywhere",
     [](const HostileCopy& c) {
         // Several fields are wrong, but the case looks only for the message about the name.
         c.WriteLevel(R"({"name": 3, "track": [], "objects": {}, "scenery": "none"})");
     },
     "levels/level_03.json: /name: expected a string"},
    {"Folder",
     [](const HostileCopy& c) {
         fs::remove(c.Level());
         fs::create_directory(c.Level());
     },
     "levels/level_03.json: cannot read file"},
    {"Fifo",
     [](const HostileCopy& c) {
         fs::remove(c.Level());
         // Opening a pipe for reading blocks until something writes to it, so a loader that opened
         // it plainly would hang. A failed assertion here leaves only this lambda; the test body
         // goes on.
         ASSERT_EQ(::mkfifo(c.Level().c_str(), 0600), 0);
     },
     "is not a regular file"},
    {"LinkToADevice",
     [](const HostileCopy& c) {
         fs::remove(c.Level());
         // The device yields zeros without end, so reading to the end of the file would not
         // finish. The link has to be judged by what it points to.
         fs::create_symlink("/dev/zero", c.Level());
     },
     "is not a regular file"},
    {"SymlinkLoop",
     [](const HostileCopy& c) {
         fs::remove(c.Level());
         // The link points to itself, so resolving it fails and there is no file type to look at.
         fs::create_symlink(c.Level(), c.Level());
     },
     "levels/level_03.json: cannot read file"},
    {"TooBig",
     [](const HostileCopy& c) {
         c.WriteLevel("");
         // Growing an empty file to one byte over the limit tests the exact boundary without
         // building that much text in memory.
         fs::resize_file(c.Level(), content::kMaxContentFileBytes + 1);
     },
     "is larger than"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileContent, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
