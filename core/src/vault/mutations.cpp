#include "vault/mutations.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/text.h"
#include "platform/files.h"
#include "platform/syscalls.h"
#include "vault/duplicate_name.h"
#include "vault/file_ops.h"
#include "vault/names.h"
#include "vault/note_rules.h"
#include "vault/resolver.h"

namespace velloran::vault {

namespace fs = std::filesystem;
using platform::error_text;

namespace {

// The record of a note just put in place; unreadable or non-UTF-8 text reads as "".
NoteRecord note_record_at(const fs::path& file, std::string relative, std::string title) {
  NoteRecord note{std::move(relative), std::move(title), "", platform::modified_ms(file)};
  if (Result<std::string> bytes = platform::read_file(file); bytes && is_valid_utf8(*bytes)) {
    note.content = std::move(bytes).value();
  }
  return note;
}

// Both paths name the same file: the same path, or (on a case-insensitive
// file system) a spelling of it that differs only in letter case.
bool same_item(const fs::path& a, const fs::path& b) {
  struct stat first {}, second {};
  return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

Status rename_onto_itself(const fs::path& from, const fs::path& to) {
  if (platform::syscalls().rename(from.c_str(), to.c_str()) != 0) return Error{error_text(errno)};
  return {};
}

}  // namespace

Result<NoteRecord> create_note(const std::string& vault, const std::string& raw_title) {
  std::string title(trim_white_space(raw_title));
  if (title.empty()) title = kUntitled;
  std::string relative = title + ".md";
  Result<fs::path> path = resolve(vault, relative);
  if (!path) return std::move(path).take_error();
  if (item_exists(*path)) return Error{kNoteExists};
  std::string content = "# " + title + "\n\n";
  if (Status written = write_new_file(*path, content, kNoteExists); !written) return std::move(written).take_error();
  return NoteRecord{std::move(relative), std::move(title), std::move(content), platform::modified_ms(*path)};
}

Result<std::string> create_folder(const std::string& vault, const std::string& raw_path) {
  const std::string folder(trim_slashes(trim_white_space(raw_path)));
  if (folder.empty()) return Error{kFolderNameEmpty};
  Result<fs::path> path = resolve(vault, folder);
  if (!path) return std::move(path).take_error();
  if (::mkdir(path->c_str(), 0777) != 0 && !(errno == EEXIST && is_folder(*path))) return Error{error_text(errno)};
  return folder;
}

Result<NoteRecord> rename_note(const std::string& vault, const std::string& path, const std::string& new_title) {
  std::string title(trim_white_space(new_title));
  if (title.empty()) return Error{kTitleEmpty};
  Result<fs::path> source = resolve(vault, path);
  if (!source) return std::move(source).take_error();
  std::string relative = join_relative(folder_part(path), title + ".md");
  Result<fs::path> target = resolve(vault, relative);
  if (!target) return std::move(target).take_error();

  // Never replace another note; renaming onto the note itself (a change of
  // letter case only) goes ahead.
  const bool onto_itself = same_item(*source, *target);
  if (!onto_itself && item_exists(*target)) return Error{kNoteExists};
  Status renamed = onto_itself ? rename_onto_itself(*source, *target)
                               : rename_no_replace(*source, *target, kNoteExists);
  if (!renamed) return std::move(renamed).take_error();
  return note_record_at(*target, std::move(relative), std::move(title));
}

Result<NoteRecord> move_note(const std::string& vault, const std::string& path, const std::string& target_folder) {
  Result<fs::path> source = resolve(vault, path);
  if (!source) return std::move(source).take_error();
  if (!item_exists(*source)) return Error{kNoteMissing};
  const std::string_view name = name_part(path);
  std::string relative = join_relative(trim_slashes(trim_white_space(target_folder)), name);
  if (relative == path) return note_record_at(*source, path, std::string(stem_of(name)));

  Result<fs::path> target = resolve(vault, relative);
  if (!target) return std::move(target).take_error();
  if (item_exists(*target)) return Error{kNoteInFolder};
  if (Status moved = rename_no_replace(*source, *target, kNoteInFolder); !moved) return std::move(moved).take_error();
  return note_record_at(*target, std::move(relative), std::string(stem_of(name)));
}

Status delete_note(const std::string& vault, const std::string& path) {
  Result<fs::path> file = resolve(vault, path);
  if (!file) return std::move(file).take_error();
  if (platform::syscalls().unlink(file->c_str()) != 0) return Error{error_text(errno)};
  return {};
}

Result<std::string> rename_vault_folder(const std::string& vault, const std::string& path,
                                        const std::string& new_name) {
  const std::string_view name = trim_slashes(trim_white_space(new_name));
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return Error{kFolderNameInvalid};
  Result<fs::path> source = resolve(vault, path);
  if (!source) return std::move(source).take_error();
  if (!is_folder(*source)) return Error{kFolderMissing};
  std::string relative = join_relative(folder_part(path), name);
  Result<fs::path> target = resolve(vault, relative);
  if (!target) return std::move(target).take_error();
  if (item_exists(*target)) return Error{kFolderExists};
  if (Status renamed = rename_no_replace(*source, *target, kFolderExists); !renamed) {
    return std::move(renamed).take_error();
  }
  return relative;
}

Status delete_vault_folder(const std::string& vault, const std::string& path) {
  Result<fs::path> folder = resolve(vault, path);
  if (!folder) return std::move(folder).take_error();
  if (!is_folder(*folder)) return Error{kFolderMissing};
  return remove_tree(*folder);
}

Status duplicate_vault_item(const std::string& vault, const std::string& path) {
  Result<fs::path> item = resolve(vault, path);
  if (!item) return std::move(item).take_error();
  if (!item_exists(*item)) return Error{kItemMissing};
  const fs::path folder = item->parent_path();
  Result<std::string> name = choose_duplicate_name(folder, item->filename().string());
  if (!name) return std::move(name).take_error();
  const fs::path copy = folder / *name;
  return is_folder(*item) ? copy_tree(*item, copy) : copy_plain_file(*item, copy);
}

}  // namespace velloran::vault
