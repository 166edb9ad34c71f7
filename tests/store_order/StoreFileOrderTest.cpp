// A commit must put the new file's bytes on the disk before the new file replaces the old one, and
// make the renames durable after: otherwise a crash at the wrong moment leaves an empty store.json
// and a backup that is one generation old. What the commit does is recorded here call by call:
// this program's own fsync and rename note each call and hand it on to the C library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Store.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

bool recording = false;
std::string watched; // the folder whose files are recorded
std::vector<std::string> calls;

// A name in the watched folder as the test reads it: the folder itself is "folder", a commit's
// temporary file (its name holds the process and a counter) is "store.json.tmp".
std::string shown(const std::string& path) {
    const fs::path p(path);
    if (p == fs::path(watched)) return "folder";
    if (p.parent_path() != fs::path(watched)) return "";
    return std::regex_replace(p.filename().string(), std::regex(R"(\.tmp-\d+-\d+$)"), ".tmp");
}

std::string pathOf(int fd) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

void note(const std::string& call) {
    if (recording) calls.push_back(call);
}

} // namespace

extern "C" int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (recording) {
        const std::string name = shown(pathOf(fd));
        if (!name.empty()) note("fsync " + name);
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (recording) {
        const std::string a = shown(from), b = shown(to);
        if (!a.empty() || !b.empty()) note("rename " + a + " -> " + b);
    }
    return real(from, to);
}

namespace {

class StoreFileOrder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cd-store-order-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root / "data";
        // The recorded paths are the real ones (the temporary folder may be reached through a link).
        fs::create_directories(dir);
        watched = fs::canonical(dir).string();
        calls.clear();
    }
    void TearDown() override {
        recording = false;
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root, dir;
    canopy::test::LogCapture log;
};

} // namespace

TEST_F(StoreFileOrder, TheNewFileReachesTheDiskBeforeItReplacesTheOldOne) {
    canopy::Store s;
    ASSERT_TRUE(s.open(dir));
    s.setInt("coins", 1);
    ASSERT_TRUE(s.commit()); // the first commit has no old file to keep

    recording = true;
    s.setInt("coins", 2);
    ASSERT_TRUE(s.commit());
    recording = false;

    const std::vector<std::string> expected = {
        "fsync store.json.tmp",                 // the new bytes are on the disk
        "rename store.json -> store.json.bak",  // the old file becomes the backup
        "rename store.json.tmp -> store.json",  // the new file takes its place
        "fsync folder",                         // and both renames are durable
    };
    EXPECT_EQ(calls, expected);
}
