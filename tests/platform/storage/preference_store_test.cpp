/*
 * Checks PreferenceStore both as a plain in-memory table and as an SQLite file. The file tests
 * share one fixture: a store is opened on a fixed path, changed and saved, then another store is
 * opened on the same path to see what reached the disk, since the first could answer from memory.
 * Two stores open at once stand in for two running games. The last part damages the bytes of a
 * saved file between two opens and expects the file to be set aside, one warning, and a working
 * empty store.
 */
#include "platform/storage/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "platform/util/random.h"
#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, so a missing file fails the comparison instead of throwing.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so a store opened
    // next sees all the bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The order of the fields matters: path_ is built from dir_, so dir_ has to be declared first.
// Every open in a test reports to the same log_, so messages add up until a test clears them.
class PreferenceStoreFile : public testing::Test {
protected:
    PreferenceStore Reopen() { return PreferenceStore::Open(path_, log_); }

    TempDir dir_;
    std::filesystem::path path_ = dir_ / "prefs.db";
    Log log_;
};

TEST(PreferenceStore, ReadsGiveTheStoredTypeOrTheDefault) {
    PreferenceStore store;
    store.SetInt("coins", 120);
    store.SetFloat("volume", 0.75f);
    store.SetString("name", "Runner");

    EXPECT_EQ(store.GetInt("coins", -1), 120);
    EXPECT_EQ(store.GetFloat("volume", -1.0f), 0.75f);
    EXPECT_EQ(store.GetString("name", "none"), "Runner");

    // A read of the wrong type converts nothing: coins holds the int 120, yet GetFloat gives the
    // default -1 and not 120.
    EXPECT_EQ(store.GetFloat("coins", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("coins", "none"), "none");
    EXPECT_EQ(store.GetInt("volume", -1), -1);
    EXPECT_EQ(store.GetString("volume", "none"), "none");
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetFloat("name", -1.0f), -1.0f);

    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST(PreferenceStore, SettingAnotherTypeReplacesTheValue) {
    PreferenceStore store;
    store.SetInt("level", 3);
    // Both types share one set of keys, so the string takes the place of the int. GetInt then
    // gives its default and does not parse the text.
    store.SetString("level", "3");
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_EQ(store.GetString("level"), "3");
}

TEST(PreferenceStore, HasAndDelete) {
    PreferenceStore store;
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    // An empty string is a stored value. Only HasKey can tell it from a missing key, because
    // GetString gives an empty string for both.
    store.SetString("c", "");
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_FALSE(store.HasKey("d"));

    store.DeleteKey("a");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST(PreferenceStore, InMemoryStoreSavesWithoutAFile) {
    PreferenceStore store;
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.Path().empty());
}

TEST_F(PreferenceStoreFile, EveryValueSurvivesSaveAndReopen) {
    // This key would end the statement early if it were pasted into SQL text, so it only survives
    // when keys are passed as data.
    const std::string awkwardKey = "'); DROP TABLE prefs; --";
    // The length is given because a string built from the bare literal would stop at the zero byte
    // and hold just one character.
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store = Reopen();
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        // The smallest positive float and one third are compared exactly after the reopen, so any
        // rounding on the way to disk and back shows.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("third", 1.0f / 3.0f);
        store.SetString(awkwardKey, "Ünïcødé ✓");
        store.SetString(withNul, withNul);
        store.SetString("", "empty key");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store = Reopen();
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store.GetString(awkwardKey), "Ünïcødé ✓");
    EXPECT_EQ(store.GetString(withNul), withNul);
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_TRUE(log_.Messages().empty());
}

TEST_F(PreferenceStoreFile, DiskHoldsExactlyTheLastSavedTable) {
    {
        PreferenceStore store = Reopen();
        store.SetInt("kept", 1);
        store.SetInt("deleted", 2);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("deleted");
        store.SetInt("kept", 10);
        ASSERT_TRUE(store.Save());
        // The block ends without another Save, so this key must be lost: destroying a store does
        // not write its pending changes.
        store.SetInt("unsaved", 3);
    }
    PreferenceStore store = Reopen();
    EXPECT_EQ(store.GetInt("kept"), 10);
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_FALSE(store.HasKey("unsaved"));
}

