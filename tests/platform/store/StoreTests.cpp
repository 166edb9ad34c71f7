/*
 * Exercises the integer key-value store against real files in a temporary folder: what a commit
 * writes, what opening reads back, and what happens when the file, its backup, its lock or the
 * folder is unusable. Most tests first leave two commits on disk, so that the file and the backup
 * hold different values and a read shows which one it came from. They then damage, lock or replace
 * something, open a new store, and check its values, its log lines and the folder's contents. An
 * open store holds the folder's lock, so an earlier store has to be destroyed or cleared before
 * the next can write.
 */
#include "platform/store/Store.h"

#include "platform/base/Log.h"
#include "platform/base/Notices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using canopy::Store;

namespace {

// Reads in binary so that damaged bytes compare exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content. The folder must exist already, since a stream does not create one.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Files in dir whose name starts with prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    // rfind from position 0 can match only at the start of the name. So "store.json.damaged-" does
    // not also find "store.json.bak.damaged-". The order of the result is the file system's, and a
    // missing folder throws.
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) r.push_back(e.path());
    return r;
}

// A fresh folder per test, and every log line the test produced (kept off stderr: the failure
// paths log on purpose).
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a mutable string. Only root is
        // created: dir is left missing so that a first open has to make it.
        std::string tmpl = (fs::temp_directory_path() / "cd-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root / "data";
    }
    void TearDown() override {
        // Some tests leave files or folders without permissions, and a folder that cannot be
        // written cannot be emptied. So the owner's rights are put back before anything is
        // removed. Errors go to ec, so a failed cleanup of one entry does not throw.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             it != fs::recursive_directory_iterator(); ++it)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    fs::path file() const { return dir / "store.json"; }
    fs::path bak() const { return dir / "store.json.bak"; }
    // A leftover under this plain name is cleared by open. Names with a process id and a number
    // after it are used in the tests about locks and links.
    fs::path tmp() const { return dir / "store.json.tmp"; }

    size_t linesContaining(std::string_view what) const { return size_t(capture_.count(what)); }

    // A store on disk whose backup holds {"coins": 1} and whose file holds {"coins": 2}.
    void commitTwoGenerations() {
        // The store is local so that its lock is gone when the helper returns. The first commit
        // writes 1, and the second moves that file to the backup before 2 takes its place.
        Store s;
        ASSERT_TRUE(s.open(dir));
        s.setInt("coins", 1);
        ASSERT_TRUE(s.commit());
        s.setInt("coins", 2);
        ASSERT_TRUE(s.commit());
    }

    fs::path root, dir;
    canopy::test::LogCapture capture_;
    // Another name for the capture's own vector: clearing it between cases also resets what
    // linesContaining() counts.
    std::vector<std::string>& lines = capture_.lines;
};

