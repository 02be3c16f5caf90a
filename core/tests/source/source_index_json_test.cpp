// The index as the command answers it: JSON text written from the records,
// which must say exactly what the records say, in the compact form of a Json
// value.

#include "source/source_index_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source_fixture.h"
#include "support/temp_dir.h"

namespace velloran::source {
namespace {

using namespace std::string_literals;

using testing::TempDir;
using testing::write_bytes;

SourceIndex made_index(const std::string& root, IndexOptions options) {
  Result<SourceIndex> made = index_source_root(root, options);
  if (!made) throw std::runtime_error("index failed: " + made.error());
  return std::move(made).value();
}

std::string answer_text(SourceIndex index) {
  std::string text;
  source_index_json(std::move(index))([&](std::string_view piece) { text += piece; });
  return text;
}

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

class SourceIndexJsonTest : public ::testing::Test {
 protected:
  SourceIndexJsonTest() { testing::clear_global_ignore_settings(); }

  TempDir tmp_;
};

TEST_F(SourceIndexJsonTest, keeps_the_root_as_given_and_the_keys_in_order) {
  tmp_.write("src/a.ts", "let a = 1;\n");
  const std::string root = tmp_.str() + "/./";
  const SourceIndex index = made_index(root, {});
  const std::uint64_t modified = index.files[0].modified_ms;
  const std::uint64_t indexed_at = index.indexed_at_ms;
  const Json json = Json::parse(answer_text(index));
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"root", "files", "git", "indexedAtMs"}));
  EXPECT_EQ(json["root"], root);
  EXPECT_EQ(json["files"][0].dump(), R"({"path":"src/a.ts","extension":"ts","sizeBytes":11,"modifiedMs":)" +
                                         std::to_string(modified) + R"(,"content":null})");
  EXPECT_EQ(json["git"], git::to_json(index.git));
  EXPECT_EQ(json["indexedAtMs"], indexed_at);
}

TEST_F(SourceIndexJsonTest, tricky_names_and_texts_read_back_as_the_records_say) {
  // Names and texts that need escaping, non-ASCII text and bytes that are not
  // UTF-8, in the root's own name too.
  struct Case {
    std::string path;  // as written on disk
    std::string content;
  };
  const std::vector<Case> cases = {
      {"quote\"d.ts", "say \"hi\""},
      {"tab\there/new\nline.md", "a\tb\r\nc"},
      {"ctl\x01\x1f\x7f.c", "nul \0 and \x01\x1f\x7f"s},  // the whole literal, its zero byte included
      {"sl\\ash.json", R"({"re": "\\d+\\/"})"},
      {"\xC3\xA9t\xC3\xA9/\xE6\x97\xA5\xE8\xAA\x9E.ts", "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8"},  // été/日語.ts
      {"x.\xC3\x84", ""},                                  // extension Ä, lower-cased to ä
      {"bad\xFFname.json", "{}"},                          // path with U+FFFD
      {"ext.\xFF", "never carried"},                       // extension not UTF-8: null
      {"not-utf8.ts", "caf\xE9"},                          // content not UTF-8: null
  };
  const std::string root = (tmp_.path() / "root \"\\ \xC3\xA9").string();
  for (const Case& one : cases) write_bytes(root + "/" + one.path, one.content);

  const SourceIndex index = made_index(root, {true, true});
  const std::string text = answer_text(index);
  const Json json = Json::parse(text);
  // The compact text a Json value of the same record writes, byte for byte.
  EXPECT_EQ(text, json.dump());
  EXPECT_EQ(json["root"], root);
  ASSERT_EQ(index.files.size(), cases.size());
  ASSERT_EQ(json["files"].size(), index.files.size());
  for (std::size_t i = 0; i < index.files.size(); ++i) {
    const FileRecord& file = index.files[i];
    const Json expected = {{"path", file.path},
                           {"extension", text_or_null(file.extension)},
                           {"sizeBytes", file.size_bytes},
                           {"modifiedMs", file.modified_ms},
                           {"content", text_or_null(file.content)}};
    EXPECT_EQ(json["files"][i], expected) << file.path;
  }
  // The table reaches each kind of record it means to.
  std::vector<std::string> paths;
  for (const Json& file : json["files"]) paths.push_back(file["path"]);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "bad\xEF\xBF\xBDname.json"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "sl/ash.json"), paths.end());
  int carried = 0;
  for (const Json& file : json["files"]) carried += file["content"].is_string() ? 1 : 0;
  EXPECT_EQ(carried, 6);  // none for x.Ä and ext.\xFF (not eligible) or for text that is not UTF-8
}

TEST_F(SourceIndexJsonTest, an_empty_index_writes_an_empty_file_list) {
  const std::string text = answer_text(made_index(tmp_.str(), {}));
  EXPECT_EQ(text.rfind("{\"root\":" + Json(tmp_.str()).dump() + ",\"files\":[],\"git\":{", 0), 0u) << text;
}

}  // namespace
}  // namespace velloran::source
