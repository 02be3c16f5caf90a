/*
 * Changes the notes and folders of a vault on disk. An operation first opens the vault as a
 * VaultDir, then has it turn a vault-relative path into a Place, an open parent folder plus a
 * final name, and acts on that pair, so the path is not walked again from the top for the change
 * itself. Titles and folder names that can be refused from their text alone are refused before the
 * vault is opened. Checks for an existing target come before the change, and the no-replace
 * helpers receive the same message for a target that turns up in between.
 */
#include "vault/mutations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text.h"
#include "platform/files.h"
#include "platform/syscalls.h"
#include "vault/duplicate_name.h"
#include "vault/file_ops.h"
#include "vault/names.h"
#include "vault/note_rules.h"
#include "vault/vault_dir.h"

namespace velloran::vault {

namespace fs = std::filesystem;
using platform::error_text;

namespace {

// O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO; it makes no
// difference to regular files and folders.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK;

// The record of a note just put in place; unreadable or non-UTF-8 text reads as "".
NoteRecord note_record_at(const Place& file, std::string relative, std::string title) {
  // The callers that rename have already changed the disk by now, so trouble reading the text
  // leaves the fields at "" and 0 instead of failing the operation.
  NoteRecord note{std::move(relative), std::move(title), "", 0};
  read_note_text(file.folder.get(), file.name, note);
  return note;
}

// An item that must already be there; a folder missing on the way to it
// means the item is missing too.
Result<Place> locate_existing(const VaultDir& dir, const std::string& path, const char* missing_message) {
  // The error carries only its text, so ENOENT and ENOTDIR are recognised by comparing messages.
  // For "a/b.md" the first means that "a" is missing, the second that "a" is not a folder. Other
  // errors pass through unchanged.
  Result<Place> place = dir.locate(path, Parents::Existing);
  if (!place && (place.error() == error_text(ENOENT) || place.error() == error_text(ENOTDIR))) {
    return Error{missing_message};
  }
  // Locating settles the parent folder only; whether the last name exists is a separate question.
  if (place && !item_exists(*place)) return Error{missing_message};
  return place;
}

// A plain renameat replaces whatever stands at the target, so call this only after same_item has
// shown that both places are one item. A no-replace rename would not do here, as the target name
// already finds the item itself.
Status rename_onto_itself(const Place& from, const Place& to) {
  if (platform::syscalls().renameat(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str()) != 0) {
    return Error{error_text(errno)};
  }
  return {};
}

// Answers 0 when the time cannot be read, so that a note already written is not reported as a
// failed creation.
std::uint64_t modified_ms_at(const Place& place) {
  struct stat info {};
  if (::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return platform::modified_ms(info);
}

}  // namespace

Result<NoteRecord> create_note(const std::string& vault, const std::string& raw_title) {
  std::string title(trim_white_space(raw_title));
  // A blank title is replaced before the path is built, and no number is added: a second blank
  // title meets "Untitled.md" and fails with kNoteExists.
  if (title.empty()) title = kUntitled;
  std::string relative = title + ".md";
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> place = dir->locate(relative, Parents::Create);
  if (!place) return std::move(place).take_error();
  if (item_exists(*place)) return Error{kNoteExists};
  // The title "  Plan " gives the file "Plan.md" with the text "# Plan", a line end and an empty
  // line.
  std::string content = "# " + title + "\n\n";
  if (Status written = write_new_file(*place, content, kNoteExists); !written) return std::move(written).take_error();
  return NoteRecord{std::move(relative), std::move(title), std::move(content), modified_ms_at(*place)};
}

Result<std::string> create_folder(const std::string& vault, const std::string& raw_path) {
  // White space goes first, then slashes: " /a/b/ " becomes "a/b", while "///" becomes empty and
  // is refused below.
  const std::string folder(trim_slashes(trim_white_space(raw_path)));
  if (folder.empty()) return Error{kFolderNameEmpty};
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> place = dir->locate(folder, Parents::Create);
  if (!place) return std::move(place).take_error();
  // Creating first and looking at EEXIST afterwards leaves no gap between a check and the mkdirat.
  // An existing folder counts as success, but a file of that name does not. The process's umask
  // narrows the 0777.
  if (::mkdirat(place->folder.get(), place->name.c_str(), 0777) != 0 && !(errno == EEXIST && is_folder(*place))) {
    return Error{error_text(errno)};
  }
  return folder;
}

Result<NoteRecord> rename_note(const std::string& vault, const std::string& path, const std::string& new_title) {
  std::string title(trim_white_space(new_title));
  if (title.empty()) return Error{kTitleEmpty};
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> source = dir->locate(path, Parents::Existing);
  if (!source) return std::move(source).take_error();
  // The folder comes from the old path and the extension is fixed: "work/old.md" with the title
  // "new" gives "work/new.md".
  std::string relative = join_relative(folder_part(path), title + ".md");
  Result<Place> target = dir->locate(relative, Parents::Create);
  if (!target) return std::move(target).take_error();

  // Never replace another note; renaming onto the note itself (a change of
  // letter case only) goes ahead.
  const bool onto_itself = same_item(*source, *target);
  if (!onto_itself && item_exists(*target)) return Error{kNoteExists};
  // The check above can be outrun by another process creating the target, so the ordinary case
  // still uses the rename that refuses to replace.
  Status renamed = onto_itself ? rename_onto_itself(*source, *target)
                               : rename_no_replace(*source, *target, kNoteExists);
  if (!renamed) return std::move(renamed).take_error();
  return note_record_at(*target, std::move(relative), std::move(title));
}

Result<NoteRecord> move_note(const std::string& vault, const std::string& path, const std::string& target_folder) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> source = locate_existing(*dir, path, kNoteMissing);
  if (!source) return std::move(source).take_error();
  // A view into `path`, which outlives every use of it here.
  const std::string_view name = name_part(path);
  // "a/x.md" moved to "/b/" becomes "b/x.md"; a blank target folder gives "x.md" at the top of the
  // vault.
  std::string relative = join_relative(trim_slashes(trim_white_space(target_folder)), name);
  // A note already in the target folder would be found by the item_exists check below and refused,
  // so this case answers early with the note as it stands.
  if (relative == path) return note_record_at(*source, path, std::string(stem_of(name)));

