#include "common/json_writer.h"

#include <gtest/gtest.h>

namespace velloran {
namespace {

TEST(json_writer, writes_what_the_reference_writer_writes) {
  const Json samples[] = {
      Json::parse(R"({"path":"a/b.md","title":"b","content":"line\n\"quoted\" \\ tab\t\u0001 é 😀","modifiedMs":42})"),
      Json::parse(R"([null,true,false,-3,18446744073709551615,0.1,1e300,[],{},"",{"nested":[1,{"k":"v"}]}])"),
      Json(std::string("\x7f control-free \x1f", 17)),
  };
  for (const Json& sample : samples) EXPECT_EQ(to_json_text(sample), sample.dump());
}

TEST(json_writer, keeps_key_order) {
  Json record = Json::object();
  record["z"] = 1;
  record["a"] = 2;
  EXPECT_EQ(to_json_text(record), R"({"z":1,"a":2})");
}

TEST(json_writer, replaces_invalid_utf8_instead_of_failing) {
  EXPECT_EQ(to_json_text(Json(std::string("caf\xE9!"))), "\"caf\xEF\xBF\xBD!\"");
}

}  // namespace
}  // namespace velloran
