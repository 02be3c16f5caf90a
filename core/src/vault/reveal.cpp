/*
 * Shows a vault item on the desktop by resolving its path, turning the item and its parent folder
 * into file URIs and trying the two RevealMethods in turn. The methods are a parameter, so a
 * caller can pass others than those of desktop_reveal_methods. The D-Bus call is synchronous and
 * holds the calling thread until a reply, an error or the timeout.
 */
#include "vault/reveal.h"

#include <gio/gio.h>

#include <memory>

#include "vault/file_ops.h"
#include "vault/mutations.h"
#include "vault/resolver.h"

namespace velloran::vault {

namespace fs = std::filesystem;

namespace {

// The file manager may have to be started by the bus first, which takes a few
// seconds on a cold desktop; past this the fallback is tried instead.
constexpr int kShowItemsTimeoutMs = 10000;

struct TextFree {
  void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, TextFree>;

std::string file_uri(const fs::path& path) {
  std::error_code ec;
  // g_filename_to_uri accepts only absolute paths. Either step failing gives "", which
  // reveal_vault_item checks for.
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  OwnedText uri(g_filename_to_uri(absolute.c_str(), nullptr, nullptr));
  return uri ? std::string(uri.get()) : std::string();
}

}  // namespace

bool show_items_over_dbus(GDBusConnection* bus, const std::string& item_uri) {
  if (bus == nullptr) return false;
  // The "^as" part of the format reads the array up to its null entry, so that entry must stay.
  const gchar* uris[] = {item_uri.c_str(), nullptr};
  // Why it failed does not matter: any failure means trying the fallback.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr,
      nullptr);
  // Null means the call failed; a reply, even one without content, means success and has to be
  // released.
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

bool open_with_default_application(const std::string& folder_uri) {
  return g_app_info_launch_default_for_uri(folder_uri.c_str(), nullptr, nullptr);
}

RevealMethods desktop_reveal_methods() {
  return {
      [](const std::string& item_uri) {
        // Without a session bus this is null, which show_items_over_dbus answers with false,
        // leading to the fallback.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        const bool shown = show_items_over_dbus(bus, item_uri);
        if (bus != nullptr) g_object_unref(bus);
        return shown;
      },
      open_with_default_application,
  };
}

Status reveal_vault_item(const std::string& vault, const std::string& path, const RevealMethods& methods) {
  Result<fs::path> item = resolve(vault, path);
  if (!item) return std::move(item).take_error();
  if (!item_exists(*item)) return Error{kItemMissing};
  const std::string item_uri = file_uri(*item);
  const std::string folder_uri = file_uri(item->parent_path());
  // Both URIs are needed before anything is tried, although the folder's serves only the fallback.
  if (item_uri.empty() || folder_uri.empty()) return Error{kCouldNotReveal};
  if (methods.show_in_file_manager(item_uri)) return {};
  if (methods.open_folder(folder_uri)) return {};
  return Error{kCouldNotReveal};
}

}  // namespace velloran::vault
