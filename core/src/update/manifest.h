#pragma once
// The release manifest the feed address answers: one JSON object naming the
// newest build, {"version":"0.4.0","url":"https://…/velloran-0.4.0.tar.gz","notes":"…"}.
// The archive's minisign signature lies at the archive's address plus ".minisig".

#include <string>
#include <string_view>

#include "common/result.h"
#include "update/version.h"

namespace velloran::update {

struct Manifest {
  std::string version;
  Version parsed_version;
  std::string url;
  std::string notes;  // may be empty
};

Result<Manifest> parse_manifest(std::string_view text);

}  // namespace velloran::update
