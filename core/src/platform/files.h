#pragma once
// File reading and crash-safe writing. Writers never leave a file empty or
// half-written: they write a temporary file beside the target, flush it and
// rename it over the target, keeping the target's permission bits. Readers
// read regular files only, so a FIFO or a device can never block or flood them.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velloran::platform {

inline constexpr const char* kNotRegularFile = "not a regular file";
inline constexpr const char* kFileTooLarge = "file is too large to read";
/// No file is read whole beyond this size (a file growing while it is read included).
inline constexpr std::size_t kReadLimitBytes = std::size_t{1} << 30;

/// The operating system's text for an errno value ("No such file or directory").
std::string error_text(int error_number);

/// The whole file as raw bytes, or the system's error text; "not a regular
/// file" for FIFOs, devices and folders (opened without blocking, never read).
Result<std::string> read_file(const std::filesystem::path& path);

/// The rest of an open file as raw bytes, checked with fstat before any read
/// (regular files only, at most kReadLimitBytes); fills `info` when given.
Result<std::string> read_open_file(int fd, struct stat* info);

/// Replaces the file's bytes atomically (temporary file + rename). A link at
/// `path` stays a link: the file it points at receives the bytes.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

/// Replaces (or creates) `name` in the open folder `dir_fd` atomically: the
/// bytes go to a temporary file in that folder, which is renamed over `name`
/// (the entry itself: a link there is replaced, never followed). The old
/// file's permission bits are kept. On failure the temporary file is removed.
Status write_file_atomically_at(int dir_fd, const std::string& name, std::string_view bytes);

/// Puts a new file `name` with `bytes` and permission bits `mode` in `dir_fd`
/// the same way, but never replaces anything: when `name` is taken it fails
/// with EEXIST's text and leaves no file behind.
Status write_new_file_atomically_at(int dir_fd, const std::string& name, std::string_view bytes, mode_t mode);

/// renameat that never replaces an existing entry: -1 with errno EEXIST when
/// `to` is taken. Where the file system refuses RENAME_NOREPLACE, a check just
/// before a plain rename is all the protection there is.
int rename_no_replace_at(int from_dir, const char* from, int to_dir, const char* to);

/// The name of the temporary file a save of `name` writes first:
/// "." + name + "." + 1 to 16 lower-case hex digits + ".tmp".
std::string temporary_name(std::string_view name);

/// True for names made by temporary_name (a crashed save leaves such a file).
bool is_temporary_name(std::string_view name);

/// Last-write time in whole milliseconds since 1970; 0 when unreadable or earlier.
std::uint64_t modified_ms(const std::filesystem::path& path);
std::uint64_t modified_ms(const struct stat& info);

}  // namespace velloran::platform
