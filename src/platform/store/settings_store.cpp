#include "platform/store/settings_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/store/store_lock.h"

namespace haulage {

namespace fs = std::filesystem;

namespace {

// The file format. Every setting is one row of `settings`: `type` is the Type enum's value and
// `value` holds an int as INTEGER, a float as its IEEE-754 bit pattern in an INTEGER (so every
// float, NaN and -0 included, comes back bit for bit) and a string as TEXT. The header's
// application id marks the file as ours and its user version is the format version. Pages are
// 1 KiB: a commit writes one page into the WAL, and settings rows are small.
constexpr std::int32_t kApplicationId = 0x48415531;  // "HAU1"
constexpr const char* kCreateSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

/// kUpgrades[v - 1] is the SQL that turns a format-v store into format v + 1. Format 1 is the
/// first, so there is nothing to upgrade yet; a new format adds its step here.
constexpr std::array<const char*, SettingsStore::kFormatVersion - 1> kUpgrades{};

/// The WAL size, in frames, past which the background worker checkpoints it (about 1 MiB).
constexpr int kCheckpointFrames = 1000;
/// How long the frame thread's connection waits on a lock before a write fails. Nothing on it
/// should ever wait: the worker's passive checkpoints never take the write lock.
constexpr int kBusyTimeoutMs = 100;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// A set's new value, viewed without copying, so an unchanged set allocates nothing.
using ValueView = std::variant<std::int32_t, float, std::string_view>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

/// Floats compare by their bits: NaN equals the same NaN, and -0 differs from 0.
bool sameValue(const SettingsStore::Value& stored, const ValueView& value) {
    if (stored.index() != value.index()) return false;
    switch (value.index()) {
        case 0: return std::get<0>(stored) == std::get<0>(value);
        case 1: return bits(std::get<1>(stored)) == bits(std::get<1>(value));
        default: return std::get<2>(stored) == std::get<2>(value);
    }
}

SettingsStore::Value toValue(const ValueView& value) {
    switch (value.index()) {
        case 0: return std::get<0>(value);
        case 1: return std::get<1>(value);
        default: return std::string(std::get<2>(value));
    }
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may have a null pointer, which SQLite would store as NULL rather than "".
    sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

/// What an SQLite failure means for the player: whether the file is damaged, or cannot be
/// written (and why, and what to do), judged from SQLite's extended code and the system error.
struct Failure {
    bool damage = false;
    std::string why;     ///< "the disk is full"
    std::string remedy;  ///< "Free some space on it."
};

Failure failureOf(sqlite3* db, int rc) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const int sysErr = db ? sqlite3_system_errno(db) : 0;
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return {true, sqlite3_errstr(code), ""};
    if (primary == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT)
        return {false, "the disk is full", "Free some space on it."};
    if (sysErr == EFBIG)
        return {false, "the file has reached the largest size this system allows it", "Free some space or raise the limit."};
    if (sysErr == EROFS)
        return {false, "the file system is read-only", "Keep the stored settings on a writable disk (--data-dir)."};
    if (primary == SQLITE_READONLY)
        return {false, "the file is read-only", "Make it writable for the user who plays."};
    if (primary == SQLITE_PERM || primary == SQLITE_AUTH || sysErr == EACCES || sysErr == EPERM)
        return {false, "permission is denied", "Check who owns the file and its folder."};
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return {false, "another program holds a lock on it", "Close that program."};
    std::string why = sqlite3_errstr(code);
    if (sysErr != 0) why += fmt::format(": {}", std::strerror(sysErr));
    return {false, why, "Check the disk and the file."};
}

/// A write that SQLite reports only as an I/O error, judged from the disk: no space left on it,
/// or the store's files at the size limit set for this process.
std::optional<Failure> fullDisk(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (struct statvfs vfs{}; ::statvfs(dir.c_str(), &vfs) == 0 && vfs.f_bavail == 0)
        return Failure{false, "the disk is full", "Free some space on it."};
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::path p = file;
            p += suffix;
            std::error_code ec;
            const auto size = fs::file_size(p, ec);
            if (!ec && size + 64 * 1024 > limit.rlim_cur)
                return Failure{false, "the file has reached the largest size this system allows it",
                               "Free some space or raise the limit."};
        }
    }
    return std::nullopt;
}

/// A failed SQLite call: SQLite's message and what it means.
struct SqlError {
    std::string text;
    Failure failure;
    void set(sqlite3* db, int rc) {
        text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        failure = failureOf(db, rc);
    }
};

