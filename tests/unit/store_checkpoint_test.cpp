// The store's background checkpoint: many commits (the WAL passes its checkpoint size several
// times) with syncs among them, the worker and the frame thread taking turns on the file; every
// value is there afterwards. Run under ThreadSanitizer by the store-only preset too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/settings_store.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

TEST(StoreCheckpoints, CommitsAndSyncsWhileTheWorkerCheckpointsLoseNothing) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("haulage-checkpoints-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / SettingsStore::kFileName;
    {
        SettingsStore store({file});
        for (int i = 0; i < 6000; ++i) {
            store.setInt("key " + std::to_string(i % 500), i);
            if (i % 700 == 0) store.sync();
        }
        EXPECT_EQ(store.commitCount(), 6000u);
        EXPECT_EQ(store.writeFailures(), 0u);
    }
    SettingsStore store({file});
    for (int k = 0; k < 500; ++k) EXPECT_EQ(store.getInt("key " + std::to_string(k)), 5500 + k);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace haulage::testing
