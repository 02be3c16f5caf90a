// Fuzzes how a command that creates an item finds it in the vault (the
// folder chain made as needed, links at the item's own name followed while
// they stay inside). Whatever relative path it accepts, the folder that
// holds the answered item must lie inside the vault once every link is
// followed (checked against the canonical paths, by text here, independently
// of the lookup's own code), the item's own name must be a plain name, and
// nothing may ever appear outside the vault.
//
// The fixture vault holds links that lead inside, out (relative, absolute and
// dangling), to the parent and in loops. Folders an input makes the resolver
// create are removed after each input, so every input meets the same vault.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_driver.h"
#include "platform/beneath.h"
#include "vault/vault_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace velloran::fuzzing;

struct Fixture : PathFixture {
  Fixture() : PathFixture("resolver fuzz", "velloran-resolver-fuzz", "vault", "vault-link") {
    const fs::path v = vault();
    fs::create_directories(v / "notes/deep");
    std::ofstream(v / "notes/deep/n.md") << "n";
    std::ofstream(outside() / "secret.md") << "s";
    fs::create_directory_symlink("notes", v / "in-link");
    fs::create_directory_symlink("../outside", v / "out-link");
    fs::create_directory_symlink(outside(), v / "abs-out");
    fs::create_directory_symlink("..", v / "up");
    fs::create_directory_symlink(".", v / "self");
    fs::create_symlink("../outside/missing", v / "dangling-out");
    fs::create_directory_symlink("../..", v / "notes/back");
    fs::create_directory_symlink("..", v / "notes/loop");
    fs::create_symlink("../outside/secret.md", v / "secret-link.md");
    seal();
  }

  // Checked as the system will see the path: it stops reading at a NUL byte.
  void check_accepted(const fs::path& answered, const std::string& relative) const {
    const std::string text = answered.string();
    check_item_inside(text.substr(0, text.find('\0')), relative, "accepted a path outside the vault");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return run_path_input<Fixture>(data, size, [](const Fixture&, const fs::path& vault, const std::string& relative) {
    using velloran::Result;
    Result<velloran::vault::VaultDir> dir = velloran::vault::VaultDir::open(vault.string());
    if (!dir) return Result<fs::path>(std::move(dir).take_error());
    Result<velloran::vault::Place> place = dir->locate_write_target(relative, velloran::vault::Parents::Create);
    if (!place) return Result<fs::path>(std::move(place).take_error());
    return Result<fs::path>(fs::path(velloran::platform::real_path_of(place->folder.get())) / place->name);
  });
}
