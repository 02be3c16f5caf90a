#pragma once
// The source index record: every kept file of a source root, sorted, with the
// root's git summary.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/result.h"
#include "git/repo_status.h"
#include "source/file_record.h"

namespace velloran::source {

struct SourceIndex {
  std::string root;  // as given, not normalised
  std::deque<FileRecord> files;  // a deque: records are made in place while the walk grows the list
  git::SourceGitStatus git;
  std::uint64_t indexed_at_ms = 0;
};

struct IndexOptions {
  bool include_content = false;   // carry the text of eligible small files
  bool ignore_gitignore = false;  // disregard every gitignore-style rule
};

/// Walks `root` into its index. Fails with "source root is not a directory",
/// or with the I/O error text when a kept file's metadata cannot be read.
Result<SourceIndex> index_source_root(const std::string& root, IndexOptions options);

/// The records ordered by their lower-cased path, byte-wise; records whose
/// keys are equal (paths differing only in case) keep their walk order.
std::deque<FileRecord> sorted_by_lowercase_path(std::deque<FileRecord> files);

}  // namespace velloran::source
