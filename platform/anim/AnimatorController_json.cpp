// Reading controller and clip files (format: docs/animation-format.md).
//
// The reader is strict: an unknown key, a key past the clip's end or a rotation key of the wrong size is
// an error, because in hand-written animation data such slips are typos that would otherwise play as a
// silently wrong motion. The first fault stops the read; its message names the file and the JSON
// pointer of the faulty value. Errors travel as an exception inside this file only; callers get null.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimFiles.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/FileRead.h"
#include "platform/base/JsonRead.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace canopy {

using nlohmann::json;

namespace {

// Carries the finished message, source and place included, so the catching functions only have to
// log it.
struct ReadFault {
    std::string message;
};

using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// Checks and converts single JSON values while keeping the path from the root to the value being
// read. The path is a stack that the At guards push and pop, so a fault raised at any depth can
// say where it happened without the path being passed along.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // The message is built before the throw unwinds the At guards, so the path is still whole.
    // Being noreturn, it can also end a function that must return a value.
    [[noreturn]] void fail(const std::string& what) const { throw ReadFault{source_ + ": " + pointer() + ": " + what}; }

    std::string pointer() const {
        if (path_.empty()) return "/";
        std::string p;
        for (auto& k : path_) {
            p += '/';
            // The escapes of JSON Pointer: a clip called "a/b" appears as /clips/a~1b, so its
            // slash is not taken for another level.
            for (char c : k) {
                if (c == '~') p += "~0";
                else if (c == '/') p += "~1";
                else p += c;
            }
        }
        return p;
    }

    // Enters a member or an index for the messages of what is read inside.
    class At {
    public:
        // Guards must end in the reverse order of their making, as local variables do, because the
        // destructor simply drops the last entry. A copy would drop an entry twice, hence no
        // copying.
        At(Reader& r, std::string key) : r_(r) { r_.path_.push_back(std::move(key)); }
        At(Reader& r, size_t index) : r_(r) { r_.path_.push_back(std::to_string(index)); }
        ~At() { r_.path_.pop_back(); }
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        Reader& r_;
    };

    // The value must already be known to be an object, since an array's iterator has no key(). A
    // member called "comment" is accepted in every object checked here, whatever it holds.
    void onlyKeys(const json& obj, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = it.key() == "comment";
            for (const char* a : allowed) ok |= it.key() == a;
            if (ok) continue;
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            // Enters the unknown key itself, so the message points at it and not at the object
            // around it.
            At at(*this, it.key());
            fail("unknown key (expected " + list + ")");
        }
    }

    float number(const json& v, const char* what) {
        if (!v.is_number()) fail(std::string("expected ") + what);
        double d = v.get<double>();
        if (!std::isfinite(d)) fail(std::string("expected ") + what);
        return float(d);
    }

    // Components that the list does not give stay 0, so a vec3 leaves w at 0. maxSize must not
    // exceed 4, the size of the result.
    glm::vec4 vector(const json& v, size_t minSize, size_t maxSize, const char* what) {
        if (!v.is_array() || v.size() < minSize || v.size() > maxSize) fail(std::string("expected ") + what);
        glm::vec4 out(0.f);
        for (size_t i = 0; i < v.size(); ++i) {
            At at(*this, i);
            out[int(i)] = number(v[i], "a number");
        }
        return out;
    }

    std::string text(const json& v, const char* what) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) fail(std::string("expected ") + what);
        return v.get<std::string>();
    }

    // A value that is not a string equals neither word, so it ends in the same fault and needs no
    // type check.
    AnimInterpolation interpolation(const json& v) {
        if (v == "linear") return AnimInterpolation::Linear;
        if (v == "smooth") return AnimInterpolation::Smooth;
        fail("expected \"linear\" or \"smooth\"");
    }

private:
    std::string source_;
    std::vector<std::string> path_;
};

// No Reader is used here, because text that does not parse has no JSON pointer to name; the line
// and column stand in for it when the parser gives them.
json parseText(std::string_view text, std::string_view source) {
    json root;
    JsonReadError e;
    if (readJson(text, root, e)) return root;
    std::string what = std::string(source) + ": not valid JSON: " + e.what;
    if (e.line) what += " (line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ")";
    throw ReadFault{what};
}

