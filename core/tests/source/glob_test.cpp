// The wildcard matcher alone, one expected column per mode: matching a single
// name (where "/" is an ordinary byte) and matching a path (where only "**"
// crosses "/"). The gitignore rules built on it are checked against git in
// ignore_rules_test.cpp.

#include "source/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran::source {
namespace {

struct Row {
  const char* pattern;
  const char* text;
  bool as_name;
  bool as_path;
};

// clang-format off
const Row kRows[] = {
    {"abc",          "abc",        true,  true },
    {"abc",          "abcd",       false, false},
    {"a*c",          "abbbc",      true,  true },
    {"a*c",          "a/c",        true,  false},
    {"a?c",          "a/c",        true,  false},
    {"a[/]c",        "a/c",        true,  false},
    {"a[!b]c",       "a/c",        true,  false},
    {"*",            "",           true,  true },
    {"?",            "",           false, false},
    {"**",           "a/b/c",      true,  true },
    {"a/**",         "a/b/c",      true,  true },
    {"a/**",         "a",          false, false},
    {"**/c",         "c",          true,  true },
    {"a/**/c",       "a/c",        true,  true },
    {"a/**/c",       "a/b/b/c",    true,  true },
    {"a**c",         "a/b/c",      true,  false},
    {"a**/c",        "ab/b/c",     true,  true },  // "**" right after the literal head leads
    {"**\\/c",       "a/b/c",      true,  true },
    {"**\\/c",       "c",          false, false},
    {"\\*",          "*",          true,  true },
    {"\\*",          "x",          false, false},
    {"a\\",          "a\\",        false, false},  // a lone trailing backslash never matches
    {"[a-c]x",       "bx",         true,  true },
    {"[c-a]x",       "cx",         true,  true },
    {"[c-a]x",       "bx",         false, false},
    {"[]]",          "]",          true,  true },
    {"[!]]",         "a",          true,  true },
    {"[[:upper:]]",  "Q",          true,  true },
    {"[[:upper:]]",  "q",          false, false},
    {"[[:bogus:]]",  "b",          false, false},
    {"[abc",         "[abc",       false, false},
    {"\xC3[\xA9]",   "\xC3\xA9",   true,  true },  // bytes, not letters
    {"*.tar.gz",     "a.tar.gz",   true,  true },
    {"*.tar.gz",     "x/a.tar.gz", true,  false},
};
// clang-format on

TEST(glob, matches_by_mode) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string("pattern [") + row.pattern + "] on [" + row.text + "]");
    EXPECT_EQ(Glob::compile(row.pattern, GlobMode::Name).matches(row.text), row.as_name);
    EXPECT_EQ(Glob::compile(row.pattern, GlobMode::Path).matches(row.text), row.as_path);
  }
}

TEST(glob, long_texts_take_no_backtracking) {
  // A pattern that sends a backtracking matcher into exponential work.
  const Glob glob = Glob::compile("*a*a*a*a*a*a*a*a*a*a*a*a*b", GlobMode::Path);
  EXPECT_FALSE(glob.matches(std::string(4000, 'a')));
  EXPECT_TRUE(glob.matches(std::string(4000, 'a') + "b"));
}

}  // namespace
}  // namespace velloran::source
