#pragma once
// What `haulage --version` prints: the game's version, the commit it was built from and the
// versions of the libraries it runs on.

#include <string>

namespace haulage {

/// "haulage 0.1.0 (commit abc123)" and then one line per library, "SQLite 3.40.1".
std::string versionText();

}  // namespace haulage
