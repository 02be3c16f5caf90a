/*
 * Two threads drain one queue of folders: serve() on the helper, and the walking thread in
 * finish(). Both pop under the mutex but read files outside it, so slow reads never hold up the
 * queue. Each thread gathers failures in its own list, and finish() merges them after the join.
 * own_failures_ has no lock, so take() and finish() must run on the same thread, with finish()
 * last.
 */
#include "source/record_reader.h"


namespace velloran::source {

namespace {

// Folders waiting at most; past that the walking thread reads a folder itself.
// Each waiting folder holds an open descriptor, so the backlog stays small.
constexpr std::size_t kMostWaiting = 32;

}  // namespace

RecordReader::RecordReader(bool include_content, std::deque<FileRecord>& records)
    : include_content_(include_content), records_(records), helper_([this] { serve(); }) {}

RecordReader::~RecordReader() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  // Not joinable once finish() has joined it; a folder already being read is completed first.
  if (helper_.joinable()) helper_.join();
}

void RecordReader::take(FolderFiles folder) {
  Work work{std::move(folder), {}};
  work.records.reserve(work.folder.files.size());
  for (const FolderFiles::File& file : work.folder.files) work.records.push_back(&records_[file.number]);
  {
    std::lock_guard lock(mutex_);
    // With 32 folders waiting, the 33rd is read below, after the lock is released.
    if (waiting_.size() < kMostWaiting) {
      waiting_.push_back(std::move(work));
      wake_.notify_one();
      return;
    }
  }
  read(work, own_failures_);
}

void RecordReader::serve() {
  std::vector<Failure> failures;
  try {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
      if (waiting_.empty()) break;  // closed, nothing left
      Work work = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      read(work, failures);
    }
  } catch (...) {
    // An exception leaving a thread's function would terminate the process, so it is kept for
    // finish().
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  helper_failures_ = std::move(failures);
}

void RecordReader::read(const Work& work, std::vector<Failure>& failures) const {
  const FolderFiles& folder = work.folder;
  std::string path = folder.path;
  for (std::size_t i = 0; i < folder.files.size(); ++i) {
    const FolderFiles::File& file = folder.files[i];
    // Cuts the previous file's name off, leaving the folder prefix to append to.
    path.resize(folder.path.size());
    path += file.name;
    Result<FileRecord> record = make_file_record(folder.fd, path, file.name, include_content_);
    if (record) {
      *work.records[i] = std::move(record).value();
    } else {
      failures.push_back({file.number, std::move(record).take_error()});
    }
  }
}

Status RecordReader::finish() {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (waiting_.empty()) {
      closed_ = true;
      break;
    }
    Work work = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    read(work, own_failures_);
  }
  wake_.notify_all();
  helper_.join();
  // The join makes the helper's results readable without the mutex.
  if (failure_) std::rethrow_exception(failure_);

  const Failure* first = nullptr;
  for (const std::vector<Failure>* failures : {&own_failures_, &helper_failures_}) {
    for (const Failure& failure : *failures) {
      // Failures 7 here and 3 on the helper report 3.
      if (!first || failure.number < first->number) first = &failure;
    }
  }
  if (first) return first->error;
  return {};
}

}  // namespace velloran::source
