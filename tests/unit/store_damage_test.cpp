// Damage inside a store's records: a store whose bytes were changed on disk (zeroed pages,
// flipped bits, random bytes) is either refused as damaged, and left as it was, or opened with
// every value exactly as written; never opened with a changed value. Also: an empty store next
// to a write-ahead log that holds changes is damage, and a store of the first format is
// upgraded with its values intact.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "file_bytes.h"
#include "platform/store/settings_store.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Value = SettingsStore::Value;

/// Bit for bit, so floats compare exactly.
bool same(const Value& a, const Value& b) {
    // Values of different types are unequal, even when they would look the same as numbers.
    if (a.index() != b.index()) return false;
    // Alternative 1 is the float. Comparing bits lets a NaN equal itself and tells -0 from 0,
    // neither of which == does.
    if (a.index() == 1) return std::bit_cast<std::uint32_t>(std::get<1>(a)) == std::bit_cast<std::uint32_t>(std::get<1>(b));
    return a == b;
}

class StoreDamage : public ::testing::Test {
protected:
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("haulage-store-damage-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "settings.db";

    StoreDamage() {
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StoreDamage() override { fs::remove_all(dir); }

    // Appends to the file name and does not add a path component, giving settings.db-wal beside
    // settings.db.
    fs::path beside(const char* suffix) const { return fs::path(file.string() + suffix); }

    /// The open error, or "" when the store opened; `entries` gets what it holds.
    std::string open(std::vector<SettingsStore::Entry>* entries = nullptr) {
        try {
            // The store lives inside the try block, so it is closed again before the caller looks
            // at the files. Other exception types are not caught and fail the test.
            SettingsStore store({file});
            if (entries) *entries = store.entries();
        } catch (const StoreOpenError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(StoreDamage, AMutatedStoreIsRefusedOrOpenedWithEveryValueAsWritten) {
    std::map<std::string, Value> written;
    {
        SettingsStore store({file});
        // Fixed seeds here and below make the contents and the mutations repeat from run to run,
        // so a reported failure can be reproduced.
        std::mt19937 random(11);
        for (int i = 0; i < 300; ++i) {
            const std::string key = "setting " + std::to_string(i) + (i % 7 == 0 ? "?" : "");
            Value v;
            // The three value types take turns. The floats are built from random bit patterns and
            // may be NaN, and the string lengths run from 0 (as at i = 50) to 49.
            switch (i % 3) {
                case 0: v = static_cast<std::int32_t>(random()); break;
                case 1: v = std::bit_cast<float>(static_cast<std::uint32_t>(random())); break;
                default: v = std::string(static_cast<std::size_t>(i % 50), static_cast<char>('a' + i % 26));
            }
            written[key] = v;
            // Calls the setter that matches the type held, so the store records the same type as
            // the map.
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) store.setInt(key, x);
                    else if constexpr (std::is_same_v<T, float>) store.setFloat(key, x);
                    else store.setString(key, x);
                },
                v);
        }
        store.setInt("coins", 1296065605);
        written["coins"] = std::int32_t{1296065605};
    }
    // Read after the store has closed. This one file must hold all the values, because the log
    // beside it is removed before every reopening.
    const std::string healthy = readFile(file);
    // SQLite keeps its page size in bytes 16 and 17 of the file, high byte first: 0x10 and 0x00
    // give 4096. The casts stop a byte above 127 from becoming negative.
    const std::size_t pageSize = std::size_t{static_cast<unsigned char>(healthy[16])} << 8 | static_cast<unsigned char>(healthy[17]);
    const std::size_t pages = healthy.size() / pageSize;
    // Guards the test itself: with too few pages, the damage would hardly reach beyond the start
    // of the file.
    ASSERT_GT(pages, 10u);

    std::mt19937 random(2026);
    // Gives an index from 0 to n - 1, so n must not be zero.
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int refused = 0, intact = 0, changed = 0;
    constexpr int kMutations = 450;
    for (int m = 0; m < kMutations; ++m) {
        // Starts from the healthy bytes each round, so damage does not pile up and a failure
        // belongs to one mutation.
        std::string bytes = healthy;
        std::string kind;
        switch (m % 3) {
            case 0: {  // a page zeroed
                const std::size_t page = below(pages);
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize), pageSize, '\0');
                kind = "page " + std::to_string(page) + " zeroed";
                break;
            }
            case 1: {  // one bit flipped
                const std::size_t at = below(bytes.size());
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                kind = "bit flipped at byte " + std::to_string(at);
                break;
            }
            default: {  // a run of random bytes
                // The length is 1 to 32, and the start is chosen below size minus length so that
                // the run ends inside the file.
                const std::size_t length = 1 + below(32), at = below(bytes.size() - length);
                for (std::size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<char>(random());
                kind = std::to_string(length) + " random bytes at " + std::to_string(at);
            }
        }
        // Zeroing a page of zeros, or drawing the bytes already there, changes nothing, and such a
        // round is not counted.
        if (bytes == healthy) continue;
        // A log left from the round before could otherwise be applied to this round's file and
        // hide or add damage.
        fs::remove(beside("-wal"));
        fs::remove(beside("-shm"));
        writeFile(file, bytes);
        std::vector<SettingsStore::Entry> entries;
        const std::string error = open(&entries);
        if (!error.empty()) {
            ++refused;
            EXPECT_THAT(error, HasSubstr("is damaged or is not a Haulage settings file")) << kind;
            // Refusing must not repair or rewrite anything: the file has to match the damaged
            // bytes exactly.
            EXPECT_EQ(readFile(file), bytes) << kind << ": a refused store was changed";
            continue;
        }
        // The equal count rules out lost entries, and the loop rules out unknown keys and changed
        // values or types.
        bool asWritten = entries.size() == written.size();
        for (const auto& e : entries) {
            const auto it = written.find(e.key);
            asWritten = asWritten && it != written.end() && same(it->second, e.value);
        }
        if (asWritten) {
            ++intact;
        } else {
            ++changed;
            // Records the failure without stopping, so the remaining mutations still run and the
            // totals are complete.
            ADD_FAILURE() << kind << ": opened with changed values";
        }
    }
    std::printf("store mutations: %d refused as damaged, %d opened with every value as written, %d opened with changed values\n",
                refused, intact, changed);
    // Up to 50 of the 450 rounds may have been skipped as unchanged; more would mean that the test
    // had checked too little.
    EXPECT_GE(refused + intact + changed, 400);
    EXPECT_EQ(changed, 0);
}

TEST_F(StoreDamage, AnEmptyStoreNextToAWriteAheadLogWithChangesIsDamage) {
    writeFile(file, "");
    writeFile(beside("-wal"), std::string(4096, 'w'));
    EXPECT_THAT(open(), HasSubstr("is damaged or is not a Haulage settings file (it is empty, but its write-ahead log "
                                  "holds 4096 bytes of changes)"));
    // Neither file may be touched by the refusal, so whatever the log holds is still there
    // afterwards.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(readFile(beside("-wal")), std::string(4096, 'w'));

    fs::remove(beside("-wal"));
    writeFile(beside("-wal"), "");  // an empty log holds nothing: a fresh store
    EXPECT_EQ(open(), "");
}

TEST_F(StoreDamage, AStoreOfTheFirstFormatIsUpgradedWithItsValues) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Writes the old layout directly through SQLite. The type column is 0 for an integer, 1 for a
    // float and 2 for a string. A float is kept as the integer value of its bits: 1069547520 is
    // 0x3FC00000, which is 1.5.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size = 1024; PRAGMA application_id = 1212241201; PRAGMA user_version = 1;"
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                           "INSERT INTO settings VALUES ('coins', 0, 2000), ('speed', 1, 1069547520), ('name', 2, 'Ann');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // Closed first, so that the store does not meet a second open connection to the file.
    sqlite3_close(db);
    for (int round = 0; round < 2; ++round) {  // upgraded, then opened as it is
        SettingsStore store({file});
        EXPECT_EQ(store.formatVersion(), 2);
        // The second round must find the 2500 written at the end of the first, which shows that an
        // upgraded store takes changes and is not filled from the old values again.
        EXPECT_EQ(store.getInt("coins"), round == 0 ? 2000 : 2500);
        EXPECT_EQ(store.getFloat("speed"), 1.5f);
        EXPECT_EQ(store.getString("name"), "Ann");
        if (round == 0) store.setInt("coins", 2500);
    }
    EXPECT_EQ(SettingsStore({file}).getInt("coins"), 2500);
}

}  // namespace
}  // namespace haulage::testing
