/*
 * Loads and saves the layout file in the vault's hidden folder. Both calls check the vault first.
 * Loading opens the file below the vault and turns absence into empty text, while saving checks
 * the size and hands over to the shared hidden-file writer.
 */
#include "artifact/layout_store.h"

#include <fcntl.h>

#include <cerrno>

#include "artifact/hidden_folder.h"
#include "common/text.h"
#include "platform/files.h"
#include "vault/note_io.h"

namespace velloran::artifact {

namespace {
constexpr const char* kLayoutFile = "layout.json";
}  // namespace

Result<std::string> load_graph_layout(const std::string& vault) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  // Read where it is, without making .velloran: loading leaves the vault as it was.
  Result<vault::VaultDir> dir = vault::VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  const std::string relative = std::string(vault::kHiddenFolderName) + "/" + kLayoutFile;
  // O_NONBLOCK keeps the open from waiting for a writer when a FIFO sits at this name.
  const int flags = O_RDONLY | O_NONBLOCK;
  Result<platform::UniqueFd> file = dir->open_item(relative, flags);
  // ENOENT covers a missing folder or file, ENOTDIR a plain file in the folder's place.
  if (!file && (file.error() == platform::error_text(ENOENT) || file.error() == platform::error_text(ENOTDIR))) {
    return std::string();
  }
  if (!file) return std::move(file).take_error();
  Result<std::string> text = platform::read_open_file(file->get(), nullptr);
  // Only a regular file holds a layout; anything else there is no layout.
  if (!text && (text.error() == platform::kNotRegularFile || text.error() == platform::error_text(EISDIR))) {
    return std::string();
  }
  if (text && !is_valid_utf8(*text)) return Error{vault::kNotUtf8};
  return text;
}

Result<std::string> save_graph_layout(const std::string& vault, const std::string& content) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  // Counts bytes, not characters: 8388608 passes, one more is refused before anything is written.
  if (content.size() > kLayoutLimitBytes) return Error{kLayoutTooLarge};
  return write_hidden_file(vault, kLayoutFile, content);
}

}  // namespace velloran::artifact