// Only an absent key takes the fallback; a key that is there but null is a fault. The clip's own
// "relative" reaches its curves as this fallback.
bool flag(Reader& r, const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    Reader::At at(r, key);
    if (!j[key].is_boolean()) r.fail("expected true or false");
    return j[key].get<bool>();
}

// Reads one curve and appends it to the clip as its last act, so a fault leaves no half-read curve
// behind. The clip's interpolation and relative settings hold unless the curve gives its own.
void readCurve(Reader& r, const json& j, AnimationClip& clip, AnimInterpolation clipInterp, bool clipRelative) {
    if (!j.is_object()) r.fail("expected a curve {\"bone\": path, \"channel\": ..., \"keys\": [...]}");
    r.onlyKeys(j, {"bone", "channel", "interpolation", "relative", "keys"});
    AnimCurve c;
    c.relative = flag(r, j, "relative", clipRelative);
    {
        Reader::At at(r, "bone");
        if (!j.contains("bone")) r.fail("missing: the child path of the bone this curve moves");
        c.bone = r.text(j["bone"], "a child path such as \"mixamorig:Hips/mixamorig:Spine\"");
        // text() has refused the empty string, so front() and back() are valid. "/Hips", "Hips/"
        // and "Hips//Spine" are refused, because each contains an empty name.
        if (c.bone.front() == '/' || c.bone.back() == '/' || c.bone.find("//") != std::string::npos)
            r.fail("\"" + c.bone + "\" is not a child path (names separated by single '/')");
    }
    {
        Reader::At at(r, "channel");
        if (!j.contains("channel")) r.fail("missing: \"localPosition\", \"localRotation\" or \"localScale\"");
        const json& ch = j["channel"];
        if (ch == "localPosition") c.channel = AnimChannel::Position;
        else if (ch == "localRotation") c.channel = AnimChannel::Rotation;
        else if (ch == "localScale") c.channel = AnimChannel::Scale;
        else r.fail("expected \"localPosition\", \"localRotation\" or \"localScale\"");
    }
    c.interpolation = clipInterp;
    if (j.contains("interpolation")) {
        Reader::At at(r, "interpolation");
        c.interpolation = r.interpolation(j["interpolation"]);
    }
    // The guards for "bone" and "channel" have ended by now, so the message points at the whole
    // second curve, for example /clips/run/curves/2.
    for (auto& other : clip.curves)
        if (other.bone == c.bone && other.channel == c.channel)
            r.fail(std::string("a second ") + animChannelName(c.channel) + " curve for \"" + c.bone + "\" in this clip");

    Reader::At at(r, "keys");
    if (!j.contains("keys")) r.fail("missing: a list of keys [time, value]");
    const json& keys = j["keys"];
    if (!keys.is_array() || keys.empty()) r.fail("expected a non-empty list of keys [time, value]");
    const bool rotation = c.channel == AnimChannel::Rotation;
    const char* shape = rotation ? "[time, [x, y, z]] (Euler degrees) or [time, [x, y, z, w]] (quaternion)"
                                 : "[time, [x, y, z]]";
    for (size_t i = 0; i < keys.size(); ++i) {
        Reader::At ak(r, i);
        const json& k = keys[i];
        // The value is checked to be a list here because its size is taken below, before vector()
        // looks at it.
        if (!k.is_array() || k.size() != 2 || !k[1].is_array()) r.fail(std::string("expected ") + shape);
        AnimKey key;
        {
            Reader::At a0(r, size_t(0));
            key.time = r.number(k[0], "a time in seconds");
            if (key.time < 0.f) r.fail("a key time cannot be negative");
            // Equal times are let through: 0.5 followed by 0.5 passes, 0.5 followed by 0.4 does
            // not. This order is what lets readClip take the last key as the latest one.
            if (!c.keys.empty() && key.time < c.keys.back().time) {
                std::ostringstream os;
                os << "key times must not go down (" << key.time << " after " << c.keys.back().time << ")";
                r.fail(os.str());
            }
        }
        Reader::At a1(r, size_t(1));
        size_t n = k[1].size();
        if (rotation) {
            if (n != 3 && n != 4) r.fail(std::string("expected ") + shape);
            bool quat = n == 4;
            // The first key settles the form for the whole curve, as quaternionKeys is one flag
            // for all its keys.
            if (i == 0) c.quaternionKeys = quat;
            else if (quat != c.quaternionKeys)
                r.fail("mixes Euler ([x, y, z]) and quaternion ([x, y, z, w]) keys; use one form per curve");
            key.value = r.vector(k[1], n, n, shape);
            if (quat) {
                float len = glm::length(key.value);
                // Written as a negation so that a length that is not a number fails too. Longer or
                // shorter keys are brought to length 1: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
                if (!(len > 1e-6f)) r.fail("a quaternion key of length 0");
                key.value /= len;
            }
        } else {
            key.value = r.vector(k[1], 3, 3, shape);
        }
        c.keys.push_back(key);
    }
    clip.curves.push_back(std::move(c));
}

