// Store file handling.
//
// On disk, in the data folder:
//   store.json              {"format": 1, "values": {"<key>": <int32>, ...}}, keys sorted
//   store.json.bak          the previous store.json, kept by every commit
//   store.json.tmp-PID-N    only while a commit of process PID runs; a leftover one is an
//                           interrupted commit
//   store.lock              empty; the copy of the game that holds an flock on it may write
//
// A commit writes and fsyncs the temp file, renames store.json to .bak, renames the temp file to
// store.json and fsyncs the folder. A crash leaves one of these states, all of which open() reads
// as the last complete commit:
//   - tmp present (complete or not) next to store.json: tmp is ignored and removed;
//   - tmp present, store.json missing, .bak present (crash between the two renames): the .bak is
//     the last complete commit and is used.
// Leftover temp files are removed only by the holder of the lock: without it, another copy of the
// game may be in the middle of a commit. Temp names are unique per process and commit, so two
// copies that write at once (a folder where flock does not work) never take each other's file.
//
// A file that exists but does not read as a sound store (bad JSON, wrong types, values that are
// not 32-bit integers, too large) is renamed aside, never deleted: it may be the only copy of
// someone's progress and the log tells them where it went. A file that could not be renamed
// stays in pendingSetAside_ so that no later commit rotates it over the backup. A file that
// cannot be read at all is not known to be damaged: it is left alone and nothing is written.
#include "platform/store/Store.h"

#include "platform/base/JsonRead.h"
#include "platform/base/Log.h"
#include "platform/base/Notices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace canopy {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Larger than any store the game can make; guards against reading a wrong file whole.
constexpr size_t kMaxFileBytes = 16u << 20;
// How long commitIfDirty() leaves a failing folder alone.
constexpr std::chrono::seconds kRetryAfterFailure{2};

std::string errnoText(int err) { return std::strerror(err); }

fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const uint32_t minForLen[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minForLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The key as it would appear in the file, for log lines (control characters escaped).
std::string keyText(std::string_view key) {
    return textExcerpt(json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace));
}

enum class ReadResult { Ok, Missing, Unreadable, Damaged };

// Reads the whole file. A FIFO or device is refused without waiting on it (O_NONBLOCK), and so is
// a file too large to be a store.
ReadResult readWhole(const fs::path& file, std::string& out, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = "cannot be read (" + errnoText(errno) + ")";
        return ReadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot be read (" + errnoText(errno) + ")";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        error = "is too large (" + std::to_string(st.st_size) + " bytes) to be a store file";
        ::close(fd);
        return ReadResult::Damaged;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read (" + errnoText(errno) + ")";
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxFileBytes) {
            error = "is too large to be a store file";
            ::close(fd);
            return ReadResult::Damaged;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

} // namespace

namespace {
// The first key that an object of the document holds twice (the JSON library keeps the last).
struct DuplicateKeys final : JsonSaxAcceptAll {
    std::vector<std::set<std::string, std::less<>>> open;
    std::string found;
    bool start_object(std::size_t) override {
        open.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        if (!open.back().insert(k).second && found.empty()) found = k;
        return found.empty();
    }
    bool end_object() override {
        open.pop_back();
        return true;
    }
};
} // namespace

