/*
 * Feeds JSON text to the scene loader and checks what comes out: a scene whose objects, fields and
 * references match the text, or no scene and a list of errors. Each text goes through load(), and
 * the errors are then searched for the place and the reason they must name. The later tests push
 * nesting depth and number range to their limits. The callback list test builds its list directly
 * and needs no text.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneFile.h"
#include "tests/support/LogCapture.h"

using namespace canopy;
using namespace canopy::test;

namespace {
// No file is read: "fixture.json" is just the name the errors are expected to begin with.
SceneLoadResult load(const std::string& text) {
    Probe::staticType();
    return loadSceneText(text, "fixture.json", "fixture");
}
bool mentions(const std::vector<std::string>& errors, const std::string& what) {
    for (auto& e : errors)
        if (e.find(what) != std::string::npos) return true;
    return false;
}
} // namespace

TEST(SceneFile, ObjectsFieldsReferencesAndCallbacks) {
    // "A/B" is named before B appears in the text, so paths can be resolved only once the objects
    // exist. "buddy" takes the object at a path, "other" the Probe on it.
    auto r = load(R"({"objects": [
      {"name": "A", "tag": "ground", "position": [1, 2, 3], "scale": [2, 2, 2],
       "components": [{"type": "Probe", "label": "a", "number": 4, "buddy": "A/B",
                       "other": "A/B", "many": ["A", "A/B"],
                       "onPing": [{"target": "A/B", "component": "Probe", "op": "say", "args": ["hi"]},
                                  {"target": "A/B", "component": "Probe", "op": "add", "args": [5], "once": true},
                                  {"target": "C", "op": "SetActive", "args": [false]}]}],
       "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]},
      {"name": "C", "active": true}
    ]})");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    Engine::get().reset();
    journal().clear();
    // Taken before the move below, after which r.scene no longer holds the scene.
    Scene* s = r.scene.get();
    Engine::get().setActiveScene(std::move(r.scene));
    GameObject* a = s->findPath("A");
    GameObject* b = s->findPath("A/B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, "ground");
    EXPECT_EQ(a->transform().localPosition, glm::vec3(1, 2, 3));
    auto* pa = a->getComponent<Probe>();
    auto* pb = b->getComponent<Probe>();
    EXPECT_EQ(pa->number, 4);
    EXPECT_EQ(pa->buddy, b);
    EXPECT_EQ(pa->other, pb);
    EXPECT_EQ(pa->many, (std::vector<GameObject*>{a, b}));

    // Callback lists run in order; the one-shot entry runs once.
    pa->onPing.invoke();
    EXPECT_EQ(pb->number, 5);
    EXPECT_FALSE(s->findPath("C")->activeSelf());
    // The one-shot entry has left the list, 3 - 1 = 2, so the next invoke says "hi" again without
    // adding 5.
    EXPECT_EQ(pa->onPing.size(), 2u);
    pa->onPing.invoke();
    EXPECT_EQ(pb->number, 5);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.say:hi"), 2);
}

TEST(SceneFile, EveryErrorNamesFileJsonPathAndWhatWasExpected) {
    Log::setEchoToStderr(false);
    auto r = load(R"({"objects": [
      {"name": "A", "components": [
         {"type": "Nope"},
         {"type": "Probe", "number": "four", "colour": 1, "buddy": "A/missing",
          "onPing": [{"target": "A", "component": "Probe", "op": "nothing"},
                     {"target": "A", "component": "Probe", "op": "add", "args": ["x"]}]}]},
      {"name": 5}
    ]})");
    Log::setEchoToStderr(true);
    EXPECT_FALSE(r.ok());
    // No half-built scene comes back, yet loading goes on past a fault: the checks below find
    // seven of them from one text. Indexes in the paths count from 0.
    EXPECT_EQ(r.scene, nullptr);
    EXPECT_TRUE(mentions(r.errors, "fixture.json: /objects/0/components/0/type: unknown component type \"Nope\""));
    EXPECT_TRUE(mentions(r.errors, "/objects/0/components/1/number: expected an integer"));
    EXPECT_TRUE(mentions(r.errors, "\"Probe\" has no field \"colour\""));
    EXPECT_TRUE(mentions(r.errors, "no object at path \"A/missing\""));
    EXPECT_TRUE(mentions(r.errors, "/onPing/0/op: \"Probe\" has no operation \"nothing\""));
    EXPECT_TRUE(mentions(r.errors, "/onPing/1/args/0: expected an integer argument"));
    EXPECT_TRUE(mentions(r.errors, "/objects/1: expected \"name\": a text"));
}

TEST(SceneFile, MalformedJsonGivesLineAndColumn) {
    auto r = load("{\"objects\": [\n  {\"name\": \"A\",,}\n]}");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_TRUE(r.errors[0].starts_with("fixture.json:2:")) << r.errors[0];
}

TEST(CallbackListTest, FaultIsLoggedAndListGoesOn) {
    auto& s = freshScene();
    auto* o = s.createObject("o");
    auto* p = o->addComponent<Probe>();
    CallbackList list;
    list.add(p, "ping");
    list.add(p, "fail");
    list.add(p, "say", {std::string("after")});
    test::LogCapture capture;
    std::vector<std::string>& logged = capture.lines;
    list.invoke();
    // The probe was never labelled, so its entries show the default "p". "fail" leaves no entry,
    // and "say" behind it still runs.
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.enable", "p.ping", "p.say:after"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("o.Probe.fail failed: boom"), std::string::npos) << logged[0];
    Log::setEchoToStderr(false);
    EXPECT_FALSE(list.add(p, "say", {5})); // wrong argument kind
    Log::setEchoToStderr(true);
}

namespace {
// {"objects": [A]} where A has a chain of `depth` objects below it, each the only child of the last.
std::string childChain(int depth) {
    std::string s = R"({"objects": [)";
    // Each object opens two JSON levels, its braces and its children array. With the outer two and
    // the leaf, 60 objects make 2 + 2 * 60 + 1 = 123 levels, inside the limit of 128.
    for (int i = 0; i < depth; ++i) s += R"({"name": "o", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}
std::string deepArrayField(int depth) {
    std::string s = R"({"objects": [{"name": "A", "position": )";
    s.append(std::size_t(depth), '[');
    s.append(std::size_t(depth), ']');
    s += "}]}";
    return s;
}
} // namespace

// Damaged or hostile files must give an error naming the place, never an abort or a stack overflow
// (the object reader recurses once per level).
TEST(SceneFile, NumbersOutOfRangeAndDeepNestingAreErrorsWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // Column 41 in the first case is where 1e400 starts, a value beyond the largest double of
    // about 1.8e308. The deep cases pin only the line.
    const Case cases[] = {
        {"a number too large for a double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "fixture.json:1:41: not valid JSON (number overflow parsing '1e400')"},
        {"children 20,000 deep", childChain(20000), "fixture.json:1:"},
        {"an array 100,000 deep in a field",
         deepArrayField(100000),
         "fixture.json:1:"},
    };
    for (const Case& c : cases) {
        SceneLoadResult r = load(c.text);
        EXPECT_FALSE(r.ok()) << c.what;
        ASSERT_EQ(r.errors.size(), 1u) << c.what;
        EXPECT_NE(r.errors[0].find(c.says), std::string::npos) << c.what << ": " << r.errors[0];
        // Size picks out the two nesting cases: 20,000 objects come to some 580,000 characters and
        // the arrays to over 200,000, while the number case is one short line.
        if (c.text.size() > 100000) {
            EXPECT_NE(r.errors[0].find("nest deeper than 128 levels"), std::string::npos) << r.errors[0];
        }
    }
    // The limit leaves room for any real scene: 60 nested objects load.
    SceneLoadResult deep = load(childChain(60));
    ASSERT_TRUE(deep.ok()) << deep.errors.front();
    std::string path = "o";
    for (int i = 1; i < 60; ++i) path += "/o";
    EXPECT_NE(deep.scene->findPath(path + "/leaf"), nullptr);
}

// An integer field takes exactly the integers its type holds; anything else is an error, never a
// wrapped or (from a huge float) undefined conversion.
TEST(SceneFile, IntegerFieldsRefuseValuesOutsideTheirRange) {
    struct Case {
        const char* value;
        bool ok;
        int expected;
    };
    // Both ends of int are accepted and the first value past each is refused. 3.0 is whole and so
    // passes. 18446744073709551615 is 2^64 - 1, which cut down to 32 bits would turn into -1.
    const Case cases[] = {
        {"-2147483648", true, INT_MIN}, {"2147483647", true, INT_MAX}, {"3.0", true, 3},
        {"2147483648", false, 0},       {"-2147483649", false, 0},     {"18446744073709551615", false, 0},
        {"1.1e94", false, 0},           {"-1e300", false, 0},          {"2.5", false, 0},
    };
    for (const Case& c : cases) {
        // The value is pasted in as text, so the parser meets 3.0 or 1.1e94 exactly as written.
        SceneLoadResult r = load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": )") +
                                 c.value + "}]}]}");
        EXPECT_EQ(r.ok(), c.ok) << c.value << ": " << (r.errors.empty() ? "" : r.errors[0]);
        // A wrong outcome is already reported above; asking for both keeps a failed load from
        // being read through its empty scene.
        if (c.ok && r.ok()) {
            auto* p = r.scene->findPath("A")->getComponent<Probe>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->number, c.expected) << c.value;
        } else if (!c.ok && !r.errors.empty()) {
            EXPECT_NE(r.errors[0].find("/objects/0/components/0/number: expected an integer"), std::string::npos)
                << r.errors[0];
        }
    }
}
