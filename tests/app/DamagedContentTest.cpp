// A copy of the game's content, damaged one way at a time, run through `--check-content` and through
// the game itself: both name the file and the place, neither hangs or fills the memory, and the
// check refuses everything the game refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A file that is absent or not JSON makes json::parse throw, so a fixture that has moved fails the
// test instead of passing as empty.
json readJson(const fs::path& p) {
    std::ifstream f(p);
    return json::parse(f);
}
// The temporary stream is closed at the end of the statement, so the whole file is on disk before
// a game is started on it.
void writeJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }
// Reads, changes and rewrites the file in place. Whatever `fn` leaves alone keeps its value, so a
// refusal can be put down to the one change.
void edit(const fs::path& p, const std::function<void(json&)>& fn) {
    json j = readJson(p);
    fn(j);
    writeJson(p, j);
}

// The first component of `type` in an object tree (or in every root of a scene).
json* findComponent(json& o, const std::string& type) {
    // A scene's "objects" and an object's "children" are both arrays, so this one branch serves
    // both. The search goes depth first: a match anywhere below the first entry wins over one in
    // the second entry itself.
    if (o.is_array()) {
        for (auto& x : o)
            if (json* c = findComponent(x, type)) return c;
        return nullptr;
    }
    if (!o.is_object()) return nullptr;
    // The object's own components come before its children's.
    if (o.contains("components"))
        for (auto& c : o["components"])
            if (c.value("type", "") == type) return &c;
    if (o.contains("children")) return findComponent(o["children"], type);
    return nullptr;
}

// Throws rather than returning null, so a fixture that no longer has the component stops the test.
// Otherwise the content would stay undamaged and the failure would look like the game's.
json* component(json& o, const std::string& type) {
    json* c = findComponent(o, type);
    if (!c) throw std::runtime_error("no " + type + " component in the fixture");
    return c;
}

const fs::path kPiece = "templates/pieces/Easy Fence.json";
const fs::path kAnimal = "anim/animal.json";

// Takes a double because the cases go past the range of a float: 3e38 still fits under its largest
// value of about 3.4e38, 1e39 does not.
void pieceLength(const fs::path& content, double z) {
    edit(content / kPiece, [&](json& j) { (*component(j["object"], "Track"))["zSize"] = z; });
}
// A scene keeps its roots in the array "objects", while a template such as a piece has a single
// "object"; hence the different starting point from pieceLength.
void renderDistance(const fs::path& content, double d) {
    edit(content / "scenes/Main.json", [&](json& j) { (*component(j["objects"], "TrackGenerator"))["trackRenderDistance"] = d; });
}
void animal(const fs::path& content, const std::function<void(json&)>& fn) { edit(content / kAnimal, fn); }

// The sanitizer build keeps shadow memory and quarantined blocks besides the game's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kMegabytes = 1500;
#else
constexpr double kMegabytes = 400;
#endif

// One way to damage the content and what both runs must then show. The cases fill the members in
// this order and leave off the tail where the defaults fit, so a new member belongs at the end.
struct Damage {
    std::string what;
    std::function<void(const fs::path& content)> apply;
    std::string says;  // in the check's output and, when gameSays, in the game's
    // When false, the game's output is not looked at for `says`; its exit code, time and memory
    // are still checked.
    bool gameSays = true;
    int gameExit = 1;  // 1: the game scene is refused; 0: the game plays on without the broken part
    // Applies to each of the two runs separately. It lies below the 120 seconds after which a run
    // is killed, so a run that is merely slow still ends by itself and reports its real time.
    double seconds = 30;
    double megabytes = kMegabytes;
};

// The 0 in the path holds only while Track is the first component of the piece's root object;
// reordering the fixture's components changes the expected text.
const std::string kPieceLength = "Easy Fence.json: /object/components/0/zSize: expected a number from 10 to 5000";
const std::string kRenderDistance = "/trackRenderDistance: expected a number from 10 to 1000";
const std::string kClipLength = "animal.json: /clips/run/length: a clip's length must be from 0.01 to 3600 seconds";

