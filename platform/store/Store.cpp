// Store file handling.
//
// On disk, in the data folder:
//   store.json       {"format": 1, "values": {"<key>": <int32>, ...}}, keys sorted
//   store.json.bak   the previous store.json, kept by every commit
//   store.json.tmp   only while a commit runs; a leftover one is an interrupted commit
//
// A commit writes and fsyncs the temp file, renames store.json to .bak, renames the temp file to
// store.json and fsyncs the folder. A crash leaves one of these states, all of which open() reads
// as the last complete commit:
//   - tmp present (complete or not) next to store.json: tmp is ignored and removed;
//   - tmp present, store.json missing, .bak present (crash between the two renames): the .bak is
//     the last complete commit and is used.
//
// A file that exists but does not read as a sound store (unreadable, bad JSON, wrong types,
// values that are not 32-bit integers) is renamed aside, never deleted: it may be the only copy
// of someone's progress and the log tells them where it went. A file that could not be renamed
// stays in pendingSetAside_ so that no later commit rotates it over the backup.
#include "platform/store/Store.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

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
    return json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Reads the whole file. Returns false with errno-style text on failure; sets existed=false when
// there is no such file (which is not a failure).
bool readWhole(const fs::path& file, std::string& out, bool& existed, std::string& error) {
    existed = true;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            existed = false;
            return false;
        }
        error = "cannot be read (" + errnoText(errno) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        error = "is too large (" + std::to_string(st.st_size) + " bytes) to be a store file";
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read (" + errnoText(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxFileBytes) {
            error = "is too large to be a store file";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// Checks the document and fills out; on a problem says what, naming the key where there is one.
bool parseStore(const std::string& text, std::map<std::string, int, std::less<>>& out,
                std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // what() starts with "[json.exception.parse_error.101] "; the rest is the useful part.
        std::string what = e.what();
        auto cut = what.find("] ");
        error = "is not valid JSON (" + (cut == std::string::npos ? what : what.substr(cut + 2)) +
                ")";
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
    if (format->get<int64_t>() != Store::kFormat) {
        error = "has format " + format->dump() + ", this build reads format " +
                std::to_string(Store::kFormat);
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
            error = "has a value that is not an integer for key " + keyText(it.key()) + ": " +
                    v.dump(-1, ' ', false, json::error_handler_t::replace);
            return false;
        }
        bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                                              : v.get<int64_t>() >= INT_MIN &&
                                                    v.get<int64_t>() <= INT_MAX;
        if (!inRange) {
            error = "has a value outside the 32-bit range for key " + keyText(it.key()) + ": " +
                    v.dump();
            return false;
        }
        out.emplace(it.key(), v.get<int>());
    }
    return true;
}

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

bool Store::loadInto(const fs::path& file, Values& out, bool& existed) {
    std::string text, error;
    if (readWhole(file, text, existed, error) && parseStore(text, out, error)) return true;
    if (!existed) return false;
    logLine("Store: ", file.string(), " ", error, ".");
    setAside(file);
    return false;
}

bool Store::setAside(const fs::path& file) {
    fs::path target = withSuffix(file, (".damaged-" + timestamp()).c_str());
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = withSuffix(file, (".damaged-" + timestamp() + "-" + std::to_string(n)).c_str());
    if (::rename(file.c_str(), target.c_str()) != 0) {
        logLine("Store: cannot move the damaged file ", file.string(), " aside (",
                errnoText(errno), "); it is left in place and will not be overwritten.");
        if (std::find(pendingSetAside_.begin(), pendingSetAside_.end(), file) ==
            pendingSetAside_.end())
            pendingSetAside_.push_back(file);
        return false;
    }
    logLine("Store: moved the damaged file aside as ", target.string());
    std::erase(pendingSetAside_, file);
    return true;
}

bool Store::open(const fs::path& dataDir) {
    values_.clear();
    dirty_ = false;
    pendingSetAside_.clear();
    writeFailing_ = false;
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

    const fs::path tmp = withSuffix(file_, ".tmp");
    const fs::path bak = withSuffix(file_, ".bak");
    if (fs::exists(tmp, ec)) {
        logLine("Store: ignoring ", tmp.string(), " left by an interrupted write.");
        if (::unlink(tmp.c_str()) != 0)
            logLine("Store: cannot remove ", tmp.string(), " (", errnoText(errno), ")");
    }

    bool existed = false;
    if (loadInto(file_, values_, existed)) return true;
    const bool mainMissing = !existed;

    if (loadInto(bak, values_, existed)) {
        logLine("Store: using the backup ", bak.string(),
                mainMissing ? " (no store file)." : ".");
        // Puts a store file back in place at the next commit.
        dirty_ = true;
        return false;
    }
    values_.clear();
    if (mainMissing && !existed) return true; // first start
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
        dirty_ = isOpen();
    } else if (it->second != value) {
        it->second = value;
        dirty_ = isOpen();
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
    if (!isOpen()) return false;
    std::string error;
    if (!writeFile(error)) {
        noteWriteFailure(error);
        return false;
    }
    if (writeFailing_) logLine("Store: writing ", file_.string(), " works again.");
    writeFailing_ = false;
    dirty_ = false;
    return true;
}

void Store::noteWriteFailure(const std::string& error) {
    if (!writeFailing_)
        logLine("Store: ", error, "; the game goes on with its values in memory only.");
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
    json doc = {{"format", kFormat}, {"values", std::move(values)}};
    std::string text = doc.dump(2) + "\n";

    const fs::path tmp = withSuffix(file_, ".tmp");
    const fs::path bak = withSuffix(file_, ".bak");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