// Checks the document and fills out; on a problem says what, naming the key where there is one.
bool Store::parseText(std::string_view text, Values& out, json& extras, std::string& error, std::string* warning) {
    json doc;
    JsonReadError e;
    if (!readJson(text, doc, e)) {
        error = "is not valid JSON (" + e.what;
        if (e.line) error += " at line " + std::to_string(e.line) + ", column " + std::to_string(e.column);
        error += ")";
        return false;
    }
    if (!doc.is_object()) {
        error = "does not hold a JSON object";
        return false;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) {
        error = "has no integer \"format\" field";
        return false;
    }
    if (!format->is_number_unsigned() || format->get<uint64_t>() != uint64_t(Store::kFormat)) {
        error = "has format " + jsonExcerpt(*format) + ", this build reads format " + std::to_string(Store::kFormat);
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        error = "has no \"values\" object";
        return false;
    }
    out.clear();
    for (auto it = values->begin(); it != values->end(); ++it) {
        const json& v = it.value();
        if (!v.is_number_integer()) {
            error = "has a value that is not an integer for key " + keyText(it.key()) + ": " + jsonExcerpt(v);
            return false;
        }
        bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                                              : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
        if (!inRange) {
            error = "has a value outside the 32-bit range for key " + keyText(it.key()) + ": " + jsonExcerpt(v);
            return false;
        }
        out.emplace(it.key(), v.get<int>());
    }
    extras = json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "values") extras[it.key()] = std::move(it.value());
    if (warning) {
        DuplicateKeys dup;
        try {
            json::sax_parse(text.begin(), text.end(), &dup);
        } catch (const json::exception&) {
        }
        if (!dup.found.empty()) *warning = "holds the key " + keyText(dup.found) + " more than once; the last one is used";
    }
    return true;
}

namespace {

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the renames durable. Some file systems refuse fsync on a folder (EINVAL); the renames
// have happened by then and there is nothing better to do, so the result is not a failure.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Store& Store::get() {
    // Deliberately leaked: the engine commits at quit, and a destructor at static-destruction time
    // could run after the log it would write to is gone.
    static Store* instance = new Store();
    return *instance;
}

fs::path Store::defaultDataDir() {
    fs::path dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / "canopy-dash";
    } else if (home && *home) {
        dir = fs::path(home) / ".local" / "share" / "canopy-dash";
    } else {
        dir = fs::current_path() / "canopy-dash-data";
        logLine("Store: neither XDG_DATA_HOME nor HOME is set; keeping data in ", dir.string());
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) logLine("Store: cannot create data folder ", dir.string(), ": ", ec.message());
    return dir;
}

Store::~Store() { releaseLock(); }

Store::Load Store::loadInto(const fs::path& file, Values& out, json& extras, bool onlyDamage) {
    std::string text, error;
    switch (readWhole(file, text, error)) {
    case ReadResult::Missing: return Load::Missing;
    case ReadResult::Unreadable:
        if (onlyDamage) return Load::Unreadable;
        // It may hold everything the player has: nothing may replace or rotate it (a commit would
        // rename the store file over the backup).
        logLine("Store: ", file.string(), " ", error,
                "; it is left where it is and this session keeps its progress in memory only.");
        Notices::post("Your saves could not be read: this game keeps its progress in memory only.");
        memoryOnly_ = true;
        return Load::Unreadable;
    case ReadResult::Damaged: break;
    case ReadResult::Ok: {
        std::string warning;
        if (parseText(text, out, extras, error, &warning)) {
            if (!warning.empty() && !onlyDamage) logLine("Store: ", file.string(), " ", warning, ".");
            return Load::Loaded;
        }
        out.clear();
        break;
    }
    }
    logLine("Store: ", file.string(), " ", error, ".");
    // Another copy of the game owns the folder; what to do with its files is its call.
    if (!memoryOnly_) setAside(file);
    return Load::Damaged;
}

