// The runner against stand-in "git" programs, so what reaches the child
// (arguments, environment, session, standard input) can be observed exactly.

#include <sys/stat.h>

#include <cerrno>

#include "git/child_process.h"
#include "git/runner.h"
#include "git_fixture.h"
#include "platform/syscalls.h"

namespace velloran::git {
namespace {

using testing::ScopedEnv;

// Tests that call fake_git decide themselves what the child prints and how it ends, so they show
// what run_git passes in and how it reads the result.
class GitRunner : public testing::GitTest {
 protected:
  /// Puts a shell script named git first on PATH for the rest of the test.
  void fake_git(const std::string& body) {
    const std::string bin = tmp_.mkdir("bin").string();
    testing::write_file(bin + "/git", "#!/bin/sh\n" + body);
    ::chmod((bin + "/git").c_str(), 0755);
    // Replaces PATH as a whole. The system folders stay in it because the scripts call tools such
    // as env, grep and cut.
    path_.emplace("PATH", bin + ":/usr/bin:/bin");
  }

  // Optional because PATH changes only when a test calls fake_git. As a member of the derived
  // class it is destroyed before the base's tmp_, so PATH is restored while the folder object
  // still exists.
  std::optional<ScopedEnv> path_;
};

TEST_F(GitRunner, passes_folder_and_arguments_as_a_vector_never_through_a_shell) {
  fake_git("for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
  // A shell would split "two words", run the $( ) part and expand the star. The script prints one
  // argument per line, so each must come back whole. The folder need not exist, as the script
  // prints it without entering it.
  const Result<std::string> run = run_git("/a folder", {"log", "two words", "$(touch x); rm -rf *", "*"});
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(*run, "-C\n/a folder\nlog\ntwo words\n$(touch x); rm -rf *\n*");
}

TEST_F(GitRunner, child_has_its_own_session_no_terminal_no_stdin_and_prompts_off) {
  // The env count shows that GIT_TERMINAL_PROMPT is replaced and not listed twice. Fields 6 and 7
  // of /proc/PID/stat are the session and the controlling terminal: a session equal to the process
  // id means the child leads its own session, and terminal 0 means it has none. The read fails at
  // once when standard input is empty.
  fake_git(
      "printf 'prompt=%s count=%s\\n' \"$GIT_TERMINAL_PROMPT\" \"$(env | grep -c '^GIT_TERMINAL_PROMPT=')\"\n"
      "printf 'probe=%s\\n' \"$VELLORAN_PROBE\"\n"
      "if read line; then echo stdin=data; else echo stdin=empty; fi\n"
      "set -- $(cut -d' ' -f6,7 /proc/$$/stat)\n"
      "if [ \"$1\" = \"$$\" ]; then echo own-session=yes; else echo own-session=no; fi\n"
      "echo tty=$2\n");
  // The parent asks for prompts on purpose, so the prompt=0 below proves that the runner overrides
  // it.
  const ScopedEnv prompt("GIT_TERMINAL_PROMPT", "1");
  const ScopedEnv probe("VELLORAN_PROBE", "passed on  as is");
  const Result<std::string> run = run_git(tmp_.str(), {"status"});
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(*run, "prompt=0 count=1\nprobe=passed on  as is\nstdin=empty\nown-session=yes\ntty=0");
}

TEST_F(GitRunner, answers_output_or_the_most_telling_failure_text) {
  // With "kill" the script ends by a signal and so has no exit code of its own; the runner must
  // still count that as a failure.
  fake_git(
      "printf '%s' \"$FAKE_OUT\"; printf '%s' \"$FAKE_ERR\" >&2\n"
      "if [ \"$FAKE_EXIT\" = kill ]; then kill -KILL $$; fi\n"
      "exit \"$FAKE_EXIT\"\n");
  struct Case {
    const char* out;
    const char* err;
    const char* exit;
    bool ok;
    std::string answer;
  };
  // On success the answer is the trimmed standard output, and standard error is ignored. On
  // failure the first text that is not blank wins: standard error, then standard output, then a
  // line naming the arguments. For example, " \n" on standard error trims to nothing, so "only
  // stdout" is answered.
  const Case cases[] = {
      {"  done \n", "warning\n", "0", true, "done"},
      {"", "", "0", true, ""},
      {"\xff\xfe ok\n", "", "0", true, "\uFFFD\uFFFD ok"},
      {"\u3000\u00A0text\u2003\n", "", "0", true, "text"},
      {"listing", "  fatal: bad revision\n", "128", false, "fatal: bad revision"},
      {" only stdout\n", " \n", "1", false, "only stdout"},
      {"", "", "1", false, "git [\"rev-parse\", \"HEAD\"] failed"},
      {"", "", "kill", false, "git [\"rev-parse\", \"HEAD\"] failed"},
  };
  for (const Case& c : cases) {
    const ScopedEnv out("FAKE_OUT", c.out), err("FAKE_ERR", c.err), exit_code("FAKE_EXIT", c.exit);
    const Result<std::string> run = run_git(tmp_.str(), {"rev-parse", "HEAD"});
    ASSERT_EQ(run.ok(), c.ok) << "out=" << c.out << " exit=" << c.exit;
    EXPECT_EQ(run.ok() ? *run : run.error(), c.answer) << "out=" << c.out << " exit=" << c.exit;
  }
}

TEST_F(GitRunner, git_missing_from_path_is_reported_with_the_system_text) {
  const ScopedEnv path("PATH", tmp_.mkdir("empty-bin").string());
  const Result<std::string> run = run_git(tmp_.str(), {"status"});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "failed to run git: No such file or directory");
}

TEST_F(GitRunner, a_spawn_failure_is_reported_with_the_system_text) {
  // The replacement returns the error number as its result, as posix_spawn does, rather than
  // setting errno. The plus sign turns the lambda into a plain function pointer.
  const platform::ScopedSyscall refuse(
      &platform::Syscalls::spawn, +[](pid_t*, const platform::SpawnPlan&) { return EAGAIN; });
  const Result<std::string> run = run_git(tmp_.str(), {"status"});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "failed to run git: Resource temporarily unavailable");
}

TEST(child_process, reads_both_streams_together_so_a_full_pipe_never_stalls_the_child) {
  // A megabyte on standard error before anything on standard output: reading
  // the streams one after the other would leave both processes waiting.
  const std::string script =
      "head -c 1000000 /dev/zero | tr '\\0' e >&2; head -c 1000000 /dev/zero | tr '\\0' o";
  const Result<ChildOutput> run = run_child({"sh", "-c", script}, environment_with("UNUSED", ""));
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_TRUE(run->succeeded);
  EXPECT_EQ(run->out, std::string(1000000, 'o'));
  EXPECT_EQ(run->err, std::string(1000000, 'e'));
}

TEST(runner_text, decode_output_replaces_invalid_bytes_and_strips_unicode_white_space) {
  struct Case {
    std::string bytes;
    Trim trim;
    std::string text;
  };
  // TrailingOnly keeps the leading space that a status listing needs for its first column. A lone
  // \xc3 starts a two-byte character that never ends, so it becomes one replacement character.
  const Case cases[] = {
      {" M notes/a.md\n?? b.md\n", Trim::TrailingOnly, " M notes/a.md\n?? b.md"},
      {" M notes/a.md\n", Trim::Both, "M notes/a.md"},
      {"\t\u3000a  b\u00A0\r\n", Trim::Both, "a  b"},
      {"\u2028\u205F", Trim::Both, ""},
      {"x\xc3", Trim::Both, "x\uFFFD"},
      {"", Trim::TrailingOnly, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_output(c.bytes, c.trim), c.text) << c.bytes;
}

TEST(runner_text, quoted_list_writes_each_argument_quoted_with_escapes) {
  EXPECT_EQ(quoted_list({}), "[]");
  EXPECT_EQ(quoted_list({"rev-parse", "HEAD"}), "[\"rev-parse\", \"HEAD\"]");
  // The explicit length 4 keeps the zero byte in the string; built from the literal alone, it
  // would stop after "nul".
  EXPECT_EQ(quoted_list({"say \"hi\"", "C:\\notes", "two\nlines\ttab", std::string("nul\0", 4), "\x1b"}),
            "[\"say \\\"hi\\\"\", \"C:\\\\notes\", \"two\\nlines\\ttab\", \"nul\\0\", \"\\u{1b}\"]");
}

}  // namespace
}  // namespace velloran::git
