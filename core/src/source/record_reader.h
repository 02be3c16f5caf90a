#pragma once
// Reading the metadata (and, when asked for, the text) of the walked files on
// a helper thread while the walk goes on: the walk itself needs only the
// folder listings, and on most systems one metadata call per file costs more
// than the listings do. The walking thread lends a hand when it gets ahead
// and once the walk is over, so the two share the reads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "source/file_record.h"
#include "source/walker.h"

namespace velloran::source {

class DetailReader {
 public:
  explicit DetailReader(bool include_content);
  ~DetailReader();  // stops the helper, reading nothing more
  DetailReader(const DetailReader&) = delete;
  DetailReader& operator=(const DetailReader&) = delete;

  /// Takes one folder's files (from the walking thread).
  void take(FolderFiles folder);

  /// Reads what is left, waits for the helper, then hands the details of
  /// every file taken to `use`, with the file's number (in no set order).
  void finish(const std::function<void(std::uint32_t number, FileDetails& details)>& use);

 private:
  struct Read {
    std::uint32_t number;
    FileDetails details;
  };

  void serve();
  void read_folder(const FolderFiles& folder, std::vector<Read>& into) const;

  const bool include_content_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<FolderFiles> waiting_;
  bool closed_ = false;
  std::exception_ptr failure_;  // what stopped the helper, rethrown by finish
  std::vector<Read> helper_reads_;  // the helper's, handed over when it ends
  std::vector<Read> own_reads_;     // the walking thread's
  std::thread helper_;            // started last, once everything it uses exists
};

}  // namespace velloran::source
