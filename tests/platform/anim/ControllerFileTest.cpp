/*
 * Writes controller JSON files into a temporary content folder, loads them by bare name through
 * AnimatorController::load, and checks the states and clips that come back or the log lines left
 * behind. Well-formed files must load without a log line, and broken ones must give no controller
 * and a message naming the file and the place in it. Loaded controllers are cached across calls,
 * so the test that rewrites one file name many times empties the cache before each load. The
 * content folder is a setting of the one shared Engine, so it is switched for each test and put
 * back afterwards.
 */
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "AnimFixture.h"

namespace canopy::test {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, with an anim/ folder to write controller files into.
class ControllerFileTest : public AnimTest {
protected:
    // The process id in the name keeps test processes running side by side apart. Tests within one
    // process reuse the same path, so each has to leave it removed.
    fs::path dir;
    void SetUp() override {
        AnimTest::SetUp();
        dir = fs::temp_directory_path() / ("canopy-anim-" + std::to_string(::getpid()));
        fs::create_directories(dir / "anim");
        Engine::get().setContentDir(dir.string());
    }
    // The engine outlives the test, so it is pointed back at the usual folder before this one is
    // deleted; later tests would otherwise look for content in a folder that is gone.
    void TearDown() override {
        Engine::get().setContentDir("content");
        fs::remove_all(dir);
        AnimTest::TearDown();
    }
    // Creates or overwrites anim/<name>.json and returns its path in the form the loader prints in
    // its messages. The stream is a temporary, so the file is flushed and closed by the end of
    // that statement and can be loaded straight away.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / "anim" / (name + ".json");
        std::ofstream(p) << text;
        return (dir / "anim" / (name + ".json")).string();
    }
};

// A file with clips and no states: other controllers borrow from it as "lib#hop", once it has been
// written under the name lib.
const char* kLibrary = R"({"clips": {
  "hop": {"length": 0.5, "curves": [{"bone": "arm", "channel": "localPosition", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]}
}})";

TEST_F(ControllerFileTest, LoadsStatesClipsAndReferencesIntoOtherFilesOnce) {
    write("lib", kLibrary);
    write("good", R"({
      "comment": "states may name a clip of this file, of another file, or carry one",
      "defaultState": "wave",
      "states": [
        {"name": "hop", "clip": "lib#hop", "speed": 1.5},
        {"name": "wave", "clip": "waveClip"},
        {"name": "spin", "clip": {"length": 2, "loop": true, "relative": true, "interpolation": "smooth",
          "curves": [{"bone": "arm", "channel": "localRotation", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]}]}}
      ],
      "clips": {"waveClip": {"loop": true, "curves": [
        {"bone": "arm/hand", "channel": "localRotation", "interpolation": "linear",
         "keys": [[0, [0, 0, 0, 1]], [0.4, [0, 0, 0.7071, 0.7071]]]}]}}
    })");
    auto c = AnimatorController::load("good");
    ASSERT_TRUE(c) << (logs.empty() ? "" : logs.back());
    // Compares the handles, not the contents: the second load must return the very same
    // controller.
    EXPECT_EQ(c, AnimatorController::load("good")) << "cached";
    ASSERT_EQ(c->stateCount(), 3);
    EXPECT_EQ(c->state(c->defaultState()).name, "wave");
    EXPECT_FLOAT_EQ(c->state(0).speed, 1.5f);
    // waveClip gives no length, so its last key at 0.4 s sets it.
    EXPECT_FLOAT_EQ(c->state(1).clip->length, 0.4f) << "length defaults to the last key";
    // Four numbers per key make a quaternion curve; the spin clip's three numbers per key are
    // Euler angles in degrees.
    EXPECT_TRUE(c->state(1).clip->findCurve("arm/hand", AnimChannel::Rotation)->quaternionKeys);
    EXPECT_TRUE(c->state(2).clip->looping);
    EXPECT_TRUE(c->state(2).clip->curves[0].relative);
    // A clip written inside a state has no name of its own and takes the state's.
    EXPECT_EQ(c->state(2).clip->name, "spin");

    write("other", R"({"states": [{"name": "h", "clip": "lib#hop"}]})");
    // Two different controller files name lib#hop, and both must point at the same clip object.
    EXPECT_EQ(AnimatorController::load("other")->state(0).clip, c->state(0).clip) << "one copy of a shared clip";
    EXPECT_TRUE(logs.empty());
}