/// Opens `file` with `flags`; on failure returns null and sets `error`.
Db openDb(const fs::path& file, int flags, SqlError& error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error.set(raw, rc);
        db.reset();
    }
    return db;
}

/// Runs `sql`; on failure returns false and sets `error`.
bool exec(sqlite3* db, const char* sql, SqlError& error) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error.set(db, rc);
    return false;
}

/// The first column of the first row `sql` gives, as text; nullopt (and `error`) on failure.
std::optional<std::string> queryText(sqlite3* db, const char* sql, SqlError& error) {
    sqlite3_stmt* raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr); rc != SQLITE_OK) {
        error.set(db, rc);
        return std::nullopt;
    }
    Statement s(raw);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return columnText(s.get(), 0);
    if (rc == SQLITE_DONE) error = {"no result", {true, "no result", ""}};
    else error.set(db, rc);
    return std::nullopt;
}

fs::path sidecar(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

void fsyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Why SQLite can open `file` only for reading: the file system, the file's or the folder's
/// permissions, or a -shm path that is not a file.
Failure whyReadOnly(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (struct statvfs vfs{}; ::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return {false, "the file system is read-only", "Keep the stored settings on a writable disk (--data-dir)."};
    if (::access(file.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0)
        return {false, "permission is denied", "Check who owns the file and its folder."};
    fs::path shm = file;
    shm += "-shm";
    std::error_code ec;
    if (fs::exists(shm, ec) && !fs::is_regular_file(shm, ec))
        return {false, fmt::format("{} is in the way (it is not a file)", shm.string()), "Move it aside."};
    return {false, "the file is read-only", "Make it writable for the user who plays."};
}

std::string damaged(const fs::path& file, std::string_view why) {
    return fmt::format(
        "The stored settings file {} is damaged or is not a Haulage settings file ({}). It has been left as it is. "
        "Move it aside (or restore a backup) and start again; the game will then start with fresh settings.",
        file.string(), why);
}

std::string cannotOpen(const fs::path& file, std::string_view why) {
    return fmt::format(
        "The stored settings file {} cannot be opened ({}). Check the file and its folder, and start again.",
        file.string(), why);
}

/// The open error for a failed SQLite call: damage is "damaged"; anything else (a full disk, a
/// read-only file, a lock) is "cannot be opened" with its own remedy, and the file is fine.
std::string openFailure(const fs::path& file, const SqlError& error) {
    const Failure& f = error.failure;
    if (f.damage) return damaged(file, error.text);
    return fmt::format("The stored settings file {} cannot be opened: {}. It has been left as it is. {} Then start again.",
                       file.string(), f.why, f.remedy);
}

/// Whether `file` begins like an SQLite database, judged from its first bytes without SQLite
/// (which, handed some files, would create files beside them).
bool hasDatabaseHeader(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw StoreOpenError(cannotOpen(file, std::strerror(errno)));
    static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero
    char head[sizeof kMagic] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<std::size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

/// Inspects an existing store read-only and throws StoreOpenError unless this build can open
/// it: an SQLite database with our application id, a format no newer than ours, that passes
/// SQLite's quick check and has the settings table. Returns the format version.
int inspect(const fs::path& file) {
    if (!hasDatabaseHeader(file)) throw StoreOpenError(damaged(file, "file is not a database"));
    SqlError error;
    Db db = openDb(file, SQLITE_OPEN_READONLY, error);
    if (!db) throw StoreOpenError(openFailure(file, error));
    const auto appId = queryText(db.get(), "PRAGMA application_id", error);
    const auto version = appId ? queryText(db.get(), "PRAGMA user_version", error) : std::nullopt;
    if (!version) throw StoreOpenError(openFailure(file, error));
    if (std::atoi(appId->c_str()) != kApplicationId)
        throw StoreOpenError(damaged(file, "it is not marked as Haulage settings"));
    const int format = std::atoi(version->c_str());
    if (format > SettingsStore::kFormatVersion) {
        throw StoreOpenError(fmt::format(
            "The stored settings file {} was written by a newer version of the game (format {}; this version reads "
            "format {} and older). It has been left as it is. Start the newer version, or move the file aside to "
            "start with fresh settings.",
            file.string(), format, SettingsStore::kFormatVersion));
    }
    if (format < 1) throw StoreOpenError(damaged(file, fmt::format("unknown format {}", format)));
    const auto check = queryText(db.get(), "PRAGMA quick_check", error);
    if (!check) throw StoreOpenError(openFailure(file, error));
    if (*check != "ok") {
        std::string why = *check;  // SQLite's report spans lines; the message is one
        std::replace(why.begin(), why.end(), '\n', ' ');
        throw StoreOpenError(damaged(file, why));
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM settings", -1, &raw, nullptr) != SQLITE_OK)
        throw StoreOpenError(damaged(file, sqlite3_errmsg(db.get())));
    sqlite3_finalize(raw);
    return format;
}

/// `inspect`, leaving the folder as it was when the store is refused: a read-only connection
/// to a WAL database creates its -wal and -shm files, and those must not outlive a refusal.
int inspectLeavingNoTrace(const fs::path& file) {
    const fs::path wal = sidecar(file, "-wal"), shm = sidecar(file, "-shm");
    const bool hadWal = fs::exists(wal), hadShm = fs::exists(shm);
    try {
        return inspect(file);
    } catch (const StoreOpenError&) {
        std::error_code ignored;
        if (!hadWal) fs::remove(wal, ignored);
        if (!hadShm) fs::remove(shm, ignored);
        throw;
    }
}

/// Creates an empty store at `file`. It is built beside the file and renamed into place, so a
/// crash part-way through leaves either no store or a complete one.
void createStore(const fs::path& file) {
    const fs::path fresh = sidecar(file, ".new");
    std::error_code ignored;
    // Leftovers of an interrupted creation, and files beside a missing or empty store: they
    // belong to no database (SQLite itself discards them beside an empty file).
    for (const fs::path& p : {fresh, sidecar(fresh, "-journal"), sidecar(file, "-wal"), sidecar(file, "-shm"),
                              sidecar(file, "-journal")})
        fs::remove(p, ignored);
    SqlError error;
    Db db = openDb(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    const std::string schema =
        fmt::format("PRAGMA page_size = 1024; BEGIN; {} PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT;",
                    kCreateSchema, kApplicationId, SettingsStore::kFormatVersion);
    if (db && exec(db.get(), schema.c_str(), error)) {
        // Default rollback journal and synchronous=FULL: once closed, the file is complete on disk.
        if (sqlite3_close(db.release()) == SQLITE_OK) {
            if (::rename(fresh.c_str(), file.c_str()) == 0) {
                fsyncDirectory(file.parent_path());
                return;
            }
            error.text = std::strerror(errno);
        } else {
            error.text = "could not close the new file";
        }
    }
    db.reset();
    fs::remove(fresh, ignored);
    if (error.failure.why.empty() || error.failure.damage) error.failure = {false, error.text, "Check the folder."};
    throw StoreOpenError(fmt::format("The stored settings file {} cannot be created: {}. {} Then start again.",
                                     file.string(), error.failure.why, error.failure.remedy));
}

const fs::path& withParentDirectory(const fs::path& file) {
    if (file.empty()) throw StoreOpenError("The stored settings need a file name.");
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        throw StoreOpenError(fmt::format("The folder {} for the stored settings cannot be created ({}).",
                                         file.parent_path().string(), ec.message()));
    }
    return file;
}

}  // namespace

struct SettingsStore::Impl {
    fs::path file;
    Log* log;
    StoreLock lock;
    int version = 0;
    Db db;  // the frame thread's connection
    Statement upsert, erase, eraseAll;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
    std::uint64_t commits = 0;
    std::uint64_t failures = 0;
    std::function<void(const std::string&)> failureListener;

    // The background checkpointer: its own connection and thread, woken by the WAL hook.
    Db checkpointDb;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool checkpointWanted = false;  // guarded by wakeMutex
    bool stopping = false;          // guarded by wakeMutex
    std::mutex checkpointing;       // held while either connection checkpoints
    std::thread checkpointer;

    explicit Impl(Options options);
    ~Impl();

    void open();
    void load();
    Statement prepare(const char* sql);
    void set(std::string_view key, const ValueView& value);
    /// Steps a write statement, one autocommit transaction. A failure is logged naming the file
    /// and `what` was written ("the setting", "the removal of") and `key`; the old row stays.
    void commit(sqlite3_stmt* s, std::string_view what, std::string_view key);
    /// Logs a failed write and tells the listener; `what` says what was being written.
    void reportFailure(int rc, std::string_view what);
    void sync();
    void runCheckpointer();
    static int onWalCommit(void* self, sqlite3*, const char*, int frames);
};

SettingsStore::Impl::Impl(Options options)
    : file(std::move(options.file)), log(options.log), lock(withParentDirectory(file)) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw StoreOpenError(cannotOpen(file, ec.message()));
    if (ec || size == 0) createStore(file);
    version = inspectLeavingNoTrace(file);
    open();
    load();
    checkpointer = std::thread([this] { runCheckpointer(); });  // last: nothing below may throw
}

void SettingsStore::Impl::open() {
    SqlError error;
    // Inspected: now opened read-write, never created (SQLITE_OPEN_CREATE is absent).
    db = openDb(file, SQLITE_OPEN_READWRITE, error);
    const auto mode = db ? queryText(db.get(), "PRAGMA journal_mode = WAL", error) : std::nullopt;
    if (!mode) throw StoreOpenError(openFailure(file, error));
    if (*mode != "wal") throw StoreOpenError(cannotOpen(file, "it cannot use a write-ahead log here"));
    // A commit is a write into the WAL (it survives the process dying); sync() makes it durable.
    if (!exec(db.get(), "PRAGMA synchronous = NORMAL", error)) throw StoreOpenError(openFailure(file, error));
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // No automatic checkpoints on the frame thread: the hook hands them to the worker instead.
    sqlite3_wal_autocheckpoint(db.get(), 0);
    sqlite3_wal_hook(db.get(), &Impl::onWalCommit, this);

    if (version < kFormatVersion) {
        std::string steps = "BEGIN;";
        for (int v = version; v < kFormatVersion; ++v) steps += kUpgrades.at(static_cast<std::size_t>(v - 1));
        steps += fmt::format(" PRAGMA user_version = {}; COMMIT;", kFormatVersion);
        if (!exec(db.get(), steps.c_str(), error)) {
            exec(db.get(), "ROLLBACK", error);
            error.failure.why = fmt::format("upgrading from format {}: {}", version, error.failure.why);
            throw StoreOpenError(openFailure(file, error));
        }
        version = kFormatVersion;
    }

    upsert = prepare(
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    erase = prepare("DELETE FROM settings WHERE key = ?1");
    eraseAll = prepare("DELETE FROM settings");

    checkpointDb = openDb(file, SQLITE_OPEN_READWRITE, error);
    if (!checkpointDb) throw StoreOpenError(openFailure(file, error));
    sqlite3_busy_timeout(checkpointDb.get(), kBusyTimeoutMs);
    // A first read puts the connection in WAL mode; until then a checkpoint does nothing.
    if (!exec(checkpointDb.get(), "PRAGMA synchronous = NORMAL; SELECT count(*) FROM sqlite_schema;", error))
        throw StoreOpenError(openFailure(file, error));
}

Statement SettingsStore::Impl::prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
        throw StoreOpenError(cannotOpen(file, sqlite3_errmsg(db.get())));
    return Statement(raw);
}

void SettingsStore::Impl::load() {
    Statement s = prepare("SELECT key, type, value FROM settings");
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string key = columnText(s.get(), 0);
        switch (sqlite3_column_int(s.get(), 1)) {
            case static_cast<int>(Type::Int): values.emplace(std::move(key), sqlite3_column_int(s.get(), 2)); break;
            case static_cast<int>(Type::Float):
                values.emplace(std::move(key),
                               std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 2))));
                break;
            case static_cast<int>(Type::String): values.emplace(std::move(key), columnText(s.get(), 2)); break;
            default:
                if (log) {
                    log->warningf("The stored setting \"{}\" in {} has an unknown type and is ignored.", key,
                                  file.string());
                }
        }
    }
    if (rc != SQLITE_DONE) {
        SqlError error;
        error.set(db.get(), rc);
        throw StoreOpenError(openFailure(file, error));
    }
}

