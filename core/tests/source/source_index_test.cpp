// The source index on real folders: what the walk keeps and prunes, the file
// records, the order, the git summary and the failures.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/syscalls.h"
#include "source/source_index.h"
#include "source/walker.h"
#include "source_fixture.h"
#include "support/temp_dir.h"

namespace velloran::source {
namespace {

namespace fs = std::filesystem;
using testing::git_raw;
using testing::TempDir;
using testing::write_bytes;

// Each test gets a fresh folder in tmp_, but the global excludes file lives in a home shared by
// the whole process. The constructor therefore empties it, so patterns from an earlier test can't
// hide files in this one.
class SourceIndexTest : public ::testing::Test {
 protected:
  SourceIndexTest() { testing::clear_global_ignore_settings(); }

  // Throws on failure, so a test that expects an index stops with the error text. Tests about
  // failures call index_source_root themselves and look at the Result.
  SourceIndex index(const fs::path& root, IndexOptions options = {}) {
    Result<SourceIndex> made = index_source_root(root.string(), options);
    if (!made) throw std::runtime_error("index failed: " + made.error());
    return std::move(made).value();
  }

  // Keeps the order of the index, so comparisons against a Paths list check sorting as well as
  // membership.
  std::vector<std::string> paths(const fs::path& root, IndexOptions options = {}) {
    std::vector<std::string> found;
    for (const FileRecord& file : index(root, options).files) found.push_back(file.path);
    return found;
  }

  // Indexes the whole root anew on each call and copies the one record out. The throw separates a
  // file that was left out from one with unexpected fields.
  FileRecord record(const fs::path& root, const std::string& path, IndexOptions options = {}) {
    for (FileRecord& file : index(root, options).files) {
      if (file.path == path) return file;
    }
    throw std::runtime_error(path + " is not in the index");
  }