TEST_F(StoreTest, FirstStartWritesSurviveARestart) {
    std::vector<std::pair<std::string, int>> heard;
    {
        Store s;
        // Set before open, so that the record would also show any write made by opening. The key
        // is copied into a string, because a view need not outlive the call.
        s.setWriteListener([&](std::string_view k, int v) { heard.emplace_back(k, v); });
        ASSERT_TRUE(s.open(dir)) << "a missing folder is a first start, not a failure";
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_EQ(s.filePath(), file());
        // Opening an empty folder leaves nothing to save.
        EXPECT_FALSE(s.dirty());

        EXPECT_EQ(s.getInt("firstStart", 0), 0);
        EXPECT_EQ(s.getInt("audio", 1), 1);
        s.setInt("firstStart", 1);
        s.setInt("rate_complete", 0);
        s.setInt("rate_peak", 16);
        s.setInt("audio", 1);
        s.setInt("highscore", 0);
        s.setInt("ads_ostrelpeak", 5);
        s.setInt("ads_chartboostpeak", 0);
        EXPECT_EQ(s.getInt("firstStart", 0), 1) << "a write is visible at once";
        EXPECT_TRUE(s.dirty());
        s.commitIfDirty();
        EXPECT_FALSE(s.dirty());

        // Writing the same value again is heard but needs no commit.
        s.setInt("audio", 1);
        EXPECT_FALSE(s.dirty());
        s.setInt("audio", 0);
        EXPECT_TRUE(s.dirty());
        s.commitIfDirty();
    }
    // Nine entries for nine calls of setInt: the repeated audio 1 is in the list although it
    // changed nothing.
    const std::vector<std::pair<std::string, int>> expected = {
        {"firstStart", 1}, {"rate_complete", 0},  {"rate_peak", 16}, {"audio", 1},
        {"highscore", 0},  {"ads_ostrelpeak", 5}, {"ads_chartboostpeak", 0},
        {"audio", 1},      {"audio", 0}};
    EXPECT_EQ(heard, expected);

    // The first store ended with its block, so these values can come only from the disk.
    Store again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("firstStart", 0), 1);
    EXPECT_EQ(again.getInt("rate_peak", 0), 16);
    EXPECT_EQ(again.getInt("audio", 1), 0) << "the sound switch stays off across launches";
    EXPECT_EQ(again.getInt("deyter", 10), 10) << "a key never written reads its default";
    EXPECT_EQ(again.getInt("Audio", -7), -7) << "keys are case-sensitive";
    // front() is evaluated only when the check fails, and then there is a line to show.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(StoreTest, ArbitraryKeysAndExtremeValuesRoundTrip) {
    // The keys test escaping, an empty name, characters of two to four bytes, and two names that
    // differ only in case. The one with a zero byte is given its length, 3 + 1 + 6 = 10, because a
    // plain literal would end at the zero.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 3},
        {"quote\"back\\slash", INT_MAX},
        {"new\nline\ttab\x01", INT_MIN},
        {std::string("nul\0inside", 10), -1},
        {"\xc3\xa4\xe2\x82\xac\xf0\x9f\x8c\xb4", 42}, // ä€🌴
        {"character0_unlocked", 1},
        {"Character0_unlocked", 0},
        {"{\"values\":{}}", 7},
    };
    {
        Store s;
        ASSERT_TRUE(s.open(dir));
        for (const auto& [k, v] : cases) s.setInt(k, v);
        ASSERT_TRUE(s.commit());
    }
    auto doc = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(doc["format"], Store::kFormat);
    // Equal counts show that no two keys were merged and none was dropped.
    EXPECT_EQ(doc["values"].size(), cases.size());

    Store again;
    ASSERT_TRUE(again.open(dir));
    // The default 12345 is not among the stored values, so a lost key cannot pass.
    for (const auto& [k, v] : cases) EXPECT_EQ(again.getInt(k, 12345), v) << k;
}

TEST_F(StoreTest, KeyThatIsNotUtf8StaysInMemoryOnly) {
    Store s;
    ASSERT_TRUE(s.open(dir));
    // The byte 0xff occurs nowhere in valid UTF-8, so the key cannot be put into a JSON file.
    s.setInt("bad\xff", 5);
    s.setInt("good", 6);
    EXPECT_EQ(s.getInt("bad\xff", 0), 5);
    EXPECT_EQ(linesContaining("not valid UTF-8"), 1u);
    // The commit succeeds without the bad key; one unusable name must not keep the others from
    // being saved.
    ASSERT_TRUE(s.commit());

    Store again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("good", 0), 6);
    EXPECT_EQ(again.getInt("bad\xff", 0), 0);
}

TEST_F(StoreTest, EveryCommitKeepsThePreviousFileAsBackup) {
    commitTwoGenerations();
    // The temp file was renamed into place, so a finished commit leaves none behind.
    EXPECT_FALSE(fs::exists(tmp()));
    EXPECT_EQ(nlohmann::json::parse(readText(bak()))["values"]["coins"], 1);
    EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"]["coins"], 2);
}

