// Stored settings: values round-trip exactly, unchanged sets cost no I/O, a set that returned
// survives SIGKILL, only one process opens a store, and a file that is not a healthy store of
// ours (or is from a newer game) is refused and left byte for byte as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "file_bytes.h"
#include "platform/store/settings_store.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Value = SettingsStore::Value;

/// Runs `sql` on `file` with SQLite directly, as another program would.
void sqliteExec(const fs::path& file, const char* sql) {
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // When the last connection to a WAL database closes, SQLite folds the log into the main file
    // and removes -wal and -shm. Tests that then look for such files therefore see only what the
    // store itself leaves.
    sqlite3_close(db);
}

/// Bitwise for floats, so NaN and -0 are checked exactly.
bool sameBits(const Value& a, const Value& b) {
    // Must come first: std::get<float>(b) below throws if b holds another type.
    if (a.index() != b.index()) return false;
    // With == a NaN would differ from itself and -0 would equal 0, so floats are compared as their
    // 32 bits.
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

/// Sets `value` under `key`; empty strings go in as null views, which must still mean "".
void set(SettingsStore& store, const std::string& name, const Value& value) {
    const std::string_view key = name.empty() ? std::string_view{} : std::string_view(name);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches have to be constexpr: v.empty() would not compile for the int and float
            // alternatives.
            if constexpr (std::is_same_v<T, std::int32_t>) store.setInt(key, v);
            else if constexpr (std::is_same_v<T, float>) store.setFloat(key, v);
            else store.setString(key, v.empty() ? std::string_view{} : std::string_view(v));
        },
        value);
}

// Asks for the type first, because a typed getter answers a missing key with its fallback. That
// way nullopt means "no such key" and can't be confused with a stored 0 or "".
std::optional<Value> get(const SettingsStore& store, const std::string& key) {
    const auto type = store.typeOf(key);
    if (!type) return std::nullopt;
    switch (*type) {
        case SettingsStore::Type::Int: return store.getInt(key);
        case SettingsStore::Type::Float: return store.getFloat(key);
        case SettingsStore::Type::String: return store.getString(key);
    }
    return std::nullopt;
}

/// Reads ints from `fd` until `want` have arrived in total (or end of file).
void readReports(int fd, std::vector<int>& into, std::size_t want) {
    // The child sends one int per write, and pipe writes this small are atomic, so a read brings
    // whole ints.
    int buffer[256];
    // `want` includes what `into` already holds, so callers add to its size. A read may bring up
    // to 256 ints at once, so the total can pass `want` by as many as 255.
    while (into.size() < want) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // End of file comes only once every copy of the write end is closed, so the parent must
        // close its own copy before reading to the end.
        if (n <= 0) return;
        into.insert(into.end(), buffer, buffer + n / static_cast<ssize_t>(sizeof(int)));
    }
}

/// Kills and reaps a child when a test leaves early, so no child is left running.
struct Child {
    pid_t pid;
    ~Child() {
        // The test matters beyond skipping reaped children. In the forked child pid is 0, and
        // kill(0) would signal the whole process group; after a failed fork it is -1, which would
        // signal every process we may signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        // Once reaped, the number may be given to a new process; -1 keeps the destructor from
        // killing that one.
        pid = -1;
        return status;
    }
};

