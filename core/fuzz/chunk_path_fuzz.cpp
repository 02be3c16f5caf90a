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
#include <set>
#include <string>

#include "artifact/chunk_path.h"
#include "fuzz_fixture.h"

namespace {

namespace fs = std::filesystem;
using velloran::Result;
using namespace velloran::fuzzing;

constexpr const char* kTarget = "chunk path fuzz";
constexpr int kMostLinkHops = 64;

// The entries of a snapshot that lie outside `folder`.
std::set<fs::path> outside_of(const std::set<fs::path>& snapshot, const fs::path& folder) {
  std::set<fs::path> outside;
  const std::string prefix = folder.string() + "/";
  for (const fs::path& path : snapshot) {
    if (!path.string().starts_with(prefix)) outside.insert(path);
  }
  return outside;
}

struct Fixture {
  ScratchFolder base{"velloran-chunk-fuzz"};
  fs::path dot = base.path() / "vault/.velloran";
  fs::path dot_via_link = base.path() / "vault-link/.velloran";  // the same folder, through a link to the vault
  fs::path real_dot;
  std::string canonical_dot;
  std::set<fs::path> dot_entries;
  std::set<fs::path> outside_entries;

  Fixture() {
    fs::create_directories(dot / "graph");
    fs::create_directories(base.path() / "outside");
    std::ofstream(base.path() / "vault/note.md") << "n";
    std::ofstream(base.path() / "outside/target.json") << "keep";
    fs::create_directory_symlink("graph", dot / "alias");
    fs::create_directory_symlink("../../outside", dot / "out");
    fs::create_directory_symlink(base.path() / "outside", dot / "abs-out");
    fs::create_directory_symlink("..", dot / "graph/up");
    fs::create_directory_symlink("../..", dot / "graph/top");
    fs::create_symlink(base.path() / "outside/target.json", dot / "graph/leak.json");
    fs::create_symlink("../../../outside/missing.json", dot / "graph/dangling.json");
    fs::create_symlink("../../note.md", dot / "graph/note-link.json");
    fs::create_symlink("../inner-target.json", dot / "graph/inner.json");
    fs::create_symlink("loop-b.json", dot / "graph/loop-a.json");
    fs::create_symlink("loop-a.json", dot / "graph/loop-b.json");
    fs::create_directory_symlink("vault", base.path() / "vault-link");
    real_dot = fs::canonical(dot);
    canonical_dot = real_dot.string();
    dot_entries = entries_below(dot);
    outside_entries = outside_of(entries_below(base.path()), dot);
  }

  // Where bytes written at `file` would land: links at its name followed to
  // their end, the folder holding the end made canonical.
  static fs::path landing(fs::path file, const std::string& chunk) {
    for (int hops = 0; fs::is_symlink(fs::symlink_status(file)); ++hops) {
      if (hops == kMostLinkHops) fail(kTarget, "accepted a link loop", chunk);
      const fs::path target = fs::read_symlink(file);
      file = target.is_absolute() ? target : file.parent_path() / target;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) return fs::canonical(file);
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) fail(kTarget, "accepted a file whose folder does not exist", chunk + " -> " + file.string());
    return folder / file.filename();
  }

  void check_accepted(const fs::path& file, const std::string& chunk) const {
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") fail(kTarget, "answered a name that is not plain", file.string());
    std::error_code ec;
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) fail(kTarget, "the answered file's folder does not exist", file.string());
    if (!is_at_or_below(folder, canonical_dot)) {
      fail(kTarget, "accepted a folder outside .velloran", chunk + " -> " + folder.string());
    }
    const fs::path lands = landing(file, chunk);
    if (!is_at_or_below(lands, canonical_dot)) {
      fail(kTarget, "accepted a link leading out of .velloran", chunk + " -> " + lands.string());
    }
  }

  void check_outside_untouched() const {
    if (outside_of(entries_below(base.path()), dot) != outside_entries) {
      fail(kTarget, "something changed outside .velloran", "");
    }
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = fixture();
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  for (const fs::path& dot : {f.dot, f.dot_via_link}) {
    Result<fs::path> file = velloran::artifact::resolve_chunk(dot, f.real_dot, chunk);
    if (file) f.check_accepted(*file, chunk);
  }
  restore(f.dot, f.dot_entries);
  f.check_outside_untouched();
  return 0;
}
