// The key sort against the order a stable sort by key gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "source/key_sort.h"

namespace velloran::source {
namespace {

// Checks sort_keys by comparing positions instead of texts, so the order among equal keys counts
// too. sorted_positions tags each text with its index, sorts the keys and reads the indexes back,
// while stable_positions gets the reference order from std::stable_sort. The tests compare the
// first with a list written by hand or with the second.
std::vector<std::uint32_t> sorted_positions(const std::vector<std::string>& texts) {
  std::vector<SortKey> keys;
  for (std::size_t i = 0; i < texts.size(); ++i) keys.push_back({texts[i], static_cast<std::uint32_t>(i)});
  sort_keys(keys);
  std::vector<std::uint32_t> positions;
  for (const SortKey& key : keys) positions.push_back(key.position);
  return positions;
}

std::vector<std::uint32_t> stable_positions(const std::vector<std::string>& texts) {
  std::vector<std::uint32_t> positions(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) positions[i] = static_cast<std::uint32_t>(i);
  // string_view compares bytes as unsigned and puts a prefix before the longer text. Positions
  // start in ascending order, so stability leaves equal texts ordered by position.
  std::stable_sort(positions.begin(), positions.end(),
                   [&texts](std::uint32_t a, std::uint32_t b) { return std::string_view(texts[a]) < std::string_view(texts[b]); });
  return positions;
}

TEST(KeySortTest, orders_bytes_unsigned_prefixes_first_and_ties_by_position) {
  const std::vector<std::string> texts = {"b", "a/b", "a.ts", "", "a", "\xC3\xA9", "a", "z", "a/", "A", ""};
  // The two empty texts (3, 10) lead, "A" precedes "a", "a.ts" precedes "a/" because "." is 0x2E
  // and "/" is 0x2F, and the text starting with 0xC3 comes last.
  EXPECT_EQ(sorted_positions(texts), (std::vector<std::uint32_t>{3, 10, 9, 4, 6, 2, 8, 1, 0, 7, 5}));
}

TEST(KeySortTest, agrees_with_a_stable_sort_on_many_generated_keys) {
  // Few distinct bytes and shared prefixes give long runs of equal bytes,
  // equal keys and keys that are prefixes of others, in ranges of every size.
  std::mt19937 random(20261215);
  // The NUL is appended separately because the conversion from a literal would stop at it.
  const std::string alphabet = std::string("ab/.\x7F\x80\xFF") + '\0';
  for (const std::size_t count : {0u, 1u, 2u, 13u, 50u, 400u, 20000u}) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
      std::string text = (random() % 2) ? "shared/prefix/" : "";
      const std::size_t length = random() % 6;
      for (std::size_t j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
      texts.push_back(text);
    }
    EXPECT_EQ(sorted_positions(texts), stable_positions(texts)) << count << " keys";
  }
}

TEST(KeySortTest, many_equal_keys_and_a_sorted_or_reversed_input_stay_correct) {
  const std::vector<std::vector<std::string>> inputs = {
      std::vector<std::string>(5000, "same/key"),
      [] {
        std::vector<std::string> texts;
        for (int i = 0; i < 5000; ++i) texts.push_back("dir/" + std::to_string(100000 + i));
        return texts;
      }(),
      [] {
        std::vector<std::string> texts;
        // Lengths fall from 200 to 0, then repeatedly from 299 to 0, so each key is a prefix of
        // the longer ones.
        for (int i = 5000; i > 0; --i) texts.push_back(std::string(static_cast<std::size_t>(i % 300), 'x'));
        return texts;
      }(),
  };
  for (const std::vector<std::string>& texts : inputs) EXPECT_EQ(sorted_positions(texts), stable_positions(texts));
}

}  // namespace
}  // namespace velloran::source
