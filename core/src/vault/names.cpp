#include "vault/names.h"

namespace velloran::vault {

namespace {

// The Unicode White_Space property (PropList.txt), which is what users mean
// by "blank": it includes NEL and the no-break spaces, unlike isspace().
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence of `length` bytes at `at`; U+FFFD (not white
// space) for anything malformed, so bad bytes are never trimmed away.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
  const unsigned lead_bits = length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07;
  char32_t c = lead & lead_bits;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(byte)) return 0xFFFD;
    c = (c << 6) | (byte & 0x3F);
  }
  return c;
}

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[begin]));
    if (begin + length > text.size() || !is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
    if (start + sequence_length(static_cast<unsigned char>(text[start])) != end) break;
    if (!is_white_space(decode_at(text, start, end - start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string_view trim_slashes(std::string_view text) {
  const auto begin = text.find_first_not_of('/');
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of('/');
  return text.substr(begin, end - begin + 1);
}

std::string_view folder_part(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
}

std::string_view name_part(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

std::string join_relative(std::string_view folder, std::string_view name) {
  std::string joined;
  if (!folder.empty()) {
    joined.append(folder);
    joined.push_back('/');
  }
  joined.append(name);
  return joined;
}

}  // namespace velloran::vault
