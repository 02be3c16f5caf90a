// Fuzzes the vault resolver. Whatever relative path it accepts, the folder
// that holds the answered item must lie inside the vault once every link is
// followed (checked against the canonical paths, by text here, independently
// of the resolver's own comparison), the item's own name must be a plain
// name, and nothing may ever appear outside the vault. The item's own name
// may be a link the vault holds: the resolver names it and does not follow it.
//
// The fixture vault holds links that lead inside, out (relative, absolute and
// dangling), to the parent and in loops. Folders an input makes the resolver
// create are removed after each input, so every input meets the same vault.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_fixture.h"
#include "vault/resolver.h"

namespace {

namespace fs = std::filesystem;
using velloran::Result;
using namespace velloran::fuzzing;

constexpr const char* kTarget = "resolver fuzz";

struct Fixture {
  ScratchFolder base{"velloran-resolver-fuzz"};
  fs::path vault = base.path() / "vault";
  fs::path vault_link = base.path() / "vault-link";  // another spelling of the vault: a link to it
  std::string canonical_vault;
  std::set<fs::path> vault_entries;
  std::set<fs::path> base_entries;

  Fixture() {
    fs::create_directories(vault / "notes/deep");
    fs::create_directories(base.path() / "outside");
    std::ofstream(vault / "notes/deep/n.md") << "n";
    std::ofstream(base.path() / "outside/secret.md") << "s";
    fs::create_directory_symlink("notes", vault / "in-link");
    fs::create_directory_symlink("../outside", vault / "out-link");
    fs::create_directory_symlink(base.path() / "outside", vault / "abs-out");
    fs::create_directory_symlink("..", vault / "up");
    fs::create_directory_symlink(".", vault / "self");
    fs::create_symlink("../outside/missing", vault / "dangling-out");
    fs::create_directory_symlink("../..", vault / "notes/back");
    fs::create_directory_symlink("..", vault / "notes/loop");
    fs::create_symlink("../outside/secret.md", vault / "secret-link.md");
    fs::create_directory_symlink("vault", vault_link);
    canonical_vault = fs::canonical(vault).string();
    vault_entries = entries_below(vault);
    base_entries = entries_below(base.path());
  }

  // Checked as the system will see the path: it stops reading at a NUL byte.
  void check_accepted(const fs::path& answered, const std::string& relative) const {
    const std::string text = answered.string();
    const fs::path item = text.substr(0, text.find('\0'));
    const fs::path name = item.filename();
    if (name.empty() || name == "." || name == "..") fail(kTarget, "answered a name that is not plain", text);
    std::error_code ec;
    const fs::path folder = fs::canonical(item.parent_path(), ec);
    if (ec) fail(kTarget, "the answered item's folder does not exist", text);
    if (!is_at_or_below(folder, canonical_vault)) {
      fail(kTarget, "accepted a path outside the vault", relative + " -> " + folder.string());
    }
  }

  void check_outside_untouched() const {
    if (entries_below(base.path()) != base_entries) fail(kTarget, "something changed outside the vault", "");
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = fixture();
  const std::string relative(reinterpret_cast<const char*>(data), size);
  for (const fs::path& vault : {f.vault, f.vault_link}) {
    Result<fs::path> item = velloran::vault::resolve(vault.string(), relative);
    if (item) f.check_accepted(*item, relative);
  }
  restore(f.vault, f.vault_entries);
  f.check_outside_untouched();
  return 0;
}
