#pragma once
// Showing a vault item in the desktop's file manager.

#include <functional>
#include <string>

#include "common/result.h"

typedef struct _GDBusConnection GDBusConnection;

namespace velloran::vault {

inline constexpr const char* kCouldNotReveal = "could not reveal item";

/// The ways of showing an item, tried in order. Each answers whether it
/// worked; they take file URIs, so a path never goes through a shell.
struct RevealMethods {
  std::function<bool(const std::string& item_uri)> show_in_file_manager;
  std::function<bool(const std::string& folder_uri)> open_folder;
};

/// The desktop's own: the file manager's ShowItems call on the session bus,
/// then the default application for the containing folder.
RevealMethods desktop_reveal_methods();

/// Asks the file manager on `bus` (org.freedesktop.FileManager1) to show the item selected.
bool show_items_over_dbus(GDBusConnection* bus, const std::string& item_uri);

/// Opens the folder with the application the desktop associates with it.
bool open_with_default_application(const std::string& folder_uri);

/// Shows the item of the vault, selected in its folder when the file manager
/// can, or at least opens the folder that holds it.
Status reveal_vault_item(const std::string& vault, const std::string& path, const RevealMethods& methods);

}  // namespace velloran::vault