  TempDir tmp_;
};

using Paths = std::vector<std::string>;
// The first flag asks for file content, the second disregards .gitignore files.
constexpr IndexOptions kWithContent{true, false};
constexpr IndexOptions kNoGitignore{false, true};

TEST_F(SourceIndexTest, a_root_that_is_not_a_folder_fails) {
  tmp_.write("file.txt", "x");
  // A missing path and a regular file give the same message, so callers can't tell the two apart
  // by it.
  for (const std::string& root : {tmp_.str() + "/missing", tmp_.str() + "/file.txt"}) {
    Result<SourceIndex> made = index_source_root(root, {});
    ASSERT_FALSE(made.ok()) << root;
    EXPECT_EQ(made.error(), "source root is not a directory");
  }
}

TEST_F(SourceIndexTest, an_empty_folder_has_no_files_and_no_repository) {
  const std::uint64_t before = platform::now_ms();
  const SourceIndex made = index(tmp_.path());
  EXPECT_TRUE(made.files.empty());
  EXPECT_FALSE(made.git.is_repo);
  EXPECT_EQ(made.git.signature(), "not-a-git-repo");
  // The index may be made within the same millisecond as the first clock reading, so equal times
  // are accepted.
  EXPECT_GE(made.indexed_at_ms, before);
}

TEST_F(SourceIndexTest, hidden_folders_are_walked_but_tool_folders_are_pruned) {
  tmp_.write(".github/workflows/ci.yml");
  tmp_.write(".git/config");
  tmp_.write(".velloran/graph.json");
  tmp_.write("node_modules/x/index.js");
  tmp_.write("src/node_modules/y.js");
  tmp_.write("deep/er/build/out.o");
  tmp_.write("src/build");   // a file named like a pruned folder stays
  tmp_.write("target");
  tmp_.write("Build/kept.c");  // names are compared case-sensitively
  EXPECT_EQ(paths(tmp_.path()), (Paths{".github/workflows/ci.yml", "Build/kept.c", "src/build", "target"}));
}

// The names sit below "in" to show that pruning works at depth, not just directly under the root.
// The file kept.txt proves that "in" itself was walked, as an unvisited folder would also hide the
// pruned names.
TEST_F(SourceIndexTest, every_pruned_name_is_pruned) {
  for (const char* name : {".git", ".velloran", "node_modules", "venv", ".venv", "__pycache__", "dist", "build",
                           "target", ".output", "artifacts", "coverage", ".cache", ".next", ".expo", ".vite", ".vercel",
                           ".tanstack", "screenshots"}) {
    tmp_.write(std::string("in/") + name + "/file.txt");
  }
  tmp_.write("in/kept.txt");
  EXPECT_EQ(paths(tmp_.path()), (Paths{"in/kept.txt"}));
}

// Pruning applies to folders met during the walk. The root was chosen by the caller, so its own
// name doesn't count.
TEST_F(SourceIndexTest, a_root_named_like_a_pruned_folder_is_walked) {
  const fs::path root = tmp_.mkdir("build");
  tmp_.write("build/main.c");
  EXPECT_EQ(paths(root), (Paths{"main.c"}));
}

// The prune list concerns folders, so a file called .git, as submodules have, stays in the index.
// Its only dot is the leading one, which starts no extension.
TEST_F(SourceIndexTest, a_regular_file_named_git_is_listed_without_extension) {
  tmp_.write(".git", "gitdir: ../.git/modules/sub\n");
  const FileRecord file = record(tmp_.path(), ".git");
  EXPECT_EQ(file.extension, std::nullopt);
}

TEST_F(SourceIndexTest, links_are_neither_followed_nor_listed) {
  tmp_.write("real/a.ts");
  tmp_.write("outside/secret.ts");
  fs::create_symlink(tmp_.path() / "real/a.ts", tmp_.path() / "real/link.ts");
  fs::create_symlink(tmp_.path() / "outside", tmp_.path() / "real/linked-folder");
  // A link without a target must be passed over like the others. An attempt to read its target's
  // metadata would fail with ENOENT.
  fs::create_symlink(tmp_.path() / "nowhere", tmp_.path() / "real/dangling.ts");
  EXPECT_EQ(paths(tmp_.path() / "real"), (Paths{"a.ts"}));
}

TEST_F(SourceIndexTest, a_root_given_as_a_link_is_walked) {
  tmp_.write("real/a.ts");
  fs::create_symlink(tmp_.path() / "real", tmp_.path() / "link");
  EXPECT_EQ(paths(tmp_.path() / "link"), (Paths{"a.ts"}));
}

// A blocking open of a FIFO for reading waits for a writer, and none comes here, so the walk has
// to sort it out by type.
TEST_F(SourceIndexTest, special_files_are_not_listed) {
  tmp_.write("a.ts");
  ASSERT_EQ(::mkfifo((tmp_.path() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(paths(tmp_.path()), (Paths{"a.ts"}));
}

TEST_F(SourceIndexTest, extensions_follow_the_last_dot_and_full_lower_casing) {
  struct Case {
    const char* name;
    std::optional<std::string> extension;
  };
  // No dot, or just a leading one, gives no extension, while a trailing dot gives an empty one.
  // Callers must keep nullopt and "" apart.
  const Case cases[] = {
      {".gitignore", std::nullopt},          {"Makefile", std::nullopt},
      {"archive.tar.gz", "gz"},              {"trailing.", ""},
      {".hidden.TS", "ts"},                  {"Photo.JPG", "jpg"},
      {"data.\xC3\x84\xC3\x96", "\xC3\xA4\xC3\xB6"},  // ÄÖ → äö
      {"x.\xC4\xB0", "i\xCC\x87"},           // İ lower-cases to i + combining dot
      {"bad.\xFF", std::nullopt},            // not UTF-8
      {"\xFF.c", "c"},                       // only the extension must be UTF-8
  };
  for (const Case& one : cases) EXPECT_EQ(file_extension(one.name), one.extension) << one.name;
}

TEST_F(SourceIndexTest, content_is_carried_for_eligible_small_utf8_files_only) {
  tmp_.write("README.md", "# hi\n");
  tmp_.write("README.MD", "# shouting\n");
  tmp_.write("package.json", "{}");
  tmp_.write("AGENTS.md", "agents");
  tmp_.write("notes.txt", "plain");
  tmp_.write("Main.TS", "upper-case extension");
  // The limit is inclusive: a file of exactly kContentLimitBytes carries its content, and one byte
  // more leaves it null.
  tmp_.write("exact.ts", std::string(kContentLimitBytes, 'a'));
  tmp_.write("over.ts", std::string(kContentLimitBytes + 1, 'a'));
  tmp_.write("broken.json", "{\"a\": \"\xFF\"}");
  const SourceIndex made = index(tmp_.path(), kWithContent);
  std::map<std::string, std::optional<std::string>> content;
  for (const FileRecord& file : made.files) content[file.path] = file.content;
  // Counted before the lookups below, because operator[] on a map inserts a missing key and would
  // change the size.
  EXPECT_EQ(content.size(), 9u);  // every file keeps its record
  EXPECT_EQ(content["README.md"], "# hi\n");
  EXPECT_EQ(content["README.MD"], std::nullopt);
  EXPECT_EQ(content["package.json"], "{}");
  EXPECT_EQ(content["AGENTS.md"], "agents");
  EXPECT_EQ(content["notes.txt"], std::nullopt);
  EXPECT_EQ(content["Main.TS"], std::nullopt);
  EXPECT_EQ(content["exact.ts"]->size(), kContentLimitBytes);
  EXPECT_EQ(content["over.ts"], std::nullopt);
  EXPECT_EQ(content["broken.json"], std::nullopt);
}

TEST_F(SourceIndexTest, content_is_not_read_unless_asked_for) {
  tmp_.write("a.ts", "text");
  EXPECT_EQ(record(tmp_.path(), "a.ts").content, std::nullopt);
}

TEST_F(SourceIndexTest, sizes_and_times_come_from_the_file) {
  tmp_.write("a.ts", "12345");
  const fs::path file = tmp_.path() / "a.ts";
  // The first entry is the access time, the second the modification time. 1700000000 s and
  // 123456789 ns make 1700000000123 ms; the remaining 456789 ns are cut off.
  const struct timespec times[2] = {{0, 0}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const FileRecord made = record(tmp_.path(), "a.ts");
  EXPECT_EQ(made.size_bytes, 5u);
  EXPECT_EQ(made.modified_ms, 1700000000123u);
}

TEST_F(SourceIndexTest, paths_use_slashes_and_replace_invalid_utf8) {
  tmp_.write("src/lib/util.ts");
  // On disk the backslash is an ordinary character of one file name. The record shows it as a
  // slash, so a recorded path need not lead back to the file.
  tmp_.write("back\\slash.ts");
  tmp_.write("bad\xFFname.ts");
  EXPECT_EQ(paths(tmp_.path()), (Paths{"back/slash.ts", "bad\xEF\xBF\xBDname.ts", "src/lib/util.ts"}));
}

// Calls the sort directly with a made-up walk order, which a real folder could not guarantee.
// README.md and Readme.md both compare as "readme.md", so only a stable sort keeps them in the
// order they were walked.
TEST_F(SourceIndexTest, records_sort_by_lower_cased_path_keeping_ties_in_walk_order) {
  std::deque<FileRecord> walked;
  for (const char* path : {"B.ts", "README.md", "a.ts", "Readme.md", "a/b.ts"}) walked.push_back(FileRecord{path});
  Paths sorted;
  for (const FileRecord& file : sorted_by_lowercase_path(std::move(walked))) sorted.push_back(file.path);
  // "a.ts" before "a/b.ts": "." (0x2E) sorts before "/" (0x2F).
  EXPECT_EQ(sorted, (Paths{"a.ts", "a/b.ts", "B.ts", "README.md", "Readme.md"}));
}

// One file whose metadata can't be read makes the whole index fail with the system's error text.
// The readable fine.ts doesn't turn that into a partial result.
TEST_F(SourceIndexTest, unreadable_metadata_fails_the_whole_index) {
  tmp_.write("fine.ts");
  tmp_.write("broken.ts");
  using Fstatat = int (*)(int, const char*, struct stat*, int);
  // The lambda captures nothing, because only such a lambda converts to the plain function pointer
  // that the call table holds.
  const Fstatat failing = [](int dir, const char* path, struct stat* info, int flags) {
    // The comparison works because the file is looked up by its bare name, relative to the open
    // folder in dir.
    if (std::strcmp(path, "broken.ts") == 0) {
      errno = EIO;
      return -1;
    }
    // Other paths go to the real call, so broken.ts is the only file made to fail.
    return ::fstatat(dir, path, info, flags);
  };
  platform::ScopedSyscall<Fstatat> guard(&platform::Syscalls::fstatat, failing);
  Result<SourceIndex> made = index_source_root(tmp_.str(), {});
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), std::strerror(EIO));
}

TEST_F(SourceIndexTest, of_many_unreadable_files_the_first_in_walk_order_decides) {
  // Enough folders that the reads are shared between threads; every file
  // fails with an error of its own, so only walk order can pick the answer.
  for (int i = 0; i < 120; ++i) tmp_.write("d" + std::to_string(i % 40) + "/" + std::to_string(1 + i % 30));
  using Fstatat = int (*)(int, const char*, struct stat*, int);
  // The file name itself becomes errno. Names run from 1 to 30, and the three files within a
  // folder differ: d0 holds 1, 11 and 21, from i = 0, 40 and 80.
  const Fstatat failing = [](int, const char* path, struct stat*, int) {
    errno = std::atoi(path);
    return -1;
  };
  // A separate walk finds the name that should decide. The check relies on later walks of the
  // unchanged tree meeting the files in the same order.
  std::string first_walked;
  walk_source_tree(
      tmp_.str(), std::nullopt,
      [&first_walked](const WalkedFile& file) {
        if (first_walked.empty()) first_walked = std::string(file.name);
      },
      [](FolderFiles) {});
  // Installed after the walk above, which thereby runs with the real call.
  platform::ScopedSyscall<Fstatat> guard(&platform::Syscalls::fstatat, failing);
  // Repeated to give thread timing a chance to vary, since a result taken from whichever thread
  // fails first could match once by luck.
  for (int run = 0; run < 5; ++run) {
    Result<SourceIndex> made = index_source_root(tmp_.str(), {});
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), std::strerror(std::atoi(first_walked.c_str())));
  }
}

TEST_F(SourceIndexTest, gitignore_applies_outside_a_repository_unless_disregarded) {
  tmp_.write(".gitignore", "*.log\nout/\n");
  tmp_.write("a.ts");
  tmp_.write("debug.log");
  tmp_.write("out/x.ts");
  EXPECT_EQ(paths(tmp_.path()), (Paths{".gitignore", "a.ts"}));
  // Disregarding the rules brings back both the file matched by "*.log" and the folder matched by
  // "out/". The .gitignore file is listed in either case.
  EXPECT_EQ(paths(tmp_.path(), kNoGitignore), (Paths{".gitignore", "a.ts", "debug.log", "out/x.ts"}));
}

TEST_F(SourceIndexTest, dot_ignore_files_are_never_read) {
  tmp_.write(".ignore", "secret.ts\n");
  tmp_.write("secret.ts");
  EXPECT_EQ(paths(tmp_.path()), (Paths{".ignore", "secret.ts"}));
}

// The link's target would exclude a.ts, so a.ts in the result shows that the rules weren't read
// through the link. The link itself is missing from the list like other links.
TEST_F(SourceIndexTest, a_gitignore_that_is_a_link_is_not_read) {
  tmp_.write("rules", "a.ts\n");
  fs::create_symlink(tmp_.path() / "rules", tmp_.path() / ".gitignore");
  tmp_.write("a.ts");
  EXPECT_EQ(paths(tmp_.path()), (Paths{"a.ts", "rules"}));
}

TEST_F(SourceIndexTest, faulty_ignore_lines_never_stop_the_walk) {
  using namespace std::string_view_literals;
  // The string_view literal keeps the bytes after the embedded NUL. As a plain C string the text
  // would end there, and the "*.log" rule, which proves that later lines still count, would be
  // lost.
  tmp_.write(".gitignore", "[unclosed\n[[:nope:]]\ntrailing\\\n\xFF\xFE\0garbage\n*.log\n"sv);
  tmp_.write("a.ts");
  tmp_.write("x.log");
  tmp_.write("[unclosed");
  // The file "[unclosed" stays because the unfinished bracket pattern matches nothing, not even
  // its own text.
  EXPECT_EQ(paths(tmp_.path()), (Paths{".gitignore", "[unclosed", "a.ts"}));
}

TEST_F(SourceIndexTest, the_global_excludes_file_applies_outside_a_repository) {
  write_bytes(testing::isolated_config_home() / "git" / "ignore", "*.swp\n");
  tmp_.write("a.ts");
  tmp_.write("a.ts.swp");
  EXPECT_EQ(paths(tmp_.path()), (Paths{"a.ts"}));
  // The excludes file outlives tmp_, so it is emptied here for whatever runs next in this process.
  testing::clear_global_ignore_settings();
}

TEST_F(SourceIndexTest, ignore_files_above_the_root_apply_up_to_the_repository_top) {
  tmp_.write("outer/.gitignore", "*.ts\n");  // above the repository: not read
  const fs::path repo = tmp_.mkdir("outer/repo");
  // The new repository marks where the upward search for ignore files ends. That is why "*.ts" in
  // outer/.gitignore doesn't remove main.ts.
  git_raw(repo, {"init", "-q"});
  // The leading slash ties the second pattern to the repository top: app/dist-1 is ignored,
  // app/src/dist-2 is not. It must still be matched from the top when the walk starts further
  // down.
  write_bytes(repo / ".gitignore", "*.log\n/app/dist-*\n");
  // The nearer file wins, so keep.log returns although the rule above ignores "*.log", while
  // debug.log stays out.
  write_bytes(repo / "app/.gitignore", "!keep.log\n");
  write_bytes(repo / ".git/info/exclude", "*.tmp\n");
  for (const char* file : {"app/src/main.ts", "app/src/debug.log", "app/src/keep.log", "app/src/x.tmp",
                           "app/dist-1/a.js", "app/src/dist-2/b.js"}) {
    write_bytes(repo / file, "");
  }
  EXPECT_EQ(paths(repo / "app" / "src"), (Paths{"dist-2/b.js", "keep.log", "main.ts"}));
  EXPECT_EQ(paths(repo / "app"), (Paths{".gitignore", "src/dist-2/b.js", "src/keep.log", "src/main.ts"}));
}

// Each source takes back one name that a weaker source ignores. The global excludes drop "*.log"
// and info/exclude restores info.log; info/exclude drops "*.tmp" and the top .gitignore restores
// top.tmp; that file drops "*.bak" and sub/.gitignore restores sub.bak.
TEST_F(SourceIndexTest, deeper_sources_overrule_shallower_ones_as_in_git) {
  const fs::path repo = tmp_.mkdir("repo");
  git_raw(repo, {"init", "-q"});
  write_bytes(testing::isolated_config_home() / "git" / "ignore", "*.log\n");
  write_bytes(repo / ".git/info/exclude", "!info.log\n*.tmp\n");
  write_bytes(repo / ".gitignore", "!top.tmp\n*.bak\n");
  write_bytes(repo / "sub/.gitignore", "!sub.bak\n");
  for (const char* file : {"a.log", "info.log", "a.tmp", "top.tmp", "sub/a.bak", "sub/sub.bak"}) {
    write_bytes(repo / file, "");
  }
  const Paths kept{".gitignore", "info.log", "sub/.gitignore", "sub/sub.bak", "top.tmp"};
  EXPECT_EQ(paths(repo), kept);
  // The same list is expected of git itself, so the precedence is checked against its real
  // behaviour. The names here sort alike by bytes and by lower-cased path, which lets both sides
  // share one list.
  EXPECT_EQ(testing::git_listed_files(repo), kept);
  testing::clear_global_ignore_settings();
}

TEST_F(SourceIndexTest, a_repository_root_carries_its_git_summary) {
  // Naming the branch keeps the setup independent of git's default branch name.
  git_raw(tmp_.path(), {"init", "-q", "-b", "main"});
  tmp_.write("a.ts");
  const SourceIndex made = index(tmp_.path());
  EXPECT_TRUE(made.git.is_repo);
  EXPECT_EQ(made.git.untracked_count, 1u);
}

TEST_F(SourceIndexTest, several_walks_may_run_at_once) {
  for (int i = 0; i < 200; ++i) tmp_.write("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".ts", "x");
  tmp_.write(".gitignore", "d3/\n");
  // A walk on a single thread supplies the reference for the parallel ones.
  const Paths expected = paths(tmp_.path(), kWithContent);
  // Sized up front, so the elements don't move while threads hold references to them. Each thread
  // writes just its own element, and the results are read after the joins.
  std::vector<Paths> results(4);
  std::vector<std::thread> walkers;
  for (Paths& result : results) walkers.emplace_back([&] { result = paths(tmp_.path(), kWithContent); });
  for (std::thread& walker : walkers) walker.join();
  for (const Paths& result : results) EXPECT_EQ(result, expected);
  // The one added is the .gitignore file, which makes 172 in total.
  EXPECT_EQ(expected.size(), 200u - 29u + 1u);  // d3 held 29 of the 200 files
}

}  // namespace
}  // namespace velloran::source
