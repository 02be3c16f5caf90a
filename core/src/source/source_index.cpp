#include "source/source_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

#include "common/text.h"
#include "platform/clock.h"

namespace velloran::source {

void sort_by_lowercase_path(std::vector<FileRecord>& files) {
  std::vector<std::string> keys;
  keys.reserve(files.size());
  for (const FileRecord& file : files) keys.push_back(utf8_lower(file.path));
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<FileRecord> sorted;
  sorted.reserve(files.size());
  for (std::size_t i : order) sorted.push_back(std::move(files[i]));
  files = std::move(sorted);
}

Result<SourceIndex> index_source_root(const std::string& root, IndexOptions options) {
  struct stat info {};
  // A link that resolves to a folder counts as one.
  if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{"source root is not a directory"};

  SourceIndex index;
  index.root = root;
  std::optional<IgnoreSetup> ignore;
  if (!options.ignore_gitignore) ignore = load_ignore_setup(root);
  Status walked = walk_source_tree(root, std::move(ignore), [&](const WalkedFile& file) {
    index.files.push_back(make_file_record(file, options.include_content));
  });
  if (!walked) return std::move(walked).take_error();  // the partial list is dropped
  sort_by_lowercase_path(index.files);
  index.git = git::source_status(root);
  index.indexed_at_ms = platform::now_ms();  // taken last: the index is complete now
  return index;
}

Json to_json(const SourceIndex& index) {
  Json files = Json::array();
  for (const FileRecord& file : index.files) files.push_back(to_json(file));
  Json json = Json::object();
  json["root"] = index.root;
  json["files"] = std::move(files);
  json["git"] = git::to_json(index.git);
  json["indexedAtMs"] = index.indexed_at_ms;
  return json;
}

}  // namespace velloran::source
