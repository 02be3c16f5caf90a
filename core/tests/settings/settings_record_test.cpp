/*
 * Checks the reading and writing of JSON records against a table of fields. parse_record turns
 * text into a record or an error, and write_record turns a record into the text kept on disk. Both
 * follow the table: its keys come out in its order, missing ones as null, and keys outside it are
 * dropped. The cases use the two tables kVaultMetaFields and kAppStateFields.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include "settings/records.h"

namespace velloran::settings {
namespace {

// One input text and whether it must be accepted. The name becomes part of the test's name, so it
// must be unique and use only letters, digits and underscores.
struct ReadCase {
  const char* name;
  const char* text;
  bool valid;
};

class settings_record_reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(settings_record_reading, accepts_only_one_well_typed_object) {
  const ReadCase& c = GetParam();
  Result<Json> record = parse_record(c.text, kVaultMetaFields);
  // On a mismatch, prints the record that was wrongly accepted or the error that was wrongly
  // given.
  EXPECT_EQ(record.ok(), c.valid) << (record ? record->dump() : record.error());
}

// Some limits are easy to miss. A depth must be written as an integer, so 2.0 and 1e2 fail
// although their values are whole, and 4294967296 fails for being one above the 32-bit maximum. A
// key repeated at the top level fails even when it is unknown, yet a repeat nested inside an
// unknown key's value passes. White space may surround the object, but a byte order mark, a
// comment or a second object may not.
INSTANTIATE_TEST_SUITE_P(
    cases, settings_record_reading,
    ::testing::Values(
        ReadCase{"empty_object", "{}", true},
        ReadCase{"white_space_around", " \n\t{ \"graphMode\": \"local\" }\r\n ", true},
        ReadCase{"extra_key", R"({"graphMode":"local","colour":"red"})", true},
        ReadCase{"extra_key_with_nested_value", R"({"plugins":{"a":[1,{"b":2,"b":3}]}})", true},
        ReadCase{"explicit_nulls", R"({"sourceRoot":null,"graphDepth":null,"ignoreGitignore":null})", true},
        ReadCase{"depth_zero", R"({"graphDepth":0})", true},
        ReadCase{"depth_largest", R"({"graphDepth":4294967295})", true},
        ReadCase{"booleans", R"({"ignoreGitignore":true,"indexFunctions":false})", true},
        ReadCase{"duplicate_key", R"({"graphMode":"local","graphMode":"global"})", false},
        ReadCase{"duplicate_unknown_key", R"({"x":1,"x":1})", false},
        ReadCase{"depth_negative", R"({"graphDepth":-1})", false},
        ReadCase{"depth_fraction", R"({"graphDepth":2.5})", false},
        ReadCase{"depth_whole_float", R"({"graphDepth":2.0})", false},
        ReadCase{"depth_exponent", R"({"graphDepth":1e2})", false},
        ReadCase{"depth_too_large", R"({"graphDepth":4294967296})", false},
        ReadCase{"depth_as_string", R"({"graphDepth":"2"})", false},
        ReadCase{"string_for_boolean", R"({"ignoreGitignore":"true"})", false},
        ReadCase{"number_for_string", R"({"graphMode":1})", false},
        ReadCase{"object_for_string", R"({"sourceRoot":{}})", false},
        ReadCase{"trailing_garbage", R"({"graphMode":"local"} x)", false},
        ReadCase{"two_objects", "{}{}", false},
        ReadCase{"array", "[]", false},
        ReadCase{"bare_null", "null", false},
        ReadCase{"empty_text", "", false},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF{}", false},
        ReadCase{"comment", "{} // note", false},
        ReadCase{"unterminated", R"({"graphMode":"local")", false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(settings_record, reads_every_key_in_table_order_with_nulls_for_missing_ones) {
  // The input gives graphDepth before sourceRoot, and theme does not belong to this table. The
  // output must follow the table's order and leave theme out.
  Result<Json> record = parse_record(R"({"graphDepth":3,"theme":"x","sourceRoot":"/src"})", kVaultMetaFields);
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->dump(),
            R"({"sourceRoot":"/src","ignoreGitignore":null,"indexFunctions":null,"editorMode":null,)"
            R"("graphMode":null,"graphEngine":null,"graphOrigin":null,"graphDepth":3,"graphNodeType":null,)"
            R"("graphEdgeType":null,"graphProvenance":null})");
}

TEST(settings_record, names_the_problem_in_its_messages) {
  EXPECT_EQ(parse_record(R"({"theme":"a","theme":"b"})", kAppStateFields).error(), "duplicate key `theme`");
  EXPECT_EQ(parse_record(R"({"theme":1})", kAppStateFields).error(),
            "invalid value for `theme`: expected a string or null, got 1");
  EXPECT_EQ(parse_record("[]", kAppStateFields).error(), "invalid type: expected a JSON object, got array");
  // Only the start of a syntax error is compared, up to the position. The text ends after its
  // single brace, so the error is placed at column 2.
  const std::string syntax = parse_record("{", kAppStateFields).error();
  EXPECT_TRUE(syntax.starts_with("parse error at line 1, column 2")) << syntax;
}

TEST(settings_record, writes_the_state_file_form_byte_for_byte) {
  // No theme is given, so the writer has to add it as null.
  const Json state = {{"vaultPath", "/home/ana/My Notes"}};
  EXPECT_EQ(write_record(state, kAppStateFields),
            "{\n"
            "  \"vaultPath\": \"/home/ana/My Notes\",\n"
            "  \"theme\": null\n"
            "}");
}

TEST(settings_record, writes_every_settings_key_in_table_order) {
  // The keys are set out of table order and one is unknown, so the text shows that the table, not
  // the input, decides order and content.
  Json meta = Json::object();
  meta["graphDepth"] = 2;
  meta["ignoreGitignore"] = false;
  meta["graphMode"] = "local";
  meta["unknown"] = "dropped";
  EXPECT_EQ(write_record(meta, kVaultMetaFields),
            "{\n"
            "  \"sourceRoot\": null,\n"
            "  \"ignoreGitignore\": false,\n"
            "  \"indexFunctions\": null,\n"
            "  \"editorMode\": null,\n"
            "  \"graphMode\": \"local\",\n"
            "  \"graphEngine\": null,\n"
            "  \"graphOrigin\": null,\n"
            "  \"graphDepth\": 2,\n"
            "  \"graphNodeType\": null,\n"
            "  \"graphEdgeType\": null,\n"
            "  \"graphProvenance\": null\n"
            "}");
}

TEST(settings_record, escapes_strings_the_usual_json_way) {
  const Json state = {{"vaultPath", "C:\\Users\\ana \"x\"\x01\n"}, {"theme", "nuit étoilée/✓"}};
  EXPECT_EQ(write_record(state, kAppStateFields),
            "{\n"
            "  \"vaultPath\": \"C:\\\\Users\\\\ana \\\"x\\\"\\u0001\\n\",\n"
            "  \"theme\": \"nuit étoilée/✓\"\n"
            "}");
}

TEST(settings_record, written_text_reads_back_as_the_same_record) {
  // Takes one value of each type: the largest depth, a string and a boolean. The other keys are
  // null and must survive the round trip as well.
  Result<Json> record = parse_record(R"({"graphDepth":4294967295,"editorMode":"split","indexFunctions":true})",
                                     kVaultMetaFields);
  ASSERT_TRUE(record) << record.error();
  Result<Json> again = parse_record(write_record(*record, kVaultMetaFields), kVaultMetaFields);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *record);
}

}  // namespace
}  // namespace velloran::settings
