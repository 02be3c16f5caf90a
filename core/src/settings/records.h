#pragma once
// The keys of the two settings records, in file and answer order. The core
// stores the values without interpreting them; their meaning is the UI's.

#include <array>

#include "settings/settings_record.h"

namespace velloran::settings {

inline constexpr std::array<Field, 2> kAppStateFields{{
    {"vaultPath", FieldKind::String},
    {"theme", FieldKind::String},
}};

inline constexpr std::array<Field, 11> kVaultMetaFields{{
    {"sourceRoot", FieldKind::String},
    {"ignoreGitignore", FieldKind::Boolean},
    {"indexFunctions", FieldKind::Boolean},
    {"editorMode", FieldKind::String},
    {"graphMode", FieldKind::String},
    {"graphEngine", FieldKind::String},
    {"graphOrigin", FieldKind::String},
    {"graphDepth", FieldKind::Uint32},
    {"graphNodeType", FieldKind::String},
    {"graphEdgeType", FieldKind::String},
    {"graphProvenance", FieldKind::String},
}};

}  // namespace velloran::settings
