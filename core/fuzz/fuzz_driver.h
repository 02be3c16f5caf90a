#pragma once
// The frame the path harnesses share. Each fuzzes code that must keep the
// paths it accepts inside one folder of an on-disk fixture (the guarded
// folder), and gives it that folder under two spellings: its own path and one
// through a link to the vault. The fixture is built once per process; after
// every input, what the input made the code create in the guarded folder is
// removed and the rest of the fixture must be as it was, so every input meets
// the same fixture.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz_fixture.h"

namespace velloran::fuzzing {

/// The layout every path fixture starts from: base/vault, base/outside beside
/// it (where nothing may ever appear) and base/vault-link, a link to the
/// vault. A harness derives from it, fills in the vault and the outside, then
/// calls seal().
class PathFixture {
 public:
  /// `guarded` and `guarded_via_link` spell the guarded folder relative to
  /// the base, the first below vault/, the second below vault-link/.
  PathFixture(const char* target, const std::string& prefix, const fs::path& guarded,
              const fs::path& guarded_via_link)
      : target_(target),
        base_(prefix),
        guarded_(base_.path() / guarded),
        guarded_via_link_(base_.path() / guarded_via_link) {
    fs::create_directories(guarded_);
    fs::create_directories(outside());
    fs::create_directory_symlink("vault", base_.path() / "vault-link");
  }

  const fs::path& base() const { return base_.path(); }
  fs::path vault() const { return base() / "vault"; }
  fs::path outside() const { return base() / "outside"; }
  const fs::path& guarded() const { return guarded_; }
  const fs::path& guarded_via_link() const { return guarded_via_link_; }
  const fs::path& real_guarded() const { return real_guarded_; }

  /// Records the finished fixture; every input is compared with it.
  void seal() {
    real_guarded_ = fs::canonical(guarded_);
    guarded_entries_ = entries_below(guarded_);
    base_entries_ = entries_below(base());
  }

  /// Fails unless `path` names an item by a plain name, in a folder that
  /// exists and, with every link followed, lies in the guarded folder.
  /// `escape` is the failure for the last rule.
  void check_item_inside(const fs::path& path, const std::string& input, const char* escape) const {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail(target_, "answered a name that is not plain", path.string());
    std::error_code ec;
    const fs::path folder = fs::canonical(path.parent_path(), ec);
    if (ec) fail(target_, "the answered item's folder does not exist", path.string());
    if (!is_at_or_below(folder, real_guarded_.string())) fail(target_, escape, input + " -> " + folder.string());
  }

  /// Removes what an input created in the guarded folder; then anything else
  /// that differs from the sealed fixture is a failure.
  void put_back() const {
    restore(guarded_, guarded_entries_);
    if (entries_below(base()) != base_entries_) {
      fail(target_, "the fixture changed beyond the folders the input created", "");
    }
  }

 protected:
  const char* target_;

 private:
  ScratchFolder base_;
  fs::path guarded_;
  fs::path guarded_via_link_;
  fs::path real_guarded_;
  std::set<fs::path> guarded_entries_;
  std::set<fs::path> base_entries_;
};

/// Runs one input. `attempt(fixture, spelling, input)` gives the input to the
/// code under test with one spelling of the guarded folder and answers its
/// Result; every path accepted goes to `fixture.check_accepted(path, input)`.
/// The fixture, a PathFixture, is built on the first input.
template <typename Fixture, typename Attempt>
int run_path_input(const std::uint8_t* data, std::size_t size, Attempt attempt) {
  static Fixture fixture;
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const fs::path& spelling : {fixture.guarded(), fixture.guarded_via_link()}) {
    auto answer = attempt(fixture, spelling, input);
    if (answer) fixture.check_accepted(*answer, input);
  }
  fixture.put_back();
  return 0;
}

}  // namespace velloran::fuzzing