TEST_F(StoreTest, DamagedFileIsSetAsideAndBackupUsed) {
    // Each text must be refused as a whole, whether it is broken JSON or sound JSON of the wrong
    // shape. 3.0 and 1e3 are whole numbers in value but are written as floating point, so they are
    // refused too. 2147483648 and -2147483649 lie one step outside the 32-bit range. The deep
    // nesting would exhaust the stack of a reader that calls itself for each bracket.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "coins=3"},
        {"empty", ""},
        {"truncated", R"({"format": 1, "values": {"coins": 3)"},
        {"truncated in a key", R"({"format": 1, "valu)"},
        {"binary garbage", std::string("\x00\x01\xfe\xff", 4)},
        {"an array", R"([1, 2, 3])"},
        {"no format", R"({"values": {"coins": 3}})"},
        {"format as text", R"({"format": "1", "values": {"coins": 3}})"},
        {"newer format", R"({"format": 2, "values": {"coins": 3}})"},
        {"values not an object", R"({"format": 1, "values": [3]})"},
        {"text value", R"({"format": 1, "values": {"coins": "3"}})"},
        {"fractional value", R"({"format": 1, "values": {"coins": 3.5}})"},
        {"integral float", R"({"format": 1, "values": {"coins": 3.0}})"},
        {"bool value", R"({"format": 1, "values": {"coins": true}})"},
        {"null value", R"({"format": 1, "values": {"coins": null}})"},
        {"nested value", R"({"format": 1, "values": {"coins": {"n": 3}}})"},
        {"above int32", R"({"format": 1, "values": {"coins": 2147483648}})"},
        {"below int32", R"({"format": 1, "values": {"coins": -2147483649}})"},
        {"above uint64", R"({"format": 1, "values": {"coins": 18446744073709551616}})"},
        {"one bad among good", R"({"format": 1, "values": {"a": 1, "coins": 1e3, "z": 2}})"},
        {"number too large for a double", R"({"format": 1, "values": {"coins": 1e400}})"},
        {"nested 100,000 deep", R"({"format": 1, "values": {"coins": )" + std::string(100000, '[') +
                                    std::string(100000, ']') + "}}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Starting from an empty folder each time keeps the count of files set aside at one per
        // case.
        fs::remove_all(dir);
        lines.clear();
        commitTwoGenerations();
        writeText(file(), text);

        Store s;
        // False reports the damage even though the backup supplied usable values.
        EXPECT_FALSE(s.open(dir));
        EXPECT_EQ(s.getInt("coins", -1), 1) << "the backup's value";
        // This matters for the case with one bad value among good ones, where "a" is a valid 1
        // read before the bad entry.
        EXPECT_EQ(s.getInt("a", -1), -1) << "nothing of the damaged file is taken";

        auto aside = filesStartingWith(dir, "store.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(aside[0]), text) << "set aside untouched";
        EXPECT_FALSE(fs::exists(file()));
        // The space after the path keeps this from matching the set-aside name, in which
        // ".damaged-" follows directly.
        EXPECT_GE(linesContaining(file().string() + " "), 1u) << "the log names the file";
        EXPECT_GE(linesContaining(aside[0].string()), 1u) << "and where it went";

        // The next commit puts a sound file back in place without touching the backup.
        EXPECT_TRUE(s.dirty());
        s.commitIfDirty();
        EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"]["coins"], 1);
        // The main file was set aside, so this commit had nothing to move over the backup.
        EXPECT_EQ(nlohmann::json::parse(readText(bak()))["values"]["coins"], 1);
    }
}

TEST_F(StoreTest, DamagedLogLineSaysWhatIsWrong) {
    commitTwoGenerations();
    // 99999999999 is valid JSON but far above 2147483647, so the message has to name the range and
    // the key.
    writeText(file(), R"({"format": 1, "values": {"coins": 99999999999}})");
    Store s;
    s.open(dir);
    EXPECT_EQ(linesContaining("outside the 32-bit range for key \"coins\""), 1u);
}

TEST_F(StoreTest, DamagedFileAndDamagedBackupGiveDefaults) {
    commitTwoGenerations();
    writeText(file(), "{\"format\": 1, \"values\": {\"coins\": 5");
    writeText(bak(), "[]");

    Store s;
    EXPECT_FALSE(s.open(dir));
    // The default comes back, not the 5 that can be seen in the cut-off text.
    EXPECT_EQ(s.getInt("coins", -1), -1);
    EXPECT_EQ(filesStartingWith(dir, "store.json.damaged-").size(), 1u);
    EXPECT_EQ(filesStartingWith(dir, "store.json.bak.damaged-").size(), 1u)
        << "the damaged backup is set aside too, so no commit replaces it silently";
    EXPECT_EQ(linesContaining("starting with empty values"), 1u);

    // The game goes on and its next commits make a sound store again.
    s.setInt("coins", 8);
    ASSERT_TRUE(s.commit());
    s.setInt("coins", 9);
    ASSERT_TRUE(s.commit());
    Store again;
    // True again: after two commits the file holds 9 and the backup 8, both sound.
    EXPECT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("coins", -1), 9);
}

