#include "source/record_reader.h"

#include "platform/files.h"

namespace velloran::source {

namespace {

// Folders waiting at most; past that the walking thread reads a folder itself.
// Each waiting folder holds an open descriptor, so the backlog stays small.
constexpr std::size_t kMostWaiting = 32;

}  // namespace

RecordReader::RecordReader(bool include_content)
    : include_content_(include_content), helper_([this] { serve(); }) {}

RecordReader::~RecordReader() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  if (helper_.joinable()) helper_.join();
}

void RecordReader::take(FolderFiles folder) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() < kMostWaiting) {
      waiting_.push_back(std::move(folder));
      wake_.notify_one();
      return;
    }
  }
  read_folder(folder, own_reads_);
}

void RecordReader::serve() {
  std::vector<Read> reads;
  try {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
      if (waiting_.empty()) break;  // closed, nothing left
      FolderFiles folder = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      read_folder(folder, reads);
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  helper_reads_ = std::move(reads);
}

void RecordReader::read_folder(const FolderFiles& folder, std::vector<Read>& into) const {
  std::string path = folder.path;
  for (const FolderFiles::File& file : folder.files) {
    path.resize(folder.path.size());
    path += file.name;
    int error = 0;
    FileRecord record = make_file_record(folder.fd, path, file.name, include_content_, error);
    into.push_back({file.number, error, std::move(record)});
  }
}

Result<std::vector<FileRecord>> RecordReader::finish(std::size_t file_count) {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (waiting_.empty()) {
      closed_ = true;
      break;
    }
    FolderFiles folder = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    read_folder(folder, own_reads_);
  }
  wake_.notify_all();
  helper_.join();
  if (failure_) std::rethrow_exception(failure_);

  std::vector<FileRecord> records(file_count);
  const Read* first_failure = nullptr;
  for (std::vector<Read>* reads : {&own_reads_, &helper_reads_}) {
    for (Read& read : *reads) {
      if (read.error != 0 && (!first_failure || read.number < first_failure->number)) first_failure = &read;
      records[read.number] = std::move(read.record);
    }
  }
  if (first_failure) return Error{platform::error_text(first_failure->error)};
  return records;
}

}  // namespace velloran::source
