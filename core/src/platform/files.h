#pragma once
// File reading and crash-safe writing. Writers never leave a file empty or
// half-written: they write a temporary file beside the target, flush it and
// rename it over the target, keeping the target's permission bits, and a
// symbolic link is kept as a link with its target receiving the new bytes.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velloran::platform {

/// The operating system's text for an errno value ("No such file or directory").
std::string error_text(int error_number);

/// The whole file as raw bytes, or the system's error text.
Result<std::string> read_file(const std::filesystem::path& path);

/// The rest of an open file as raw bytes; fills `info` from fstat when given.
Result<std::string> read_open_file(int fd, struct stat* info);

/// Replaces the file's bytes atomically (temporary file + rename).
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

/// Last-write time in whole milliseconds since 1970; 0 when unreadable or earlier.
std::uint64_t modified_ms(const std::filesystem::path& path);
std::uint64_t modified_ms(const struct stat& info);

}  // namespace velloran::platform