// Gives each test a folder of its own, named after the process and the test, so that tests run in
// parallel processes don't meet in one store.
class Store : public ::testing::Test {
protected:
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("haulage-store-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from `dir`, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path file = dir / "settings.db";

    Store() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Store() override { fs::remove_all(dir); }

    // The store is constructed directly in the caller's object. Used as a bare
    // `open().setInt(...)`, it lives, and holds its lock, only to the end of that statement.
    SettingsStore open(Log* log = nullptr) { return SettingsStore({file, log}); }

    /// The open error for `file`, or "" when it opened.
    std::string openError() {
        // A store that does open is a temporary and closes at once. Exceptions of other types pass
        // through and fail the test.
        try {
            open();
        } catch (const StoreOpenError& e) {
            return e.what();
        }
        return "";
    }

    fs::path beside(const char* suffix) const {
        // += appends to the file name where / would add a folder: "settings.db" becomes
        // "settings.db-wal", the way SQLite names its side files.
        fs::path p = file;
        p += suffix;
        return p;
    }
};

TEST_F(Store, EveryTypeRoundTripsThroughReopen) {
    const float nan = std::bit_cast<float>(0x7fc01234u);  // a NaN with a payload
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Sound?", 1},
        {"Volume", 0.75f},
        {"volume", std::int32_t{3}},  // keys are case-sensitive
        {"", 7},
        {"Min", std::numeric_limits<std::int32_t>::min()},
        {"Max", std::numeric_limits<std::int32_t>::max()},
        {"Negative zero", -0.0f},
        {"Infinity", -std::numeric_limits<float>::infinity()},
        {"NaN", nan},
        {"Smallest", std::numeric_limits<float>::denorm_min()},
        {"Driver name", std::string("Zoë ☃ \"O'Brien\"; DROP TABLE settings;")},
        {"Empty", std::string()},
        {"With a zero byte", std::string("a\0b", 3)},
    };
    {
        // The inner scope closes this store; the second one below could not open the file while it
        // was held.
        SettingsStore store({dir / "a" / "b" / "settings.db"});  // creates the missing folders
        for (const auto& [key, value] : cases) set(store, key, value);
    }
    SettingsStore store({dir / "a" / "b" / "settings.db"});
    EXPECT_EQ(store.formatVersion(), SettingsStore::kFormatVersion);
    // The count belongs to the open store, not to the file: the 13 commits made above don't show
    // here.
    EXPECT_EQ(store.commitCount(), 0u);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        const auto got = get(store, key);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(sameBits(*got, value));
    }
    const auto all = store.entries();
    // An equal count also shows that "Volume" and "volume" stayed two keys and that the empty key
    // was kept.
    ASSERT_EQ(all.size(), cases.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
}

