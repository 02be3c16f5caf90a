// Runs a libFuzzer harness where libFuzzer is not available (compilers other
// than clang): replays every seed input, then random mutations of them, until
// a run count or a time limit is reached. It understands the libFuzzer flags
// the test suite passes (-seed=, -runs=, -max_total_time=, -max_len=) and
// ignores other flags; the other arguments are folders or files of seed
// inputs, which are read and never written. A harness reports a bad input by
// crashing; the input is then written to "crash-input" in the working folder.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;
using Input = std::vector<std::uint8_t>;

struct Options {
  std::uint64_t seed = 1;
  std::uint64_t runs = 0;  // 0: no limit
  double max_seconds = 10;
  std::size_t max_len = 4096;
  std::vector<std::string> corpus;
};

bool flag_value(std::string_view arg, std::string_view name, std::string& value) {
  if (!arg.starts_with(name)) return false;
  value = arg.substr(name.size());
  return true;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (flag_value(arg, "-seed=", value)) options.seed = std::stoull(value);
    else if (flag_value(arg, "-runs=", value)) options.runs = std::stoull(value);
    else if (flag_value(arg, "-max_total_time=", value)) options.max_seconds = std::stod(value);
    else if (flag_value(arg, "-max_len=", value)) options.max_len = std::stoull(value);
    else if (!arg.starts_with('-')) options.corpus.emplace_back(arg);
  }
  return options;
}

Input read_input(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Input> read_corpus(const std::vector<std::string>& places) {
  std::vector<fs::path> files;
  for (const std::string& place : places) {
    std::error_code ec;
    if (fs::is_directory(place, ec)) {
      for (const auto& entry : fs::directory_iterator(place, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (fs::is_regular_file(place, ec)) {
      files.emplace_back(place);
    }
  }
  std::sort(files.begin(), files.end());  // the same order on every run, for a given seed
  std::vector<Input> corpus;
  for (const fs::path& file : files) corpus.push_back(read_input(file));
  return corpus;
}

// The input being run, for the crash handler.
const Input* g_current = nullptr;

void write_crash_input(int signal_number) {
  if (g_current != nullptr) {
    const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(fd, g_current->data(), g_current->size());
      ::close(fd);
    }
    static const char note[] = "standalone fuzz driver: the input was written to crash-input\n";
    [[maybe_unused]] const ssize_t noted = ::write(2, note, sizeof note - 1);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void run(const Input& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

// Bytes that matter to most parsers, tried more often than chance would.
constexpr std::uint8_t kInteresting[] = {'/', '.', '\\', '\0', ':', ' ', '\n', 0xff, 0xc3, 'a'};

class Mutator {
 public:
  Mutator(std::uint64_t seed, const std::vector<Input>& corpus, std::size_t max_len)
      : random_(seed), corpus_(corpus), max_len_(max_len) {}

  Input next() {
    Input input = corpus_.empty() ? Input{} : corpus_[below(corpus_.size())];
    const std::size_t steps = 1 + below(4);
    for (std::size_t i = 0; i < steps; ++i) mutate(input);
    if (input.size() > max_len_) input.resize(max_len_);
    return input;
  }

 private:
  std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::uint8_t some_byte() {
    return below(2) == 0 ? kInteresting[below(std::size(kInteresting))] : static_cast<std::uint8_t>(below(256));
  }

  void mutate(Input& input) {
    const std::size_t at = below(input.size() + 1);
    switch (below(5)) {
      case 0:  // insert a byte
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), some_byte());
        break;
      case 1:  // replace a byte
        if (at < input.size()) input[at] = some_byte();
        break;
      case 2: {  // erase a span
        const std::size_t length = std::min(input.size() - std::min(at, input.size()), 1 + below(8));
        input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                    input.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
      }
      case 3: {  // splice in a piece of another seed
        if (corpus_.empty()) break;
        const Input& other = corpus_[below(corpus_.size())];
        const std::size_t from = below(other.size() + 1);
        const std::size_t length = below(other.size() - from + 1);
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                     other.begin() + static_cast<std::ptrdiff_t>(from),
                     other.begin() + static_cast<std::ptrdiff_t>(from + length));
        break;
      }
      default: {  // repeat a span
        const std::size_t length = below(std::min<std::size_t>(input.size() - std::min(at, input.size()), 16) + 1);
        const Input piece(input.begin() + static_cast<std::ptrdiff_t>(at),
                          input.begin() + static_cast<std::ptrdiff_t>(at + length));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
      }
    }
  }

  std::mt19937_64 random_;
  const std::vector<Input>& corpus_;
  std::size_t max_len_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  for (const int signal_number : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal_number, write_crash_input);
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);

  const std::vector<Input> corpus = read_corpus(options.corpus);
  std::uint64_t runs = 0;
  for (const Input& input : corpus) {
    run(input);
    ++runs;
  }

  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  Mutator mutator(options.seed, corpus, options.max_len);
  while ((options.runs == 0 || runs < options.runs) && elapsed() < options.max_seconds) {
    run(mutator.next());
    ++runs;
  }
  std::printf("Done %llu runs in %.0f second(s) (%zu seed inputs, seed %llu)\n",
              static_cast<unsigned long long>(runs), elapsed(), corpus.size(),
              static_cast<unsigned long long>(options.seed));
  return 0;
}
