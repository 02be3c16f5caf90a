#pragma once
// Ordering many byte-string keys that share long prefixes (the paths of one
// tree): a three-way radix quicksort over eight bytes at a time, which looks
// at a shared prefix about once instead of in every comparison.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velloran::source {

struct SortKey {
  std::string_view key;
  std::uint32_t position;  // breaks ties: equal keys keep ascending positions
};

/// Orders the keys by their bytes compared as unsigned values, a key that is a
/// prefix of another first; equal keys by `position`. With distinct positions
/// that is the order a stable sort by key gives.
void sort_keys(std::vector<SortKey>& keys);

}  // namespace velloran::source
