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

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "artifact/chunk_path.h"

namespace {

namespace fs = std::filesystem;
using velloran::Result;

constexpr int kMostLinkHops = 64;

struct Fixture {
  fs::path base;
  fs::path dot;
  fs::path dot_via_link;  // the same folder, reached through a link to the vault
  fs::path real_dot;
  std::string canonical_dot;
  std::set<fs::path> dot_entries;
  std::set<fs::path> base_entries;

  Fixture() {
    const fs::path temp = fs::temp_directory_path() / "velloran-chunk-fuzz-XXXXXX";
    std::string pattern = temp.string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create the fixture folder", "");
    base = pattern;
    dot = base / "vault/.velloran";
    dot_via_link = base / "vault-link/.velloran";
    fs::create_directories(dot / "graph");
    fs::create_directories(base / "outside");
    std::ofstream(base / "vault/note.md") << "n";
    std::ofstream(base / "outside/target.json") << "keep";
    fs::create_directory_symlink("graph", dot / "alias");
    fs::create_directory_symlink("../../outside", dot / "out");
    fs::create_directory_symlink(base / "outside", dot / "abs-out");
    fs::create_directory_symlink("..", dot / "graph/up");
    fs::create_directory_symlink("../..", dot / "graph/top");
    fs::create_symlink(base / "outside/target.json", dot / "graph/leak.json");
    fs::create_symlink("../../../outside/missing.json", dot / "graph/dangling.json");
    fs::create_symlink("../../note.md", dot / "graph/note-link.json");
    fs::create_symlink("../inner-target.json", dot / "graph/inner.json");
    fs::create_symlink("loop-b.json", dot / "graph/loop-a.json");
    fs::create_symlink("loop-a.json", dot / "graph/loop-b.json");
    fs::create_directory_symlink("vault", base / "vault-link");
    real_dot = fs::canonical(dot);
    canonical_dot = real_dot.string();
    dot_entries = entries(dot);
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

  // Removes whatever the last input made the check create in .velloran.
  void restore() {
    std::vector<fs::path> extra;
    for (auto it = fs::recursive_directory_iterator(dot); it != fs::recursive_directory_iterator(); ++it) {
      if (!dot_entries.contains(it->path())) {
        extra.push_back(it->path());
        it.disable_recursion_pending();
      }
    }
    for (const fs::path& path : extra) fs::remove_all(path);
  }

  [[noreturn]] static void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "chunk path fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
  }

  bool inside_dot(const fs::path& real) const {
    const std::string text = real.string();
    return text == canonical_dot || text.starts_with(canonical_dot + "/");
  }

  // Where bytes written at `file` would land: links at its name followed to
  // their end, the folder holding the end made canonical.
  static fs::path landing(fs::path file, const std::string& chunk) {
    for (int hops = 0; fs::is_symlink(fs::symlink_status(file)); ++hops) {
      if (hops == kMostLinkHops) fail("accepted a link loop", chunk);
      const fs::path target = fs::read_symlink(file);
      file = target.is_absolute() ? target : file.parent_path() / target;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) return fs::canonical(file);
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) fail("accepted a file whose folder does not exist", chunk + " -> " + file.string());
    return folder / file.filename();
  }

  void check_accepted(const fs::path& file, const std::string& chunk) const {
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") fail("answered a name that is not plain", file.string());
    std::error_code ec;
    const fs::path folder = fs::canonical(file.parent_path(), ec);
    if (ec) fail("the answered file's folder does not exist", file.string());
    if (!inside_dot(folder)) fail("accepted a folder outside .velloran", chunk + " -> " + folder.string());
    const fs::path lands = landing(file, chunk);
    if (!inside_dot(lands)) fail("accepted a link leading out of .velloran", chunk + " -> " + lands.string());
  }

  void check_outside_untouched() const {
    std::set<fs::path> now;
    for (const fs::path& path : entries(base)) {
      if (!path.string().starts_with(dot.string() + "/")) now.insert(path);
    }
    std::set<fs::path> before;
    for (const fs::path& path : base_entries) {
      if (!path.string().starts_with(dot.string() + "/")) before.insert(path);
    }
    if (now != before) fail("something changed outside .velloran", base.string());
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
  f.restore();
  f.check_outside_untouched();
  return 0;
}
