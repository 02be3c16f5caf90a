#include "source/key_sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace velloran::source {

namespace {

// Ranges this small are finished by insertion, comparing whole suffixes.
constexpr std::ptrdiff_t kSmallRange = 12;

// Up to eight bytes of a key from `depth` on, read as one number that orders
// like the bytes (the first byte highest; bytes past the key's end count as
// 0), and how many of them the key has: together they order like the bytes,
// a key that ends first coming first.
struct Chunk {
  std::uint64_t bytes;
  std::size_t available;

  bool operator==(const Chunk&) const = default;
  bool operator<(const Chunk& other) const {
    return bytes != other.bytes ? bytes < other.bytes : available < other.available;
  }
};

Chunk chunk_at(const SortKey& key, std::size_t depth) {
  const std::size_t left = key.key.size() - depth;
  std::uint64_t bytes = 0;
  if (left >= 8) {
    std::memcpy(&bytes, key.key.data() + depth, 8);
  } else {
    std::memcpy(&bytes, key.key.data() + depth, left);
  }
  if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
  return {bytes, std::min<std::size_t>(left, 8)};
}

// Every key of a range sorted at `depth` has the same first `depth` bytes, so
// only what follows is compared (bytes as unsigned, as string_view does).
bool comes_before(const SortKey& a, const SortKey& b, std::size_t depth) {
  const int order = a.key.substr(depth).compare(b.key.substr(depth));
  return order != 0 ? order < 0 : a.position < b.position;
}

bool by_position(const SortKey& a, const SortKey& b) { return a.position < b.position; }

const Chunk& median_of_three(const Chunk& a, const Chunk& b, const Chunk& c) {
  if (b < a) return median_of_three(b, a, c);
  if (c < b) return a < c ? c : a;
  return b;
}

void insertion_sort(SortKey* begin, SortKey* end, std::size_t depth) {
  if (end - begin < 2) return;
  for (SortKey* next = begin + 1; next < end; ++next) {
    SortKey held = *next;
    SortKey* at = next;
    for (; at > begin && comes_before(held, at[-1], depth); --at) *at = at[-1];
    *at = held;
  }
}

// `budget` bounds the recursion: when a run of poor pivots uses it up, the
// range is finished by std::sort, so neither time nor stack can blow up.
void sort_range(SortKey* begin, SortKey* end, std::size_t depth, int budget) {
  while (end - begin > kSmallRange) {
    if (budget == 0) {
      std::sort(begin, end, [depth](const SortKey& a, const SortKey& b) { return comes_before(a, b, depth); });
      return;
    }
    const Chunk first = chunk_at(*begin, depth);
    const Chunk middle = chunk_at(begin[(end - begin) / 2], depth);
    const Chunk last = chunk_at(end[-1], depth);
    const Chunk pivot = median_of_three(first, middle, last);
    // Three parts by the chunk at `depth`: below, equal to and above the pivot.
    SortKey* below_end = begin;
    SortKey* above_begin = end;
    for (SortKey* at = begin; at < above_begin;) {
      const Chunk chunk = chunk_at(*at, depth);
      if (chunk < pivot) {
        std::swap(*below_end++, *at++);
      } else if (pivot < chunk) {
        std::swap(*at, *--above_begin);
      } else {
        ++at;
      }
    }
    sort_range(begin, below_end, depth, budget - 1);
    sort_range(above_begin, end, depth, budget - 1);
    if (pivot.available < 8) {
      // Every key in the middle ends within this chunk, with the same bytes:
      // they are equal.
      std::sort(below_end, above_begin, by_position);
      return;
    }
    begin = below_end;
    end = above_begin;
    depth += 8;
  }
  insertion_sort(begin, end, depth);
}

}  // namespace

void sort_keys(std::vector<SortKey>& keys) {
  const int budget = 2 * std::bit_width(keys.size()) + 8;
  sort_range(keys.data(), keys.data() + keys.size(), 0, budget);
}

}  // namespace velloran::source