// Never writes without the lock. The lock file may be left by another user (a run under sudo): a
// lock on a file opened for reading is a lock all the same. A link or anything but a regular file
// at its name is not used (a link could point anywhere).
Store::Lock Store::takeLock() {
    const fs::path lock = dir_ / "store.lock";
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    int err = errno;
    if (lockFd_ < 0 && (err == EACCES || err == EPERM || err == EROFS || err == EISDIR)) {
        lockFd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (lockFd_ < 0 && errno == ENOENT) {
            // There is no lock file and the folder cannot take one: nothing can be written here
            // now; commits try again and say why once.
            lockProblem_ = "cannot create " + lock.string() + " (" + errnoText(err) + ")";
            return Lock::NotYet;
        }
        if (lockFd_ < 0) err = errno;
    }
    std::string why;
    if (lockFd_ < 0) {
        if (err == ENOENT || err == ENOTDIR) {
            lockProblem_ = "cannot create " + lock.string() + " (" + errnoText(err) + ")";
            return Lock::NotYet;
        }
        why = err == ELOOP ? std::string("it is a link") : errnoText(err);
    } else {
        struct stat st {};
        if (::fstat(lockFd_, &st) != 0) why = errnoText(errno);
        else if (!S_ISREG(st.st_mode)) why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        else if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Lock::Held;
        else if (errno == EWOULDBLOCK) why = "";
        else why = errnoText(errno);
        ::close(lockFd_);
        lockFd_ = -1;
    }
    memoryOnly_ = true;
    dirty_ = false;
    if (why.empty()) {
        logLine("Store: the saves in ", dir_.string(),
                " are in use by another copy of the game; this one keeps its progress in memory only.");
        Notices::post("Your saves are in use by another copy of the game: this one keeps its progress in memory only.");
    } else {
        logLine("Store: cannot lock ", lock.string(), " (", why,
                "); this copy of the game keeps its progress in memory only.");
        Notices::post("Your saves cannot be locked: this copy of the game keeps its progress in memory only.");
    }
    return Lock::Refused;
}

void Store::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_); // closing drops the flock
    lockFd_ = -1;
}

void Store::removeLeftoverTemps() {
    std::error_code ec;
    const std::string prefix = std::string(kFileName) + ".tmp";
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        logLine("Store: ignoring ", it->path().string(), " left by an interrupted write.");
        if (::unlink(it->path().c_str()) != 0)
            logLine("Store: cannot remove ", it->path().string(), " (", errnoText(errno), ")");
    }
}

bool Store::setAside(const fs::path& file) {
    fs::path target = withSuffix(file, (".damaged-" + timestamp()).c_str());
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = withSuffix(file, (".damaged-" + timestamp() + "-" + std::to_string(n)).c_str());
    if (::rename(file.c_str(), target.c_str()) != 0) {
        // Said once per file: a commit retries every few seconds.
        if (std::find(pendingSetAside_.begin(), pendingSetAside_.end(), file) == pendingSetAside_.end()) {
            logLine("Store: cannot move the damaged file ", file.string(), " aside (", errnoText(errno),
                    "); it is left in place and will not be overwritten.");
            pendingSetAside_.push_back(file);
        }
        return false;
    }
    logLine("Store: moved the damaged file aside as ", target.string());
    Notices::post("A damaged save file was set aside (the log says where).");
    std::erase(pendingSetAside_, file);
    return true;
}

bool Store::open(const fs::path& dataDir) {
    releaseLock();
    values_.clear();
    extras_ = std::make_unique<json>(json::object());
    dirty_ = false;
    pendingSetAside_.clear();
    writeFailing_ = false;
    memoryOnly_ = false;
    dir_ = dataDir;
    file_ = dataDir / kFileName;

    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_, ec)) {
        // Counts as the write failure that commit() would report, so it is logged only once.
        noteWriteFailure("cannot create the data folder " + dir_.string() + " (" +
                         (ec ? ec.message() : std::string("not a folder")) + ")");
        return false;
    }

    if (takeLock() == Lock::Held) removeLeftoverTemps();

    const fs::path bak = withSuffix(file_, ".bak");
    const Load main = loadInto(file_, values_, *extras_);
    if (main == Load::Loaded) {
        // The next commit rotates the store file over the backup: damaged bytes there go aside
        // first, like those of any other store file.
        Values ignored;
        json ignoredExtras;
        loadInto(bak, ignored, ignoredExtras, true);
        return true;
    }
    const Load backup = loadInto(bak, values_, *extras_);
    if (backup == Load::Loaded) {
        logLine("Store: using the backup ", bak.string(), main == Load::Missing ? " (no store file)." : ".");
        // Puts a store file back in place at the next commit.
        dirty_ = !memoryOnly_;
        return false;
    }
    values_.clear();
    *extras_ = json::object();
    if (main == Load::Missing && backup == Load::Missing) return true; // first start
    if (main != Load::Unreadable && backup != Load::Unreadable)
        logLine("Store: no sound backup either; starting with empty values.");
    return false;
}