TEST_F(StoreTest, DamagedTwiceInOneSecondKeepsBothCopies) {
    for (int i = 0; i < 2; ++i) {
        // After the first round the main file is set aside and only the backup is left, from which
        // the next open would recover. Removing it makes the second round a first start as well.
        // In the first round there is nothing to remove, which is no error.
        fs::remove(bak());
        commitTwoGenerations();
        // The texts differ so that the last check can tell two real copies from one copy made
        // twice.
        writeText(file(), "broken " + std::to_string(i));
        Store s;
        s.open(dir);
    }
    auto aside = filesStartingWith(dir, "store.json.damaged-");
    // The second copy needs a name of its own; with the same name it would replace the first.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readText(aside[0]), readText(aside[1]));
}

TEST_F(StoreTest, InterruptedCommitKeepsTheOldValues) {
    const std::string newer = R"({"format": 1, "values": {"coins": 3}})";
    struct Case {
        const char* name;
        std::string tmpText;
        bool removeMainFile; // crash after the file became the backup, before tmp was renamed
    };
    const std::vector<Case> cases = {
        {"complete temp file", newer, false},
        {"half-written temp file", newer.substr(0, 20), false},
        {"empty temp file", "", false},
        {"between the two renames", newer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        commitTwoGenerations();
        // Puts the file with 2 in the backup's place, as the first of a commit's two renames does.
        // No main file is left.
        if (c.removeMainFile) fs::rename(file(), bak());
        writeText(tmp(), c.tmpText);

        Store s;
        s.open(dir);
        // The value 3 in the temp file is not taken even when that file is complete: a commit
        // counts only once its file has been renamed. In the last case the 2 comes from the
        // backup.
        EXPECT_EQ(s.getInt("coins", -1), 2) << "the last complete commit";
        EXPECT_FALSE(fs::exists(tmp())) << "the leftover is cleaned up";
        // An interrupted commit is not damage, so nothing is set aside.
        EXPECT_TRUE(filesStartingWith(dir, "store.json.damaged-").empty());
        s.commitIfDirty();
        Store again;
        // Opens without trouble even in the case that had lost its main file, because the commit
        // before it wrote one.
        EXPECT_TRUE(again.open(dir));
        EXPECT_EQ(again.getInt("coins", -1), 2);
    }
}

// The data folder cannot be made (a file stands where a parent folder should be): this works
// for every user, root included.
TEST_F(StoreTest, UnusableFolderKeepsValuesInMemoryAndLogsOnce) {
    // A folder cannot be made below a regular file, and no permission changes that.
    writeText(root / "blocker", "x");
    dir = root / "blocker" / "data";

    Store s;
    EXPECT_FALSE(s.open(dir));
    EXPECT_EQ(lines.size(), 1u);
    s.setInt("coins", 4);
    EXPECT_EQ(s.getInt("coins", 0), 4);
    EXPECT_FALSE(s.commit());
    for (int frame = 0; frame < 100; ++frame) {
        // The value changes from frame to frame, so there is something to save each time and each
        // commitIfDirty meets the same failure. The last frame, 99, leaves 4 + 1 = 5.
        s.setInt("coins", 4 + frame % 2);
        s.commitIfDirty();
    }
    EXPECT_EQ(lines.size(), 1u) << "no log line per frame";
    EXPECT_TRUE(s.dirty());

    // Once the folder can be made, a commit saves what was kept.
    fs::remove(root / "blocker");
    // The commit makes the missing folder itself; the store need not be opened again.
    EXPECT_TRUE(s.commit());
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(linesContaining("works again"), 1u);
    Store again;
    EXPECT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("coins", 0), s.getInt("coins", 0));
}

