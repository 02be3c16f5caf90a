#pragma once
// Walks a vault into note and folder records.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace velloran::vault {

inline constexpr const char* kVaultNotDirectory = "vault is not a directory";

struct NoteRecord {
  std::string path;  // vault-relative, "/" separators
  std::string title;
  std::string content;  // "" when unreadable or not UTF-8
  std::uint64_t modified_ms = 0;
  // Why the text could not be read ("" when it could): the note must then
  // never be saved over, since its "" content is not what the file holds.
  std::string unreadable;
};

inline constexpr const char* kUnreadableNotUtf8 = "not UTF-8";

/// Reads the note `name` of the open folder into `note`: its text and time,
/// or "" with the reason in `unreadable` (the system's text, "not a regular
/// file", "not UTF-8"). Never blocks on a FIFO or reads a device.
void read_note_text(int folder_fd, const std::string& name, NoteRecord& note);

/// The notes of a vault in listing order, found but not yet read, so that a
/// listing can be written one note at a time without holding every text.
/// Holds the vault folder open: notes are read relative to it.
class NoteIndex {
 public:
  NoteIndex(NoteIndex&& other) noexcept;
  NoteIndex& operator=(NoteIndex&&) = delete;
  ~NoteIndex();

  std::size_t size() const { return notes_.size(); }
  /// The record of the note at `index`, its file read now.
  NoteRecord read(std::size_t index) const;

 private:
  explicit NoteIndex(int vault_fd) : vault_fd_(vault_fd) {}
  friend Result<NoteIndex> index_notes(const std::string& vault);

  int vault_fd_;
  // Vault-relative paths as the file system spells them, for opening the
  // notes. Grown block by block: never moved to a larger array while the walk
  // finds them, so no page is filled twice.
  std::deque<std::string> notes_;
};

/// Every note of the vault, sorted by lower-cased title (stable, walk order on ties).
Result<NoteIndex> index_notes(const std::string& vault);

/// Every note of the vault with its text, in the order of `index_notes`.
Result<std::vector<NoteRecord>> list_notes(const std::string& vault);

/// Every folder of the vault (vault-relative paths), sorted by lower-cased path.
Result<std::vector<std::string>> list_folders(const std::string& vault);

Json to_json(NoteRecord note);
Json folder_json(const std::string& path);

}  // namespace velloran::vault
