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

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "vault/resolver.h"

namespace {

namespace fs = std::filesystem;
using velloran::Result;

struct Fixture {
  fs::path base;
  fs::path vault;
  fs::path vault_link;  // another spelling of the vault: a link to it
  std::string canonical_vault;
  std::set<fs::path> vault_entries;
  std::set<fs::path> base_entries;

  Fixture() {
    const fs::path temp = fs::temp_directory_path() / "velloran-resolver-fuzz-XXXXXX";
    std::string pattern = temp.string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create the fixture folder", "");
    base = pattern;
    vault = base / "vault";
    vault_link = base / "vault-link";
    fs::create_directories(vault / "notes/deep");
    fs::create_directories(base / "outside");
    std::ofstream(vault / "notes/deep/n.md") << "n";
    std::ofstream(base / "outside/secret.md") << "s";
    fs::create_directory_symlink("notes", vault / "in-link");
    fs::create_directory_symlink("../outside", vault / "out-link");
    fs::create_directory_symlink(base / "outside", vault / "abs-out");
    fs::create_directory_symlink("..", vault / "up");
    fs::create_directory_symlink(".", vault / "self");
    fs::create_symlink("../outside/missing", vault / "dangling-out");
    fs::create_directory_symlink("../..", vault / "notes/back");
    fs::create_directory_symlink("..", vault / "notes/loop");
    fs::create_symlink("../outside/secret.md", vault / "secret-link.md");
    fs::create_directory_symlink("vault", vault_link);
    canonical_vault = fs::canonical(vault).string();
    vault_entries = entries(vault);
    base_entries = entries(base);
  }

  ~Fixture() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  // Every item below `folder`, links not followed.
  static std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) found.insert(entry.path());
    return found;
  }

  // Removes whatever the last input made the resolver create in the vault.
  void restore() {
    std::vector<fs::path> extra;
    for (auto it = fs::recursive_directory_iterator(vault); it != fs::recursive_directory_iterator(); ++it) {
      if (!vault_entries.contains(it->path())) {
        extra.push_back(it->path());
        it.disable_recursion_pending();
      }
    }
    for (const fs::path& path : extra) fs::remove_all(path);
  }

  [[noreturn]] static void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "resolver fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
  }

  // Checked as the system will see the path: it stops reading at a NUL byte.
  void check_accepted(const fs::path& answered, const std::string& relative) const {
    const std::string text = answered.string();
    const fs::path item = text.substr(0, text.find('\0'));
    const fs::path name = item.filename();
    if (name.empty() || name == "." || name == "..") fail("answered a name that is not plain", item.string());
    std::error_code ec;
    const std::string folder = fs::canonical(item.parent_path(), ec).string();
    if (ec) fail("the answered item's folder does not exist", item.string());
    if (folder != canonical_vault && !folder.starts_with(canonical_vault + "/")) {
      fail("accepted a path outside the vault", relative + " -> " + folder);
    }
  }

  void check_outside_untouched() const {
    if (entries(base) != base_entries) fail("something changed outside the vault", base.string());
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
  f.restore();
  f.check_outside_untouched();
  return 0;
}