int Store::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Store::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        if (!validUtf8(key))
            logLine("Store: key ", keyText(key),
                    " is not valid UTF-8; its value is kept for this session only.");
        dirty_ = isOpen() && !memoryOnly_;
    } else if (it->second != value) {
        it->second = value;
        dirty_ = isOpen() && !memoryOnly_;
    }
    if (listener_) listener_(key, value);
}

void Store::commitIfDirty() {
    if (!dirty_) return;
    if (writeFailing_ && std::chrono::steady_clock::now() - lastFailure_ < kRetryAfterFailure)
        return;
    commit();
}

bool Store::commit() {
    if (!isOpen() || memoryOnly_) return false;
    std::string error;
    if (lockFd_ < 0) {
        // The folder could not take the lock at open (it was missing or read-only).
        std::error_code ec;
        if (!fs::is_directory(dir_, ec)) fs::create_directories(dir_, ec);
        const Lock l = takeLock();
        if (l == Lock::Refused) return false;
        if (l == Lock::NotYet) {
            noteWriteFailure(lockProblem_);
            return false;
        }
        removeLeftoverTemps();
    }
    if (!writeFile(error)) {
        noteWriteFailure(error);
        return false;
    }
    if (writeFailing_) logLine("Store: writing ", file_.string(), " works again.");
    writeFailing_ = false;
    dirty_ = false;
#ifdef __EMSCRIPTEN__
    // In the page the data folder is in memory: the page copies its changes to the browser's
    // storage (IndexedDB), all files of a commit in one transaction.
    EM_ASM({ if (Module.canopyPersist) Module.canopyPersist(); });
#endif
    return true;
}

void Store::noteWriteFailure(const std::string& error) {
    if (!writeFailing_) {
        logLine("Store: ", error, "; the game goes on with its values in memory only.");
        Notices::post("Progress cannot be saved just now: it is kept in memory.");
    }
    writeFailing_ = true;
    lastFailure_ = std::chrono::steady_clock::now();
}

bool Store::writeFile(std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) {
        fs::create_directories(dir_, ec);
        if (ec || !fs::is_directory(dir_, ec)) {
            error = "cannot create the data folder " + dir_.string();
            if (ec) error += " (" + ec.message() + ")";
            return false;
        }
    }
    // A damaged file that is still in place must be moved before anything is renamed over it.
    for (auto pending = pendingSetAside_; const auto& p : pending)
        if (!setAside(p)) {
            error = "cannot write " + file_.string() + " while the damaged " + p.string() +
                    " is in the way";
            return false;
        }

    json values = json::object();
    for (const auto& [k, v] : values_)
        if (validUtf8(k)) values[k] = v;
    json doc = extras_ ? *extras_ : json::object();
    doc["format"] = kFormat;
    doc["values"] = std::move(values);
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    // A new file of our own, never one that is there already and never through a link planted at
    // its name.
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = withSuffix(file_, (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter_)).c_str());
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    const fs::path bak = withSuffix(file_, ".bak");
    if (fd < 0) {
        error = "cannot write " + tmp.string() + " (" + errnoText(errno) + ")";
        return false;
    }
    if (!writeAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) {
        error = "cannot write " + tmp.string() + " (" + errnoText(errno) + ")";
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot write " + tmp.string() + " (" + errnoText(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (fs::exists(file_, ec) && ::rename(file_.c_str(), bak.c_str()) != 0) {
        error = "cannot keep " + file_.string() + " as the backup (" + errnoText(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        // The previous values are in the backup now, which open() falls back to.
        error = "cannot rename " + tmp.string() + " to " + file_.string() + " (" +
                errnoText(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(dir_);
    return true;
}

void Store::clearForTest() {
    releaseLock();
    memoryOnly_ = false;
    extras_.reset();
    values_.clear();
    dir_.clear();
    file_.clear();
    dirty_ = false;
    pendingSetAside_.clear();
    writeFailing_ = false;
    lastFailure_ = {};
    listener_ = nullptr;
}

} // namespace canopy