// A folder without write permission. Root writes anyway, which makes chmod meaningless; the test
// finds that out by trying.
TEST_F(StoreTest, ReadOnlyFolderKeepsValuesInMemoryAndLogsOnce) {
    commitTwoGenerations();
    // Read and execute let the folder be listed and its files read, but no file can be created,
    // renamed or removed in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // If the probe file can be created, the permissions do not bind this user and the test would
    // prove nothing. The rights are put back before skipping.
    if (std::ofstream probe(dir / "probe"); probe) {
        fs::permissions(dir, fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    lines.clear();

    Store s;
    EXPECT_TRUE(s.open(dir)) << "reading still works";
    EXPECT_EQ(s.getInt("coins", -1), 2);
    s.setInt("coins", 10);
    EXPECT_FALSE(s.commit());
    for (int frame = 0; frame < 100; ++frame) {
        s.setInt("coins", 10 + frame);
        s.commitIfDirty();
    }
    EXPECT_EQ(lines.size(), 1u) << "no log line per frame";
    EXPECT_GE(linesContaining(dir.string()), 1u);
    // 10 + 99 from the last frame: failed commits do not lose later writes.
    EXPECT_EQ(s.getInt("coins", -1), 109);
    EXPECT_FALSE(fs::exists(tmp()));

    fs::permissions(dir, fs::perms::owner_all);
    // The pending value is saved by the same store as soon as the folder can be written.
    EXPECT_TRUE(s.commit());
    Store again;
    EXPECT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("coins", -1), 109);
}

// A file the game may not read is not known to be damaged: it stays where it is, nothing is written
// over or beside it, and the session keeps its progress in memory only (starting from the backup
// when that can be read). Root reads every file, so as root the store is opened by a child process
// running as "nobody".
TEST_F(StoreTest, UnreadableFileIsLeftInPlaceAndNothingIsWritten) {
    struct Case {
        const char* what;
        bool backupUnreadable; // else the store file is
        // 1 is the backup's value. -1 is the default passed to getInt, meaning that neither file
        // gave a value.
        int coins;             // what the session starts from
    };
    for (const Case& c : {Case{"store file unreadable", false, 1}, Case{"damaged file, unreadable backup", true, -1}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        lines.clear();
        commitTwoGenerations();
        if (c.backupUnreadable) writeText(file(), "broken");
        const fs::path locked = c.backupUnreadable ? bak() : file();
        // Has to be read before the permissions are taken away, for the comparison at the end.
        const std::string before = readText(locked);
        fs::permissions(locked, fs::perms::none);
        const bool asRoot = ::geteuid() == 0;
        if (asRoot) {
            // "nobody" must reach the folder and could write it, so that only the lack of reading
            // permission keeps it from the file.
            fs::permissions(root, fs::perms::all);
            fs::permissions(dir, fs::perms::all);
            for (const fs::path& f : {file(), bak()})
                if (f != locked) fs::permissions(f, fs::perms::all);
        } else if (std::ifstream probe(locked); probe) {
            GTEST_SKIP() << "permissions are not enforced for this user";
        }

        // Returns a number instead of using test macros, because as root it runs in a child
        // process, whose failures would not reach the parent. The number travels as the exit
        // status.
        auto openAndPlay = [&]() -> int { // 0 when everything held, else the number of the check that did not
            Store s;
            if (s.open(dir)) return 1;
            if (!s.memoryOnly()) return 2;
            if (s.getInt("coins", -1) != c.coins) return 3;
            s.setInt("coins", 50);
            // In memory-only mode a commit reports failure, yet the store is not dirty, since no
            // later commit could save the value either.
            if (s.commit() || s.dirty()) return 4;
            return 0;
        };
        int result;
        if (asRoot) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The group is changed first, because after setuid the process no longer has the
                // right to change it. 100 and 101 lie outside the 0 to 4 of openAndPlay, so a
                // failed preparation is not taken for a failed check. _exit ends the child without
                // running the parent's exit handlers or flushing its copied buffers.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
                if (std::ifstream probe(locked); probe) ::_exit(101);
                ::_exit(openAndPlay());
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // A child killed by a signal has no exit status to read.
            ASSERT_TRUE(WIFEXITED(status));
            result = WEXITSTATUS(status);
            if (result == 100 || result == 101) {
                fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
                GTEST_SKIP() << (result == 100 ? "cannot become nobody here" : "nobody can read the file here");
            }
        } else {
            result = openAndPlay();
            // Only checked without a child process: lines captured in a child stay in the child's
            // memory.
            EXPECT_EQ(linesContaining(locked.string() + " cannot be read (Permission denied); it is left where it is "
                                      "and this session keeps its progress in memory only"),
                      1u);
        }
        EXPECT_EQ(result, 0);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readText(locked), before) << "left where it was, untouched";
        // In the second case the main file could be read and was found broken, so it is set aside.
        // A file that cannot be read is not judged.
        EXPECT_EQ(filesStartingWith(dir, "store.json.damaged-").size(), c.backupUnreadable ? 1u : 0u)
            << "only damaged bytes are set aside";
        EXPECT_TRUE(filesStartingWith(dir, "store.json.tmp").empty());
        if (!c.backupUnreadable) {
            // No commit moved anything over the backup.
            EXPECT_EQ(nlohmann::json::parse(readText(bak()))["values"]["coins"], 1);
        }
    }
}

