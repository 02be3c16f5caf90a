#pragma once
// Unpacks a gzip-compressed tar archive (ustar, with GNU and pax long names)
// into an empty folder. Only files, folders and links that stay inside the
// folder are made: an entry whose name is absolute or climbs out with "..",
// a link that points out, a hard link or a device fails the whole unpack.
// Every entry is created relative to the folder's descriptor, never by path.

#include "common/result.h"

namespace velloran::update {

/// Reads the archive from the start of `archive_fd` into the folder `folder_fd`.
Status unpack_tar_gz(int archive_fd, int folder_fd);

}  // namespace velloran::update
