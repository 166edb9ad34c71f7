/*
 * Steps the engine by hand and checks what its components did, and in which order. Labelled Probe
 * components write lines such as "a.awake" into one shared journal; a test builds a scene,
 * advances it with frames(n) and compares the journal with the expected list. Setup writes there
 * too, so it has to be cleared before the part being measured. Later tests compare the scene's
 * active count and name lookup with a plain walk over its objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Fixtures.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

using namespace canopy;
using namespace canopy::test;

namespace {
// The label is set after addComponent, which on an active object has already run awake and enable.
// Those two entries therefore carry the default label "p"; a test that needs another label there
// adds the probe while the object is inactive.
Probe* probe(GameObject* o, const std::string& label) {
    auto* p = o->addComponent<Probe>();
    p->label = label;
    return p;
}
// A missing entry gives the journal's size, so it compares as later than everything that is there.
long indexOf(const std::string& s) {
    auto& j = journal();
    return long(std::find(j.begin(), j.end(), s) - j.begin());
}
} // namespace

// A scene that comes alive runs every creation step before any start step, and every start step
// before the first per-frame step.
TEST(Lifecycle, CreationBeforeStartBeforeUpdate) {
    Probe::staticType();
    // Not yet alive, so every label is in place before setActiveScene runs the creation steps.
    auto scene = std::make_unique<Scene>("s", false);
    for (const char* n : {"a", "b", "c"}) {
        auto* o = scene->createObject(n);
        auto* p = o->addComponent<Probe>();
        p->label = n;
    }
    Engine::get().reset();
    journal().clear();
    Engine::get().setActiveScene(std::move(scene));
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake", "c.enable"}));
    frames(1);
    const long lastStart = std::max({indexOf("a.start"), indexOf("b.start"), indexOf("c.start")});
    // A start that never ran would give the journal's size here, so this makes sure all three are
    // present before their position is compared.
    EXPECT_LT(lastStart, long(journal().size()));
    EXPECT_LT(lastStart, indexOf("a.update"));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.start"), 1);
}

// The parent is switched off before the child gets its probe, so nothing runs and the label "c" is
// set in time for awake.
TEST(Lifecycle, InactiveObjectsWaitForActivation) {
    auto& s = freshScene();
    auto* parent = s.createObject("parent");
    parent->setActive(false);
    auto* child = s.createObject("child", parent);
    probe(child, "c");
    frames(2);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.awake", "c.enable"}));
    frames(1);
    // Index 2 is directly behind awake (0) and enable (1).
    EXPECT_EQ(indexOf("c.start"), 2);

    journal().clear();
    parent->setActive(false);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.disable"}));
    parent->setActive(true);
    frames(1);
    // Created and started once only.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.awake"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.start"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.enable"), 1);
}

// Awake needs only an active object, while enable and start also need the component switched on.
TEST(Lifecycle, DisabledComponentIsCreatedButNotStarted) {
    auto& s = freshScene();
    auto* o = s.createObject("o");
    o->setActive(false);
    auto* p = probe(o, "p");
    p->setEnabled(false);
    o->setActive(true);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake"}));
    p->setEnabled(true);
    frames(1);
    // By this second frame 2/60 s = 0.033 s have passed, which holds one fixed step of 0.02 s, so
    // a single "p.fixed" stands between start and update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.fixed", "p.update"}));
}

// destroy() leaves the object in place; the removal comes at the end of the next frame and takes
// the whole subtree with it, parent first.
TEST(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
    auto& s = freshScene();
    auto* o = s.createObject("o");
    auto* keep = s.createObject("keep");
    probe(o, "p");
    probe(s.createObject("kid", o), "k");
    frames(1);
    journal().clear();
    destroy(o);
    // Still there until the frame ends, but it gets no further steps.
    EXPECT_EQ(s.findPath("o"), o);
    frames(1);
    EXPECT_EQ(s.findPath("o"), nullptr);
    EXPECT_EQ(s.findPath("keep"), keep);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.disable", "p.destroy", "k.disable", "k.destroy"}));
}

// 60 frames of 1/60 s make 1 s, which holds 1 / 0.02 = 50 fixed steps, so at least ten frames run
// none.
TEST(Lifecycle, FixedStepsAt50PerSecondWithFramesAt60) {
    auto& s = freshScene();
    probe(s.createObject("o"), "p");
    frames(60);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.fixed"), 50);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.update"), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
}

TEST(Objects, FindByNameAndPath) {
    auto& s = freshScene();
    auto* a = s.createObject("A");
    auto* b = s.createObject("B", a);
    auto* c = s.createObject("C", b);
    // Comes before visibleX in the scene, so a lookup by name that ignored the active state would
    // return this one.
    auto* hidden = s.createObject("X", a);
    hidden->setActive(false);
    auto* visibleX = s.createObject("X");
    EXPECT_EQ(s.find("C"), c);
    EXPECT_EQ(s.find("X"), visibleX); // inactive ones are passed over
    EXPECT_EQ(s.findPath("A/X"), hidden);
    EXPECT_EQ(a->find("B/C"), c);
    EXPECT_EQ(a->find("B/nope"), nullptr);
    EXPECT_EQ(objectPath(c), "A/B/C");
}

TEST(Objects, ReparentKeepsWorldOrLocalPlacement) {
    auto& s = freshScene();
    auto* p = s.createObject("p");
    p->transform().localPosition = {10, 0, 0};
    p->transform().localScale = {2, 2, 2};
    auto* o = s.createObject("o");
    o->transform().localPosition = {12, 4, 0};
    // true keeps the world placement, so the local values are worked back through the parent: x =
    // (12 - 10) / 2 = 1 and scale 1 / 2 = 0.5.
    o->setParent(p, true);
    EXPECT_NEAR(o->transform().position().x, 12.f, 1e-5);
    EXPECT_NEAR(o->transform().localPosition.get().x, 1.f, 1e-5);
    EXPECT_NEAR(o->transform().localScale.get().x, 0.5f, 1e-5);
    auto* q = s.createObject("q");
    q->transform().localPosition = {1, 1, 1};
    // false keeps the local values, so the object moves in the world: x = 10 + 2 * 1 = 12.
    q->setParent(p, false);
    EXPECT_NEAR(q->transform().position().x, 12.f, 1e-5);
    EXPECT_EQ(q->transform().localPosition, glm::vec3(1, 1, 1));
}

TEST(Objects, LookAtTurnsForwardToTarget) {
    auto& s = freshScene();
    auto* o = s.createObject("o");
    o->transform().localPosition = {0, 0, 0};
    o->transform().lookAt({10, 0, 0});
    const glm::vec3 f = o->transform().forward();
    EXPECT_NEAR(f.x, 1.f, 1e-5);
    EXPECT_NEAR(f.z, 0.f, 1e-5);
}

TEST(Copies, SubtreeFieldsAndRemappedReferences) {
    auto& s = freshScene();
    auto* root = s.createObject("enemy");
    auto* arm = s.createObject("arm", root);
    auto* outside = s.createObject("outside");
    auto* p = probe(root, "root");
    auto* q = probe(arm, "arm");
    p->number = 7;
    p->speed = 3.25f;
    p->buddy = arm;    // inside: must point into the copy
    p->other = q;      // inside
    q->buddy = outside; // outside: stays
    p->many = {arm, outside};
    p->onPing.add(q, "ping");
    arm->setActive(false);

    // From here on only the copy's entries count. They are expected under "root" and not the
    // default label, so the fields must be copied before awake runs.
    journal().clear();
    GameObject* copy = instantiate(*root, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "enemy(Clone)");
    EXPECT_EQ(copy->transform().position(), glm::vec3(5, 0, 0));
    GameObject* copyArm = copy->find("arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NE(copyArm, arm);
    EXPECT_FALSE(copyArm->activeSelf());
    auto* cp = copy->getComponent<Probe>();
    auto* cq = copyArm->getComponent<Probe>();
    EXPECT_EQ(cp->number, 7);
    EXPECT_EQ(cp->speed, 3.25f);
    EXPECT_EQ(cp->buddy, copyArm);
    EXPECT_EQ(cp->other, cq);
    EXPECT_EQ(cq->buddy, outside);
    // References in a list are remapped one by one: arm becomes its copy and outside stays as it
    // is.
    EXPECT_EQ(cp->many, (std::vector<GameObject*>{copyArm, outside}));
    ASSERT_EQ(cp->onPing.size(), 1u);
    EXPECT_EQ(cp->onPing.entries[0].component, cq);
    // Only the active part comes alive.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root.awake", "root.enable"}));

    GameObject* copy2 = instantiate(*copy);
    EXPECT_EQ(copy2->name, "enemy(Clone)(Clone)");
}

TEST(Copies, FromTemplateLibraryIsUntouchedAndNotAlive) {
    auto& s = freshScene();
    (void)s;
    auto& lib = Engine::get().templates();
    auto* t = lib.createObject("coin");
    probe(t, "coin");
    EXPECT_TRUE(journal().empty()); // templates never run
    auto* c = instantiate(*t);
    EXPECT_EQ(journal(), (std::vector<std::string>{"coin.awake", "coin.enable"}));
    EXPECT_EQ(c->scene(), &Engine::get().activeScene());
}

// A component added to a running object is awake and enabled at once, but its start waits for the
// next frame. Destroying it takes out just the component; the object stays.
TEST(Components, AddAndRemoveAtRunTime) {
    auto& s = freshScene();
    auto* o = s.createObject("o");
    frames(1);
    auto* p = probe(o, "p");
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.enable"}));
    frames(1);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "p.start"), journal().end());
    journal().clear();
    destroy(p);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.disable", "p.destroy"}));
    EXPECT_EQ(o->getComponent<Probe>(), nullptr);
}

TEST(Scenes, SurvivorsOutliveSceneReplacement) {
    auto& s = freshScene();
    auto* keep = s.createObject("keep");
    probe(keep, "keep");
    probe(s.createObject("gone"), "gone");
    // Moves keep out of the scene that newScene() is about to replace, which is why it gets
    // neither disable nor destroy below.
    Engine::get().markSurvivesSceneLoad(keep);
    frames(1);
    journal().clear();
    Engine::get().newScene("next");
    EXPECT_EQ(journal(), (std::vector<std::string>{"gone.disable", "gone.destroy"}));
    frames(1);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "keep.update"), journal().end());
}

// A background load reports progress, holds at 0.9 until it may activate, then replaces the scene.
TEST(Scenes, BackgroundLoadWithProgressAndActivation) {
    namespace fs = std::filesystem;
    Probe::staticType();
    const fs::path dir = fs::temp_directory_path() / "canopy-async-load";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Next.json")
        << R"({"objects": [{"name": "N", "components": [{"type": "Probe", "label": "n"}]}]})";
    auto& s = freshScene();
    s.createObject("old");
    Engine::get().setContentDir(dir.string());
    auto op = Engine::get().loadSceneAsync("Next");
    // Has to be set before the first frame: once activation is allowed, a single frame is enough
    // to switch scenes, as the end of the test shows.
    op->allowSceneActivation = false;
    frames(1);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    frames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(Engine::get().activeScene().findPath("old"), nullptr);
    EXPECT_TRUE(journal().empty()); // loaded, but not alive yet
    op->allowSceneActivation = true;
    frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Engine::get().activeScene().name(), "Next");
    EXPECT_NE(Engine::get().activeScene().findPath("N"), nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"n.awake", "n.enable"}));
    Engine::get().setContentDir("content");
    fs::remove_all(dir);
}

namespace {
// Changes other objects from inside its own per-frame step.
class Meddler : public Component {
    CANOPY_COMPONENT(Meddler)
public:
    // Runs in the next update and is then cleared, so a change is made once and not again in each
    // later frame.
    std::function<void()> act;
    void update() override {
        if (act) act();
        act = nullptr;
    }
};
CANOPY_REGISTER(Meddler, Component) {}

// Keeps just the per-frame entries, so the number of fixed steps in a frame does not affect the
// comparison.
std::vector<std::string> updatesIn(const std::vector<std::string>& j) {
    std::vector<std::string> u;
    for (const auto& s : j)
        if (s.ends_with(".update")) u.push_back(s);
    return u;
}
} // namespace

// What one step turns on or off takes effect for the steps after it in the same frame; a component
// made during a step waits for its start.
TEST(Lifecycle, ChangesMadeDuringAStepReachTheLaterStepsOfTheSameFrame) {
    auto& s = freshScene();
    probe(s.createObject("a"), "a");
    // Placed between a and b because steps follow scene order: a has already been updated when act
    // runs, while b, c and d are still to come.
    auto* m = s.createObject("m")->addComponent<Meddler>();
    auto* b = probe(s.createObject("b"), "b");
    auto* c = probe(s.createObject("c"), "c");
    auto* d = s.createObject("d");
    probe(d, "d");
    frames(1);
    c->setEnabled(false);
    frames(1);
    journal().clear();
    m->act = [&] {
        b->setEnabled(false);
        c->setEnabled(true);
        d->setActive(false);
        probe(s.createObject("e"), "e");
    };
    frames(1);
    // b and d were switched off before their turn and c was switched on before its own. e is alive
    // but not started, so its first update comes a frame later.
    EXPECT_EQ(updatesIn(journal()), (std::vector<std::string>{"a.update", "c.update"}));
    journal().clear();
    frames(1);
    EXPECT_EQ(updatesIn(journal()), (std::vector<std::string>{"a.update", "c.update", "e.update"}));
    journal().clear();
    destroy(c->gameObject());
    b->setEnabled(true);
    // b is back in its old place between a and e, c is gone and d is still inactive; two frames
    // give the same three updates twice.
    frames(2);
    EXPECT_EQ(updatesIn(journal()), (std::vector<std::string>{"a.update", "b.update", "e.update", "a.update", "b.update",
                                                               "e.update"}));
}

namespace {
// Counts by visiting every object, as the reference that activeObjectCount() must match after each
// change.
int walkedActive(const Scene& s) {
    int n = 0;
    s.forEachObject([&n](GameObject* o) { n += o->activeInHierarchy() ? 1 : 0; });
    return n;
}
// The first active object of that name in scene order, found by visiting every object.
GameObject* walkedFind(const Scene& s, std::string_view name) {
    GameObject* found = nullptr;
    s.forEachObject([&](GameObject* o) {
        if (!found && o->activeInHierarchy() && o->name == name) found = o;
    });
    return found;
}

// Looks itself up, and its children, by name from its own disable step.
class SelfFinder : public Component {
    CANOPY_COMPONENT(SelfFinder)
public:
    std::vector<GameObject*> seen;
    void onDisable() override {
        seen = {gameObject()->scene()->find(gameObject()->name), gameObject()->scene()->find("inner")};
    }
};
CANOPY_REGISTER(SelfFinder, Component) {}
} // namespace

// The scene's count of active objects follows every way an object joins, leaves or changes the
// active part of the hierarchy, including the objects moved to the survivors' scene.
TEST(Objects, ActiveCountFollowsTheHierarchy) {
    auto& s = freshScene();
    GameObject* pool = s.createObject("pool");
    GameObject* a = s.createObject("a", pool);
    GameObject* b = s.createObject("b", a);
    s.createObject("c", b);
    GameObject* other = s.createObject("other");
    Scene* survivors = nullptr;
    // The steps build on each other, so their order matters. Of the objects made here, the number
    // active in s goes 1, 1, 5, 2, 4, 2, 2, 3, 2, 2, 2: switching pool off leaves only other, and
    // moving b under other brings back b and c beside pool and other.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"deactivate a parent", [&] { pool->setActive(false); }},
        {"activate a child of an inactive parent", [&] { b->setActive(true); }},
        {"reactivate the parent", [&] { pool->setActive(true); }},
        {"deactivate a middle object", [&] { a->setActive(false); }},
        {"reparent out of the inactive part", [&] { b->setParent(other); }},
        {"reparent back under it", [&] { b->setParent(a); }},
        {"copy an inactive subtree", [&] { instantiate(*a, other); }},
        {"copy an active subtree", [&] { instantiate(*other); }},
        {"destroy an active subtree", [&] {
             // The frame carries out the destruction before the count is compared. No later step
             // may use other, whose object is gone by then.
             destroy(other);
             frames(1);
         }},
        {"destroy an inactive subtree", [&] {
             destroy(a);
             frames(1);
         }},
        {"move an object to the survivors", [&] {
             GameObject* keep = s.createObject("keep");
             s.createObject("k1", keep);
             Engine::get().markSurvivesSceneLoad(keep);
             // Read after the move, so this is the scene that holds the survivors and no longer s.
             survivors = keep->scene();
         }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(s.activeObjectCount(), walkedActive(s)) << what;
        for (const char* name : {"pool", "a", "b", "c", "other", "other(Clone)", "a(Clone)", "keep", "k1"})
            EXPECT_EQ(s.find(name), walkedFind(s, name)) << what << ": " << name;
        if (survivors) {
            EXPECT_EQ(survivors->activeObjectCount(), walkedActive(*survivors)) << what;
        }
    }
}

// A disable step runs while the children of the object going inactive still count as active (they
// are brought up to date after it), and a lookup by name from there still finds them.
TEST(Objects, FindFromADisableStepSeesTheChildrenNotYetRefreshed) {
    auto& s = freshScene();
    GameObject* outer = s.createObject("outer");
    GameObject* inner = s.createObject("inner", outer);
    auto* finder = outer->addComponent<SelfFinder>();
    frames(1);
    outer->setActive(false);
    // outer already counts as inactive when its own disable step runs, so looking up its name
    // gives null while inner is still found.
    EXPECT_EQ(finder->seen, (std::vector<GameObject*>{nullptr, inner}));
    EXPECT_EQ(s.find("inner"), nullptr);
}
