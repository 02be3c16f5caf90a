/*
 * Checks reading whole files by path and the remainder of an already open descriptor, with results
 * compared byte for byte. Failures come back as the system's error text in the Result.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace velloran::platform {
namespace {

using velloran::testing::TempDir;

TEST(files, reads_whole_files_of_every_size) {
  TempDir dir;
  // Empty, one byte, just below and at 4096, one past 64 KiB, and 1 MiB.
  for (const std::size_t size : {0u, 1u, 4095u, 4096u, 65537u, 1u << 20}) {
    std::string bytes(size, 'x');
    // Every seventh byte depends on its position, so a lost or repeated block shows; byte 0
    // becomes a NUL.
    for (std::size_t i = 0; i < size; i += 7) bytes[i] = static_cast<char>(i % 251);
    const auto file = dir.write("f" + std::to_string(size), bytes);
    Result<std::string> read = read_file(file);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, bytes) << size;
  }
}

TEST(files, reads_files_whose_size_is_not_known_beforehand) {
  // Files under /proc report a size of 0 yet have text.
  Result<std::string> status = read_file("/proc/self/status");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_NE(status->find("Name:"), std::string::npos);
}

TEST(files, reads_the_rest_of_an_open_file_and_its_status) {
  TempDir dir;
  const auto file = dir.write("n.md", "0123456789");
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Reading starts at the descriptor's offset, so "0123" is left out while st_size still reports
  // all 10 bytes.
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  struct stat info {};
  Result<std::string> rest = read_open_file(fd, &info);
  ::close(fd);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(*rest, "456789");
  EXPECT_EQ(info.st_size, 10);
}

TEST(files, refuses_to_read_a_folder) {
  TempDir dir;
  EXPECT_EQ(read_file(dir.path()).error(), "Is a directory");
}

}  // namespace
}  // namespace velloran::platform
