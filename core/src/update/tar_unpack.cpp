/*
 * Streams the archive once, front to back: `GzipReader` hands out decompressed bytes,
 * `Unpacker::run` takes one 512-byte header at a time, and `make_entry` creates what the header
 * describes. A file's data is consumed up to its padded end, because the next header is read from
 * wherever the stream stands. Names are checked by their text first and again when the parent
 * folder is opened beneath the target. The first error ends the work and leaves the entries
 * already made in the folder, so the caller has to discard it.
 */
#include "update/tar_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/beneath.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace velloran::update {

namespace {

constexpr std::size_t kBlock = 512;
using Block = std::array<char, kBlock>;

class GzipReader {
 public:
  // gzdopen takes the descriptor over and gzclose closes it, so the caller hands in one it can
  // give up.
  explicit GzipReader(int fd) : file_(gzdopen(fd, "rb")) {}
  ~GzipReader() {
    if (file_) gzclose(file_);
  }
  // A copy would close the same gzFile a second time.
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;
  bool opened() const { return file_ != nullptr; }

  /// Reads exactly `size` bytes.
  Status read(char* into, std::size_t size) {
    // gzread may return fewer bytes than asked for, so the loop gathers them, in requests of at
    // most 1 MiB to stay within its int result.
    while (size > 0) {
      const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
      const int got = gzread(file_, into, static_cast<unsigned>(chunk));
      if (got < 0) return Error{"the update archive is damaged"};
      // Zero means the stream ended while bytes were still owed.
      if (got == 0) return Error{"the update archive is truncated"};
      into += got;
      size -= static_cast<std::size_t>(got);
    }
    return {};
  }

