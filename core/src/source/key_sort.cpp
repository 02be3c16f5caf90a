#include "source/key_sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace velloran::source {

namespace {

// Ranges this small are finished by insertion, comparing whole suffixes.
constexpr std::ptrdiff_t kSmallRange = 12;

// The byte at `depth` as 0..255, or -1 past the key's end, so that a key that
// ends there sorts before every key that goes on.
int byte_at(const SortKey& key, std::size_t depth) {
  return depth < key.key.size() ? static_cast<unsigned char>(key.key[depth]) : -1;
}

// Every key of a range sorted at `depth` has the same first `depth` bytes, so
// only what follows is compared (bytes as unsigned, as string_view does).
bool comes_before(const SortKey& a, const SortKey& b, std::size_t depth) {
  const int order = a.key.substr(depth).compare(b.key.substr(depth));
  return order != 0 ? order < 0 : a.position < b.position;
}

bool by_position(const SortKey& a, const SortKey& b) { return a.position < b.position; }

int median_of_three(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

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
    const int pivot =
        median_of_three(byte_at(*begin, depth), byte_at(begin[(end - begin) / 2], depth), byte_at(end[-1], depth));
    // Three parts by the byte at `depth`: below, equal to and above the pivot.
    SortKey* below_end = begin;
    SortKey* above_begin = end;
    for (SortKey* at = begin; at < above_begin;) {
      const int byte = byte_at(*at, depth);
      if (byte < pivot) {
        std::swap(*below_end++, *at++);
      } else if (byte > pivot) {
        std::swap(*at, *--above_begin);
      } else {
        ++at;
      }
    }
    sort_range(begin, below_end, depth, budget - 1);
    sort_range(above_begin, end, depth, budget - 1);
    if (pivot < 0) {
      // Every key in the middle ends here: they are equal.
      std::sort(below_end, above_begin, by_position);
      return;
    }
    begin = below_end;
    end = above_begin;
    ++depth;
  }
  insertion_sort(begin, end, depth);
}

}  // namespace

void sort_keys(std::vector<SortKey>& keys) {
  const int budget = 2 * std::bit_width(keys.size()) + 8;
  sort_range(keys.data(), keys.data() + keys.size(), 0, budget);
}

}  // namespace velloran::source