TEST_F(Store, ReadsUnderAnotherTypeOrMissingKeyGiveTheFallback) {
    auto store = open();
    store.setInt("i", 5);
    store.setFloat("f", 2.5f);
    store.setString("s", "text");
    // The stored 5 is not converted to 5.0f; a type mismatch counts as a missing value and gives
    // 9.0f.
    EXPECT_EQ(store.getFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(store.getString("i", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(store.getInt("I", -1), -1);
    EXPECT_FALSE(store.typeOf("missing").has_value());
    // Writing a key under another type replaces it, and reads follow the new type.
    store.setFloat("i", 5.0f);
    EXPECT_EQ(store.typeOf("i"), SettingsStore::Type::Float);
    EXPECT_EQ(store.getInt("i", -1), -1);
    EXPECT_EQ(store.getFloat("i"), 5.0f);
}

TEST_F(Store, UnchangedSetsAndDeletesOfMissingKeysDoNoIo) {
    auto store = open();
    store.setInt("i", 5);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("zero", 0.0f);
    store.setString("s", "text");
    const auto commits = store.commitCount();
    ASSERT_EQ(commits, 4u);
    // Comparing the bytes of both files catches a write that the commit count would not show. The
    // log must not be empty, or the comparison would prove little.
    const std::string wal = readFile(beside("-wal")), db = readFile(file);
    ASSERT_FALSE(wal.empty());

    store.setInt("i", 5);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());  // the same bits: unchanged
    store.setString("s", "text");
    store.deleteKey("missing");
    EXPECT_EQ(store.commitCount(), commits);
    EXPECT_EQ(readFile(beside("-wal")), wal);
    EXPECT_EQ(readFile(file), db);

    store.setFloat("zero", -0.0f);  // equal as numbers, different bits: a change
    EXPECT_EQ(store.commitCount(), commits + 1);
    // The new row goes to the write-ahead log first, so that is the file expected to change.
    EXPECT_NE(readFile(beside("-wal")), wal);
}

TEST_F(Store, DeletesAreStored) {
    {
        auto store = open();
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setString("c", "3");
        store.deleteKey("b");
        // Three sets and the delete of an existing key: each is a commit of its own.
        EXPECT_EQ(store.commitCount(), 4u);
    }
    {
        auto store = open();
        EXPECT_TRUE(store.hasKey("a"));
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_EQ(store.getString("c"), "3");
        store.deleteAll();
        // Two keys were left, yet clearing them takes a single commit.
        EXPECT_EQ(store.commitCount(), 1u);
        EXPECT_TRUE(store.entries().empty());
    }
    EXPECT_TRUE(open().entries().empty());
}

TEST_F(Store, AnEmptyFileBecomesAFreshStore) {
    // Zero bytes hold nothing to lose, so this is the one existing non-store file that opens
    // instead of being refused.
    writeFile(file, "");
    open().setInt("a", 1);
    EXPECT_EQ(open().getInt("a"), 1);
}

TEST_F(Store, SetsThatReturnedSurviveSigkill) {
    // A child sets keys as fast as it can and reports each set that returned; it is killed
    // at a different point each round, with the background checkpoint running at times.
    std::vector<int> reported;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Goes on after the last reported key. A key that was set but not reported before the kill
        // is simply set again to the same value.
        const int first = reported.empty() ? 0 : reported.back() + 1;
        Child child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            try {
                SettingsStore store({file});
                // Has no end of its own: the child leaves by the kill, or through _exit when
                // something fails. _exit runs no destructors, so the fixture's folder is not
                // deleted under the parent.
                for (int i = first;; ++i) {
                    store.setInt("key " + std::to_string(i), i);
                    store.setInt("last", i);
                    // Sent only after both sets returned, so a reported i promises that "key i"
                    // and "last" are both stored.
                    if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
        }
        // Without this the read to end of file after the kill would block for good, as the parent
        // would itself still hold a write end.
        close(fds[1]);
        // Waits for 300 further reports in round 0, 1200 in round 1 and up to 3900 in round 4, so
        // the log has a different length at each kill.
        readReports(fds[0], reported, reported.size() + 300 + 900 * static_cast<std::size_t>(round));
        kill(child.pid, SIGKILL);
        const int status = child.wait();
        // The pipe keeps what was written after its writer is gone; the limit is never reached, so
        // this reads to end of file.
        readReports(fds[0], reported, std::numeric_limits<std::size_t>::max());  // sent before it died
        close(fds[0]);
        // Proves that the child was still writing when killed; status 2 would mean an exception, 3
        // a failed report.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
        ASSERT_FALSE(reported.empty());

        auto store = open();
        int lost = 0;
        // Covers the reports of all rounds so far, so a later kill must not cost values from an
        // earlier one either.
        for (int i : reported) lost += store.getInt("key " + std::to_string(i), -1) != i;
        EXPECT_EQ(lost, 0);
        // May be one ahead: the kill can land after "last" was set to i + 1 and before that was
        // reported.
        EXPECT_GE(store.getInt("last", -1), reported.back());
    }
}

TEST_F(Store, ASecondCopyIsRefusedWhileTheFirstHoldsTheStore) {
    auto store = open();
    store.setInt("a", 1);
    // Tried within this process first, then from a second process below, since a lock can treat
    // the two differently.
    EXPECT_THAT(openError(), HasSubstr("in use by another running copy of the game"));

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child child{fork()};
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        close(fds[0]);
        const std::string error = openError();
        const bool written = write(fds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        // _exit also skips the destructor of the inherited `store`, which belongs to the parent
        // and is still in use there.
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string message;
    char buffer[512];
    // The message may arrive in pieces, so it is gathered until end of file.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(child.wait(), 0);
    EXPECT_THAT(message, HasSubstr("The stored settings at " + file.string() +
                                   " are in use by another running copy of the game. Close it and start again."));

    // The refused attempts must not have disturbed the holder: it still commits and reads.
    store.setInt("a", 2);
    EXPECT_EQ(store.commitCount(), 2u);
    EXPECT_EQ(store.getInt("a"), 2);
}

TEST_F(Store, TheLockGoesWithTheStore) {
    // The temporary store is destroyed at the end of this line; if its lock stayed, the next open
    // would throw.
    open().setInt("a", 1);
    EXPECT_EQ(open().getInt("a"), 1);
}

TEST_F(Store, DamagedOrForeignFilesAreRefusedAndLeftAsTheyWere) {
    const fs::path healthy = dir / "healthy.db";
    {
        SettingsStore store({healthy});
        // 300 values of 40 characters make 12000 bytes and more, enough pages for cutting the file
        // in half and for overwriting one in the middle.
        for (int i = 0; i < 300; ++i) store.setString("key " + std::to_string(i), std::string(40, 'x'));
    }
    const std::string healthyBytes = readFile(healthy);
    // Goes through unsigned char so that bytes from 0x80 up don't turn into huge sizes by sign
    // extension.
    const auto byte = [&](std::size_t i) { return std::size_t{static_cast<unsigned char>(healthyBytes[i])}; };
    // Bytes 0x10 0x00, for instance, give 16 << 8 | 0 = 4096.
    const std::size_t pageSize = byte(16) << 8 | byte(17);  // big-endian in the header
    // A fixed seed, so the noise is the same in every run.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());

    // Each case is a function because all of them write the same file, one at a time. The
    // overwritten page starts at 2 * pageSize, the third page: the header stays intact and the
    // length unchanged, so a look at the header alone would not find the damage.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"random bytes", [&] { writeFile(file, noise); }},
        {"a text file", [&] { writeFile(file, "volume = 0.8\nname = driver\n"); }},
        {"a truncated store", [&] { writeFile(file, healthyBytes.substr(0, healthyBytes.size() / 2)); }},
        {"a store with a page overwritten",
         [&] { writeFile(file, std::string(healthyBytes).replace(2 * pageSize, 64, noise.substr(0, 64))); }},
        {"another program's database",
         [&] { sqliteExec(file, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('hi');"); }},
        {"an empty-schema database",
         [&] { sqliteExec(file, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); DROP TABLE t;"); }},
        {"another program's table of our name",
         [&] {
             // Has a table called settings and a user_version, so neither of these is enough to
             // pass for our store.
             sqliteExec(file,
                        "CREATE TABLE settings (key TEXT PRIMARY KEY, type INTEGER, value); PRAGMA user_version = 1;");
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // The SQLite cases would otherwise open and extend the file of the case before.
        fs::remove(file);
        make();
        const std::string before = readFile(file);
        // An empty file would be taken as a fresh store and not refused.
        ASSERT_FALSE(before.empty());
        const std::string error = openError();
        EXPECT_THAT(error, HasSubstr("The stored settings file " + file.string() +
                                     " is damaged or is not a Haulage settings file ("));
        EXPECT_THAT(error, HasSubstr("It has been left as it is. Move it aside"));
        EXPECT_EQ(readFile(file), before);
        for (const char* suffix : {"-wal", "-shm", "-journal", ".new"})
            EXPECT_FALSE(fs::exists(beside(suffix))) << suffix;
    }
}

TEST_F(Store, AStoreFromANewerGameIsRefusedAndLeftAsItWas) {
    open().setInt("a", 1);
    // Only the version number is raised; the store is otherwise one we wrote, so the refusal can
    // come from nothing else.
    sqliteExec(file, ("PRAGMA user_version = " + std::to_string(SettingsStore::kFormatVersion + 1)).c_str());
    const std::string before = readFile(file);
    EXPECT_THAT(openError(), HasSubstr("The stored settings file " + file.string() +
                                       " was written by a newer version of the game"));
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(beside("-wal")));
    EXPECT_FALSE(fs::exists(beside("-shm")));
}

TEST_F(Store, AFailedCommitIsLoggedAndKeepsTheOldRowAndTheNewValue) {
    // In a child, limited to files of one byte, writes into the WAL fail.
    Child child{fork()};
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        // By default this signal ends a process that writes past its file size limit; ignored, the
        // write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        // Test failures recorded in the child would not reach the parent, so failed checks are
        // counted and sent back as the exit status.
        int failures = 0;
        {
            Log log;
            log.setEchoToStderr(false);
            SettingsStore store({file, &log});
            store.setInt("speed limit?", 1);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t normal = limit.rlim_cur;
            // Lowers only the soft limit; with the hard one untouched, the process may raise it
            // again below.
            limit.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &limit);
            store.setInt("speed limit?", 2);
            failures += store.getInt("speed limit?") != 2;  // the game goes on with the new value
            failures += store.commitCount() != 1;
            failures += log.countLevel(LogLevel::Error) != 1;
            failures += !log.contains("\"speed limit?\" in " + file.string());
            limit.rlim_cur = normal;
            setrlimit(RLIMIT_FSIZE, &limit);
            store.setInt("later", 3);  // later commits work again
            // Counts 1 and 3 as commits; the failed 2 is not among them.
            failures += store.commitCount() != 2;
        }
        // The block above has closed the store by now, which _exit would not do.
        _exit(failures);
    }
    const int status = child.wait();
    // WEXITSTATUS has a meaning only for a child that exited normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks in the child";
    auto store = open();
    // The 2 lived only in the child's memory, and the later successful commit did not carry it
    // into the file.
    EXPECT_EQ(store.getInt("speed limit?"), 1);
    EXPECT_EQ(store.getInt("later"), 3);
}

TEST(StoreDirectory, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/haulage"},
        {"", "/home/driver/.local/share/haulage"},
        {nullptr, "/home/driver/.local/share/haulage"},
        {"relative/xdg", "/home/driver/.local/share/haulage"},  // relative XDG paths are ignored
    };
    // Keeps unset apart from empty, and copies the text, since changing the variable may
    // invalidate the pointer from getenv.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/driver", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        // EXPECT, not ASSERT: a failure must not skip the restoring below, or later tests in this
        // process would run with the wrong HOME.
        EXPECT_EQ(SettingsStore::defaultDirectory(), fs::path(c.expected));
    }
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace haulage::testing
