// A remote that wants a password must make a push fail, not wait for someone
// to type one. The remote is a small HTTP server on the loopback address that
// answers every request with 401, so git asks for credentials.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <thread>

#include "git/sync_actions.h"
#include "git_fixture.h"

namespace velloran::git {
namespace {

using ::testing::HasSubstr;
using testing::git;

class UnauthorizedServer {
 public:
  UnauthorizedServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on the loopback address");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~UnauthorizedServer() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/notes.git"; }

 private:
  void serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      read_request_head(connection);
      const std::string answer =
          "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"notes\"\r\n"
          "Content-Length: 0\r\nConnection: close\r\n\r\n";
      (void)!::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(connection);
    }
  }

  static void read_request_head(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

class Credentials : public testing::GitTest {};

TEST_F(Credentials, a_push_to_a_remote_that_asks_for_a_password_fails_instead_of_waiting) {
  const UnauthorizedServer server;
  // A proxy set in the environment must not stand between git and the loopback server.
  const testing::ScopedEnv no_proxy("no_proxy", "127.0.0.1"), no_proxy_upper("NO_PROXY", "127.0.0.1");
  const std::string vault = new_repo("vault");
  commit_file(vault, "a.md", "x");
  git(vault, {"remote", "add", "origin", server.url()});
  git(vault, {"update-ref", "refs/remotes/origin/main", "HEAD"});
  git(vault, {"branch", "-q", "--set-upstream-to=origin/main"});
  commit_file(vault, "b.md", "y");

  const Result<ActionResult> result = push(vault);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(result->ok);
  EXPECT_THAT(result->message, HasSubstr("terminal prompts disabled"));
  EXPECT_EQ(result->status.ahead, 1u);
}

}  // namespace
}  // namespace velloran::git