  Result<Place> target = dir->locate(relative, Parents::Create);
  if (!target) return std::move(target).take_error();
  if (item_exists(*target)) return Error{kNoteInFolder};
  if (Status moved = rename_no_replace(*source, *target, kNoteInFolder); !moved) return std::move(moved).take_error();
  return note_record_at(*target, std::move(relative), std::string(stem_of(name)));
}

Status delete_note(const std::string& vault, const std::string& path) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> file = dir->locate(path, Parents::Existing);
  if (!file) return std::move(file).take_error();
  // With flags 0 unlinkat does not remove folders, and a link is removed itself, not the file it
  // points to.
  if (platform::syscalls().unlinkat(file->folder.get(), file->name.c_str(), 0) != 0) return Error{error_text(errno)};
  return {};
}

Result<std::string> rename_vault_folder(const std::string& vault, const std::string& path,
                                        const std::string& new_name) {
  const std::string_view name = trim_slashes(trim_white_space(new_name));
  // Slashes at the ends were trimmed, so "/b/" is accepted as "b", but "a/b" is refused: an inner
  // separator would move the folder to another parent.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return Error{kFolderNameInvalid};
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> source = locate_existing(*dir, path, kFolderMissing);
  if (!source) return std::move(source).take_error();
  if (!is_folder(*source)) return Error{kFolderMissing};
  std::string relative = join_relative(folder_part(path), name);
  // The target shares its parent with the source just located, so no folder has to be created.
  Result<Place> target = dir->locate(relative, Parents::Existing);
  if (!target) return std::move(target).take_error();
  if (item_exists(*target)) return Error{kFolderExists};
  if (Status renamed = rename_no_replace(*source, *target, kFolderExists); !renamed) {
    return std::move(renamed).take_error();
  }
  return relative;
}

Status delete_vault_folder(const std::string& vault, const std::string& path) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> folder = locate_existing(*dir, path, kFolderMissing);
  if (!folder) return std::move(folder).take_error();
  // A path that names a note gets the folder message here and does not reach remove_tree.
  if (!is_folder(*folder)) return Error{kFolderMissing};
  return remove_tree(*folder);
}

Status duplicate_vault_item(const std::string& vault, const std::string& path) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> item = locate_existing(*dir, path, kItemMissing);
  if (!item) return std::move(item).take_error();
  Result<std::string> name = choose_duplicate_name(item->folder.get(), item->name);
  if (!name) return std::move(name).take_error();
  // What is copied is read like a note is read: a link leading out of the vault is refused.
  Result<platform::UniqueFd> source = dir->open_item(path, kReadFlags);
  if (!source) return std::move(source).take_error();
  // The kind is read from the open descriptor, so the choice below and the copied data concern the
  // same item even if the path is changed meanwhile.
  struct stat info {};
  if (::fstat(source->get(), &info) != 0) return Error{error_text(errno)};
  // Both Places own their folder descriptor and close it, hence the dup; sharing one number would
  // close it twice.
  const Place copy{platform::UniqueFd(::dup(item->folder.get())), std::move(name).value(), item->folder_path};
  if (S_ISDIR(info.st_mode)) return copy_tree(source->get(), copy);
  return copy_file(source->get(), copy);
}

}  // namespace velloran::vault