TEST_F(ControllerFileTest, ARelativeClipMovesFromTheBonesRestPose) {
    write("rel", R"({"states": [{"name": "nod", "clip": {"length": 1, "relative": true, "curves": [
        {"bone": "arm", "channel": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
        {"bone": "arm", "channel": "localScale", "keys": [[0, [2, 2, 2]]]},
        {"bone": "arm", "channel": "localRotation", "keys": [[0, [0, 90, 0]]]}]}}]})");
    // The rest pose uses uneven values and is set before the animator exists, so a result that
    // ignored it or mixed up the axes would show.
    arm->transform().localPosition = {5, 5, 5};
    arm->transform().localScale = {1, 2, 3};
    arm->transform().localRotation = eulerDegreesToQuat({90, 0, 0});
    auto* a = rig->addComponent<Animator>();
    a->controller = "rel";
    // Starts the one-second clip at its midpoint. The checks follow with no frame in between, so
    // play() itself has to write the pose.
    a->play("nod", 0, 0.5f);
    // Relative positions are added: y is halfway from 0 to 2, so 5 + 1 = 6.
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(5, 6, 5));
    // Relative scales multiply per axis: (1, 2, 3) times 2 gives (2, 4, 6). A single key holds for
    // the whole clip.
    EXPECT_EQ(arm->transform().localScale, glm::vec3(2, 4, 6));
    // The rest rotation stands on the left, so the key turns the bone about its own rested axes;
    // the other order would give a different pose.
    glm::quat want = eulerDegreesToQuat({90, 0, 0}) * eulerDegreesToQuat({0, 90, 0});
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts, and 1 means equal.
    EXPECT_NEAR(std::fabs(glm::dot(arm->transform().localRotation.get(), want)), 1.f, 1e-5f);
}

TEST_F(ControllerFileTest, MalformedFilesAreRejectedWithTheFileAndTheJsonPath) {
    write("lib", kLibrary);
    // Stops just before the value of clip "a". A case appends that value and then two more braces,
    // one for "clips" and one for the whole file.
    const std::string clipStart = R"({"states": [{"name": "a"}], "clips": {"a": )";
    struct Case {
        const char* what;
        std::string text;
        const char* where; // JSON pointer; "" for a syntax error
        const char* says;
    };
    // The columns in the expected messages can be counted from the text. In the deep nesting case
    // the outer object is level 1 and the text before the first bracket is 11 characters long, so
    // the 128th bracket opens level 129 at column 11 + 128 = 139. In the 1e400 case, column 59 is
    // where the number starts.
    const Case cases[] = {
        {"syntax", R"({"states": [)", "", "not valid JSON"},
        {"number too large for a double", R"({"states": [{"name": "a", "clip": {"length": 1}, "speed": 1e400}]})", "",
         "not valid JSON: number overflow parsing '1e400' (line 1, column 59)"},
        {"nested 100,000 deep", R"({"states": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "",
         "not valid JSON: arrays and objects nest deeper than 128 levels (line 1, column 139)"},
        {"not an object", "[1, 2]", "/", "expected a controller"},
        {"no states", R"({"states": []})", "/states", "expected a non-empty list of states"},
        {"unknown top key", R"({"states": [{"name": "a", "clip": {"length": 1}}], "defautState": "a"})", "/defautState",
         "unknown key (expected defaultState, states, clips)"},
        {"missing clip", R"({"states": [{"name": "a", "clip": "b"}], "clips": {}})", "/states/0/clip",
         "no clip \"b\" in this file's \"clips\" (it has none)"},
        {"missing library clip", R"({"states": [{"name": "a", "clip": "lib#skip"}]})", "/states/0/clip",
         "lib.json has no clip \"skip\""},
        {"missing library", R"({"states": [{"name": "a", "clip": "nolib#skip"}]})", "/states/0/clip",
         "cannot be read"},
        {"second state", R"({"states": [{"name": "a", "clip": {"length": 1}}, {"name": "a", "clip": {"length": 1}}]})",
         "/states/1/name", "a second state named \"a\""},
        {"default state", R"({"defaultState": "z", "states": [{"name": "a", "clip": {"length": 1}}]})", "/defaultState",
         "no state named \"z\""},
        {"speed", R"({"states": [{"name": "a", "clip": {"length": 1}, "speed": "fast"}]})", "/states/0/speed",
         "expected a playback speed"},
        {"typo in clip", clipStart + R"({"lenght": 1}}})", "/clips/a/lenght", "unknown key"},
        {"no length", clipStart + R"({"curves": []}}})", "/clips/a", "give the clip a \"length\""},
        {"zero length", clipStart + R"({"length": 0}}})", "/clips/a/length", "from 0.01 to 3600 seconds"},
        {"key past the end", clipStart + R"({"length": 1, "curves": [{"bone": "arm", "channel": "localScale",
            "keys": [[0, [1, 1, 1]], [2, [1, 1, 1]]]}]}}})",
         "/clips/a/curves/0", "a key at 2 s is past the clip's length 1 s"},
        {"times go down", clipStart + R"({"length": 1, "curves": [{"bone": "arm", "channel": "localScale",
            "keys": [[0.5, [1, 1, 1]], [0.2, [1, 1, 1]]]}]}}})",
         "/clips/a/curves/0/keys/1/0", "key times must not go down (0.2 after 0.5)"},
        {"short vector", clipStart + R"({"length": 1, "curves": [{"bone": "arm", "channel": "localPosition",
            "keys": [[0, [1, 1]]]}]}}})",
         "/clips/a/curves/0/keys/0/1", "expected [time, [x, y, z]]"},
        {"mixed rotation forms", clipStart + R"({"length": 1, "curves": [{"bone": "arm", "channel": "localRotation",
            "keys": [[0, [0, 0, 0]], [1, [0, 0, 0, 1]]]}]}}})",
         "/clips/a/curves/0/keys/1/1", "mixes Euler"},
        {"bad channel", clipStart + R"({"length": 1, "curves": [{"bone": "arm", "channel": "position",
            "keys": [[0, [0, 0, 0]]]}]}}})",
         "/clips/a/curves/0/channel", "expected \"localPosition\", \"localRotation\" or \"localScale\""},
        {"bad bone path", clipStart + R"({"length": 1, "curves": [{"bone": "arm//hand", "channel": "localScale",
            "keys": [[0, [1, 1, 1]]]}]}}})",
         "/clips/a/curves/0/bone", "is not a child path"},
        {"two curves for one channel", clipStart + R"({"length": 1, "curves": [
            {"bone": "arm", "channel": "localScale", "keys": [[0, [1, 1, 1]]]},
            {"bone": "arm", "channel": "localScale", "keys": [[0, [2, 2, 2]]]}]}}})",
         "/clips/a/curves/1", "a second localScale curve for \"arm\""},
        {"bad interpolation", clipStart + R"({"length": 1, "interpolation": "cubic"}}})", "/clips/a/interpolation",
         "expected \"linear\" or \"smooth\""},
    };
    for (const Case& c : cases) {
        // Every case is written under the name "bad", so nothing kept from an earlier case may
        // answer for this one.
        AnimatorController::clearCache();
        logs.clear();
        std::string path = write("bad", c.text);
        EXPECT_FALSE(AnimatorController::load("bad")) << c.what;
        std::string prefix = "AnimatorController: " + path + ": " + c.where;
        bool found = false;
        // rfind(prefix, 0) == 0 means "starts with". Place and reason must stand in the same line;
        // other lines may be logged beside it.
        for (auto& l : logs) found |= l.rfind(prefix, 0) == 0 && l.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.what << "\n  wanted: " << prefix << " ... " << c.says << "\n  got:    "
                           << (logs.empty() ? "(nothing)" : logs.back());
    }
}