// The messages in readClip spell these limits out as text, so a change here has to be made there
// as well.
constexpr float kMinClipLength = 0.01f;
constexpr float kMaxClipLength = 3600.f;

// Reads one clip, whether it stands under "clips" or inside a state. The length is settled in two
// steps: a given one is range-checked at once, a missing one is taken from the keys after all
// curves are read.
std::shared_ptr<AnimationClip> readClip(Reader& r, const json& j, std::string name) {
    if (!j.is_object()) r.fail("expected a clip {\"length\": s, \"loop\": b, \"curves\": [...]}");
    r.onlyKeys(j, {"length", "loop", "interpolation", "relative", "curves"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    bool hasLength = j.contains("length");
    if (hasLength) {
        Reader::At at(r, "length");
        clip->length = r.number(j["length"], "the clip's length in seconds");
        // Shorter than a frame, a looping clip would turn over thousands of times a frame.
        if (!(clip->length >= kMinClipLength && clip->length <= kMaxClipLength))
            r.fail("a clip's length must be from 0.01 to 3600 seconds");
    }
    clip->looping = flag(r, j, "loop", false);
    // This and the interpolation must be read before the curves, which take them as their
    // defaults.
    const bool relative = flag(r, j, "relative", false);
    AnimInterpolation interp = AnimInterpolation::Linear;
    if (j.contains("interpolation")) {
        Reader::At at(r, "interpolation");
        interp = r.interpolation(j["interpolation"]);
    }
    if (j.contains("curves")) {
        Reader::At at(r, "curves");
        const json& curves = j["curves"];
        if (!curves.is_array()) r.fail("expected a list of curves");
        for (size_t i = 0; i < curves.size(); ++i) {
            Reader::At ai(r, i);
            readCurve(r, curves[i], *clip, interp, relative);
        }
    }
    float lastKey = 0.f;
    // Each curve has at least one key and its times do not go down, so back() exists and is the
    // curve's latest key.
    for (auto& c : clip->curves) lastKey = std::max(lastKey, c.keys.back().time);
    if (!hasLength) {
        // Without a "length" the latest key decides: curves ending at 0.4 and 0.8 s make a clip of
        // 0.8 s. A clip with no curves, or with keys at time 0 only, has nothing to go by.
        if (!(lastKey > 0.f)) r.fail("give the clip a \"length\": its keys do not say how long it is");
        if (!(lastKey >= kMinClipLength && lastKey <= kMaxClipLength))
            r.fail("its keys make a clip of " + std::to_string(lastKey) +
                   " s; give it a \"length\" from 0.01 to 3600 seconds");
        clip->length = lastKey;
    } else if (lastKey > clip->length + 1e-4f) {
        // Find the offending curve for the message.
        Reader::At at(r, "curves");
        // This repeats the test that led here, so at least the curve that set lastKey matches and
        // the loop ends in fail. The first such curve in the file is the one named.
        for (size_t i = 0; i < clip->curves.size(); ++i)
            if (clip->curves[i].keys.back().time > clip->length + 1e-4f) {
                Reader::At ai(r, i);
                std::ostringstream os;
                os << "a key at " << clip->curves[i].keys.back().time << " s is past the clip's length "
                   << clip->length << " s";
                r.fail(os.str());
            }
    }
    // Must come after the length and looping are final, since the tangents of a smooth looping
    // curve depend on whether it spans the whole length.
    clip->prepare();
    return clip;
}

// A file without "clips" gives an empty map, which is no fault: its states may hold their clips
// inline or name those of other files.
ClipMap readClips(Reader& r, const json& root) {
    ClipMap out;
    if (!root.contains("clips")) return out;
    Reader::At at(r, "clips");
    const json& clips = root["clips"];
    if (!clips.is_object()) r.fail("expected an object of clips by name {\"run\": {...}, ...}");
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        Reader::At ac(r, it.key());
        if (it.key().empty()) r.fail("a clip needs a name");
        // '#' separates file from clip in a state's reference, so a clip with it in its name could
        // not be referred to.
        if (it.key().find('#') != std::string::npos) r.fail("a clip name cannot contain '#'");
        out.emplace(it.key(), readClip(r, it.value(), it.key()));
    }
    return out;
}

// Turns a state's "clip" value into a clip: an object is read in place and takes the state's name,
// a string with '#' names a clip in another file, and a plain string names one of this file's
// clips.
std::shared_ptr<const AnimationClip> stateClip(Reader& r, const json& v, const std::string& stateName,
                                               const ClipMap& local) {
    if (v.is_object()) return readClip(r, v, stateName);
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        r.fail("expected a clip name, \"file#clip\", or a clip {...}");
    const std::string& ref = v.get_ref<const std::string&>();
    if (auto hash = ref.find('#'); hash != std::string::npos) {
        std::string why;
        // Split at the first '#': "moves#run" asks for the clip "run" of anim/moves.json. With
        // nothing before the '#', the file name is empty and libraryClip refuses it.
        auto clip = anim_files::libraryClip(std::string_view(ref).substr(0, hash), std::string_view(ref).substr(hash + 1), why);
        if (!clip) r.fail("clip \"" + ref + "\": " + why);
        return clip;
    }
    if (auto it = local.find(ref); it != local.end()) return it->second;
    std::string have;
    // The map is ordered by name, so the message lists the clips alphabetically and not as the
    // file does.
    for (auto& [n, c] : local) have += (have.empty() ? "" : ", ") + n;
    r.fail("no clip \"" + ref + "\" in this file's \"clips\"" + (have.empty() ? std::string(" (it has none)") : " (it has " + have + ")"));
}

struct ClipLibrary {
    ClipMap clips;
};

// Keyed by full path, like the controllers, so a changed content folder does not bring back clips
// of the previous one.
std::map<std::string, std::shared_ptr<ClipLibrary>, std::less<>>& libraries() {
    static std::map<std::string, std::shared_ptr<ClipLibrary>, std::less<>> l;
    return l;
}

} // namespace

