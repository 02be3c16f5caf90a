#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "vault/resolver.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// The system reads a path only up to its first NUL byte, so "..\0x" would
// pass the component checks as a plain name and then reach the vault's parent.
TEST(vault_resolver, refuses_a_nul_byte_anywhere) {
  TempDir root;
  root.mkdir("vault/sub");
  const std::string vault = (root.path() / "vault").string();
  for (const std::string& relative : {std::string("..\0x", 4), std::string("sub/..\0/y", 9), std::string("a\0.md", 5)}) {
    Result<fs::path> resolved = resolve(vault, relative);
    ASSERT_FALSE(resolved.ok()) << resolved->string();
    EXPECT_EQ(resolved.error(), "Invalid argument");
  }
  EXPECT_EQ(resolve(vault + std::string("\0/..", 4), "a.md").error(), "Invalid argument");
}

}  // namespace
}  // namespace velloran::vault
