/*
 * Runs posted tasks on a fixed set of threads sharing one mutex-guarded queue. Each thread takes
 * the front task and runs it with the lock released, so a task may itself post. A count of running
 * tasks lets wait_idle tell an empty queue from finished work.
 */
#include "bridge/task_queue.h"

namespace velloran {

TaskQueue::TaskQueue(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
}

TaskQueue::~TaskQueue() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so no thread can test the flag and then miss the wakeup.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TaskQueue::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskQueue::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void TaskQueue::serve() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping and drained
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the same lock as the pop, or wait_idle could return with this task still to
      // run.
      ++running_;
    }
    task();  // tasks handed to the queue never throw (the dispatcher wraps them)
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace velloran