namespace anim_files {

// With '/' refused and no leading '.', a name can neither enter another folder nor be "..", so the
// path built from it stays directly inside the anim folder.
bool validAssetName(std::string_view n) {
    if (n.empty() || n.front() == '.') return false;
    for (char c : n) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string assetPath(std::string_view name) {
    std::string dir = Engine::get().contentDir();
    // The content folder may be given with or without its final slash: "content" and "content/"
    // both give content/anim/runner.json. An empty one gives a path relative to the working
    // directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "anim/" + std::string(name) + ".json";
}

bool readFile(const std::string& path, std::string& out, std::string& why) {
    std::string error;
    if (readRegularFile(path, kMaxContentFileBytes, out, error) == FileRead::Ok) return true;
    why = path + ": " + error;
    return false;
}

// Reads the whole file on the first request for one of its clips and answers later requests from
// memory. Each failure returns null with whyNot set, which stateClip puts into the fault of the
// controller that asked.
std::shared_ptr<const AnimationClip> libraryClip(std::string_view file, std::string_view clip, std::string& whyNot) {
    if (!validAssetName(file)) {
        whyNot.assign("\"").append(file).append("\" is not an animation file name");
        return nullptr;
    }
    std::string path = assetPath(file);
    auto it = libraries().find(path);
    if (it == libraries().end()) {
        std::string text, why;
        if (!readFile(path, text, why)) {
            whyNot = why;
            return nullptr;
        }
        auto lib = std::make_shared<ClipLibrary>();
        try {
            json root = parseText(text, path);
            // A Reader of its own, so that messages name this file and its own pointers, not those
            // of the controller being read.
            Reader r(path);
            if (!root.is_object()) r.fail("expected an object with \"clips\"");
            // Other members of the root are not looked at, so a controller file can serve as a
            // library too. A fault in one clip fails the file for all of them.
            lib->clips = readClips(r, root);
        } catch (const ReadFault& f) {
            logLine("AnimatorController: ", f.message);
            whyNot = path + " is malformed (see the message before)";
            return nullptr;
        } catch (const json::exception& e) {
            logLine("AnimatorController: ", path, ": cannot be read (", e.what(), ")");
            whyNot = path + " is malformed (see the message before)";
            return nullptr;
        }
        // Stored only after a complete read, so a malformed file leaves no entry and is read again
        // at the next request.
        it = libraries().emplace(path, std::move(lib)).first;
    }
    auto c = it->second->clips.find(clip);
    if (c == it->second->clips.end()) {
        whyNot = path + " has no clip \"" + std::string(clip) + "\"";
        return nullptr;
    }
    return c->second;
}

// Clips already used by a controller live on, because its states share ownership of them.
void clearClipLibraries() { libraries().clear(); }

} // namespace anim_files

// Builds the controller in three steps that rely on each other: the clips, then the states that
// refer to them, then the default state, which is looked up among those states. Any fault drops
// the partly built controller.
std::shared_ptr<const AnimatorController> AnimatorController::parse(std::string_view text, std::string_view source,
                                                                    std::string name) {
    try {
        json root = parseText(text, source);
        Reader r(source);
        if (!root.is_object()) r.fail("expected a controller {\"defaultState\": ..., \"states\": [...], \"clips\": {...}}");
        r.onlyKeys(root, {"defaultState", "states", "clips"});
        // Done first, so a state finds its clip wherever "clips" stands in the file. Clips that no
        // state uses are checked as well.
        ClipMap clips = readClips(r, root);

        auto c = std::make_shared<AnimatorController>(std::move(name));
        {
            Reader::At at(r, "states");
            if (!root.contains("states")) r.fail("missing: the list of states [{\"name\": ..., \"clip\": ...}, ...]");
            const json& states = root["states"];
            if (!states.is_array() || states.empty()) r.fail("expected a non-empty list of states");
            for (size_t i = 0; i < states.size(); ++i) {
                Reader::At ai(r, i);
                const json& s = states[i];
                if (!s.is_object()) r.fail("expected a state {\"name\": ..., \"clip\": ..., \"speed\": ...}");
                r.onlyKeys(s, {"name", "clip", "speed"});
                std::string stateName;
                {
                    Reader::At an(r, "name");
                    if (!s.contains("name")) r.fail("missing: the state's name");
                    stateName = r.text(s["name"], "the state's name");
                    if (c->findState(stateName) >= 0) r.fail("a second state named \"" + stateName + "\"");
                }
                std::shared_ptr<const AnimationClip> clip;
                {
                    Reader::At ac(r, "clip");
                    // Without a "clip", the state's own name serves as the reference: a state
                    // "run" plays the clip "run". The guard makes a failed lookup point at "clip"
                    // even when the file does not have it.
                    clip = stateClip(r, s.contains("clip") ? s["clip"] : json(stateName), stateName, clips);
                }
                float speed = 1.f;
                if (s.contains("speed")) {
                    Reader::At as(r, "speed");
                    speed = r.number(s["speed"], "a playback speed");
                }
                c->addState(std::move(stateName), std::move(clip), speed);
            }
        }
        // When absent, the default stays at index 0, the first state in the list, which exists
        // because an empty list was refused.
        if (root.contains("defaultState")) {
            Reader::At at(r, "defaultState");
            std::string d = r.text(root["defaultState"], "the name of a state");
            if (!c->setDefaultState(d)) r.fail("no state named \"" + d + "\"");
        }
        return c;
    } catch (const ReadFault& f) {
        logLine("AnimatorController: ", f.message);
        return nullptr;
    } catch (const json::exception& e) {
        // Catches what the JSON library itself throws, so that its exceptions do not reach the
        // callers of load either.
        logLine("AnimatorController: ", source, ": cannot be read (", e.what(), ")");
        return nullptr;
    }
}

} // namespace canopy
