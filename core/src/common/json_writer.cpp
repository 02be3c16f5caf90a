#include "common/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "common/text.h"

namespace velloran {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// True when any byte of the word is zero (exact as to presence).
constexpr std::uint64_t has_zero_byte(std::uint64_t v) { return (v - kOnes) & ~v & kHighs; }

// True when any of the eight bytes needs escaping: a control character, '"' or '\\'.
bool word_needs_escape(std::uint64_t v) {
  const std::uint64_t control = (v - kOnes * 0x20) & ~v & kHighs;
  return (control | has_zero_byte(v ^ (kOnes * '"')) | has_zero_byte(v ^ (kOnes * '\\'))) != 0;
}

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default:
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
  }
}

#ifdef __SSE2__
// True when any of the sixteen bytes at `p` needs escaping.
bool block_needs_escape(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Bytes below 0x20 (compared unsigned: bytes >= 0x80 are never controls).
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  return _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))) != 0;
}
#endif

void append_escaped(std::string& out, const char* data, std::size_t size) {
  out.push_back('"');
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < size) {
    // Most text needs no escaping: step over it sixteen or eight bytes at a time.
#ifdef __SSE2__
    if (i + 16 <= size && !block_needs_escape(data + i)) {
      i += 16;
      continue;
    }
#endif
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      if (!word_needs_escape(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(data[i]);
    if (needs_escape(c)) {
      out.append(data + run, i - run);
      append_escape(out, c);
      run = i + 1;
    }
    ++i;
  }
  out.append(data + run, size - run);
  out.push_back('"');
}

template <class Int>
void append_integer(std::string& out, Int value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// Lets a streamed value hand its text on between items.
struct Flusher {
  PieceWriter* pieces = nullptr;

  void maybe_flush() const {
    if (pieces != nullptr) pieces->end_of_item();
  }
};

void write_value(std::string& out, const Json& value, const Flusher& flusher) {
  switch (value.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: append_integer(out, value.get<Json::number_integer_t>()); break;
    case Json::value_t::number_unsigned: append_integer(out, value.get<Json::number_unsigned_t>()); break;
    case Json::value_t::number_float: out += value.dump(); break;  // shortest round-trip form
    case Json::value_t::string: append_json_string(out, value.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& item : value) {
        if (!first) out.push_back(',');
        first = false;
        write_value(out, item, flusher);
        flusher.maybe_flush();
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, it.key());
        out.push_back(':');
        write_value(out, it.value(), flusher);
        flusher.maybe_flush();
      }
      out.push_back('}');
      break;
    }
    default: out += value.dump(-1, ' ', false, Json::error_handler_t::replace); break;  // binary: not produced
  }
}

}  // namespace

void append_json(std::string& out, const Json& value) { write_value(out, value, Flusher{}); }

void append_json_string(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_escaped(out, text.data(), text.size());
  } else {
    const std::string valid = make_valid_utf8(text);
    append_escaped(out, valid.data(), valid.size());
  }
}

void append_json_number(std::string& out, std::uint64_t value) { append_integer(out, value); }

void stream_json(const Json& value, const TextSink& sink, std::size_t piece_size) {
  PieceWriter pieces(sink, piece_size);
  write_value(pieces.text(), value, Flusher{&pieces});
  pieces.finish();
}

PieceWriter::PieceWriter(const TextSink& sink, std::size_t piece_size) : sink_(sink), piece_size_(piece_size) {
  // Room for the piece and the item that carries it past the piece size.
  text_.reserve(piece_size + piece_size / 4);
}

void PieceWriter::end_of_item() {
  if (text_.size() < piece_size_) return;
  sink_(text_);
  text_.clear();
}

void PieceWriter::finish() {
  if (!text_.empty()) sink_(text_);
  text_.clear();
}

namespace {
// Bytes of text held by the value: enough to reserve the output once, since
// large answers would otherwise be copied again at every doubling.
std::size_t text_size(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>().size() + 2;
  if (!value.is_structured()) return 8;
  std::size_t size = 2;
  for (auto it = value.begin(); it != value.end(); ++it) {
    size += text_size(it.value()) + 1;
    if (value.is_object()) size += it.key().size() + 3;
  }
  return size;
}
}  // namespace

std::string to_json_text(const Json& value) {
  std::string out;
  const std::size_t expected = text_size(value);
  out.reserve(expected + expected / 32 + 16);
  append_json(out, value);
  return out;
}

}  // namespace velloran
