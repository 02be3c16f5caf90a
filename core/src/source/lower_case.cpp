#include "source/lower_case.h"

#include <cstdint>
#include <cstring>

#include "common/text.h"

namespace velloran::source {

namespace {

bool is_lowercase_ascii_byte(unsigned char byte) { return byte < 0x80 && !(byte >= 'A' && byte <= 'Z'); }

}  // namespace

bool is_lowercase_ascii(std::string_view text) {
  // Eight bytes at a time: no byte may have its high bit set, and adding to
  // each byte (which cannot carry into the next once all are below 0x80)
  // shows which bytes reach 'A' and which pass 'Z'.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (word & kHighs) return false;
    const std::uint64_t from_a = word + kOnes * (0x80 - 'A');
    const std::uint64_t past_z = word + kOnes * (0x80 - 'Z' - 1);
    if (from_a & ~past_z & kHighs) return false;
  }
  for (; at < text.size(); ++at) {
    if (!is_lowercase_ascii_byte(static_cast<unsigned char>(text[at]))) return false;
  }
  return true;
}

std::string lower_case(std::string_view text) {
  return is_lowercase_ascii(text) ? std::string(text) : utf8_lower(text);
}

}  // namespace velloran::source
