// Fuzzes the graph chunk path check. Whatever chunk path it accepts, the
// folder that holds the answered file must lie inside the canonical .velloran
// folder, and so must the place a write lands when the file's own name is a
// link (followed to its end here, by text, independently of the check's own
// code). Nothing may ever appear outside .velloran, not even an empty folder.
//
// The fixture's .velloran holds links that stay inside, lead out of the vault
// (relative, absolute, dangling), lead to the vault itself (inside the vault
// but outside .velloran) and loop. Folders an input makes the check create
// are removed after each input, so every input meets the same fixture.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "artifact/chunk_path.h"
#include "fuzz_driver.h"
#include "platform/beneath.h"
#include "vault/vault_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace velloran::fuzzing;

constexpr int kMostLinkHops = 64;

struct Fixture : PathFixture {
  Fixture() : PathFixture("chunk path fuzz", "velloran-chunk-fuzz", "vault/.velloran", "vault-link/.velloran") {
    const fs::path dot = guarded();
    fs::create_directories(dot / "graph");
    std::ofstream(vault() / "note.md") << "n";
    std::ofstream(outside() / "target.json") << "keep";
    fs::create_directory_symlink("graph", dot / "alias");
    fs::create_directory_symlink("../../outside", dot / "out");
    fs::create_directory_symlink(outside(), dot / "abs-out");
    fs::create_directory_symlink("..", dot / "graph/up");
    fs::create_directory_symlink("../..", dot / "graph/top");
    fs::create_symlink(outside() / "target.json", dot / "graph/leak.json");
    fs::create_symlink("../../../outside/missing.json", dot / "graph/dangling.json");
    fs::create_symlink("../../note.md", dot / "graph/note-link.json");
    fs::create_symlink("../inner-target.json", dot / "graph/inner.json");
    fs::create_symlink("loop-b.json", dot / "graph/loop-a.json");
    fs::create_symlink("loop-a.json", dot / "graph/loop-b.json");
    seal();
  }

  // Where bytes written at `file` would land: links at its name followed to
  // their end, the folder holding the end made canonical.
  fs::path landing(fs::path file, const std::string& chunk) const {
    for (int hops = 0; fs::is_symlink(fs::symlink_status(file)); ++hops) {
      if (hops == kMostLinkHops) fail(target_, "accepted a link loop", chunk);
      const fs::path target = fs::read_symlink(file);
      file = target.is_absolute() ? target : file.parent_path() / target;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) return fs::canonical(file);
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) fail(target_, "accepted a file whose folder does not exist", chunk + " -> " + file.string());
    return folder / file.filename();
  }

  void check_accepted(const fs::path& file, const std::string& chunk) const {
    check_item_inside(file, chunk, "accepted a folder outside .velloran");
    const fs::path lands = landing(file, chunk);
    if (!is_at_or_below(lands, real_guarded().string())) {
      fail(target_, "accepted a link leading out of .velloran", chunk + " -> " + lands.string());
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return run_path_input<Fixture>(data, size, [](const Fixture& f, const fs::path& dot, const std::string& chunk) {
    (void)f;
    using velloran::Result;
    Result<velloran::vault::VaultDir> dir = velloran::vault::VaultDir::open(dot.string());
    if (!dir) return Result<fs::path>(std::move(dir).take_error());
    Result<velloran::vault::Place> place = velloran::artifact::resolve_chunk(*dir, chunk);
    if (!place) return Result<fs::path>(std::move(place).take_error());
    // Named by where the open folder really is, so the check sees what the write will use.
    return Result<fs::path>(fs::path(velloran::platform::real_path_of(place->folder.get())) / place->name);
  });
}
