// The floor for listing a vault: a minimal walk that opens and reads every
// file below a folder and does nothing else.
//
//   bench_read_floor <folder>   prints the number of bytes read

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::size_t read_tree(const std::string& folder) {
  std::size_t total = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  char buffer[1 << 16];
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    if (entry->d_type == DT_DIR) {
      total += read_tree(path);
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  ::closedir(dir);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::printf("%zu\n", read_tree(argv[1]));
  return 0;
}
