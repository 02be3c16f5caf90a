// The two source commands through the real dispatcher, as a window calls them.

#include "source/source_commands.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <future>
#include <optional>
#include <string>

#include "bridge/dispatcher.h"
#include "source_fixture.h"
#include "support/temp_dir.h"

namespace velloran::source {
namespace {

using testing::TempDir;

// Runs the registered commands through a Dispatcher and checks their replies. The fixture fills
// one CommandTable and keeps one NoDialogHost, whose chosen value a test sets before the call to
// play the user's answer. call then dispatches the command and blocks until its reply arrives. The
// indexing tests work on paths below the fixture's temporary folder.
class NoDialogHost : public Host {
 public:
  void emit(const std::string&, const Json&) override {}
  Status set_window_title(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> choose_folder() override { return chosen; }

  // An empty optional plays a dialog closed without a choice, which the command answers with null.
  std::optional<std::string> chosen;
};

Json index_args(const std::string& root, bool include_content, bool ignore_gitignore) {
  return {{"root", root}, {"includeContent", include_content}, {"ignoreGitignore", ignore_gitignore}};
}

class SourceCommandsTest : public ::testing::Test {
 protected:
  SourceCommandsTest() {
    testing::clear_global_ignore_settings();
    register_source_commands(table_);
  }

  // The reply may be set on another thread, so a promise carries it back. Waiting here also keeps
  // the dispatcher and the promise, which the callback holds by reference, alive until the answer
  // is set.
  Reply call(const std::string& name, Json args = nullptr) {
    Dispatcher dispatcher(table_, host_);
    std::promise<Reply> answer;
    dispatcher.dispatch("main", name, std::move(args), [&](Reply reply) { answer.set_value(std::move(reply)); });
    return answer.get_future().get();
  }

  CommandTable table_;
  NoDialogHost host_;
  TempDir tmp_;
};

TEST_F(SourceCommandsTest, both_commands_run_on_the_async_pool) {
  for (const char* name : {"pick_source_root", "index_source_root"}) {
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_NE(table_.find(name), nullptr) << name;
    EXPECT_EQ(table_.find(name)->placement, Placement::Async) << name;
  }
}

TEST_F(SourceCommandsTest, pick_source_root_answers_the_chosen_folder_or_null) {
  ::unsetenv("VELLORAN_PICK_FOLDER");
  host_.chosen = "/home/me/code";
  EXPECT_EQ(call("pick_source_root").value, "/home/me/code");
  host_.chosen.reset();
  EXPECT_EQ(call("pick_source_root").value, nullptr);
}

TEST_F(SourceCommandsTest, pick_source_root_honours_the_scripted_answer) {
  // The host has an answer ready, so the checks below show that the variable wins over the dialog.
  host_.chosen = "/never/shown";
  ::setenv("VELLORAN_PICK_FOLDER", "/scripted/root", 1);
  EXPECT_EQ(call("pick_source_root").value, "/scripted/root");
  ::setenv("VELLORAN_PICK_FOLDER", "", 1);
  EXPECT_EQ(call("pick_source_root").value, nullptr);
  ::unsetenv("VELLORAN_PICK_FOLDER");
}

TEST_F(SourceCommandsTest, index_source_root_answers_the_record) {
  tmp_.write("src/a.ts", "export {}\n");
  tmp_.write("src/a.log");
  tmp_.write(".gitignore", "*.log\n");
  const Reply reply = call("index_source_root", index_args(tmp_.str(), true, false));
  ASSERT_TRUE(reply.ok) << reply.error;
  const Json answer = Json::parse(result_text(reply));
  EXPECT_EQ(answer["root"], tmp_.str());
  // "*.log" drops src/a.log, which leaves .gitignore and src/a.ts. The ignore file is itself
  // listed and comes first, hence index 1 below.
  ASSERT_EQ(answer["files"].size(), 2u);
  EXPECT_EQ(answer["files"][1]["path"], "src/a.ts");
  EXPECT_EQ(answer["files"][1]["content"], "export {}\n");
  // The ignore file was obeyed although the folder is no repository.
  EXPECT_EQ(answer["git"]["summary"], "Not a git repository");

  const Reply everything = call("index_source_root", index_args(tmp_.str(), false, true));
  ASSERT_TRUE(everything.ok) << everything.error;
  // With ignoreGitignore set, src/a.log is listed as well.
  EXPECT_EQ(Json::parse(result_text(everything))["files"].size(), 3u);
}

TEST_F(SourceCommandsTest, index_source_root_fails_with_the_bare_message) {
  const Reply reply = call("index_source_root", index_args(tmp_.str() + "/nothing", false, false));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "source root is not a directory");
  EXPECT_FALSE(reply.text);  // decided before any text is written
}

}  // namespace
}  // namespace velloran::source
