#pragma once
// Making the file records of a walk: reading each kept file's metadata (and,
// when asked for, its text) on a helper thread while the walk goes on, into
// records the walk has already placed. The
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
  /// `records` holds one record per file the walk numbered, in walk order;
  /// the walking thread appends them (a deque, so records never move) and
  /// this reader fills them in.
  RecordReader(bool include_content, std::deque<FileRecord>& records);
  ~RecordReader();  // stops the helper, reading nothing more
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  /// Takes one folder's files (from the walking thread, once their records exist).
  void take(FolderFiles folder);

  /// Reads what is left and waits for the helper. Fails with the error of the
  /// first file in walk order whose metadata could not be read.
  Status finish();

 private:
  // A folder's files with the records they fill, found on the walking thread
  // (only it may look into the growing deque).
  struct Work {
    FolderFiles folder;
    std::vector<FileRecord*> records;
  };
  struct Failure {
    std::uint32_t number;
    Error error;
  };

  void serve();
  void read(const Work& work, std::vector<Failure>& failures) const;

  const bool include_content_;
  std::deque<FileRecord>& records_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> waiting_;
  bool closed_ = false;
  std::exception_ptr failure_;              // what stopped the helper, rethrown by finish
  std::vector<Failure> helper_failures_;    // the helper's, handed over when it ends
  std::vector<Failure> own_failures_;       // the walking thread's
  std::thread helper_;                      // started last, once everything it uses exists
};

}  // namespace velloran::source