TEST_F(StoreTest, AFifoOrAFolderAsTheStoreFileIsRefusedWithoutWaiting) {
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Opening a FIFO for reading normally waits until something opens it for writing, and
        // nothing here does. A store that opened it that way would hang the test.
        if (std::string(kind) == "fifo") ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
        else fs::create_directory(file());
        lines.clear();
        Store s;
        EXPECT_FALSE(s.open(dir)); // would block for ever on the FIFO before
        EXPECT_TRUE(s.memoryOnly());
        EXPECT_EQ(linesContaining(file().string() + " is not a regular file; it is left where it is"), 1u);
        s.setInt("coins", 3);
        EXPECT_FALSE(s.commit());
        // Neither kind counts as a damaged store, so neither is renamed.
        EXPECT_TRUE(filesStartingWith(dir, "store.json.damaged-").empty());
        EXPECT_EQ(fs::is_fifo(file()), std::string(kind) == "fifo");
    }
}

TEST_F(StoreTest, TopLevelMembersThisBuildDoesNotKnowSurviveACommit) {
    fs::create_directories(dir);
    // Besides format and values there is a nested object and a member whose value is null; both
    // have to come through the rewrite.
    writeText(file(), R"({"format": 1, "values": {"coins": 3}, "cloud": {"id": "abc", "synced": [1, 2]}, "z": null})");
    Store s;
    ASSERT_TRUE(s.open(dir));
    s.setInt("coins", 4);
    ASSERT_TRUE(s.commit());
    auto doc = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(doc["values"]["coins"], 4);
    EXPECT_EQ(doc["cloud"], nlohmann::json::parse(R"({"id": "abc", "synced": [1, 2]})"));
    // Uses contains because indexing a missing key would add it with the value null and so look
    // the same as a kept one.
    EXPECT_TRUE(doc.contains("z"));
}

// flock is per open file, so a second store in this process stands for a second copy of the game;
// tests/app runs two real processes.
TEST_F(StoreTest, ASecondStoreOnTheSameFolderKeepsItsProgressInMemory) {
    commitTwoGenerations();
    Store first;
    ASSERT_TRUE(first.open(dir));
    EXPECT_FALSE(first.memoryOnly());
    // A temp file of a commit the first copy is making right now must not be removed.
    writeText(dir / "store.json.tmp-1-1", "in the making");

    Store second;
    // True says that the values were read, not that they can be saved; memoryOnly tells the two
    // apart.
    EXPECT_TRUE(second.open(dir)) << "the values read as the last commit";
    EXPECT_TRUE(second.memoryOnly());
    EXPECT_EQ(second.getInt("coins", -1), 2);
    EXPECT_EQ(linesContaining("are in use by another copy of the game; this one keeps its progress in memory only"),
              1u);
    EXPECT_TRUE(fs::exists(dir / "store.json.tmp-1-1"));
    second.setInt("coins", 70);
    EXPECT_FALSE(second.dirty());
    // The 70 stays in the second store. The file checked below holds the 9 of the copy that has
    // the lock.
    EXPECT_FALSE(second.commit());

    first.setInt("coins", 9);
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"]["coins"], 9);

    // Once the first copy is gone, the folder is free again, and leftovers are cleaned up.
    first.clearForTest();
    Store third;
    EXPECT_TRUE(third.open(dir));
    EXPECT_FALSE(third.memoryOnly());
    EXPECT_EQ(third.getInt("coins", -1), 9);
    // The third store holds the lock, so no other copy can be writing this temp file and it may
    // go.
    EXPECT_FALSE(fs::exists(dir / "store.json.tmp-1-1"));
}

