#include "source/source_index.h"

#include <sys/stat.h>

#include <deque>
#include <future>

#include "common/text.h"
#include "platform/clock.h"
#include "source/key_sort.h"
#include "source/record_reader.h"

namespace velloran::source {

std::deque<FileRecord> sorted_by_lowercase_path(std::deque<FileRecord> files) {
  // Most paths are lower-case ASCII already and serve as their own key.
  std::deque<std::string> mapped;
  std::vector<SortKey> keys;
  keys.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    const std::string_view key = is_lowercase_ascii(path) ? std::string_view(path) : mapped.emplace_back(utf8_lower(path));
    keys.push_back({key, static_cast<std::uint32_t>(i)});
  }
  sort_keys(keys);
  // Moves each record to its place along the permutation's cycles, so the
  // records are never held twice.
  std::vector<std::uint32_t> source(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) source[i] = keys[i].position;
  for (std::size_t start = 0; start < files.size(); ++start) {
    if (source[start] == start) continue;
    FileRecord held = std::move(files[start]);
    std::size_t at = start;
    for (;;) {
      const std::size_t from = source[at];
      source[at] = static_cast<std::uint32_t>(at);
      if (from == start) {
        files[at] = std::move(held);
        break;
      }
      files[at] = std::move(files[from]);
      at = from;
    }
  }
  return files;
}

Result<SourceIndex> index_source_root(const std::string& root, IndexOptions options) {
  struct stat info {};
  // A link that resolves to a folder counts as one.
  if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{"source root is not a directory"};

  // The git summary needs nothing from the walk, so its git processes run
  // while the tree is walked.
  std::future<git::SourceGitStatus> git_status =
      std::async(std::launch::async, [root] { return git::source_status(root); });

  SourceIndex index;
  index.root = root;
  std::optional<IgnoreSetup> ignore;
  if (!options.ignore_gitignore) ignore = load_ignore_setup(root);
  std::deque<FileRecord> walked_files;
  RecordReader reader(options.include_content, walked_files);
  walk_source_tree(
      root, std::move(ignore), [&walked_files](const WalkedFile&) { walked_files.emplace_back(); },
      [&reader](FolderFiles folder) { reader.take(std::move(folder)); });
  Status read = reader.finish();
  if (!read) return std::move(read).take_error();  // the partial list is dropped
  index.files = sorted_by_lowercase_path(std::move(walked_files));
  index.git = git_status.get();
  index.indexed_at_ms = platform::now_ms();  // taken last: the index is complete now
  return index;
}

}  // namespace velloran::source
