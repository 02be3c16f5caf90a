/*
 * Exercises the dispatcher with small command tables: lookup by name, the form of the replies, and
 * the order that each placement gives. Serial commands run one after another as they arrive, async
 * commands do not wait for them, and network commands wait their turn to start but then let later
 * calls pass. dispatch answers through a callback, so the tests wait on a promise or call
 * wait_idle before they look at results. Where calls must overlap, a body is held on a future that
 * the test releases itself.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include "support/silent_host.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velloran {
namespace {

using SilentHost = velloran::testing::SilentHost;

// Returns the window beside the text, so a test can see that both the call context and the decoded
// argument reached the body.
Result<Json> echo_body(const Args& args, const CallContext& context) {
  return Json{{"window", context.window}, {"text", args.string("text")}};
}

// Covers the ways a body can end: a value, a returned Error, a standard exception and a thrown
// int. throw_int is Async, so exceptions are tried outside the serial placement as well.
CommandTable sample_table() {
  CommandTable table;
  table.add({"resolve_mcp_paths", {}, Placement::Serial, [](const Args&, const CallContext&) -> Result<Json> {
               return Json("resolved");
             }});
  table.add({"echo", {{"text", ArgType::String}}, Placement::Serial, echo_body});
  table.add({"fail", {}, Placement::Serial,
             [](const Args&, const CallContext&) -> Result<Json> { return Error{"vault is not a directory"}; }});
  table.add({"throw", {}, Placement::Serial,
             [](const Args&, const CallContext&) -> Result<Json> { throw std::runtime_error("boom"); }});
  table.add({"throw_int", {}, Placement::Async, [](const Args&, const CallContext&) -> Result<Json> { throw 7; }});
  return table;
}

// Dispatches one call and waits for its single answer.
Reply call(Dispatcher& dispatcher, const std::string& name, Json args = nullptr, const std::string& window = "main") {
  std::promise<Reply> answer;
  // The callback holds answer by reference, which works because the next line blocks until the
  // value is set and so keeps this frame alive.
  dispatcher.dispatch(window, name, std::move(args), [&](Reply reply) { answer.set_value(std::move(reply)); });
  return answer.get_future().get();
}

TEST(dispatcher, finds_commands_by_exact_whole_name) {
  SilentHost host;
  Dispatcher dispatcher(sample_table(), host);
  EXPECT_TRUE(call(dispatcher, "resolve_mcp_paths").ok);
  // Near misses that matching by prefix, ignoring case or trimming spaces would let through. The
  // name is repeated unchanged in the error, so the empty name gives "command  not found" with two
  // spaces.
  for (const char* name : {"resolve_mcp_path", "Resolve_mcp_paths", "resolve_mcp_paths ", "", "echo2"}) {
    Reply reply = call(dispatcher, name);
    EXPECT_FALSE(reply.ok) << name;
    EXPECT_EQ(reply.error, std::string("command ") + name + " not found");
  }
}

TEST(dispatcher, answers_results_and_bare_error_strings) {
  SilentHost host;
  Dispatcher dispatcher(sample_table(), host);
  Reply echoed = call(dispatcher, "echo", Json{{"text", "hi"}}, "session-12");
  ASSERT_TRUE(echoed.ok);
  EXPECT_EQ(echoed.value, (Json{{"window", "session-12"}, {"text", "hi"}}));
  Reply failed = call(dispatcher, "fail");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "vault is not a directory");
}

TEST(dispatcher, turns_exceptions_in_a_body_into_error_answers) {
  SilentHost host;
  Dispatcher dispatcher(sample_table(), host);
  Reply thrown = call(dispatcher, "throw");
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.error, "internal error in throw: boom");
  Reply odd = call(dispatcher, "throw_int");
  EXPECT_FALSE(odd.ok);
  // An int carries no message, so the text ends after the command name, without the colon and the
  // what() text seen above.
  EXPECT_EQ(odd.error, "internal error in throw_int");
  // echo is Serial like throw, so this call could not be answered if the exception had ended the
  // thread they share.
  EXPECT_TRUE(call(dispatcher, "echo", Json{{"text", "still alive"}}).ok);
}

TEST(dispatcher, refuses_calls_that_do_not_come_from_a_window) {
  SilentHost host;
  Dispatcher dispatcher(sample_table(), host);
  // The command exists and its argument is valid, which leaves the empty window name as the only
  // reason to refuse.
  Reply reply = call(dispatcher, "echo", Json{{"text", "x"}}, "");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "command echo was not called from a window");
}

TEST(dispatcher, runs_serial_commands_one_at_a_time_in_arrival_order) {
  SilentHost host;
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> overlap{0};
  CommandTable table;
  // The call number travels inside an object, {"n": {"i": 3}} for the fourth call, and the body
  // unpacks it to record the order.
  table.add({"slow", {{"n", ArgType::Object}}, Placement::Serial, [&](const Args& args, const CallContext&) -> Result<Json> {
               // fetch_add returns the count from before the increment, so anything but 0 means
               // that another body is still between this line and the decrement below.
               if (running.fetch_add(1) != 0) overlap++;
               // Keeps the body open long enough for overlapping runs to meet.
               std::this_thread::sleep_for(std::chrono::milliseconds(5));
               {
                 std::lock_guard lock(mutex);
                 order.push_back(args.json("n")["i"].get<int>());
               }
               running--;
               return Json(nullptr);
             }});
  Dispatcher dispatcher(std::move(table), host);
  std::atomic<int> answered{0};
  // Two "windows" call at once; every call is answered exactly once.
  for (int i = 0; i < 20; ++i) {
    // Even numbers come from session-1 and odd ones from main, so the expected order 0, 1, 2 up to
    // 19 changes window at each step. Serving one window's calls first would break it.
    dispatcher.dispatch(i % 2 ? "main" : "session-1", "slow", Json{{"n", {{"i", i}}}}, [&](Reply) { answered++; });
  }
  // The bodies and callbacks refer to locals of this test, and the checks below read order without
  // the mutex, so the work must be finished first.
  dispatcher.wait_idle();
  EXPECT_EQ(answered.load(), 20);
  EXPECT_EQ(overlap.load(), 0);
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST(dispatcher, runs_a_task_in_turn_among_the_serial_calls) {
  SilentHost host;
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](std::string what) {
    std::lock_guard lock(mutex);
    order.push_back(std::move(what));
  };
  CommandTable table;
  table.add({"mark", {{"text", ArgType::String}}, Placement::Serial, [&](const Args& args, const CallContext&) -> Result<Json> {
               // Slows the first call so that the task and the last call are likely to be queued
               // behind it instead of meeting an idle thread.
               std::this_thread::sleep_for(std::chrono::milliseconds(5));
               note(args.string("text"));
               return Json(nullptr);
             }});
  Dispatcher dispatcher(std::move(table), host);
  dispatcher.dispatch("main", "mark", Json{{"text", "before"}}, [](Reply) {});
  dispatcher.in_turn([&] { note("task"); });
  // A task that throws leaves the command thread serving the calls after it.
  dispatcher.in_turn([] { throw std::runtime_error("boom"); });
  dispatcher.dispatch("main", "mark", Json{{"text", "after"}}, [](Reply) {});
  dispatcher.wait_idle();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "task", "after"}));
}

TEST(dispatcher, async_commands_do_not_wait_for_the_serial_thread) {
  SilentHost host;
  std::promise<void> release;
  // Unlike a plain future, a shared_future can be copied, so the lambda can hold its own copy and
  // remain copyable itself.
  std::shared_future<void> released = release.get_future().share();
  CommandTable table;
  table.add({"block", {}, Placement::Serial, [released](const Args&, const CallContext&) -> Result<Json> {
               released.wait();
               return Json("unblocked");
             }});
  table.add({"pick_vault", {}, Placement::Async,
             [](const Args&, const CallContext&) -> Result<Json> { return Json(nullptr); }});
  Dispatcher dispatcher(std::move(table), host);
  std::promise<Reply> blocked;
  dispatcher.dispatch("main", "block", nullptr, [&](Reply r) { blocked.set_value(std::move(r)); });
  // The picker answers while the serial thread is still busy.
  EXPECT_TRUE(call(dispatcher, "pick_vault").ok);
  // Reached only after pick_vault has answered. If async commands queued behind block, the test
  // would hang above instead of failing, because nothing else releases the serial thread.
  release.set_value();
  EXPECT_EQ(blocked.get_future().get().value, Json("unblocked"));
}

TEST(dispatcher, network_commands_start_in_turn_then_let_later_calls_through) {
  SilentHost host;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::mutex mutex;
  std::vector<std::string> log;
  const auto note = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    log.push_back(what);
  };
  CommandTable table;
  table.add({"save", {}, Placement::Serial, [&](const Args&, const CallContext&) -> Result<Json> {
               std::this_thread::sleep_for(std::chrono::milliseconds(20));  // still running when the pull is queued
               note("save");
               return Json(nullptr);
             }});
  table.add({"read", {}, Placement::Serial, [&](const Args&, const CallContext&) -> Result<Json> {
               note("read");
               return Json(nullptr);
             }});
  table.add({"pull", {}, Placement::Network, [&](const Args&, const CallContext&) -> Result<Json> {
               note("pull starts");
               // A promise can be fulfilled only once, so pull may run only a single time in this
               // test.
               started.set_value();
               released.wait();  // a remote that does not answer
               return Json("pulled");
             }});
  Dispatcher dispatcher(std::move(table), host);
  dispatcher.dispatch("main", "save", nullptr, [](Reply) {});
  std::promise<Reply> pulled;
  dispatcher.dispatch("main", "pull", nullptr, [&](Reply r) { pulled.set_value(std::move(r)); });
  // Makes sure that "pull starts" is in the log before read is dispatched, and that read really
  // meets a pull in progress.
  started.get_future().wait();
  // Answered while the pull hangs.
  EXPECT_TRUE(call(dispatcher, "read").ok);
  EXPECT_TRUE(call(dispatcher, "save").ok);
  release.set_value();
  EXPECT_EQ(pulled.get_future().get().value, Json("pulled"));
  dispatcher.wait_idle();
  // The first save logs after its 20 ms while pull waits behind it; pull then logs its start and
  // blocks, and read and the second save finish before the release. "pull starts" in first place
  // would mean that network commands jump the queue.
  EXPECT_EQ(log, (std::vector<std::string>{"save", "pull starts", "read", "save"}));
}

}  // namespace
}  // namespace velloran