// A lock that cannot be had is never a reason to write without it: the copy says so once (also
// as a notice for the window) and keeps its progress in memory; nothing in the folder changes.
TEST_F(StoreTest, ALockThatCannotBeHadKeepsTheProgressInMemory) {
    // Never created: the link made below points at nothing, so opening it for creation would make
    // this file appear.
    const fs::path elsewhere = root / "elsewhere";
    for (const char* kind : {"folder", "link"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(dir);
        commitTwoGenerations();
        // The two commits left an ordinary lock file here, which has to go before something else
        // can take its name.
        fs::remove(dir / "store.lock");
        if (std::string(kind) == "folder") fs::create_directory(dir / "store.lock");
        else fs::create_symlink(elsewhere, dir / "store.lock");
        writeText(dir / "store.json.tmp-1-1", "left by a copy that may still be writing");
        const std::string before = readText(file());
        lines.clear();

        // Drops notices from earlier cases, so that the first one fetched below is this store's
        // and a second would be one too many.
        canopy::Notices::clear();
        Store s;
        EXPECT_TRUE(s.open(dir));
        EXPECT_TRUE(s.memoryOnly());
        EXPECT_EQ(s.getInt("coins", -1), 2);
        const std::string says = "cannot lock " + (dir / "store.lock").string() + " (it is a " + kind +
                                 "); this copy of the game keeps its progress in memory only.";
        EXPECT_EQ(linesContaining(says), 1u) << ::testing::PrintToString(lines);
        std::string shown;
        ASSERT_TRUE(canopy::Notices::next(shown));
        EXPECT_EQ(shown, "Your saves cannot be locked: this copy of the game keeps its progress in memory only.");
        EXPECT_FALSE(canopy::Notices::next(shown));
        s.setInt("coins", 80);
        EXPECT_FALSE(s.dirty());
        EXPECT_FALSE(s.commit());
        // The whole text is compared, so even a rewrite with the same values in another layout
        // would show.
        EXPECT_EQ(readText(file()), before);
        EXPECT_TRUE(fs::exists(dir / "store.json.tmp-1-1")) << "another copy's temp file is not ours to remove";
        EXPECT_FALSE(fs::exists(elsewhere)) << "nothing is created through the link";
    }
}

// A link planted at the name of the next temp file is not written through: the commit makes a
// file of its own.
TEST_F(StoreTest, ATempFileIsNeverWrittenThroughALink) {
    commitTwoGenerations();
    Store s;
    ASSERT_TRUE(s.open(dir));
    const fs::path victim = root / "victim";
    writeText(victim, "not a store");
    // Planted after open, because a store that gets the lock clears leftover temp files when it
    // opens. The names carry this process's id and the numbers 1 to 3.
    for (int n = 1; n <= 3; ++n)
        fs::create_symlink(victim, dir / ("store.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    s.setInt("coins", 30);
    ASSERT_TRUE(s.commit());
    // Writing through one of the links would have replaced this text with the store's JSON.
    EXPECT_EQ(readText(victim), "not a store");
    EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"]["coins"], 30);
}

// A key given twice reads (the last one counts, as before) and is said once; a damaged backup next
// to a sound file is set aside before a commit rotates over it.
TEST_F(StoreTest, DuplicateKeysAreSaidAndADamagedBackupIsSetAside) {
    fs::create_directories(dir);
    writeText(file(), R"({"format": 1, "values": {"coins": 1, "coins": 7}})");
    writeText(bak(), "{\"format\": 1, \"values\": {");
    Store s;
    // True, since the main file is sound: neither the repeated key nor the broken backup counts
    // against it.
    EXPECT_TRUE(s.open(dir));
    EXPECT_EQ(s.getInt("coins", -1), 7);
    EXPECT_EQ(linesContaining(file().string() + " holds the key \"coins\" more than once; the last one is used."), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(linesContaining(bak().string() + " is not valid JSON"), 1u) << ::testing::PrintToString(lines);
    const auto aside = filesStartingWith(dir, "store.json.bak.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), "{\"format\": 1, \"values\": {");
    s.setInt("coins", 8);
    ASSERT_TRUE(s.commit());
    // The broken backup was moved away at opening, and the commit then put the old main file,
    // which reads as 7, in its place.
    EXPECT_EQ(nlohmann::json::parse(readText(bak()))["values"]["coins"], 7);
}

TEST_F(StoreTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    commitTwoGenerations();
    writeText(file(), "broken");
    // Without write permission on the folder the damaged file cannot be renamed, so open has to
    // leave it under its own name.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream probe(dir / "probe"); probe) {
        fs::permissions(dir, fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    Store s;
    EXPECT_FALSE(s.open(dir));
    // The backup can still be read, so its value is used while the broken file stays where it is.
    EXPECT_EQ(s.getInt("coins", -1), 1);

    // Writable again: the damaged file goes aside first, so the backup is not replaced by it.
    fs::permissions(dir, fs::perms::owner_all);
    s.setInt("coins", 5);
    ASSERT_TRUE(s.commit());
    EXPECT_EQ(filesStartingWith(dir, "store.json.damaged-").size(), 1u);
    // Had the broken file still been in place at the commit, it would have been moved over this
    // last good copy.
    EXPECT_EQ(nlohmann::json::parse(readText(bak()))["values"]["coins"], 1);
    EXPECT_EQ(nlohmann::json::parse(readText(file()))["values"]["coins"], 5);
}

TEST_F(StoreTest, UnopenedStoreWorksInMemory) {
    Store s;
    s.setInt("tutorial", 1);
    EXPECT_EQ(s.getInt("tutorial", 0), 1);
    // Without a folder there is nowhere to save to, so a write does not make the store dirty and
    // commitIfDirty has nothing to try or to log.
    EXPECT_FALSE(s.dirty());
    EXPECT_FALSE(s.commit());
    s.commitIfDirty();
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreTest, ProcessWideInstanceClearsForTests) {
    Store& s = Store::get();
    EXPECT_EQ(&s, &Store::get());
    int heard = 0;
    // The lambda refers to a local variable, so it must not stay in the shared instance after this
    // test. clearForTest removes it.
    s.setWriteListener([&](std::string_view, int) { ++heard; });
    ASSERT_TRUE(s.open(dir));
    s.setInt("highscore", 77);
    EXPECT_EQ(heard, 1);
    s.clearForTest();
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.getInt("highscore", 0), 0);
    s.setInt("highscore", 1);
    EXPECT_EQ(heard, 1) << "the listener is gone";
    // Leaves the shared instance empty, since it lives on for whatever test runs next in this
    // process.
    s.clearForTest();
}

TEST_F(StoreTest, DefaultDataDirFollowsXdg) {
    // Copies the value, because the pointer from getenv may no longer hold after setenv. An unset
    // variable is kept apart from an empty one.
    auto saved = [](const char* n) {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v) ::setenv(n, v->c_str(), 1);
        else ::unsetenv(n);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(Store::defaultDataDir(), root / "xdg" / "canopy-dash");
    // Asking for the path also creates the folder.
    EXPECT_TRUE(fs::is_directory(root / "xdg" / "canopy-dash"));

    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    // A relative XDG_DATA_HOME is passed over, and the path under HOME is used as if it were
    // unset.
    EXPECT_EQ(Store::defaultDataDir(), root / "home" / ".local" / "share" / "canopy-dash");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::defaultDataDir(), root / "home" / ".local" / "share" / "canopy-dash");
    EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "canopy-dash"));

    // The checks above are all EXPECTs, which go on after a failure, so the variables are put back
    // even then.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

} // namespace
