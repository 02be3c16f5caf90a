#include "common/text.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velloran {

namespace {

std::string take_gstring(gchar* p) {
  std::string out(p ? p : "");
  g_free(p);
  return out;
}

// Length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlongs, no
// surrogates, nothing above U+10FFFF), or 0 when it is not well-formed.
std::size_t sequence_length(const unsigned char* p, std::size_t left) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    if (c == 0xED && p[1] > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
    if (c == 0xF4 && p[1] > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// The one byte scanner of the text helpers: the position of the first byte
// at or after `from` that `stops_at` picks, or the size. `word_may_stop` looks
// at eight bytes at once and must be true for any word holding such a byte;
// the bytes of a word it passes are never looked at one by one.
template <class WordMayStop, class StopsAt>
std::size_t find_byte(std::string_view text, std::size_t from, WordMayStop word_may_stop, StopsAt stops_at) {
  const std::size_t size = text.size();
  std::size_t at = from;
  while (at < size) {
    if (at + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      if (!word_may_stop(word)) {
        at += 8;
        continue;
      }
    }
    for (const std::size_t end = std::min(at + 8, size); at < end; ++at) {
      if (stops_at(static_cast<unsigned char>(text[at]))) return at;
    }
  }
  return size;
}

bool has_high_byte(std::uint64_t word) { return (word & kHighs) != 0; }

// Exact as to presence: true when any byte of the word is zero.
bool has_zero_byte(std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; }

// A byte from 'A' to 'Z' in a word of ASCII bytes: adding to each byte (which
// cannot carry into the next while all are below 0x80) shows which bytes reach
// 'A' and which pass 'Z'.
bool has_capital(std::uint64_t ascii_word) {
  const std::uint64_t from_a = ascii_word + kOnes * (0x80 - 'A');
  const std::uint64_t past_z = ascii_word + kOnes * (0x80 - 'Z' - 1);
  return (from_a & ~past_z & kHighs) != 0;
}

// Index of the first byte that does not start a well-formed sequence, or size.
std::size_t first_invalid(std::string_view bytes, std::size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = from;
  while (i < size) {
    // Plain ASCII dominates notes and code: skip it sixteen bytes at a time,
    // then eight.
#ifdef __SSE2__
    while (i + 16 <= size &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0) {
      i += 16;
    }
#endif
    i = find_byte(bytes, i, has_high_byte, [](unsigned char c) { return c >= 0x80; });
    if (i >= size) break;
    const std::size_t n = sequence_length(p + i, size - i);
    if (n == 0) return i;
    i += n;
  }
  return size;
}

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

std::size_t lead_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return first_invalid(bytes, 0) == bytes.size(); }

std::string make_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t bad = first_invalid(bytes, start);
    out.append(bytes.substr(start, bad - start));
    if (bad == bytes.size()) break;
    out += "\xEF\xBF\xBD";
    // Skip the bad lead byte and any continuation bytes that dangle after it.
    std::size_t next = bad + 1;
    while (next < bytes.size() && (static_cast<unsigned char>(bytes[next]) & 0xC0) == 0x80) ++next;
    start = next;
  }
  return out;
}

bool is_lowercase_ascii(std::string_view text) {
  const auto has_high_or_capital = [](std::uint64_t word) { return has_high_byte(word) || has_capital(word); };
  return find_byte(text, 0, has_high_or_capital, [](unsigned char c) { return c >= 0x80 || (c >= 'A' && c <= 'Z'); }) ==
         text.size();
}

namespace {

// ASCII text lower-cases byte by byte in every locale, except for "I":
// Turkish and Azeri locales lower-case it to a dotless "ı".
bool lowers_byte_by_byte(std::string_view text) {
  const auto has_high_or_i = [](std::uint64_t word) { return has_high_byte(word) || has_zero_byte(word ^ (kOnes * 'I')); };
  return find_byte(text, 0, has_high_or_i, [](unsigned char c) { return c >= 0x80 || c == 'I'; }) == text.size();
}

}  // namespace

std::string utf8_lower(std::string_view text) {
  // Most names and paths are plain ASCII: already lower-case, or lower-cased
  // here without the case tables.
  if (is_lowercase_ascii(text)) return std::string(text);
  if (lowers_byte_by_byte(text)) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }
  const std::string valid = make_valid_utf8(text);
  return take_gstring(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())));
}

std::string_view trim_white_space(std::string_view text, TrimSides sides) {
  std::size_t begin = 0;
  while (sides == TrimSides::Both && begin < text.size()) {
    const std::size_t length = lead_length(static_cast<unsigned char>(text[begin]));
    if (begin + length > text.size() || !is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
    if (start + lead_length(static_cast<unsigned char>(text[start])) != end) break;
    if (!is_white_space(decode_at(text, start, end - start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace velloran
