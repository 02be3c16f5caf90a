#pragma once
// Making the file records of a walk: reading each kept file's metadata (and,
// when asked for, its text) on a helper thread while the walk goes on. The
// walk needs only the folder listings, and one metadata call per file costs
// more than the listings do; the walking thread lends a hand when it gets
// ahead and once the walk is over, so the two share the reads. The records
// and the error are the same whichever thread read what.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "common/result.h"
#include "source/file_record.h"
#include "source/walker.h"

namespace velloran::source {

class RecordReader {
 public:
  explicit RecordReader(bool include_content);
  ~RecordReader();  // stops the helper, reading nothing more
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  /// Takes one folder's files (from the walking thread).
  void take(FolderFiles folder);

  /// Reads what is left and waits for the helper. Answers the records in walk
  /// order (`file_count` is how many files the walk numbered), or the error of
  /// the first file in walk order whose metadata could not be read.
  Result<std::vector<FileRecord>> finish(std::size_t file_count);

 private:
  struct Read {
    std::uint32_t number;
    int error;
    FileRecord record;
  };

  void serve();
  void read_folder(const FolderFiles& folder, std::vector<Read>& into) const;

  const bool include_content_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<FolderFiles> waiting_;
  bool closed_ = false;
  std::exception_ptr failure_;      // what stopped the helper, rethrown by finish
  std::vector<Read> helper_reads_;  // the helper's, handed over when it ends
  std::vector<Read> own_reads_;     // the walking thread's
  std::thread helper_;              // started last, once everything it uses exists
};

}  // namespace velloran::source