TEST(DamagedContent, TheCheckAndTheGameRefuseEachDamageWithoutHangingOrFillingTheMemory) {
    const std::vector<Damage> cases = {
        {"a piece 1e10 long", [](auto& c) { pieceLength(c, 1e10); }, kPieceLength},
        {"a piece 3e38 long", [](auto& c) { pieceLength(c, 3e38); }, kPieceLength},
        {"a piece longer than a float holds", [](auto& c) { pieceLength(c, 1e39); }, kPieceLength},
        {"a piece 1e8 long", [](auto& c) { pieceLength(c, 1e8); }, kPieceLength},
        {"every piece 0.001 long",
         [](auto& c) {
             // Directory order is unspecified, so any piece may be reported first, and the
             // expected text leaves out the file name. Every file in the folder needs a Track, or
             // component() throws.
             for (auto& f : fs::directory_iterator(c / "templates/pieces"))
                 edit(f.path(), [](json& j) { (*component(j["object"], "Track"))["zSize"] = 0.001; });
         },
         "/object/components/0/zSize: expected a number from 10 to 5000"},
        {"a render distance of 1e30", [](auto& c) { renderDistance(c, 1e30); }, kRenderDistance},
        {"a render distance of -1e30", [](auto& c) { renderDistance(c, -1e30); }, kRenderDistance},
        {"a position of 1e39",
         [](auto& c) { edit(c / "scenes/Main.json", [](json& j) { j["objects"][0]["position"] = {0, 1e39, 0}; }); },
         "Main.json: /objects/0/position: expected [x, y, z] of numbers from -1000000 to 1000000"},
        {"a collider 1e39 wide",
         [](auto& c) {
             // The search lands on the first BoxCollider in depth-first order, which the expected
             // path places in the third child (/object/children/2).
             edit(c / "templates/objects/BaleGray1.json", [](json& j) { (*component(j["object"], "BoxCollider"))["size"] = {1e39, 1, 1}; });
         },
         "BaleGray1.json: /object/children/2/components/0/size: expected [x, y, z] of numbers from -1000000 to 1000000"},
        {"an empty game scene",
         [](auto& c) { writeJson(c / "scenes/Main.json", {{"objects", json::array()}}); },
         "Main.json: no TrackGenerator", false, 0},
        // Ten instances of the next, eight deep: ten million objects, used by nothing.
        {"templates that multiply",
         [](auto& c) {
             // Many7 is a single object and each template above it holds ten of the next plus
             // itself: Many6 makes 11, Many5 111, Many3 11111, and Many2 with 111111 is the first
             // past the limit of 20000. Many0 would come to 11111111. Only the check is expected
             // to complain, since the game never uses them.
             for (int i = 0; i < 8; ++i) {
                 json o = {{"name", "m" + std::to_string(i)}, {"children", json::array()}};
                 // The last template gets no children, which ends the chain; an instance of
                 // "Many8" would name a template that does not exist and be a different damage.
                 if (i < 7)
                     for (int k = 0; k < 10; ++k) o["children"].push_back({{"instance", "Many" + std::to_string(i + 1)}});
                 writeJson(c / "templates" / ("Many" + std::to_string(i) + ".json"), {{"object", o}});
             }
         },
         "would hold more than 20000 objects", false, 0},
        {"the animals' controller a FIFO",
         [](auto& c) {
             // The file has to go first, since mkfifo fails on a name that exists. Opening a FIFO
             // for reading blocks until a writer comes, and none ever does here, so a game that
             // simply opened it would hang.
             fs::remove(c / kAnimal);
             ASSERT_EQ(::mkfifo((c / kAnimal).c_str(), 0644), 0);
         },
         "animal.json: is not a regular file", true, 0},
        {"the animals' controller a link to /dev/zero",
         [](auto& c) {
             // /dev/zero never reaches an end, so reading it whole would fill the memory. The link
             // also shows that it is the target's kind that counts.
             fs::remove(c / kAnimal);
             fs::create_symlink("/dev/zero", c / kAnimal);
         },
         "animal.json: is not a regular file", true, 0},
        {"the animals' controller deleted", [](auto& c) { fs::remove(c / kAnimal); },
         "animal.json: cannot be read (No such file or directory)", true, 0},
        {"the animals' controller garbage", [](auto& c) { std::ofstream(c / kAnimal) << "\x01garbage"; },
         "animal.json: not valid JSON", true, 0},
        {"the animals' controller cut short",
         [](auto& c) {
             // The text is read before the output stream opens, because opening truncates the
             // file. Half of it leaves the outermost brace unclosed, so it cannot parse.
             const std::string text = readFile(c / kAnimal);
             std::ofstream(c / kAnimal) << text.substr(0, text.size() / 2);
         },
         "animal.json: not valid JSON", true, 0},
        {"a state with a clip that is not there", [](auto& c) { animal(c, [](json& j) { j["states"][0]["clip"] = "gone"; }); },
         "animal.json: /states/0/clip: no clip \"gone\"", true, 0},
        {"a default state that is not there", [](auto& c) { animal(c, [](json& j) { j["defaultState"] = "Nowhere"; }); },
         "animal.json: /defaultState: no state named \"Nowhere\"", true, 0},
        {"a clip of length 0", [](auto& c) { animal(c, [](json& j) { j["clips"]["run"]["length"] = 0; }); }, kClipLength, true, 0},
        {"a clip of negative length", [](auto& c) { animal(c, [](json& j) { j["clips"]["run"]["length"] = -1; }); }, kClipLength,
         true, 0},
        {"a clip 1e-30 long", [](auto& c) { animal(c, [](json& j) { j["clips"]["run"]["length"] = 1e-30; }); }, kClipLength,
         true, 0},
        {"keys out of order",
         [](auto& c) {
             animal(c, [](json& j) {
                 // After the swap the second key is the one that breaks the order with its
                 // predecessor, so the expected path ends in keys/1 and not keys/0.
                 auto& keys = j["clips"]["run"]["curves"][0]["keys"];
                 std::swap(keys[0], keys[1]);
             });
         },
         "animal.json: /clips/run/curves/0/keys/1", true, 0},
        {"a channel that does not exist",
         [](auto& c) { animal(c, [](json& j) { j["clips"]["run"]["curves"][0]["channel"] = "localColour"; }); },
         "animal.json: /clips/run/curves/0/channel: expected \"localPosition\", \"localRotation\" or \"localScale\"", true, 0},
    };
    // Each case damages a fresh copy, so damages never add up and the source content stays
    // untouched. The folder is removed at the end of each round.
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        TempDir tmp;
        const fs::path content = tmp / "content";
        // Without the recursive option only the files directly in the folder would be copied, and
        // none of its subfolders.
        fs::copy(CANOPY_SOURCE_DIR "/content", content, fs::copy_options::recursive);
        d.apply(content);

        Ended check = runGame({"--check-content", "--content", content.string()}, tmp.path(), std::chrono::seconds(120));
        EXPECT_FALSE(check.timedOut);
        // The check must fail in every case, including those with gameExit 0 where the game plays
        // on: it is the stricter of the two.
        EXPECT_EQ(check.exitCode, 1) << check.output.substr(0, 2000);
        EXPECT_NE(check.output.find(d.says), std::string::npos) << check.output.substr(0, 2000);
        EXPECT_LT(check.seconds, d.seconds);
        EXPECT_LT(check.peakMegabytes, d.megabytes);

        // The data folder lies inside the temporary one, so no run sees saved data from another.
        // The time option ends a game that accepts the damage and plays.
        Ended game = runGame({"--content", content.string(), "--data-dir", (tmp / "data").string(), "--play", "--seconds", "3"},
                             tmp.path(), std::chrono::seconds(120));
        EXPECT_FALSE(game.timedOut);
        EXPECT_EQ(game.exitCode, d.gameExit) << game.output.substr(0, 2000);
        if (d.gameSays) {
            EXPECT_NE(game.output.find(d.says), std::string::npos) << game.output.substr(0, 2000);
        }
        EXPECT_LT(game.seconds, d.seconds);
        EXPECT_LT(game.peakMegabytes, d.megabytes);
    }
}

// A folder with nothing in it is a content folder without scenes, said so in a sentence.
TEST(DamagedContent, AnEmptyFolderIsSaidToHaveNoScenes) {
    // The folder itself exists; what is absent is "scenes" inside it, so the message must name
    // that path and the system's reason.
    TempDir tmp;
    const fs::path empty = tmp / "empty";
    fs::create_directory(empty);
    Ended check = runGame({"--check-content", "--content", empty.string()}, tmp.path());
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find((empty / "scenes").string() + ": cannot read the folder of scenes (No such file or directory)"),
              std::string::npos)
        << check.output;
    // Two colons with nothing between them would mean that a part of the message, such as the
    // place within a file, was empty but still printed.
    EXPECT_EQ(check.output.find(": : "), std::string::npos) << check.output;
}

} // namespace
} // namespace apptest
