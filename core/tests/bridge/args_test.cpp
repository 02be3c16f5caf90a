/*
 * Tests decode_args, which checks a call's JSON arguments against the command's declaration and
 * gives back typed Args. A table pairs JSON texts with the exact error expected, and two further
 * tests read decoded values and try a command that declares no arguments. Decoding reports the
 * first bad argument in declaration order, so the order in sample_command decides which error a
 * case sees.
 */
#include <gtest/gtest.h>

#include "bridge/command.h"

namespace velloran {
namespace {

// The order of these arguments is part of the tests: moving one changes which error is reported
// first. The body can be null because the tests only decode and do not run the command.
Command sample_command() {
  return Command{"vault_git_commit",
                 {{"vault", ArgType::String},
                  {"message", ArgType::OptionalString},
                  {"includeContent", ArgType::Boolean},
                  {"state", ArgType::Object},
                  {"chunks", ArgType::Array}},
                 Placement::Serial,
                 nullptr};
}

struct DecodeCase {
  const char* name;
  const char* args;      // the call's argument object as JSON
  const char* expected;  // "" when decoding succeeds, else the error
};

class DecodeArgs : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeArgs, decodes_by_key_and_type_or_names_the_bad_argument) {
  const DecodeCase& c = GetParam();
  Result<Args> decoded = decode_args(sample_command(), Json::parse(c.args));
  if (*c.expected == '\0') {
    EXPECT_TRUE(decoded.ok()) << decoded.error();
  } else {
    // Stops the case on an unexpected success, before error() is asked of a result that holds
    // none.
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), c.expected);
  }
}

// Some cases are wrong in several ways to pin the order. In first_bad_argument_wins, vault and
// includeContent have wrong types and state and chunks are absent, yet only vault is named. In
// number_for_optional_string, message is declared second and so hides the missing state and
// chunks. The lambda at the end turns each case name into a test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeArgs,
    ::testing::Values(
        DecodeCase{"all_present", R"({"vault":"/v","message":"m","includeContent":true,"state":{},"chunks":[]})", ""},
        DecodeCase{"optional_null", R"({"vault":"/v","message":null,"includeContent":false,"state":{},"chunks":[]})", ""},
        DecodeCase{"optional_absent", R"({"vault":"/v","includeContent":false,"state":{},"chunks":[]})", ""},
        DecodeCase{"extra_key_ignored",
                   R"({"vault":"/v","includeContent":false,"state":{},"chunks":[],"unused":42})", ""},
        DecodeCase{"missing_first", R"({"includeContent":false,"state":{},"chunks":[]})",
                   "invalid args `vault` for command `vault_git_commit`: missing required key vault"},
        DecodeCase{"first_bad_argument_wins", R"({"vault":7,"includeContent":"yes"})",
                   "invalid args `vault` for command `vault_git_commit`: expected a string, got number"},
        DecodeCase{"null_for_required_string", R"({"vault":null,"includeContent":true,"state":{},"chunks":[]})",
                   "invalid args `vault` for command `vault_git_commit`: expected a string, got null"},
        DecodeCase{"number_for_optional_string", R"({"vault":"/v","message":3,"includeContent":true})",
                   "invalid args `message` for command `vault_git_commit`: expected a string or null, got number"},
        DecodeCase{"string_for_boolean", R"({"vault":"/v","includeContent":"true","state":{},"chunks":[]})",
                   "invalid args `includeContent` for command `vault_git_commit`: expected a boolean, got string"},
        DecodeCase{"array_for_object", R"({"vault":"/v","includeContent":true,"state":[],"chunks":[]})",
                   "invalid args `state` for command `vault_git_commit`: expected an object, got array"},
        DecodeCase{"object_for_array", R"({"vault":"/v","includeContent":true,"state":{},"chunks":{}})",
                   "invalid args `chunks` for command `vault_git_commit`: expected an array, got object"},
        DecodeCase{"not_an_object", R"(["/v"])",
                   "invalid args for command vault_git_commit: expected an object of named arguments"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(decode_args, gives_the_body_only_declared_keys_with_null_and_absent_alike) {
  Result<Args> with_null = decode_args(sample_command(), Json::parse(
      R"({"vault":"/v","message":null,"includeContent":true,"state":{"a":1},"chunks":[1],"extra":1})"));
  Result<Args> absent = decode_args(sample_command(), Json::parse(
      R"({"vault":"/v","includeContent":true,"state":{"a":1},"chunks":[1]})"));
  ASSERT_TRUE(with_null.ok());
  ASSERT_TRUE(absent.ok());
  // A null and a missing key both come out as nullopt, so a command body cannot tell them apart.
  EXPECT_EQ(with_null->optional_string("message"), std::nullopt);
  EXPECT_EQ(absent->optional_string("message"), std::nullopt);
  EXPECT_EQ(with_null->string("vault"), "/v");
  EXPECT_TRUE(with_null->boolean("includeContent"));
  // An Object argument arrives as JSON with its inner keys intact; the declaration says nothing
  // about what they may be.
  EXPECT_EQ(with_null->json("state"), Json::parse(R"({"a":1})"));
}

TEST(decode_args, a_command_without_arguments_accepts_no_object_at_all) {
  Command bare{"load_app_state", {}, Placement::Serial, nullptr};
  // With nothing declared, nothing can be missing, so null is accepted in place of an empty
  // object.
  EXPECT_TRUE(decode_args(bare, Json(nullptr)).ok());
  EXPECT_TRUE(decode_args(bare, Json::object()).ok());
}

}  // namespace
}  // namespace velloran
