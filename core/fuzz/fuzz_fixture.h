#pragma once
// Pieces the fuzz harnesses share: a scratch folder for an on-disk fixture,
// a snapshot of what a folder holds, putting a folder back as it was after an
// input, and reporting a broken rule as a crash (which is how libFuzzer, and
// the standalone driver, learn of it).

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velloran::fuzzing {

namespace fs = std::filesystem;

/// Reports a broken rule and stops the run; the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* target, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s: %s\n", target, what, detail.c_str());
  std::abort();
}

/// A new folder under the system's temporary folder, removed when the
/// process ends normally (a crash leaves it, for a look at the fixture).
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) fail(prefix.c_str(), "cannot create the fixture folder", pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);  // never follows links out of the fixture
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

/// Every item below `folder`, links not followed.
inline std::set<fs::path> entries_below(const fs::path& folder) {
  std::set<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.insert(entry.path());
  return found;
}

/// Removes every item below `folder` that `snapshot` (from entries_below) does not list.
inline void restore(const fs::path& folder, const std::set<fs::path>& snapshot) {
  std::vector<fs::path> extra;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (!snapshot.contains(it->path())) {
      extra.push_back(it->path());
      it.disable_recursion_pending();
    }
  }
  for (const fs::path& path : extra) fs::remove_all(path);
}

/// True when the canonical path `real` is `canonical_folder` or lies below it.
/// Compared as text on purpose: the harnesses check the code under test
/// without using its own comparison.
inline bool is_at_or_below(const fs::path& real, const std::string& canonical_folder) {
  const std::string text = real.string();
  return text == canonical_folder || text.starts_with(canonical_folder + "/");
}

}  // namespace velloran::fuzzing
