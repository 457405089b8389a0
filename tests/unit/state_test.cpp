// The coin rules, the first-run grant and the coin counters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "platform/runtime/runtime.h"
#include "recorder.h"
#include "state/coins.h"

namespace haulage::game {
namespace {

namespace fs = std::filesystem;

struct WithStore : ::testing::Test {
    // The process id and the test name together keep test programs running side by side, and the
    // tests within one, out of each other's files.
    fs::path dir = fs::path(::testing::TempDir()) / ("haulage-state-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The order of these members matters: the store needs the folder path, and the wrapper below
    // needs the store.
    SettingsStore store{SettingsStore::Options{dir / "settings.db", nullptr}};
    Stored stored{store};
    ~WithStore() override { fs::remove_all(dir); }
};

using CoinRules = WithStore;

TEST_F(CoinRules, SpendingAtThePriceLeavesZeroAndBelowItIsRefused) {
    stored.set(key::coins, 3000);
    // One coin short: the call must refuse and leave the balance as it was, not take what is
    // there.
    EXPECT_FALSE(spendCoins(stored, 3001));
    EXPECT_EQ(stored.get(key::coins), 3000);
    EXPECT_TRUE(spendCoins(stored, 3000));
    EXPECT_EQ(stored.get(key::coins), 0);
    // addCoins returns the new balance. Starting from zero, that is the reward itself.
    EXPECT_EQ(addCoins(stored, reward::multiplier(5)), 20000);
}

// Earning near the 32-bit limit stops at the largest balance instead of wrapping negative.
TEST_F(CoinRules, EarningStopsAtTheLargestBalance) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {kMax - 5000, 5000}, {kMax - 1, 5000}, {kMax, reward::multiplier(5)}, {kMax - 20001, reward::multiplier(5)}};
    // The four cases land exactly on the limit, pass it by 4999, start on it, and stop one below
    // it (kMax - 20001 + 20000 = kMax - 1).
    for (auto [balance, earned] : cases) {
        SCOPED_TRACE(balance);
        stored.set(key::coins, balance);
        // The comparison adds in 64 bits, so the test does not overflow itself. The 32-bit sum is
        // evaluated just when it is known to fit.
        const std::int32_t expected =
            static_cast<std::int64_t>(balance) + earned > kMax ? kMax : balance + earned;
        EXPECT_EQ(addCoins(stored, earned), expected);
        EXPECT_EQ(stored.get(key::coins), expected);
    }
    EXPECT_TRUE(spendCoins(stored, 10000));
    EXPECT_EQ(stored.get(key::coins), kMax - 1 - 10000);  // spending from just below the limit
}

TEST_F(CoinRules, FirstRunGrantReplacesTheSplashBalanceOnce) {
    stored.set(key::coins, 1000);  // the splash's plain write
    EXPECT_TRUE(grantFirstRun(stored));
    // The grant sets the balance to 2000; adding it to the 1000 already there would give 3000.
    EXPECT_EQ(stored.get(key::coins), 2000);
    EXPECT_EQ(stored.get(key::firstRun), 1);
    addCoins(stored, 5000);
    // The stored firstRun flag blocks a second grant, so the 2000 + 5000 coins stay.
    EXPECT_FALSE(grantFirstRun(stored));
    EXPECT_EQ(stored.get(key::coins), 7000);
}

TEST_F(CoinRules, CountersShowZeroWhenMissingAndFollowTheKeyWithinOneFrame) {
    Runtime rt(testing::quietRuntime());
    rt.setStore(&store);
    Object& ui = rt.world().create("UI");
    // Off until both texts are assigned, because the counters are filled in as soon as the object
    // is switched on.
    ui.setActive(false);
    Text& main = rt.world().create("Main", &ui.transform()).addComponent<Text>();
    Text& garage = rt.world().create("Garage", &ui.transform()).addComponent<Text>();
    Coins& coins = ui.addComponent<Coins>();
    coins.coinsMain = main;
    coins.coinsGarageMenu = garage;
    ui.setActive(true);
    EXPECT_EQ(main.text, "0");  // when created
    EXPECT_EQ(Coins::Instance.get(), &coins);

    stored.set(key::coins, -250);
    rt.frame();
    // A negative balance is shown as it is, not clamped to zero.
    EXPECT_EQ(main.text, "-250");
    EXPECT_EQ(garage.text, "-250");
    stored.set(key::coins, 1234567);
    rt.frame();
    EXPECT_EQ(garage.text, "1234567");  // digits only, no grouping

    // A second Coins does not take the shared instance while the first exists.
    Object& other = rt.world().create("Other");
    other.addComponent<Coins>();
    EXPECT_EQ(Coins::Instance.get(), &coins);
    // With its owner gone the shared reference reads as empty; the second Coins, still alive, does
    // not take its place.
    rt.world().destroy(ui);
    rt.frame();
    EXPECT_FALSE(Coins::Instance);
    rt.setStore(nullptr);
}

}  // namespace
}  // namespace haulage::game