 private:
  gzFile file_;
};

// A tar text field that fills its whole width has no closing NUL, so the length is bounded by
// `size`.
std::string field(const Block& block, std::size_t offset, std::size_t size) {
  const char* start = block.data() + offset;
  return std::string(start, strnlen(start, size));
}

// Leading spaces are skipped, and a NUL or a later space ends the number: "0000644" gives 6*64 +
// 4*8 + 4 = 420. A blank field reads as 0, while any other character gives nothing.
std::optional<std::uint64_t> octal(const Block& block, std::size_t offset, std::size_t size) {
  std::uint64_t value = 0;
  bool any = false;
  for (std::size_t i = offset; i < offset + size; ++i) {
    const char c = block[i];
    if (c == ' ' && !any) continue;
    if (c == '\0' || c == ' ') break;
    // Testing against the maximum shifted right by three before multiplying by 8 keeps the value
    // from wrapping round.
    if (c < '0' || c > '7' || value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    any = true;
  }
  return value;
}

bool checksum_matches(const Block& block) {
  const std::optional<std::uint64_t> stored = octal(block, 148, 8);
  if (!stored) return false;
  std::uint64_t sum = 0;
  // The checksum is defined with its own eight bytes, 148 to 155, counted as spaces, which adds
  // 8*32 = 256. The other bytes are summed as unsigned, since plain char may be signed.
  for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
  return sum == *stored;
}

bool all_zero(const Block& block) {
  for (char c : block) {
    if (c != '\0') return false;
  }
  return true;
}

/// The name's parts with "." and empty parts dropped; nothing when it is
/// absolute or holds "..".
std::optional<std::vector<std::string>> inside_parts(const std::string& name) {
  if (name.starts_with('/')) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` lets the last part through, where find() gives npos and `end` becomes the size.
  // "./a//b" yields a and b; "./" yields an empty list, which is not the same as a refusal.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

/// Whether a link at `entry` with `target` resolves, by its text, inside the folder.
bool link_stays_inside(const std::vector<std::string>& entry, const std::string& target) {
  if (target.empty() || target.starts_with('/')) return false;
  // A relative target starts from the link's own folder, so the entry's last part is left off;
  // `entry` must not be empty. For the entry lib/x/y, "../z" ends at lib/z, while "../../../z"
  // would climb above the empty list and is refused.
  std::vector<std::string> at(entry.begin(), entry.end() - 1);
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    const std::string part = target.substr(start, end - start);
    if (part == "..") {
      if (at.empty()) return false;
      at.pop_back();
    } else if (!part.empty() && part != ".") {
      at.push_back(part);
    }
    start = end + 1;
  }
  return true;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += (i ? "/" : "") + parts[i];
  // An entry at the top level has the target folder itself as its parent, named ".".
  return path.empty() ? "." : path;
}

// The pax extended header's records: "<length> <key>=<value>\n".
void read_pax(const std::string& data, std::optional<std::string>& path, std::optional<std::string>& link) {
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t space = data.find(' ', at);
    if (space == std::string::npos) return;
    // The length counts the whole record, with its own digits, the space and the newline. In "19
    // path=notes/a.md\n" the space is at 2, so the record is the 19 - 2 - 2 = 15 characters
    // "path=notes/a.md", and the next one starts at 19.
    const std::size_t length = std::strtoul(data.c_str() + at, nullptr, 10);
    if (length == 0 || at + length > data.size()) return;
    const std::string record = data.substr(space + 1, at + length - space - 2);
    const std::size_t equals = record.find('=');
    if (equals != std::string::npos) {
      const std::string key = record.substr(0, equals);
      if (key == "path") path = record.substr(equals + 1);
      if (key == "linkpath") link = record.substr(equals + 1);
    }
    at += length;
  }
}

Error write_failure(int error_number) { return Error{"could not unpack the update: " + platform::error_text(error_number)}; }

class Unpacker {
 public:
  Unpacker(GzipReader& in, int folder_fd) : in_(in), folder_fd_(folder_fd) {}

  Status run() {
    Block block;
    // Names from 'L', 'K' and 'x' records wait here for the next ordinary entry, which uses them
    // in place of its header fields and then clears them.
    std::optional<std::string> long_name;
    std::optional<std::string> long_link;
    for (;;) {
      if (Status read = in_.read(block.data(), kBlock); !read) return read;
      // Has to come before the checksum test: a zero block sums to 256 but stores 0, so the normal
      // end would be reported as damage.
      if (all_zero(block)) return {};
      if (!checksum_matches(block)) return Error{"the update archive is damaged"};
      const std::optional<std::uint64_t> size = octal(block, 124, 12);
      if (!size) return Error{"the update archive is damaged"};
      const char type = block[156];
      if (type == 'L' || type == 'K' || type == 'x' || type == 'g') {
        // The size comes from the archive and decides how much read_data allocates, so it is
        // capped at 1 MiB first.
        if (*size > (1 << 20)) return Error{"the update archive is damaged"};
        Result<std::string> data = read_data(*size);
        if (!data) return std::move(data).take_error();
        // Going through c_str() cuts the text at its first NUL. The data of a 'g' record is read
        // only to move past it.
        if (type == 'L') long_name = std::string(data->c_str());
        if (type == 'K') long_link = std::string(data->c_str());
        if (type == 'x') read_pax(*data, long_name, long_link);
        continue;
      }
      std::string name = long_name.value_or("");
      if (!long_name) {
        // With the "ustar" mark a name can be split in two: prefix "a/b" and name "c" give
        // "a/b/c". Without the mark the bytes at 345 are not taken as a prefix.
        const std::string prefix = field(block, 345, 155);
        name = (field(block, 257, 5) == "ustar" && !prefix.empty() ? prefix + "/" : "") + field(block, 0, 100);
      }
      const std::string link = long_link.value_or(field(block, 157, 100));
      long_name.reset();
      long_link.reset();
      const std::optional<std::uint64_t> mode = octal(block, 100, 8);
      if (Status made = make_entry(type, name, link, mode.value_or(0644), *size); !made) return made;
    }
  }

 private:
  Result<std::string> read_data(std::uint64_t size) {
    // The padding is read along with the data, so the stream stops at the next header; the resize
    // then trims it off.
    std::string data(padded(size), '\0');
    if (Status read = in_.read(data.data(), data.size()); !read) return std::move(read).take_error();
    data.resize(size);
    return data;
  }

  // Rounds up to whole blocks: 0 stays 0, 1 becomes 512, 512 stays 512 and 513 becomes 1024.
  static std::uint64_t padded(std::uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

  Status make_entry(char type, const std::string& name, const std::string& link, std::uint64_t mode, std::uint64_t size) {
    std::optional<std::vector<std::string>> parts = inside_parts(name);
    if (!parts) return Error{"the update archive has an entry that leads out of its folder: " + name};
    const bool is_file = type == '0' || type == '\0' || type == '7';
    if (parts->empty()) {
      // An entry such as "./" stands for the target folder, which is already there.
      if (type == '5') return {};
      return Error{"the update archive has an entry without a name"};
    }
    if (type == '1') return Error{"the update archive has a hard link, which is not accepted: " + name};
    if (!is_file && type != '5' && type != '2') {
      return Error{"the update archive has an entry of a kind that is not accepted: " + name};
    }
    if (type == '2' && !link_stays_inside(*parts, link)) {
      return Error{"the update archive has a link that leads out of its folder: " + name + " -> " + link};
    }
    // The parent must exist by now, as missing folders are not created here: an archive has to
    // list a folder before its contents. O_PATH is enough for a descriptor that only serves as the
    // base of the *at calls.
    platform::UniqueFd parent(platform::open_beneath(folder_fd_, joined(*parts, parts->size() - 1),
                                                     O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) {
      if (errno == EXDEV) return Error{"the update archive has an entry that leads out of its folder: " + name};
      return write_failure(errno);
    }
    const std::string& leaf = parts->back();
    if (type == '5') {
      // A folder may be listed again; for a file, O_EXCL below makes a repeat an error.
      if (::mkdirat(parent.get(), leaf.c_str(), 0755) != 0 && errno != EEXIST) return write_failure(errno);
      return {};
    }
    if (type == '2') {
      if (::symlinkat(link.c_str(), parent.get(), leaf.c_str()) != 0) return write_failure(errno);
      return {};
    }
    // O_EXCL refuses any existing name, a link included, so nothing is written through an entry
    // made earlier. Of the archive's mode only the execute bits matter: 0750 becomes 0755 and 0640
    // becomes 0644, less the umask.
    platform::UniqueFd file(::openat(parent.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     (mode & 0111) ? 0755 : 0644));
    if (!file.valid()) {
      if (errno == EEXIST) return Error{"the update archive holds " + name + " twice"};
      return write_failure(errno);
    }
    std::vector<char> buffer(1 << 16);
    // `left` counts the padding and `data_left` only the file's own bytes: for a size of 700, 1024
    // bytes are read and 700 written.
    for (std::uint64_t left = padded(size), data_left = size; left > 0;) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
      if (Status read = in_.read(buffer.data(), chunk); !read) return read;
      std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, data_left));
      for (const char* at = buffer.data(); keep > 0;) {
        const ssize_t written = ::write(file.get(), at, keep);
        if (written < 0) {
          if (errno == EINTR) continue;
          return write_failure(errno);
        }
        at += written;
        keep -= static_cast<std::size_t>(written);
      }
      data_left -= std::min<std::uint64_t>(chunk, data_left);
      left -= chunk;
    }
    // A write error that the system reports late turns up here and fails the unpack.
    if (::fsync(file.get()) != 0) return write_failure(errno);
    return {};
  }

  GzipReader& in_;
  int folder_fd_;
};

}  // namespace

Status unpack_tar_gz(int archive_fd, int folder_fd) {
  // Reading starts at the descriptor's position, which is at the end after a download was written
  // through it.
  if (::lseek(archive_fd, 0, SEEK_SET) != 0) return write_failure(errno);
  // gzclose closes the duplicate, so the caller's descriptor stays open.
  const int own = ::fcntl(archive_fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return write_failure(errno);
  GzipReader in(own);
  if (!in.opened()) {
    ::close(own);
    return Error{"the update archive is damaged"};
  }
  return Unpacker(in, folder_fd).run();
}

}  // namespace velloran::update
