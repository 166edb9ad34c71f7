/*
 * Loads a content folder through the engine and gathers a line of text for every problem found in
 * its templates, scenes, animator controllers and track pieces. Templates are read first, then
 * each scene, and a scene's track generator leads on to its object templates and pieces. Each
 * piece is reduced to boxes in its own coordinates, and a search over time steps and lanes tests
 * whether a runner can get through. The checker object carries the report and the file names from
 * one stage to the next, so the stages must run in that order.
 */
#include "world/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneFile.h"
#include "world/CharacterObstacle.h"
#include "world/Coin.h"
#include "world/CoinCurve.h"
#include "world/CoinLine.h"
#include "world/MovingCoin.h"
#include "world/MovingObstacle.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace fs = std::filesystem;

namespace canopy {

namespace {

// An axis-aligned box; the coordinate system it is in depends on who filled it.
struct Box {
    glm::vec3 min, max;
};

// Builds the path from the object upwards and includes the root's own name, as in
// "piece/trackObjects/item". If root is not an ancestor, the path runs up to the topmost parent.
std::string pathBelow(const GameObject* root, const GameObject* o) {
    std::string p;
    for (const GameObject* x = o; x; x = x->parent()) {
        p = p.empty() ? x->name : x->name + "/" + p;
        if (x == root) break;
    }
    return p;
}

// Visits the parent before its children and iterates the live child list, so fn must not add or
// remove children.
void forEachInTree(GameObject* o, const std::function<void(GameObject*)>& fn) {
    fn(o);
    for (GameObject* c : o->children()) forEachInTree(c, fn);
}

// Solid colliders the runner must not touch, as boxes in the coordinates of `root`. Colliders tagged
// "ground" are walked on, triggers are passed through.
void solidBoxes(GameObject* root, std::vector<Box>& out, const GameObject* skip = nullptr) {
    const glm::mat4 toRoot = root->transform().worldToLocal();
    forEachInTree(root, [&](GameObject* o) {
        // Objects below `skip` are still visited one by one, so each must be tested for being its
        // descendant.
        if (skip && (o == skip || o->isChildOf(skip))) return;
        for (auto& c : o->components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            if (!col || col->isTrigger || col->tag() == "ground" || !col->enabled()) continue;
            const Bounds b = col->bounds();
            // Starts inside out, so the first corner sets both ends.
            Box box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
            // The three bits of k choose min or max per axis: k = 5 takes max x, min y and max z.
            // All eight corners are needed because a turn between world and root can make any of
            // them the extreme one. The result encloses the collider's bounds and may be larger
            // than the collider.
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
                const glm::vec3 p = glm::vec3(toRoot * glm::vec4(corner, 1.f));
                box.min = glm::min(box.min, p);
                box.max = glm::max(box.max, p);
            }
            out.push_back(box);
        }
    });
}

// A null template or one without a TrackObject counts as 0 copies, so a result above 0 also tells
// callers that both exist.
int poolCopies(const GameObject* t) {
    const auto* to = t ? t->getComponent<TrackObject>() : nullptr;
    return to ? poolCopiesOf(to->objectType) : 0;
}

// The object templates a placeholder may receive.
std::vector<GameObject*> candidatesFor(const TrackObject& p, const std::vector<GameObject*>& objects) {
    std::vector<GameObject*> out;
    // A placeholder asks for an exact type when it has no group or must not be shuffled; otherwise
    // any template of its group will do.
    const bool byType = p.objectGroup == ObjectGroup::None || p.disableShuffle;
    for (GameObject* t : objects) {
        const auto* to = t ? t->getComponent<TrackObject>() : nullptr;
        if (!to || poolCopies(t) == 0) continue;
        if (byType ? to->objectType == p.objectType : to->objectGroup == p.objectGroup) out.push_back(t);
    }
    return out;
}

// Everything solid on a piece: its own geometry and, at each placeholder, the union of what any of
// its possible objects would put there.
std::vector<Box> pieceObstacles(const GameObject& pieceIn, const std::vector<GameObject*>& objects) {
    auto& piece = const_cast<GameObject&>(pieceIn);
    std::vector<Box> boxes;
    GameObject* placeholders = piece.find("trackObjects");
    // The placeholders' subtree is left out here, since the boxes for it come from the templates
    // that may be placed there.
    solidBoxes(&piece, boxes, placeholders);
    if (!placeholders) return boxes;
    const glm::mat4 toPiece = piece.transform().worldToLocal();
    for (GameObject* ph : placeholders->children()) {
        const auto* p = ph->getComponent<TrackObject>();
        if (!p || !p->placeHolder) continue;
        const glm::vec3 at = glm::vec3(toPiece * glm::vec4(ph->transform().position(), 1.f));
        // One box covers every candidate: templates reaching z 0 to 2 and z -1 to 1, on a
        // placeholder at z 30, give z 29 to 32. A way past this box is a way past whichever object
        // is chosen.
        Box u{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
        bool any = false;
        for (GameObject* t : candidatesFor(*p, objects)) {
            std::vector<Box> own;
            solidBoxes(t, own);
            for (const Box& b : own) {
                u.min = glm::min(u.min, b.min);
                u.max = glm::max(u.max, b.max);
                any = true;
            }
        }
        // Without this test, a placeholder whose candidates have nothing solid would add an
        // inside-out box of infinities.
        if (any) boxes.push_back({u.min + at, u.max + at});
    }
    return boxes;
}

// The sky bonus brings the runner back where it took the bomb, standing in that lane through the
// start countdown: a placeholder that may hold the bomb needs its lane clear ahead for the first
// second of running at the top speed (or up to the piece's end, when that comes first). Returns how
// far ahead of `at` the lane is clear, as far as `limit`.
constexpr float kSkyReturnClear = 80.f;
float laneClearAhead(const std::vector<Box>& boxes, glm::vec3 at, float limit, const RunnerMoves& m) {
    float clear = limit;
    // Only boxes that overlap the runner's width, begin below standing height and end beyond `at`
    // count. With `at` at z 20 and a limit of 80, a box starting at z 65 leaves 45 clear; one that
    // already spans z 20 leaves 0.
    for (const Box& b : boxes)
        if (b.min.x < at.x + m.radius && b.max.x > at.x - m.radius && b.min.y < m.standingHeight && b.max.z > at.z)
            clear = std::min(clear, std::max(b.min.z - at.z, 0.f));
    return clear;
}

// The component can be read without a null test because candidatesFor returns only templates that
// have a TrackObject.
bool maySkyBomb(const TrackObject& ph, const std::vector<GameObject*>& objects) {
    for (GameObject* t : candidatesFor(ph, objects))
        if (t->getComponent<TrackObject>()->objectType == ObjectType::PowerupBomb1) return true;
    return false;
}

// The comparisons are strict, so boxes that merely share a face do not hit: a runner with feet at
// y 0 does not collide with a box whose top is at 0.
bool hits(const std::vector<Box>& boxes, const Box& body) {
    for (const Box& b : boxes)
        if (body.min.x < b.max.x && body.max.x > b.min.x && body.min.y < b.max.y && body.max.y > b.min.y &&
            body.min.z < b.max.z && body.max.z > b.min.z)
            return true;
    return false;
}

// Tries one move at a time against the boxes. Time is cut into steps of m.step seconds, and dz is
// the distance run forward in one of them.
struct Mover {
    const std::vector<Box>& boxes;
    const RunnerMoves& m;
    float dz;
    // The volume swept during one step: x0 to x1 covers any sideways travel and the extra dz the
    // forward run, so a thin obstacle cannot slip between two steps. With radius 0.5, z 10 and dz
    // 1 it spans z 9.5 to 11.5.
    Box body(float x0, float x1, float y, float h, float z) const {
        return {{std::min(x0, x1) - m.radius, y, z - m.radius}, {std::max(x0, x1) + m.radius, y + h, z + m.radius + dz}};
    }
    // Runs a move from step k in lane `lane`; returns the steps it takes, or -1 when it touches.
    int move(int kind, int k, int lane, int& toLane) const {
        // Lanes are numbered -1, 0 and 1, so the middle lane lies at x 0.
        const float x = m.laneWidth * float(lane);
        toLane = lane;
        auto at = [&](int i) { return float(k + i) * dz; };
        switch (kind) {
        case 0: // run on
            return hits(boxes, body(x, x, 0.f, m.standingHeight, at(0))) ? -1 : 1;
        case 1: { // jump
            const float vy = RunnerTuning::jumpVerticalSpeed(m.jumpHeight, m.gravity);
            // The time in the air is 2 * vy / gravity, rounded up to whole steps: a vy of 20 and a
            // gravity of 50 give 0.8 s, which is 27 steps of 0.03 s.
            const int n = int(std::ceil(2.f * vy / m.gravity / m.step));
            for (int i = 0; i < n; ++i) {
                const float t = float(i) * m.step, t1 = t + m.step;
                // Takes the lower of the heights at the step's two ends. The flight curve bends
                // downwards, so its lowest point within a step is at one end. The outer max keeps
                // the last step, which may run past the landing, from going below the ground.
                const float y = std::max(0.f, std::min(vy * t - 0.5f * m.gravity * t * t, vy * t1 - 0.5f * m.gravity * t1 * t1));
                if (hits(boxes, body(x, x, y, m.standingHeight, at(i)))) return -1;
            }
            return n;
        }
        case 2: { // roll
            // The roll runs for its full time at rolling height and cannot be cut short, so the
            // runner must fit standing or start another move afterwards.
            const int n = int(std::ceil(m.rollTime / m.step));
            for (int i = 0; i < n; ++i)
                if (hits(boxes, body(x, x, 0.f, m.rollingHeight, at(i)))) return -1;
            return n;
        }
        default: { // lane change, 3 = left, 4 = right
            const int to = lane + (kind == 3 ? -1 : 1);
            // A change beyond the outer lanes is reported like a collision, so the search drops
            // it.
            if (to < -1 || to > 1) return -1;
            toLane = to;
            const int n = int(std::ceil(m.laneChangeTime / m.step));
            for (int i = 0; i < n; ++i) {
                const float x0 = x + (6.f * float(to) - x) * float(i) / float(n);
                const float x1 = x + (6.f * float(to) - x) * float(i + 1) / float(n);
                if (hits(boxes, body(x0, x1, 0.f, m.standingHeight, at(i)))) return -1;
            }
            return n;
        }
        }
    }
};

// Searches the states (step, lane) reachable from the entry lane. Returns -1 when some chain of
// moves passes the end of the piece, otherwise the z up to which the runner's front got. A length
// or step distance that cannot be used gives 0, which callers read as blocked at the start.
float search(const std::vector<Box>& boxes, float zSize, int entryLane, const RunnerMoves& m) {
    const float dz = m.speed * m.step;
    // Content files hold zSize to [kMinPieceLength, kMaxPieceLength]; a piece made in code is held
    // here too, before anything is sized from it.
    if (!(zSize > 0.f && zSize <= kMaxPieceLength) || !(dz > 0.f)) return 0.f;
    const int steps = int(std::ceil(zSize / dz));
    std::vector<char> seen(size_t(steps + 200) * 3, 0);
    // The last entry pushed is tried first. That order affects only how soon a way is found: a
    // blocked result comes after every reachable state has been tried.
    std::vector<std::pair<int, int>> open{{0, entryLane}};
    float farthest = 0.f;
    while (!open.empty()) {
        auto [k, lane] = open.back();
        open.pop_back();
        // Must come before the lookup in `seen`, as a long move can land well beyond the last
        // step.
        if (k >= steps) return -1.f;
        // Three cells per step: step 4 in lane 1 is cell 4 * 3 + 2 = 14.
        char& s = seen[size_t(k) * 3 + size_t(lane + 1)];
        // What lies ahead depends only on step and lane, so a state reached by a second route has
        // nothing new to offer. This keeps the work within three states per step.
        if (s) continue;
        s = 1;
        farthest = std::max(farthest, float(k) * dz);
        Mover mv{boxes, m, dz};
        for (int kind = 0; kind < 5; ++kind) {
            int to = lane;
            const int n = mv.move(kind, k, lane, to);
            // A move must advance by at least one step; with the test for seen states, this
            // guarantees that the search ends.
            if (n > 0) open.push_back({k + n, to});
        }
    }
    // `farthest` is where the runner's centre last stood at the start of a move; the radius is
    // added to give its front.
    return farthest + m.radius;
}

// Names looked up below the tutorial piece's "tutorialTriggers"; each one that is absent gets its
// own line in the report.
const char* const kTutorialZones[] = {"welcome", "learn", "swipeInfo", "rollInfo", "jumpInfo", "karate",
                                      "combatMode", "great1", "great2", "great3", "great4", "ready",
                                      "handSwipe", "handJump", "handRoll", "handTap"};

// Holds the state of one check. Problems are added to `lines` as they are found, and a problem
// does not stop the rest of the check.
class Checker {
public:
    std::vector<std::string> lines;

    // An empty path is left out, giving "file: what" instead of "file: path: what".
    void problem(const std::string& file, const std::string& path, const std::string& what) {
        lines.push_back(path.empty() ? file + ": " + what : file + ": " + path + ": " + what);
    }

    // A template with no recorded file is reported under its own name, and null as "?".
    std::string fileOf(const GameObject* t) const {
        auto it = files_.find(t ? t->name : "");
        return it != files_.end() ? it->second : (t ? t->name : std::string("?"));
    }

    void run(const std::string& dir) {
        Engine& engine = Engine::get();
        engine.setContentDir(dir);
        // Controllers are read while scenes and templates load (and by the animators later); what is
        // wrong with them is what the game logs, so the log is where the check finds it.
        AnimatorController::clearCache();
        // A set, because the same fault may be logged more than once while content loads; it is
        // then reported once, in sorted order.
        std::set<std::string> animFaults;
        const int token = Log::subscribe([&](std::string_view line) {
            constexpr std::string_view prefix = "AnimatorController: ";
            // Only lines starting with the prefix are kept, and without it: "AnimatorController:
            // run: bad state" becomes "run: bad state".
            if (line.substr(0, prefix.size()) == prefix) animFaults.insert(std::string(line.substr(prefix.size())));
        });
        readAll(dir);
        checkAnimations(dir);
        // The subscriber refers to the local set, so it has to be removed before this function
        // returns, and only after both reading stages.
        Log::unsubscribe(token);
        for (auto& f : animFaults) lines.push_back(f);
    }

private:
    // Every controller an animator names, and every file of the anim folder, read as the game would.
    void checkAnimations(const std::string& dir) {
        // Starts from the names that animators use, so a controller whose file is absent from the
        // folder is tried too.
        std::set<std::string> names = controllers_;
        std::error_code ec;
        for (auto& entry : fs::directory_iterator(fs::path(dir) / "anim", ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
        // The returned controller is not needed; what is wrong with it arrives through the log
        // subscription in run.
        for (const std::string& n : names) AnimatorController::load(n);
    }

    void noteControllers(GameObject* root) {
        forEachInTree(root, [&](GameObject* o) {
            for (auto& c : o->components())
                if (auto* a = dynamic_cast<Animator*>(c.get()); a && !a->controller.empty()) controllers_.insert(a->controller);
        });
    }

    // Loads all templates before any scene, so that file names are known when a scene's generator
    // leads to checks on them.
    void readAll(const std::string& dir) {
        Engine& engine = Engine::get();
        std::vector<std::string> errors;
        auto templates = engine.templateFiles(errors);
        for (auto& e : errors) lines.push_back(e);
        for (auto& [name, file] : templates) {
            // Relative to the content folder's parent, so the folder's name stays in the report:
            // with /game/content, a scene appears as content/scenes/Main.json.
            files_[name] = fs::relative(file, fs::path(dir).parent_path()).string();
            std::vector<std::string> errs;
            GameObject* t = engine.findTemplate(name, files_[name], errs);
            for (auto& e : errs) lines.push_back(e);
            // Only templates directly in a folder named "characters" must have the paths of a
            // runner model.
            if (t && fs::path(file).parent_path().filename() == "characters") checkCharacter(*t);
        }
        const fs::path scenes = fs::path(dir) / "scenes";
        std::error_code ec;
        std::vector<fs::path> sceneFiles;
        for (auto& entry : fs::directory_iterator(scenes, ec))
            if (entry.path().extension() == ".json") sceneFiles.push_back(entry.path());
        // When the folder cannot be read, this one line stands for it, and the search for the two
        // needed scenes is skipped.
        if (ec) lines.push_back(scenes.string() + ": cannot read the folder of scenes (" + ec.message() + ")");
        // Directory iteration has no defined order; sorting keeps the report the same from run to
        // run.
        std::sort(sceneFiles.begin(), sceneFiles.end());
        // The game starts in the loader and plays in the game scene.
        for (const char* needed : {"Loader", "Main"})
            if (!ec && std::none_of(sceneFiles.begin(), sceneFiles.end(), [&](const fs::path& f) { return f.stem() == needed; }))
                lines.push_back((scenes / (std::string(needed) + ".json")).string() + ": missing: the game needs this scene");
        for (GameObject* t : engine.templates().roots()) noteControllers(t);
        for (auto& f : sceneFiles) {
            SceneLoadResult r = loadSceneFile(f, f.stem().string());
            for (auto& e : r.errors) lines.push_back(e);
            // A scene may fail to load altogether; its errors are in the report by now.
            if (!r.scene) continue;
            for (GameObject* o : r.scene->roots()) noteControllers(o);
            const std::string rel = fs::relative(f, fs::path(dir).parent_path()).string();
            auto* gen = r.scene->findComponent<TrackGenerator>(true);
            // Only Main must have a generator, but one found in another scene is checked just as
            // fully.
            if (!gen && f.stem() == "Main") problem(rel, "", "no TrackGenerator: the game scene lays its track with one");
            if (gen) {
                for (const char* name : {"Player", "TracksRoot", "TrackObjectsRoot"})
                    if (!r.scene->findPath(name)) problem(rel, name, "missing: the track generator needs this scene object");
                checkGenerator(*gen, rel);
            }
            // The scene's own runner model stands in until the first reset hands over a character.
            if (GameObject* model = r.scene->findPath("Player/playerController"))
                for (const humanoid::ModelPath& mp : humanoid::lookedUpPaths())
                    if (!model->find(mp.path))
                        problem(rel, "Player/playerController", "no child \"" + std::string(mp.path) + "\" (" + mp.use + ")");
        }
    }

    // Checks the object templates first, then whether they cover every pooled type, and then each
    // list of pieces against those same templates.
    void checkGenerator(const TrackGenerator& g, const std::string& sceneFile) {
        const std::string where = "Main/TrackGenerator";
        auto& objects = g.trackObjects;
        // Object templates.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i]) {
                problem(sceneFile, where + "/trackObjects/" + std::to_string(i), "an empty entry");
                continue;
            }
            checkObject(*objects[i]);
        }
        // Types for which at least one template has pool copies; the loop below compares them with
        // all types the pool wants to fill.
        std::set<int> typesWithCopies;
        for (GameObject* t : objects)
            if (poolCopies(t) > 0) typesWithCopies.insert(int(t->getComponent<TrackObject>()->objectType));
        // Starts at 1, so type 0 is not asked for. A type with a pool count of 0 needs no template
        // either.
        for (int v = 1; v < kObjectTypeCount; ++v)
            if (poolCopiesOf(ObjectType(v)) > 0 && !typesWithCopies.count(v))
                problem(sceneFile, where + "/trackObjects",
                        std::string("no object template of type ") + objectTypeName(ObjectType(v)) + " (" + std::to_string(v) + ")");
        // Pieces.
        auto pieces = [&](const std::vector<GameObject*>& list, const char* field, bool ranged) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i]) {
                    if (ranged) continue; // empty entries of the regular list are skipped by the generator
                    problem(sceneFile, where + "/" + field + "/" + std::to_string(i), "an empty entry");
                    continue;
                }
                // `ranged` is true only for the regular list, and makes checkPiece test the
                // piece's spawn range as well.
                checkPiece(*list[i], objects, ranged);
            }
        };
        pieces(g.startTracks, "startTracks", false);
        pieces(g.tracks, "tracks", true);
        pieces(g.trackInjections, "trackInjections", false);
        if (g.startTracks.empty()) problem(sceneFile, where + "/startTracks", "no start piece");
        if (g.tracks.empty()) problem(sceneFile, where + "/tracks", "no regular piece");
        // These three single pieces must be set; one that is null is reported and the others are
        // still checked.
        for (auto [t, field] : {std::pair{g.tutorialTrack, "tutorialTrack"}, {g.fixTrack, "fixTrack"}, {g.testTrack, "testTrack"}}) {
            if (!t) {
                problem(sceneFile, where + "/" + field, "not set");
                continue;
            }
            checkPiece(*t, objects, false);
        }
        if (g.tutorialTrack) {
            const GameObject* zones = g.tutorialTrack->find("tutorialTriggers");
            if (!zones) problem(fileOf(g.tutorialTrack), g.tutorialTrack->name, "no child \"tutorialTriggers\" with the tutorial's zones");
            else
                for (const char* z : kTutorialZones)
                    if (!zones->find(z)) problem(fileOf(g.tutorialTrack), g.tutorialTrack->name + "/tutorialTriggers", std::string("no zone \"") + z + "\"");
        }
    }

    // A shop character becomes the runner's model: it carries every path the game looks up there.
    void checkCharacter(const GameObject& t) {
        for (const humanoid::ModelPath& p : humanoid::lookedUpPaths()) need(t, p.path, p.use);
    }

    void need(const GameObject& t, const std::string& child, const std::string& why) {
        if (!const_cast<GameObject&>(t).find(child)) problem(fileOf(&t), t.name, "no child \"" + child + "\" (" + why + ")");
    }

    template <class C>
    void needComponent(const GameObject& t, const char* type) {
        if (!t.getComponent<C>()) problem(fileOf(&t), t.name, std::string("no ") + type + " component");
    }

    // Looks at the children and not at the object itself. With directChildOnly false it goes down
    // the whole tree.
    bool hasTaggedCollider(const GameObject& t, const std::string& tag, bool directChildOnly) {
        bool found = false;
        for (GameObject* c : t.children()) {
            const Collider* col = c->getComponent<Collider>();
            if (col && col->tag() == tag) found = true;
            if (!directChildOnly) found = found || hasTaggedCollider(*c, tag, false);
        }
        return found;
    }

    void checkObject(const GameObject& t) {
        const auto* to = t.getComponent<TrackObject>();
        if (!to) {
            problem(fileOf(&t), t.name, "no TrackObject component");
            return;
        }
        const ObjectType type = to->objectType;
        const ObjectGroup group = to->objectGroup;
        // The runner finds what it touched through the touched collider's parent: colliders it reacts
        // to sit on direct children of the object.
        forEachInTree(const_cast<GameObject*>(&t), [&](GameObject* o) {
            // The object itself and its direct children are where such colliders may be, so only
            // deeper ones are examined.
            if (o == &t || o->parent() == &t) return;
            const Collider* col = o->getComponent<Collider>();
            if (col && (col->tag() == "obstacle" || col->tag() == "powerup"))
                problem(fileOf(&t), pathBelow(&t, o), "a collider tagged \"" + col->tag() +
                                                         "\" must sit on a direct child of the object");
        });
        switch (type) {
        case ObjectType::PointsSingle:
            needComponent<Coin>(t, "Coin");
            need(t, "coinMesh", "the visible coin");
            need(t, "trigger", "the pick-up collider");
            // A missing trigger was reported just above, so its collider is examined only when the
            // child exists.
            if (const GameObject* trig = const_cast<GameObject&>(t).find("trigger")) {
                const Collider* col = trig->getComponent<Collider>();
                if (!col || !col->isTrigger || col->tag() != "powerup")
                    problem(fileOf(&t), t.name + "/trigger", "needs a trigger collider tagged \"powerup\"");
            }
            break;
        case ObjectType::PointsLine: needComponent<CoinLine>(t, "CoinLine"); break;
        case ObjectType::PointsCurve: needComponent<CoinCurve>(t, "CoinCurve"); break;
        case ObjectType::PointsMovingLine:
            needComponent<MovingCoin>(t, "MovingCoin");
            need(t, "movingMesh", "the part that carries the coins");
            break;
        default: break;
        }
        switch (group) {
        case ObjectGroup::MovingObstaclesSingle:
        case ObjectGroup::MovingObstaclesTrail3:
        case ObjectGroup::MovingObstaclesTrail5:
            needComponent<MovingObstacle>(t, "MovingObstacle");
            need(t, "movingMesh", "the moving part with the collider");
            // The two trail groups share the other rules but need no "obstacle" child.
            if (group == ObjectGroup::MovingObstaclesSingle) need(t, "movingMesh/obstacle", "the animated animal");
            if (const GameObject* mm = const_cast<GameObject&>(t).find("movingMesh"); mm && !mm->getComponent<Collider>())
                problem(fileOf(&t), t.name + "/movingMesh", "no collider (the runner's rules look for \"movingMesh\")");
            break;
        case ObjectGroup::CharacterObstacles:
            needComponent<CharacterObstacle>(t, "CharacterObstacle");
            need(t, "obstacle", "the fighter with its animator");
            need(t, "trigger", "the fight zone");
            break;
        case ObjectGroup::PowerUps:
        case ObjectGroup::Pickables:
            if (!hasTaggedCollider(t, "powerup", true)) problem(fileOf(&t), t.name, "no collider tagged \"powerup\" on a direct child");
            break;
        case ObjectGroup::None:
            // Without a group the type decides: those numbered below 9, and Ramp, need no obstacle
            // collider. The default case below has no such lower bound.
            if (int(type) >= 9 && type != ObjectType::Ramp && !hasTaggedCollider(t, "obstacle", true))
                problem(fileOf(&t), t.name, "no collider tagged \"obstacle\" on a direct child");
            break;
        default:
            if (type != ObjectType::Ramp && !hasTaggedCollider(t, "obstacle", true))
                problem(fileOf(&t), t.name, "no collider tagged \"obstacle\" on a direct child");
            break;
        }
        // One child is expected for each letter from "a" to "z", so 26 in all, and every missing
        // one is reported separately.
        if (type == ObjectType::PickableLetter) {
            if (to->ID != "letter") problem(fileOf(&t), t.name, "a letter's TrackObject ID must be \"letter\"");
            const GameObject* letters = const_cast<GameObject&>(t).find("letters");
            if (!letters) need(t, "letters", "one model per letter");
            else
                for (char c = 'a'; c <= 'z'; ++c)
                    if (!letters->find(std::string(1, c))) problem(fileOf(&t), t.name + "/letters", std::string("no letter \"") + c + "\"");
        }
        // Fewer than two models below "fruits" is reported as too few.
        if (type == ObjectType::PickableFruit) {
            if (to->ID != "fruit") problem(fileOf(&t), t.name, "a fruit's TrackObject ID must be \"fruit\"");
            const GameObject* fruits = const_cast<GameObject&>(t).find("fruits");
            if (!fruits) need(t, "fruits", "the fruit models");
            else if (fruits->childCount() < 2) problem(fileOf(&t), t.name + "/fruits", "needs several fruits");
        }
    }

    // Goes from cheap to costly: components and ranges, then placeholders, then boxes, and last
    // the search for a way through. A missing Track ends it at once, and a length that is not
    // positive ends it before the geometry.
    void checkPiece(const GameObject& p, const std::vector<GameObject*>& objects, bool ranged) {
        const std::string file = fileOf(&p);
        const auto* track = p.getComponent<Track>();
        if (!track) {
            problem(file, p.name, "no Track component");
            return;
        }
        // A piece can stand in several lists; its pointer is remembered so that its problems are
        // reported once.
        if (!checked_.insert(&p).second) return;
        // Written as a negated comparison so that NaN is caught as well as zero and negative
        // lengths.
        if (!(track->zSize > 0.f)) problem(file, p.name, "zSize must be positive (is " + fmt(track->zSize) + ")");
        // The start and end positions are tested only for a regular piece with neither of the two
        // spawn flags set.
        if (ranged && !track->CanSpawnAtEveryWhere && !track->CanSpawnAtMaximum) {
            if (track->spawnStartPos < 0.f) problem(file, p.name, "spawnStartPos is negative");
            if (!(track->spawnStartPos < track->spawnEndPos))
                problem(file, p.name, "the range " + fmt(track->spawnStartPos) + " to " + fmt(track->spawnEndPos) + " is empty");
        }
        GameObject* placeholders = const_cast<GameObject&>(p).find("trackObjects");
        if (!placeholders) {
            problem(file, p.name, "no child \"trackObjects\" for its placeholders");
        } else {
            for (GameObject* ph : placeholders->children()) {
                const auto* to = ph->getComponent<TrackObject>();
                if (!to || !to->placeHolder) continue;
                const std::string where = p.name + "/trackObjects/" + ph->name;
                // Nothing could be put on such a placeholder. The message names the type or the
                // group, by the same rule candidatesFor uses to choose.
                if (candidatesFor(*to, objects).empty()) {
                    const bool byType = to->objectGroup == ObjectGroup::None || to->disableShuffle;
                    problem(file, where, std::string("no object template with copies for its ") +
                                             (byType ? std::string("type ") + objectTypeName(to->objectType)
                                                     : std::string("group ") + objectGroupName(to->objectGroup)));
                }
                if (to->objectType == ObjectType::PointsMovingLine && !ph->getComponent<CoinLine>())
                    problem(file, where, "a moving coin line needs a CoinLine with its coins' settings");
                // An offsetObject may be left unset, but one that is set must be a descendant of
                // this piece.
                if (to->objectType == ObjectType::PointsCurve)
                    if (const auto* cc = ph->getComponent<CoinCurve>(); cc && cc->offsetObject && !cc->offsetObject->isChildOf(&p))
                        problem(file, where, "its CoinCurve's offsetObject lies outside the piece");
            }
        }
        if (!(track->zSize > 0.f)) return;
        const std::vector<Box> boxes = pieceObstacles(p, objects);
        // Allows 0.01 of slack at both ends: on a piece of length 60, a box ending at 60.005
        // passes and one ending at 60.02 is reported. One line per piece is enough, hence the
        // break.
        for (const Box& b : boxes)
            if (b.min.z < -0.01f || b.max.z > track->zSize + 0.01f) {
                problem(file, p.name, "an obstacle reaches past the piece (z " + fmt(b.min.z) + " to " + fmt(b.max.z) + ")");
                break;
            }
        if (placeholders) {
            const glm::mat4 toPiece = const_cast<GameObject&>(p).transform().worldToLocal();
            for (GameObject* ph : placeholders->children()) {
                const auto* to = ph->getComponent<TrackObject>();
                if (!to || !to->placeHolder || !maySkyBomb(*to, objects)) continue;
                const glm::vec3 at = glm::vec3(toPiece * glm::vec4(ph->transform().position(), 1.f));
                // On a piece of length 100, a placeholder at z 10 needs the full 80 clear, and one
                // at z 70 only the 30 that remain.
                const float want = std::min(kSkyReturnClear, track->zSize - at.z);
                const float clear = laneClearAhead(boxes, at, want, RunnerMoves{});
                if (clear < want)
                    problem(file, p.name + "/trackObjects/" + ph->name,
                            "may hold the sky bomb, whose return puts the runner here: its lane is blocked " + fmt(clear) +
                                " ahead (" + fmt(want) + " must be clear)");
            }
        }
        // Jumps, rolls and lane changes last a set time, so the distance they cover depends on
        // speed. A gap that can be passed at one speed may be blocked at the other, so both are
        // searched.
        for (float speed : {RunnerTuning::startSpeed, RunnerTuning::topSpeed}) {
            RunnerMoves m;
            m.speed = speed;
            std::string lanes;
            float worst = -1.f;
            // Every entry lane must have a way through, since the runner may come from the
            // previous piece in any of the three.
            for (int lane = -1; lane <= 1; ++lane) {
                const float z = search(boxes, track->zSize, lane, m);
                if (z >= 0.f) {
                    lanes += (lanes.empty() ? "" : ", ") + std::string(lane < 0 ? "left" : lane > 0 ? "right" : "middle");
                    // When several lanes are blocked, the message gives the z of the one that got
                    // furthest.
                    worst = std::max(worst, z);
                }
            }
            if (!lanes.empty())
                problem(file, p.name, "no way through at speed " + fmt(speed) + " from the " + lanes +
                                          " lane: every way is blocked by z " + fmt(worst));
        }
    }

    static std::string fmt(float v) {
        char b[32];
        // One decimal place: 12.34 becomes "12.3". The size limit cuts a very long number short
        // instead of writing past the buffer.
        std::snprintf(b, sizeof b, "%.1f", double(v));
        return b;
    }

    // Template name to the file it came from, as shown in the report; filled by readAll.
    std::map<std::string, std::string> files_;
    // Pieces that checkPiece has already dealt with.
    std::set<const GameObject*> checked_;
    // Controller names used by animators in templates and scenes; collected by readAll and loaded
    // by checkAnimations.
    std::set<std::string> controllers_;
};

} // namespace

// Gives -1 when there is a way through from entryLane, otherwise the z where every way ends; a
// piece without a Track gives 0. The lane must be -1, 0 or 1, as it is used to index the search's
// table.
float blockedAt(const GameObject& piece, const std::vector<GameObject*>& objects, int entryLane, const RunnerMoves& moves) {
    const auto* track = piece.getComponent<Track>();
    if (!track) return 0.f;
    return search(pieceObstacles(piece, objects), track->zSize, entryLane, moves);
}

// An empty result means that no problem was found. The engine's content folder stays set to
// contentDir after the call.
std::vector<std::string> checkContent(const std::string& contentDir) {
    Checker c;
    c.run(contentDir);
    return c.lines;
}

} // namespace canopy