void SettingsStore::Impl::commit(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) ++commits;
    else reportFailure(rc, fmt::format("{} \"{}\"", what, key));
}

void SettingsStore::Impl::reportFailure(int rc, std::string_view what) {
    ++failures;
    // SQLite says only "read-only" when it could open the file for reading alone; the file and
    // its folder say why.
    const int code = sqlite3_extended_errcode(db.get());
    Failure f = (code & 0xff) == SQLITE_READONLY ? whyReadOnly(file) : failureOf(db.get(), rc);
    if ((code & 0xff) == SQLITE_IOERR && !f.damage) f = fullDisk(file).value_or(f);
    const std::string why = f.damage ? fmt::format("the file is damaged ({}). Move it aside after quitting.", f.why)
                                     : fmt::format("{}. {}", f.why, f.remedy);
    if (log) {
        log->errorf("Could not store {} in {}: {} The game goes on with the new value until it quits.", what,
                    file.string(), why);
    }
    if (failureListener) failureListener(why);
}

void SettingsStore::Impl::set(std::string_view key, const ValueView& value) {
    auto it = values.find(key);
    if (it != values.end() && sameValue(it->second, value)) return;
    sqlite3_stmt* s = upsert.get();
    bindText(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));  // the Type enum's order
    switch (value.index()) {
        case 0: sqlite3_bind_int(s, 3, std::get<0>(value)); break;
        case 1: sqlite3_bind_int64(s, 3, bits(std::get<1>(value))); break;
        default: bindText(s, 3, std::get<2>(value));
    }
    commit(s, "the setting", key);
    if (it != values.end()) it->second = toValue(value);
    else values.emplace(std::string(key), toValue(value));
}