TEST_F(ControllerFileTest, MissingFilesAndBadNamesGiveNoController) {
    EXPECT_FALSE(AnimatorController::load("absent"));
    // The text stops at the bracket because what follows is the reason for the failure, which is
    // not pinned down here.
    EXPECT_EQ(logsContaining("AnimatorController: " + (dir / "anim" / "absent.json").string() + ": cannot be read ("), 1);
    // A FIFO and a link to a device are refused at once, not waited on or read for ever.
    ASSERT_EQ(::mkfifo((dir / "anim" / "fifo.json").c_str(), 0644), 0);
    // The link itself is what TearDown deletes; remove_all does not follow it to the device.
    std::filesystem::create_symlink("/dev/zero", dir / "anim" / "zero.json");
    EXPECT_FALSE(AnimatorController::load("fifo"));
    EXPECT_FALSE(AnimatorController::load("zero"));
    EXPECT_EQ(logsContaining((dir / "anim" / "fifo.json").string() + ": is not a regular file"), 1);
    EXPECT_EQ(logsContaining((dir / "anim" / "zero.json").string() + ": is not a regular file"), 1);
    // Refused as a name: the message quotes what was asked for and not a file path, unlike the
    // failures above.
    EXPECT_FALSE(AnimatorController::load("../secrets"));
    EXPECT_EQ(logsContaining("AnimatorController: \"../secrets\" is not a controller name"), 1);

    // The animator names the object, keeps still and does not retry every frame.
    auto* a = rig->addComponent<Animator>();
    a->controller = "absent";
    frames(3);
    EXPECT_EQ(logsContaining("Animator: controller absent could not be loaded for rig; it stays still"), 1);
    // One line comes from the direct load at the top and one from the animator. A failed load is
    // therefore tried again when asked for anew, but the animator asks only once in its three
    // frames.
    EXPECT_EQ(logsContaining("absent.json: cannot be read"), 2);
}

} // namespace
} // namespace canopy::test
