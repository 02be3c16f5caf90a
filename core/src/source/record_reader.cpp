#include "source/detail_reader.h"

namespace velloran::source {

namespace {

// Folders waiting at most; past that the walking thread reads a folder itself.
// Each waiting folder holds an open descriptor, so the backlog stays small.
constexpr std::size_t kMostWaiting = 32;

}  // namespace

DetailReader::DetailReader(bool include_content)
    : include_content_(include_content), helper_([this] { serve(); }) {}

DetailReader::~DetailReader() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  if (helper_.joinable()) helper_.join();
}

void DetailReader::take(FolderFiles folder) {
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

void DetailReader::serve() {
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

void DetailReader::read_folder(const FolderFiles& folder, std::vector<Read>& into) const {
  for (const FolderFiles::File& file : folder.files) {
    into.push_back({file.number, read_file_details(folder.fd, file.name, include_content_)});
  }
}

void DetailReader::finish(const std::function<void(std::uint32_t number, FileDetails& details)>& use) {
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
  for (std::vector<Read>* reads : {&own_reads_, &helper_reads_}) {
    for (Read& read : *reads) use(read.number, read.details);
  }
}

}  // namespace velloran::source
