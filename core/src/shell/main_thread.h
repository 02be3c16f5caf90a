#pragma once
// GTK may only be touched on the main thread. Commands run on the command
// thread or the pool, so anything they ask of the windows is marshalled here.

#include <functional>
#include <future>

namespace velloran::shell {

/// Runs `work` on the main thread without waiting.
void post_to_main(std::function<void()> work);

/// Runs `work` on the main thread and waits for its value. Never call it from
/// the main thread itself.
template <class T>
T run_on_main(std::function<T()> work) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> answer = promise->get_future();
  post_to_main([promise, work = std::move(work)] { promise->set_value(work()); });
  return answer.get();
}

}  // namespace velloran::shell
