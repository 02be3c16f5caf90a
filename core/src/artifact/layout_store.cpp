#include "artifact/layout_store.h"

#include <filesystem>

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
  const std::filesystem::path file = hidden_folder(vault) / kLayoutFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::string();
  Result<std::string> text = platform::read_file(file);
  if (text && !is_valid_utf8(*text)) return Error{vault::kNotUtf8};
  return text;
}

Result<std::string> save_graph_layout(const std::string& vault, const std::string& content) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  if (content.size() > kLayoutLimitBytes) return Error{kLayoutTooLarge};
  return write_hidden_file(vault, kLayoutFile, content);
}

}  // namespace velloran::artifact
