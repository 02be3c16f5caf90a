#include "common/text.h"

#include <glib.h>

namespace velloran {

namespace {
std::string take_gstring(gchar* p) {
  std::string out(p ? p : "");
  g_free(p);
  return out;
}
}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr);
}

std::string make_valid_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return take_gstring(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
}

std::string utf8_lower(std::string_view text) {
  const std::string valid = make_valid_utf8(text);
  return take_gstring(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())));
}

}  // namespace velloran