void SettingsStore::Impl::sync() {
    // Waits for a running background checkpoint, then checkpoints everything: SQLite syncs the
    // WAL before copying it and the database after, so every commit is on disk either way.
    std::lock_guard running(checkpointing);
    const int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) reportFailure(rc, "everything stored safely on disk");
}

int SettingsStore::Impl::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    if (frames >= kCheckpointFrames) {
        auto* impl = static_cast<Impl*>(self);
        {
            std::lock_guard guard(impl->wakeMutex);
            impl->checkpointWanted = true;
        }
        impl->wake.notify_one();
    }
    return SQLITE_OK;
}

void SettingsStore::Impl::runCheckpointer() {
    std::unique_lock guard(wakeMutex);
    for (;;) {
        wake.wait(guard, [this] { return checkpointWanted || stopping; });
        if (stopping) return;
        checkpointWanted = false;
        guard.unlock();
        {
            // Passive: never waits for or blocks the frame thread's writes. A checkpoint that is
            // busy or left incomplete is asked for again by the next commit's hook. Errors are not
            // logged here (the log belongs to the frame thread); sync() reports them.
            std::lock_guard running(checkpointing);
            sqlite3_wal_checkpoint_v2(checkpointDb.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        guard.lock();
    }
}

SettingsStore::Impl::~Impl() {
    {
        std::lock_guard guard(wakeMutex);
        stopping = true;
    }
    wake.notify_one();
    checkpointer.join();
    checkpointDb.reset();
    sync();
    // The statements are finalized, then the frame thread's connection, the last one, closes:
    // SQLite checkpoints once more and removes the WAL. Then the lock goes.
}

fs::path SettingsStore::defaultDirectory() {
    // Relative XDG paths are invalid and ignored, as the XDG base directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "haulage";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir ? user->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / "haulage";
}

SettingsStore::SettingsStore(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
SettingsStore::~SettingsStore() = default;

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = impl_->values.find(key);
    const auto* v = it == impl_->values.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    auto it = impl_->values.find(key);
    const auto* v = it == impl_->values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = impl_->values.find(key);
    const auto* v = it == impl_->values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool SettingsStore::hasKey(std::string_view key) const { return impl_->values.contains(key); }

std::optional<SettingsStore::Type> SettingsStore::typeOf(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    return static_cast<Type>(it->second.index());
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { impl_->set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { impl_->set(key, value); }
void SettingsStore::setString(std::string_view key, std::string_view value) { impl_->set(key, value); }

void SettingsStore::deleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    bindText(impl_->erase.get(), 1, key);
    impl_->commit(impl_->erase.get(), "the removal of the setting", key);
    impl_->values.erase(it);
}

void SettingsStore::deleteAll() {
    if (impl_->values.empty()) return;
    impl_->commit(impl_->eraseAll.get(), "the removal of every setting", "*");
    impl_->values.clear();
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> all;
    all.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) all.push_back({key, value});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return all;
}

void SettingsStore::sync() { impl_->sync(); }
void SettingsStore::setLog(Log* log) { impl_->log = log; }
void SettingsStore::onWriteFailure(std::function<void(const std::string&)> listener) {
    impl_->failureListener = std::move(listener);
}
std::uint64_t SettingsStore::writeFailures() const { return impl_->failures; }
const fs::path& SettingsStore::file() const { return impl_->file; }
int SettingsStore::formatVersion() const { return impl_->version; }
std::uint64_t SettingsStore::commitCount() const { return impl_->commits; }

}  // namespace haulage
