// Our walk against real git on generated repositories. A seeded generator
// writes batches: one repository whose top .gitignore, info/exclude and global
// excludes file (found three different ways) are shared by many cases, each
// case a folder of its own with random files and nested .gitignore files. Git
// lists the whole repository once (`ls-files --others --cached
// --exclude-standard`, the index being empty); each case folder is walked as a
// root and must keep exactly the files git lists below it, and the top folder
// walked as a root must keep exactly everything git lists. A disagreement is
// shrunk to the fewest pattern lines that still disagree, and printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "source/ignore_sources.h"
#include "source/walker.h"
#include "source_fixture.h"
#include "support/temp_dir.h"

namespace velloran::source {
namespace {

namespace fs = std::filesystem;
using testing::git_listed_files;
using testing::git_raw;
using testing::write_bytes;

// splitmix64: the same cases on every machine and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  const std::string& pick(const std::vector<std::string>& items) { return items[below(items.size())]; }

 private:
  std::uint64_t state_;
};

// Names of files: hidden ones, spaces (also trailing), a tab, characters
// that are special in patterns, non-ASCII and invalid UTF-8, case variants,
// and two names the walk prunes when they are folders.
const std::vector<std::string> kFileNames = {
    "a", "b", "ab", "ba", "a.c", "b.o", "x.txt", ".h", "c d", "!e", "#f", "[g]", "*", "a b ",
    "\xC3\xA9", "AB", "a\tb", "q\\r", "\xFFz", "build", "node_modules",
};

// Folders come from fewer names, so that patterns meet them often.
const std::vector<std::string> kFolderNames = {"a", "ab", "b", ".h", "c d", "!e", "build", "node_modules"};

// Wildcard pieces drawn from the whole syntax, malformed brackets included.
const std::vector<std::string> kGlobPieces = {
    "*",              "?",              "*.c",            "a*",             "*b",             "[ab]",
    "[!a]*",          "[a-c]",          "[[:alpha:]]*",   "[]a]",           "[a",             "**",
    "a**",            "ab**",           "**b",            "*a*",            "?*",             "[[:space:]]*",
    "\\*",            "\\!e",           "\\#f",           "\\[g]",          "[^.]*",          "*.[co]",
    "[c-a]*",         "*\\",            "a\\ b\\ ",       "a[!a]b",         "a?b",            "a*b",
    "*[!.]c",         "[a-c]?",         "[[:bad:]]",      "c[[:space:]]d",
};

std::string literal(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.insert(out.size() - 1, "\\");
  return out;
}

std::string make_pattern(Random& random) {
  if (random.chance(4)) return "# a comment";
  if (random.chance(3)) return "";
  std::string line;
  if (random.chance(20)) line += "!";
  if (random.chance(20)) line += "/";
  const std::size_t parts = random.chance(50) ? 1 : 2 + random.below(2);
  for (std::size_t i = 0; i < parts; ++i) {
    if (i > 0) line += "/";
    const std::string& name = random.pick(i + 1 < parts ? kFolderNames : kFileNames);
    line += random.chance(50) ? (random.chance(70) ? literal(name) : name) : random.pick(kGlobPieces);
  }
  if (random.chance(20)) line += "/";
  if (random.chance(8)) line += "  ";
  if (random.chance(5)) line += "\r";
  return line;
}

std::vector<std::string> make_lines(Random& random, std::size_t most) {
  std::vector<std::string> lines(1 + random.below(most));
  for (std::string& line : lines) line = make_pattern(random);
  return lines;
}

// Repeats one of `from`'s lines in `to` with its "!" flipped, so that two
// sources speak about the same entries and precedence decides between them.
void echo_flipped(Random& random, const std::vector<std::string>& from, std::vector<std::string>& to) {
  if (from.empty()) return;
  const std::string& line = random.pick(from);
  to.push_back(!line.empty() && line.front() == '!' ? line.substr(1) : "!" + line);
}

struct IgnoreFile {
  std::string folder;  // within the case, "" or "a/b/"
  std::vector<std::string> lines;
};

struct Case {
  std::vector<std::string> files;  // within the case folder
  std::vector<IgnoreFile> ignore_files;
};

// Where the global excludes file comes from.
enum class GlobalPlace { XdgDefault, HomeConfig, RepoConfigRelative };

struct Batch {
  std::uint64_t seed = 0;
  std::vector<std::string> top_gitignore;
  std::vector<std::string> info_exclude;
  std::vector<std::string> global_excludes;
  GlobalPlace place = GlobalPlace::XdgDefault;
  std::vector<Case> cases;
};

Case make_case(Random& random) {
  Case made;
  std::map<std::string, bool> kinds;  // path → is a folder
  std::vector<std::string> folders{""};
  const std::size_t count = 6 + random.below(20);
  for (std::size_t i = 0; i < count; ++i) {
    std::string path;
    bool clash = false;
    for (std::size_t depth = random.below(4); depth > 0 && !clash; --depth) {
      path += random.pick(kFolderNames);
      auto [at, added] = kinds.emplace(path, true);
      clash = !at->second;
      if (added) folders.push_back(path + "/");
      path += "/";
    }
    path += random.pick(kFileNames);
    if (clash || !kinds.emplace(path, false).second) continue;
    made.files.push_back(path);
  }
  for (const std::string& folder : folders) {
    if (random.chance(folder.empty() ? 70 : 25)) made.ignore_files.push_back({folder, make_lines(random, 4)});
  }
  // A deeper .gitignore that answers the case's own top one.
  if (made.ignore_files.size() > 1 && made.ignore_files.front().folder.empty() && random.chance(60)) {
    echo_flipped(random, made.ignore_files.front().lines, made.ignore_files.back().lines);
  }
  return made;
}

Batch make_batch(std::uint64_t seed, std::size_t cases) {
  Random random(seed);
  Batch batch;
  batch.seed = seed;
  if (random.chance(60)) batch.top_gitignore = make_lines(random, 3);
  if (random.chance(50)) batch.info_exclude = make_lines(random, 3);
  if (random.chance(50)) batch.global_excludes = make_lines(random, 3);
  // A plain file name in the global file surely meets some files.
  if (random.chance(50)) batch.global_excludes.push_back(literal(random.pick(kFileNames)));
  if (random.chance(60)) echo_flipped(random, batch.global_excludes, batch.info_exclude);
  if (random.chance(40)) echo_flipped(random, random.chance(50) ? batch.info_exclude : batch.global_excludes,
                                      batch.top_gitignore);
  batch.place = static_cast<GlobalPlace>(random.below(3));
  for (std::size_t i = 0; i < cases; ++i) {
    batch.cases.push_back(make_case(random));
    Case& made = batch.cases.back();
    if (random.chance(30)) {
      if (made.ignore_files.empty() || !made.ignore_files.front().folder.empty()) {
        made.ignore_files.insert(made.ignore_files.begin(), IgnoreFile{"", {}});
      }
      echo_flipped(random, batch.top_gitignore, made.ignore_files.front().lines);
    }
  }
  return batch;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string case_folder(std::size_t index) { return "case" + std::to_string(index); }

bool under_pruned_folder(const std::string& path) {
  for (std::size_t slash = path.find('/'), start = 0; slash != std::string::npos;
       start = slash + 1, slash = path.find('/', start)) {
    if (is_pruned_folder_name(std::string_view(path).substr(start, slash - start))) return true;
  }
  return false;
}

// One repository reused by every batch: git init costs more than a batch.
class Workspace {
 public:
  Workspace() : config_home_(testing::isolated_config_home()) {
    repo_ = scratch_.path() / "repo";
    fs::create_directories(repo_);
    git_raw(repo_, {"init", "-q"});
    base_config_ = read(repo_ / ".git" / "config");
  }

  ~Workspace() { testing::clear_global_ignore_settings(); }

  const fs::path& repo() const { return repo_; }

  void write(const Batch& batch) {
    for (const fs::directory_entry& entry : fs::directory_iterator(repo_)) {
      if (entry.path().filename() != ".git") fs::remove_all(entry.path());
    }
    if (!batch.top_gitignore.empty()) write_bytes(repo_ / ".gitignore", joined(batch.top_gitignore));
    write_bytes(repo_ / ".git" / "info" / "exclude", joined(batch.info_exclude));
    write_global(batch);
    for (std::size_t i = 0; i < batch.cases.size(); ++i) {
      const fs::path folder = repo_ / case_folder(i);
      fs::create_directories(folder);
      for (const std::string& file : batch.cases[i].files) write_bytes(folder / file, "x");
      for (const IgnoreFile& ignore : batch.cases[i].ignore_files) {
        write_bytes(folder / ignore.folder / ".gitignore", joined(ignore.lines));
      }
    }
  }

 private:
  // The lines go to the file git will read; a decoy goes to the default
  // place whenever the configuration names another file, so reading the
  // wrong one shows.
  void write_global(const Batch& batch) {
    const fs::path home = config_home_.parent_path();
    const fs::path xdg_file = config_home_ / "git" / "ignore";
    const std::string lines = joined(batch.global_excludes);
    const std::string decoy = "*\n";
    std::string home_config, repo_config = base_config_;
    switch (batch.place) {
      case GlobalPlace::XdgDefault:
        write_bytes(xdg_file, lines);
        break;
      case GlobalPlace::HomeConfig:
        write_bytes(xdg_file, decoy);
        write_bytes(home / "global-excludes", lines);
        home_config = "[core]\n\texcludesFile = ~/global-excludes\n";
        break;
      case GlobalPlace::RepoConfigRelative:
        write_bytes(xdg_file, decoy);
        write_bytes(repo_ / ".git" / "batch-excludes", lines);
        repo_config += "[core]\n\texcludesFile = .git/batch-excludes\n";
        break;
    }
    write_bytes(home / ".gitconfig", home_config);
    write_bytes(repo_ / ".git" / "config", repo_config);
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  const fs::path& config_home_;
  testing::TempDir scratch_;
  fs::path repo_;
  std::string base_config_;
};

std::vector<std::string> walk_paths(const fs::path& root, const fs::path& excludes_file) {
  std::vector<std::string> paths;
  walk_source_tree(
      root.string(), load_ignore_setup(root.string(), excludes_file),
      [&paths](const WalkedFile& file) { paths.emplace_back(file.path); }, [](FolderFiles) {});
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The case folders git itself excludes (a top-level pattern such as "*"):
// git lists nothing below them, while a walk rooted there still walks them.
std::set<std::string> excluded_case_folders(const fs::path& repo, std::size_t cases) {
  std::vector<std::string> args{"check-ignore", "-v", "-n", "--"};
  for (std::size_t i = 0; i < cases; ++i) args.push_back(case_folder(i));
  const std::string output = git_raw(repo, args, false);
  std::set<std::string> excluded;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.rfind('\t');
    const std::size_t pattern_at = line.find(':', line.find(':') + 1) + 1;
    if (line.rfind("::", 0) != 0 && line[pattern_at] != '!') excluded.insert(line.substr(tab + 1));
  }
  return excluded;
}

std::string describe_difference(const std::vector<std::string>& ours, const std::vector<std::string>& gits) {
  std::ostringstream text;
  std::vector<std::string> only_ours, only_git;
  std::set_difference(ours.begin(), ours.end(), gits.begin(), gits.end(), std::back_inserter(only_ours));
  std::set_difference(gits.begin(), gits.end(), ours.begin(), ours.end(), std::back_inserter(only_git));
  for (const std::string& path : only_ours) text << "  kept by us, not by git: [" << path << "]\n";
  for (const std::string& path : only_git) text << "  kept by git, not by us: [" << path << "]\n";
  return text.str();
}

struct Outcome {
  std::size_t compared = 0;  // roots compared
  std::optional<std::string> difference;
  std::optional<std::size_t> failing_case;  // the case folder the difference lies in
};

// "case12/a/b" → 12; nullopt for a path outside every case folder.
std::optional<std::size_t> case_of(const std::string& path) {
  const std::string prefix = "case";
  if (path.rfind(prefix, 0) != 0) return std::nullopt;
  return std::strtoul(path.c_str() + prefix.size(), nullptr, 10);
}

Outcome run_batch(Workspace& workspace, const Batch& batch) {
  workspace.write(batch);
  const fs::path& repo = workspace.repo();
  std::vector<std::string> listed = git_listed_files(repo);
  listed.erase(std::remove_if(listed.begin(), listed.end(), under_pruned_folder), listed.end());
  const fs::path excludes_file = global_excludes_file(repo.string(), repo);
  const std::set<std::string> excluded = excluded_case_folders(repo, batch.cases.size());

  Outcome outcome;
  auto compare = [&](const std::string& folder) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::vector<std::string> expected;
    for (const std::string& path : listed) {
      if (path.rfind(prefix, 0) == 0) expected.push_back(path.substr(prefix.size()));
    }
    const std::vector<std::string> ours = walk_paths(repo / folder, excludes_file);
    ++outcome.compared;
    if (ours == expected) return;
    const std::string where = folder.empty() ? "the top" : folder;
    outcome.difference = "walking [" + where + "]:\n" + describe_difference(ours, expected);
    std::vector<std::string> differing;
    std::set_symmetric_difference(ours.begin(), ours.end(), expected.begin(), expected.end(),
                                  std::back_inserter(differing));
    outcome.failing_case = case_of(prefix + differing.front());
  };
  compare("");
  for (std::size_t i = 0; i < batch.cases.size() && !outcome.difference; ++i) {
    if (!excluded.count(case_folder(i))) compare(case_folder(i));
  }
  return outcome;
}

// Takes items out one at a time, keeping each removal after which `fails`
// still holds; answers whether any went.
template <class T, class Fails>
bool drop_while_failing(std::vector<T>& items, const Fails& fails) {
  bool dropped = false;
  for (std::size_t i = 0; i < items.size();) {
    T removed = std::move(items[i]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    if (fails()) {
      dropped = true;
    } else {
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(removed));
      ++i;
    }
  }
  return dropped;
}

// Narrows a failing batch: first to the case folder that disagrees (the
// others emptied, so names stay), then pattern lines and files one at a time
// until no single one can go.
Batch shrink(Workspace& workspace, Batch batch, const Outcome& first) {
  auto fails = [&] { return run_batch(workspace, batch).difference.has_value(); };
  if (first.failing_case && *first.failing_case < batch.cases.size()) {
    Batch narrowed = batch;
    for (std::size_t i = 0; i < narrowed.cases.size(); ++i) {
      if (i != *first.failing_case) narrowed.cases[i] = Case{};
    }
    if (run_batch(workspace, narrowed).difference) batch = std::move(narrowed);
  }
  for (bool progress = true; progress;) {
    progress = false;
    std::vector<std::vector<std::string>*> lists{&batch.top_gitignore, &batch.info_exclude, &batch.global_excludes};
    for (Case& one : batch.cases) {
      for (IgnoreFile& file : one.ignore_files) lists.push_back(&file.lines);
    }
    for (std::vector<std::string>* lines : lists) progress |= drop_while_failing(*lines, fails);
    for (Case& one : batch.cases) progress |= drop_while_failing(one.files, fails);
  }
  return batch;
}

std::string describe(const Batch& batch) {
  std::ostringstream text;
  auto list = [&text](const std::string& title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    text << title << ":\n";
    for (const std::string& line : lines) text << "    [" << line << "]\n";
  };
  static const char* const kPlaces[] = {"$XDG_CONFIG_HOME/git/ignore", "~/.gitconfig core.excludesFile",
                                        "repository core.excludesFile (relative)"};
  list(".gitignore", batch.top_gitignore);
  list(".git/info/exclude", batch.info_exclude);
  list(std::string("global excludes via ") + kPlaces[static_cast<int>(batch.place)], batch.global_excludes);
  for (std::size_t i = 0; i < batch.cases.size(); ++i) {
    for (const IgnoreFile& file : batch.cases[i].ignore_files) {
      list(case_folder(i) + "/" + file.folder + ".gitignore", file.lines);
    }
    if (!batch.cases[i].files.empty()) list("files of " + case_folder(i), batch.cases[i].files);
  }
  return text.str();
}

std::size_t batch_count() {
  if (const char* wanted = std::getenv("VELLORAN_DIFFERENTIAL_BATCHES")) return std::strtoul(wanted, nullptr, 10);
  return 120;
}

TEST(walk_against_git, keeps_exactly_what_git_lists) {
  constexpr std::size_t kCasesPerBatch = 25;
  constexpr std::uint64_t kFirstSeed = 0x5EED0000;
  Workspace workspace;
  std::size_t compared = 0;
  const std::size_t batches = batch_count();
  for (std::size_t b = 0; b < batches; ++b) {
    const Batch batch = make_batch(kFirstSeed + b, kCasesPerBatch);
    const Outcome outcome = run_batch(workspace, batch);
    compared += outcome.compared;
    if (outcome.difference) {
      const Batch smallest = shrink(workspace, batch, outcome);
      FAIL() << "seed " << std::hex << batch.seed << std::dec << ": " << *run_batch(workspace, smallest).difference
             << "with these pattern lines and files left:\n" << describe(smallest);
    }
  }
  // Top-level patterns may exclude a case folder itself; most must be compared.
  EXPECT_GT(compared, batches * kCasesPerBatch * 3 / 4);
  std::cout << "compared " << compared << " walks with git in " << batches << " repositories\n";
}

}  // namespace
}  // namespace velloran::source
