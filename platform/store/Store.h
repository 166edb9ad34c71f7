#pragma once
// The persisted integer store: everything the game remembers between launches, as signed 32-bit
// integers by case-sensitive text key.
//
// Usage: the app opens the process-wide instance once at start-up (Store::get().open(dir)); the
// game reads and writes through getInt/setInt; the engine calls commitIfDirty() after every frame
// in which something was written, and at quit. A Store that was never opened keeps its values in
// memory only (tests, tools).
//
// Guarantees:
// - setInt replaces the value at once for later reads; nothing deletes keys.
// - getInt and setInt of an existing key allocate nothing.
// - A commit never leaves a half-written file in place: the values go to a temp file of this
//   process ("store.json.tmp-PID-N"), which is fsynced, the current "store.json" becomes
//   "store.json.bak", the temp file becomes "store.json" and the folder is fsynced.
// - One copy of the game writes a data folder at a time: open() takes an advisory lock
//   ("store.lock"), and nothing is ever written without it. A second copy on the same folder reads
//   the values, says in one line that the saves are in use, and keeps its own progress in memory
//   only (never writing anything there); so does a copy that cannot lock store.lock at all (it is
//   a folder, a link, or a file it may not even read). A folder that cannot take a lock file yet
//   (missing, read-only) is tried again at each commit. Those lines are also posted as notices for
//   the window (platform/base/Notices.h).
// - Temp files are created new (O_EXCL), never through a link planted at their name.
// - A file whose bytes are damaged is reported in the log, renamed aside
//   ("store.json.damaged-YYYYMMDD-HHMMSS", never deleted or overwritten) and replaced by the
//   backup when that is sound, else by an empty store.
// - A file that cannot be read (no permission, not a regular file) is left where it is: the log
//   says so and the session keeps its progress in memory only (starting from the backup when that
//   can be read).
// - Members of the file's top level that this build does not know are kept by every commit.
// - When the folder cannot be written, the game goes on with the values in memory; the failure is
//   logged once (and once more when writing works again), not on every frame.
// Single-threaded, like the rest of the engine.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace canopy {

class Store {
public:
    using WriteListener = std::function<void(std::string_view key, int value)>;

    // Version written to and expected in the "format" field of the file.
    static constexpr int kFormat = 1;
    static constexpr const char* kFileName = "store.json";

    using Values = std::map<std::string, int, std::less<>>;

    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The one store the game uses. Never destroyed before the engine's last commit runs.
    static Store& get();

    // $XDG_DATA_HOME/canopy-dash when that is an absolute path, else $HOME/.local/share/canopy-dash.
    // Creates the folder when it is missing (a failure is logged; open() will report it again).
    static std::filesystem::path defaultDataDir();

    // Binds the store to "store.json" in dataDir (created when missing) and replaces the values in
    // memory with what is stored there. Returns true when the values are those of the last commit
    // (or there was nothing stored yet); false when the folder is unusable or the file had to be set
    // aside (the values then come from the backup or are empty; the log says which).
    bool open(const std::filesystem::path& dataDir);

    int getInt(std::string_view key, int defaultValue) const;
    void setInt(std::string_view key, int value);

    // True while memory holds values that are not yet on disk (only for an opened store).
    bool dirty() const { return dirty_; }

    // Commits when dirty. After a failed commit it waits a moment before trying again, so that a
    // read-only folder costs nothing per frame.
    void commitIfDirty();

    // Writes the values now. False when the store is not opened or the write failed (the values
    // stay in memory and dirty() stays true).
    bool commit();

    // Called after every setInt, changed value or not.
    void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }

    // Back to a fresh, unopened, empty store without a listener.
    void clearForTest();

    // True when this store never writes its folder: another copy of the game holds the lock, or
    // the store file could not be read. Values are kept in memory only.
    bool memoryOnly() const { return memoryOnly_; }

    // Reads the text of a store file. On success fills `values` and `extras` (the top-level
    // members other than "format" and "values"); else says what is wrong, as the end of a sentence
    // that starts with the file name ("is not valid JSON (...)").
    // `warning`, when given, says what reads but is suspect (a key given twice: the last is used).
    static bool parseText(std::string_view text, Values& values, nlohmann::json& extras, std::string& error,
                          std::string* warning = nullptr);


    bool isOpen() const { return !file_.empty(); }
    // The store file; empty while not opened.
    const std::filesystem::path& filePath() const { return file_; }

private:
    enum class Load { Loaded, Missing, Damaged, Unreadable };
    // Held: this copy may write. Refused: another copy holds it, or store.lock is unusable (then
    // memory only). NotYet: the folder cannot take a lock file now (commits try again).
    enum class Lock { Held, Refused, NotYet };

    // onlyDamage: sets damaged bytes aside but changes nothing else (the backup next to a sound file).
    Load loadInto(const std::filesystem::path& file, Values& out, nlohmann::json& extras, bool onlyDamage = false);
    bool setAside(const std::filesystem::path& file);
    bool writeFile(std::string& error);
    void noteWriteFailure(const std::string& error);
    Lock takeLock();
    void releaseLock();
    void removeLeftoverTemps();

    Values values_;
    std::unique_ptr<nlohmann::json> extras_; // never null once opened
    int lockFd_ = -1;
    bool memoryOnly_ = false;
    unsigned tempCounter_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    bool dirty_ = false;
    // Damaged files that could not be renamed yet; a commit must not rotate over them.
    std::vector<std::filesystem::path> pendingSetAside_;
    bool writeFailing_ = false;
    std::chrono::steady_clock::time_point lastFailure_{};
    WriteListener listener_;
    std::string lockProblem_;
};

} // namespace canopy
