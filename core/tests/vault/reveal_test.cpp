/*
 * Checks that revealing an item first asks the file manager to show it and, if that fails, opens
 * the containing folder. Most tests pass in recording functions, so no desktop is involved. The
 * last two send real D-Bus messages on a private bus, where a thread plays the file manager. There
 * the bus must be up before the file manager connects, and the file manager must own its name
 * before a client calls.
 */
#include "vault/reveal.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "vault/mutations.h"
#include "vault/resolver.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// Reveal methods that record what they were asked and answer as told.
struct FakeMethods {
  bool show_works = false;
  bool open_works = false;
  std::vector<std::string> shown, opened;

  // The functions capture this, so the object has to outlive them and stay where it is. The
  // answers are read at the time of the call.
  RevealMethods methods() {
    return {[this](const std::string& uri) {
              shown.push_back(uri);
              return show_works;
            },
            [this](const std::string& uri) {
              opened.push_back(uri);
              return open_works;
            }};
  }
};

// Does no percent-encoding, so an expected path with a space has to be written with %20 by hand.
std::string uri_of(const fs::path& path) { return "file://" + path.string(); }

TEST(vault_reveal, asks_the_file_manager_to_show_the_item_selected) {
  TempDir dir;
  dir.write("docs/plan.md");
  FakeMethods fake{.show_works = true};
  ASSERT_TRUE(reveal_vault_item(dir.str(), "docs/plan.md", fake.methods()).ok());
  EXPECT_EQ(fake.shown, std::vector<std::string>{uri_of(dir.path() / "docs/plan.md")});
  EXPECT_TRUE(fake.opened.empty());
}

TEST(vault_reveal, opens_the_containing_folder_when_the_file_manager_cannot) {
  TempDir dir;
  dir.write("docs/a b.md");
  FakeMethods fake{.open_works = true};
  ASSERT_TRUE(reveal_vault_item(dir.str(), "docs/a b.md", fake.methods()).ok());
  // Both lists are filled: showing was tried with the file itself, then opening with the folder
  // around it.
  EXPECT_EQ(fake.shown, std::vector<std::string>{uri_of(dir.path() / "docs/a%20b.md")});
  EXPECT_EQ(fake.opened, std::vector<std::string>{uri_of(dir.path() / "docs")});
}

TEST(vault_reveal, fails_when_neither_way_works) {
  TempDir dir;
  dir.mkdir("folder");
  FakeMethods fake;
  EXPECT_EQ(reveal_vault_item(dir.str(), "folder", fake.methods()).error(), kCouldNotReveal);
  // The item is itself a folder, yet what gets opened is the folder that contains it, here the
  // vault.
  EXPECT_EQ(fake.opened, std::vector<std::string>{uri_of(dir.path())});
}

TEST(vault_reveal, checks_the_item_before_asking_anything) {
  TempDir dir;
  // Showing would succeed, so an error can only come from the check made beforehand.
  FakeMethods fake{.show_works = true};
  EXPECT_EQ(reveal_vault_item(dir.str(), "missing.md", fake.methods()).error(), kItemMissing);
  EXPECT_EQ(reveal_vault_item(dir.str(), "../x.md", fake.methods()).error(), kPathEscapes);
  EXPECT_TRUE(fake.shown.empty());
}

// A private message bus (a dbus-daemon of our own), so the test never talks
// to the desktop's file manager.
class PrivateBus {
 public:
  // Starts the daemon and waits for its address. If it cannot be started or prints nothing, the
  // address stays empty, and tests must look at that before they connect.
  PrivateBus() {
    // With --nofork the daemon stays our direct child, so pid_ is the process to stop. It prints
    // its address on descriptor 1, which the spawn call connects to the pipe in out.
    gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--session"),
                     const_cast<gchar*>("--nofork"), const_cast<gchar*>("--print-address=1"), nullptr};
    gint out = -1;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for the destructor's waitpid.
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                                  nullptr, &pid_, nullptr, &out, nullptr, nullptr)) {
      return;
    }
    FILE* stream = fdopen(out, "r");
    char line[1024] = {};
    // Blocks until the daemon has printed a line or closed the pipe, so no sleep or retry is
    // needed.
    if (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) address_ = line;
    if (stream != nullptr) std::fclose(stream);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
  }
  ~PrivateBus() {
    // pid_ is still 0 when the start failed, and kill with 0 would signal the test's own process
    // group.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& address() const { return address_; }

  // Opens a separate connection at each call, which the caller must unref; null if it fails. The
  // message bus flag makes GDBus register with the daemon, which a client needs before it can call
  // others by name.
  GDBusConnection* connect() const {
    return g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }

 private:
  GPid pid_ = 0;
  std::string address_;
};

