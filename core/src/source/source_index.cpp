#include "source/source_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <numeric>

#include "common/text.h"
#include "platform/clock.h"
#include "source/lower_case.h"

namespace velloran::source {

std::vector<FileRecord> sorted_by_lowercase_path(std::deque<FileRecord> files) {
  // Most paths are lower-case ASCII already and serve as their own key.
  std::deque<std::string> mapped;
  std::vector<std::string_view> keys;
  keys.reserve(files.size());
  for (const FileRecord& file : files) {
    if (is_lowercase_ascii(file.path)) {
      keys.push_back(file.path);
    } else {
      keys.push_back(mapped.emplace_back(utf8_lower(file.path)));
    }
  }
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  // Views compare bytes as unsigned char, a prefix first: UTF-8 byte order.
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<FileRecord> sorted;
  sorted.reserve(files.size());
  for (std::size_t i : order) sorted.push_back(std::move(files[i]));
  return sorted;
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
  // A deque grows without moving the records already made.
  std::deque<FileRecord> walked_files;
  Status walked = walk_source_tree(root, std::move(ignore), [&](const WalkedFile& file) {
    walked_files.push_back(make_file_record(file, options.include_content));
  });
  if (!walked) return std::move(walked).take_error();  // the partial list is dropped
  index.files = sorted_by_lowercase_path(std::move(walked_files));
  index.git = git_status.get();
  index.indexed_at_ms = platform::now_ms();  // taken last: the index is complete now
  return index;
}

Json to_json(SourceIndex index) {
  Json files = Json::array();
  files.get_ref<Json::array_t&>().reserve(index.files.size());
  for (FileRecord& file : index.files) files.push_back(to_json(std::move(file)));
  Json json = Json::object();
  Json::object_t& fields = json.get_ref<Json::object_t&>();
  // Room for every key up front: the fields' storage holds const keys, so
  // growing it would copy the whole file list rather than move it.
  fields.reserve(4);
  fields.emplace_back("root", std::move(index.root));
  fields.emplace_back("files", std::move(files));
  fields.emplace_back("git", git::to_json(index.git));
  fields.emplace_back("indexedAtMs", index.indexed_at_ms);
  return json;
}

}  // namespace velloran::source
