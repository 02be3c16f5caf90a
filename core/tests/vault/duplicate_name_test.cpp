/*
 * Checks the naming of duplicates in two layers. A table drives duplicate_candidate, which needs
 * only a name and an attempt number, and two tests run choose_duplicate_name on a real temporary
 * folder, where the entries on disk decide which attempt wins. The second layer builds on the
 * first, as the limit test fills its folder with duplicate_candidate's own output.
 */
#include "vault/duplicate_name.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

using velloran::testing::folder_of;
using velloran::testing::TempDir;

struct CandidateCase {
  const char* name;
  int attempt;
  const char* candidate;
};

class DuplicateCandidate : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(DuplicateCandidate, puts_the_copy_marker_before_the_last_extension) {
  EXPECT_EQ(duplicate_candidate(GetParam().name, GetParam().attempt), GetParam().candidate);
}

// Attempt 1 gives the bare marker and later attempts add their number. Only the last dot splits
// the name, a leading dot starts no extension (".velloran" becomes ".velloran copy"), and a
// trailing dot stays at the end.
INSTANTIATE_TEST_SUITE_P(Table, DuplicateCandidate,
                         ::testing::Values(CandidateCase{"a.md", 1, "a copy.md"},
                                           CandidateCase{"a.md", 2, "a copy 2.md"},
                                           CandidateCase{"a.md", 999, "a copy 999.md"},
                                           CandidateCase{"report.old.md", 1, "report.old copy.md"},
                                           CandidateCase{"release.2024", 1, "release copy.2024"},
                                           CandidateCase{"notes", 1, "notes copy"},
                                           CandidateCase{"notes", 3, "notes copy 3"},
                                           CandidateCase{".velloran", 1, ".velloran copy"},
                                           CandidateCase{".config.json", 2, ".config copy 2.json"},
                                           CandidateCase{"a.", 1, "a copy."}));

TEST(vault_duplicate_name, takes_the_first_name_nothing_has) {
  TempDir dir;
  dir.write("a.md");
  EXPECT_EQ(choose_duplicate_name(folder_of(dir).get(), "a.md").value(), "a copy.md");
  dir.write("a copy.md");
  EXPECT_EQ(choose_duplicate_name(folder_of(dir).get(), "a.md").value(), "a copy 2.md");
  dir.mkdir("a copy 2.md");  // a folder takes the name as much as a file
  EXPECT_EQ(choose_duplicate_name(folder_of(dir).get(), "a.md").value(), "a copy 3.md");
}

TEST(vault_duplicate_name, gives_up_after_999_names) {
  TempDir dir;
  // Takes every name up to and including the last attempt. The source a.md is not written, so the
  // error comes from the taken candidates alone.
  for (int attempt = 1; attempt <= kMaxDuplicateAttempts; ++attempt) dir.write(duplicate_candidate("a.md", attempt));
  EXPECT_EQ(choose_duplicate_name(folder_of(dir).get(), "a.md").error(), kNoDuplicateName);
}

}  // namespace
}  // namespace velloran::vault