// A stand-in for the desktop's file manager on the private bus: it answers
// ShowItems from a thread of its own and records the URIs it was given.
class FakeFileManager {
 public:
  // Returns only once serve has asked for the bus name. The wait also keeps the local promise
  // alive while the thread uses it, and ensures that context_ and loop_ are set before the
  // destructor reads them.
  explicit FakeFileManager(const PrivateBus& bus) {
    std::promise<void> ready;
    thread_ = std::thread([this, &bus, &ready] { serve(bus, ready); });
    ready.get_future().wait();
  }
  ~FakeFileManager() {
    // The serving thread owns the context, so the quit is queued there and runs inside the loop.
    // Quitting directly from here could come before g_main_loop_run and be lost, and the join
    // would then never end.
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
  }

  std::vector<std::string> shown() {
    // The serving thread appends to the list, so it is copied under the lock.
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  // Runs the whole life of the service in one thread. The context is pushed before the object is
  // registered, because GDBus delivers method calls to the context that is the thread's default at
  // registration. The object is registered before the name is requested, so whoever finds the name
  // also finds the object.
  void serve(const PrivateBus& bus, std::promise<void>& ready) {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    GDBusConnection* connection = bus.connect();
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
        "</method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable{&FakeFileManager::on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                      this, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    ready.set_value();
    // Blocks until the destructor quits the loop; the clean-up below then runs in the same thread.
    g_main_loop_run(loop_);
    g_dbus_node_info_unref(node);
    g_object_unref(connection);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer self) {
    const gchar** uris = nullptr;
    const gchar* startup_id = nullptr;
    // "^a&s" allocates the array but borrows its strings from parameters. Each string is therefore
    // copied into shown_, and only the array is freed.
    g_variant_get(parameters, "(^a&s&s)", &uris, &startup_id);
    auto* manager = static_cast<FakeFileManager*>(self);
    {
      std::lock_guard lock(manager->mutex_);
      for (const gchar** uri = uris; *uri != nullptr; ++uri) manager->shown_.emplace_back(*uri);
    }
    g_free(uris);
    // ShowItems returns no values, but the caller still waits for this empty reply. The URIs are
    // recorded before it, so a test sees them as soon as its call returns.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

TEST(vault_reveal, show_items_reaches_the_file_manager_over_the_bus) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
  GDBusConnection* client = bus.connect();
  ASSERT_NE(client, nullptr);

  // Uses the same client as the success below, so the only difference is whether the file manager
  // is present.
  EXPECT_FALSE(show_items_over_dbus(client, "file:///tmp/a.md"));  // no file manager on this bus yet
  {
    FakeFileManager manager(bus);
    EXPECT_TRUE(show_items_over_dbus(client, "file:///tmp/a%20b.md"));
    EXPECT_EQ(manager.shown(), std::vector<std::string>{"file:///tmp/a%20b.md"});
  }
  g_object_unref(client);
}

TEST(vault_reveal, the_desktop_methods_use_the_session_bus) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
  // The session bus connection is made once per process, on first use: this
  // test points it at the private bus before anything else uses it.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  // Declared after the bus, so it is destroyed first and its thread ends while the daemon is still
  // running.
  FakeFileManager manager(bus);
  TempDir dir;
  dir.write("notes/n.md");
  ASSERT_TRUE(reveal_vault_item(dir.str(), "notes/n.md", desktop_reveal_methods()).ok());
  EXPECT_EQ(manager.shown(), std::vector<std::string>{uri_of(dir.path() / "notes/n.md")});
}

}  // namespace
}  // namespace velloran::vault
