#pragma once
// A queue of tasks served by a fixed number of threads. With one thread it is
// the serial command executor: tasks run one at a time in arrival order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velloran {

class TaskQueue {
 public:
  explicit TaskQueue(std::size_t threads);
  ~TaskQueue();  // finishes queued tasks, then joins
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  void post(std::function<void()> task);
  /// Blocks until every task posted so far has finished.
  void wait_idle();

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velloran