// Writes raw rows behind the store's back, as a hand edit or another version of the game would.
void InsertRaw(const std::filesystem::path& path, const std::string& values) {
    // The prefs table must exist already, so a store has to be saved at this path before this is
    // called.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES " + values;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(PreferenceStoreFile, UnreadableRowsAreDroppedOneByOneAndTheRestIsKept) {
    {
        PreferenceStore store = Reopen();
        store.SetInt("CURRENT_LEVEL", 7);
        store.SetFloat("money", 120.5f);
        ASSERT_TRUE(store.Save());
    }
    // Each row fails in its own way: an unknown kind, text in an int row, a number above the int
    // maximum of 2147483647, a NULL, a literal that SQLite reads as infinity, and 1e300, which is
    // a finite double but far beyond the float maximum of about 3.4e38.
    InsertRaw(path_,
              "('future', 9, 1), ('typo', 0, 'seven'), ('big', 0, 99999999999), "
              "('nan', 1, NULL), ('inf', 1, 1e999), ('huge', 1, 1e300)");
    PreferenceStore store = Reopen();
    EXPECT_EQ(store.GetInt("CURRENT_LEVEL"), 7);
    EXPECT_EQ(store.GetFloat("money"), 120.5f);
    for (const char* key : {"future", "typo", "big", "nan", "inf", "huge"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(log_.ContainsWarning(std::string("'") + key + "'")) << key;
    }
    // Bad rows alone do not count as a damaged file, so nothing is set aside.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.db.corrupt-1"));
}

TEST_F(PreferenceStoreFile, ASaveWritesOnlyWhatChangedSoTwoGamesDoNotEraseEachOther) {
    PreferenceStore first = Reopen();
    // Both stores are opened before either saves, so this one never learns of CURRENT_LEVEL. If
    // its save rewrote the whole table from memory, that key would vanish.
    PreferenceStore second = Reopen();
    first.SetInt("CURRENT_LEVEL", 4);
    ASSERT_TRUE(first.Save());
    second.SetFloat("money", 50.0f);
    ASSERT_TRUE(second.Save());
    second.DeleteKey("money");
    ASSERT_TRUE(second.Save());

    PreferenceStore reopened = Reopen();
    EXPECT_EQ(reopened.GetInt("CURRENT_LEVEL"), 4) << "the other game's save wiped this key";
    EXPECT_FALSE(reopened.HasKey("money"));

    // A reset and a new key go into one save: the old rows must go, and the key set after the
    // reset must stay.
    reopened.DeleteAll();
    reopened.SetInt("fresh", 1);
    ASSERT_TRUE(reopened.Save());
    PreferenceStore afterReset = Reopen();
    EXPECT_FALSE(afterReset.HasKey("CURRENT_LEVEL"));
    EXPECT_EQ(afterReset.GetInt("fresh"), 1);
}

// Money is set again every time it changes: a key set after a save is written by the next
// one, a key deleted and set again is kept, and what was only read is never written back.
TEST_F(PreferenceStoreFile, KeysSetAgainAfterASaveAreWrittenAndKeysOnlyReadAreNot) {
    {
        PreferenceStore store = Reopen();
        store.SetInt("CURRENT_LEVEL", 2);
        store.SetFloat("money", 1.0f);
        store.SetString("name", "a");
        ASSERT_TRUE(store.Save());
    }
    // Both stores load CURRENT_LEVEL as 2. After the other one saves 9, this one still holds the
    // old 2, and writing it back would undo the other's progress.
    PreferenceStore game = Reopen();
    PreferenceStore other = Reopen();
    other.SetInt("CURRENT_LEVEL", 9);
    ASSERT_TRUE(other.Save());

    game.SetFloat("money", 2.0f);
    ASSERT_TRUE(game.Save());
    game.SetFloat("money", 3.0f);
    // Three changes hit one key between two saves, and only the last may count: neither the longer
    // text nor the deletion may reach the file as the result.
    game.SetString("name", "a much longer name than the first one");
    game.DeleteKey("name");
    game.SetString("name", "b");
    ASSERT_TRUE(game.Save());
    // With nothing changed since the last save, a further save still succeeds and leaves the rows
    // as they are.
    ASSERT_TRUE(game.Save());

    PreferenceStore reopened = Reopen();
    EXPECT_EQ(reopened.GetFloat("money"), 3.0f);
    EXPECT_EQ(reopened.GetString("name"), "b");
    EXPECT_EQ(reopened.GetInt("CURRENT_LEVEL"), 9) << "a key this game only read was written";
}

TEST_F(PreferenceStoreFile, UnavailableFileIsLeftAloneAndTheGameRunsInMemory) {
    // A folder where the file should be: SQLite cannot open it, but nothing about it is damaged.
    std::filesystem::create_directory(path_);
    PreferenceStore store = Reopen();
    store.SetInt("coins", 4);

    EXPECT_EQ(store.GetInt("coins"), 4);
    EXPECT_FALSE(store.IsPersistent());
    // A default-constructed store returns true here, but this one was asked to use a file and
    // could not, so it must report that nothing was saved.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log_.Warnings().empty());
    EXPECT_EQ(log_.Messages().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.db.corrupt-1"));
}

// Puts a big-endian 32-bit number into the SQLite header at `offset`.
std::string PatchHeader(std::string bytes, std::size_t offset, std::uint32_t value) {
    // The highest byte goes first: 0x12345678 is written as 12, 34, 56, 78 with shifts of 24, 16,
    // 8 and 0. The string must hold at least offset + 4 bytes. It is taken by value, so the
    // caller's copy stays intact.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

std::string RandomBytes(std::size_t count) {
    // The seed is fixed so that a failing damage case can be repeated with the same bytes.
    Random random(17);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random.Range(0, 256));
    return bytes;
}

struct DamageCase {
    std::string name;
    std::function<std::string(const std::string& good)> damage;
};

class PreferenceStoreDamage : public PreferenceStoreFile,
                              public testing::WithParamInterface<DamageCase> {
protected:
    // A store spread over several pages, so damage can hit the middle of it.
    void WriteGoodStore() {
        PreferenceStore store = Reopen();
        for (int i = 0; i < 400; ++i) store.SetString("skin." + std::to_string(i), "unlocked");
        ASSERT_TRUE(store.Save());
    }
};

// The log also covers the first open inside WriteGoodStore, so exactly one message proves both
// that the good file opened silently and that the damaged one was reported once. The file set
// aside must match the damaged bytes exactly, so that nothing in it is lost to a later rescue.
TEST_P(PreferenceStoreDamage, IsSetAsideReportedOnceAndReplacedByAnEmptyStore) {
    WriteGoodStore();
    const std::string damaged = GetParam().damage(ReadBytes(path_));
    WriteBytes(path_, damaged);

    PreferenceStore store = Reopen();
    EXPECT_FALSE(store.HasKey("skin.0"));
    EXPECT_FALSE(store.HasKey("skin.399"));
    ASSERT_EQ(log_.Messages().size(), 1u);
    EXPECT_EQ(log_.Warnings().size(), 1u);
    EXPECT_TRUE(log_.ContainsWarning("prefs.db.corrupt-1"));
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt-1"), damaged);

    // The replacement is a working store.
    store.SetInt("coins", 7);
    ASSERT_TRUE(store.Save());
    // The warning about the damage is dropped first, so the check below sees only what opening the
    // replacement reports.
    log_.Clear();
    EXPECT_EQ(Reopen().GetInt("coins"), 7);
    EXPECT_TRUE(log_.Messages().empty());
}

// Each function gets the good file's bytes and returns the whole new content. ScribbledPage keeps
// bytes 0 to 4095, replaces 4096 to 8191 and keeps the rest, so the good store must be at least
// 8192 bytes long or substr throws. The two header patches leave every row intact: a file can be
// set aside for what its header says alone.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamage,
    testing::Values(
        DamageCase{"RandomBytes", [](const std::string&) { return RandomBytes(5000); }},
        DamageCase{"TextFile", [](const std::string&) { return std::string("coins=5\n"); }},
        DamageCase{"TruncatedMidway",
                   [](const std::string& good) { return good.substr(0, good.size() / 2 + 100); }},
        DamageCase{"ScribbledPage",
                   [](const std::string& good) {
                       // Page 2 is the table's root: the whole table hangs off it.
                       return good.substr(0, 4096) + RandomBytes(4096) + good.substr(8192);
                   }},
        DamageCase{"ForeignApplication",
                   [](const std::string& good) { return PatchHeader(good, 68, 0x12345678); }},
        DamageCase{"NewerSchema",
                   [](const std::string& good) { return PatchHeader(good, 60, 2); }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(PreferenceStoreFile, EachDamagedFileIsKeptUnderItsOwnName) {
    WriteBytes(path_, "first");
    Reopen().Save();
    // This replaces whatever now stands at the path. The name ending in 1 is taken by then, so the
    // second file must get 2 and not overwrite the first.
    WriteBytes(path_, "second");
    Reopen();

    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt-2"), "second");
    EXPECT_EQ(log_.Warnings().size(), 2u);
}

}  // namespace
}  // namespace platform
