// Every fixed message of the mutation commands, each in the order the checks
// are made: where two failures apply, the earlier check's message wins.

#include <gtest/gtest.h>

#include <filesystem>

#include "command_harness.h"
#include "support/temp_dir.h"
#include "vault/mutations.h"
#include "vault/resolver.h"
#include "vault/reveal.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// One failing call and the message it must give. The name becomes part of the test's name, so it
// must be unique in the table and hold only letters, digits and underscores. The expected text is
// either one of the vault's own constants or the system's message for an error, such as "Is a
// directory".
struct MessageCase {
  const char* name;
  const char* command;
  // This is JSON inside a raw string, so escapes are JSON's: "a\\b" in a row means the three
  // characters a, backslash, b.
  std::string args;  // the call's arguments without "vault"
  std::string expected;
};

// vault/            top.md, folder.md/, notes/a.md, notes/b.md, docs/a.md,
//                   out -> ../outside (a link leading out of the vault)
// outside/          (beside the vault)
class MutationMessages : public ::testing::TestWithParam<MessageCase> {
 protected:
  // Runs anew for each row, so no call sees what another left behind. The names clash on purpose:
  // docs/a.md stands where moving notes/a.md to docs would put it, folder.md is a folder where the
  // note titled "folder" would go, and top.md is a file where a folder is asked for.
  void SetUp() override {
    root_.write("vault/top.md", "# top\n");
    root_.mkdir("vault/folder.md");
    root_.write("vault/notes/a.md", "a");
    root_.write("vault/notes/b.md", "b");
    root_.write("vault/docs/a.md", "docs a");
    root_.mkdir("outside");
    // A relative link target is resolved from the folder that holds the link, so this leads to the
    // folder beside the vault.
    fs::create_directory_symlink("../outside", root_.path() / "vault/out");
  }

  // Lies one level above the vault, so a title such as "../x" would still land inside the
  // temporary folder if it were let through.
  TempDir root_;
};

TEST_P(MutationMessages, fails_with_the_first_message_that_applies) {
  const MessageCase& c = GetParam();
  Json args = Json::parse(c.args);
  // The folder's path is known only at run time, so it is filled in here. A row that brings its
  // own "vault", as the missing-vault one does, keeps it.
  if (!args.contains("vault")) args["vault"] = (root_.path() / "vault").string();
  const Reply reply = velloran::testing::call_vault_command(c.command, args);
  // A call that succeeds ends the test here and prints its value, as its error text would tell
  // nothing.
  ASSERT_FALSE(reply.ok) << reply.value.dump();
  EXPECT_EQ(reply.error, c.expected);
  // The right message isn't enough: a call that first wrote through the "out" link and then failed
  // would leave something here.
  EXPECT_TRUE(fs::is_empty(root_.path() / "outside"));
}

// Common Linux file systems allow 255 bytes for one name, so at 300 the refusal comes from the
// system and carries its message.
const std::string kLongName(300, 'n');

// Rows that meet two failures fix the order of the checks. Renaming notes/missing.md to the taken
// title "b" answers kNoteExists, so the target is checked before the source. Moving a missing note
// into "out" answers kNoteMissing, so there the source comes before the target folder. For a
// folder, the new name "a/b" is refused before the escaping path "../missing" is looked at. Input
// is trimmed before it is compared: "top" with spaces and a no-break space around it still meets
// top.md, and " /docs/ " means docs.
INSTANTIATE_TEST_SUITE_P(
    Table, MutationMessages,
    ::testing::Values(
        MessageCase{"create_note_missing_vault", "create_note",
                    R"({"vault": "/nonexistent/vault", "title": "x"})", "No such file or directory"},
        MessageCase{"create_note_escaping_title", "create_note", R"({"title": "../x"})", kPathEscapes},
        MessageCase{"create_note_through_link_out", "create_note", R"({"title": "out/x"})", kPathEscapes},
        MessageCase{"create_note_existing", "create_note", R"({"title": "  top\u00a0"})", kNoteExists},
        MessageCase{"create_note_folder_in_the_way", "create_note", R"({"title": "folder"})", kNoteExists},
        MessageCase{"create_note_name_too_long", "create_note", R"({"title": ")" + kLongName + R"("})",
                    "File name too long"},

        MessageCase{"create_folder_only_slashes", "create_folder", R"({"path": " // "})", kFolderNameEmpty},
        MessageCase{"create_folder_escaping", "create_folder", R"({"path": "/../x/"})", kPathEscapes},
        MessageCase{"create_folder_file_in_the_way", "create_folder", R"({"path": "top.md"})", "File exists"},

        MessageCase{"rename_note_blank_title_before_escape", "rename_note",
                    R"({"path": "../x.md", "newTitle": " \t"})", kTitleEmpty},
        MessageCase{"rename_note_escaping_source", "rename_note", R"({"path": "../x.md", "newTitle": "y"})",
                    kPathEscapes},
        MessageCase{"rename_note_escaping_target", "rename_note",
                    R"({"path": "notes/a.md", "newTitle": "../../y"})", kPathEscapes},
        MessageCase{"rename_note_onto_another_note", "rename_note", R"({"path": "notes/a.md", "newTitle": "b"})",
                    kNoteExists},
        MessageCase{"rename_note_target_checked_before_source", "rename_note",
                    R"({"path": "notes/missing.md", "newTitle": "b"})", kNoteExists},
        MessageCase{"rename_note_missing_source", "rename_note", R"({"path": "notes/missing.md", "newTitle": "z"})",
                    "No such file or directory"},

        MessageCase{"move_note_escaping_source", "move_note", R"({"path": "../a.md", "targetFolder": "docs"})",
                    kPathEscapes},
        MessageCase{"move_note_missing_source", "move_note", R"({"path": "notes/none.md", "targetFolder": "out"})",
                    kNoteMissing},
        MessageCase{"move_note_into_link_out", "move_note", R"({"path": "notes/a.md", "targetFolder": "out"})",
                    kPathEscapes},
        MessageCase{"move_note_onto_existing", "move_note", R"({"path": "notes/a.md", "targetFolder": " /docs/ "})",
                    kNoteInFolder},

        MessageCase{"delete_note_absolute", "delete_note", R"({"path": "/etc/hostname"})", kPathEscapes},
        MessageCase{"delete_note_missing", "delete_note", R"({"path": "missing.md"})", "No such file or directory"},
        MessageCase{"delete_note_on_a_folder", "delete_note", R"({"path": "docs"})", "Is a directory"},

        MessageCase{"rename_folder_separator_before_anything", "rename_vault_folder",
                    R"({"path": "../missing", "newName": "a/b"})", kFolderNameInvalid},
        MessageCase{"rename_folder_backslash", "rename_vault_folder", R"({"path": "notes", "newName": "a\\b"})",
                    kFolderNameInvalid},
        MessageCase{"rename_folder_blank", "rename_vault_folder", R"({"path": "notes", "newName": " / "})",
                    kFolderNameInvalid},
        MessageCase{"rename_folder_escaping", "rename_vault_folder", R"({"path": "..", "newName": "x"})",
                    kPathEscapes},
        MessageCase{"rename_folder_missing", "rename_vault_folder", R"({"path": "missing", "newName": "docs"})",
                    kFolderMissing},
        MessageCase{"rename_folder_on_a_file", "rename_vault_folder", R"({"path": "top.md", "newName": "x"})",
                    kFolderMissing},
        MessageCase{"rename_folder_onto_folder", "rename_vault_folder", R"({"path": "notes", "newName": "docs"})",
                    kFolderExists},
        MessageCase{"rename_folder_onto_file", "rename_vault_folder", R"({"path": "notes", "newName": "top.md"})",
                    kFolderExists},
        MessageCase{"rename_folder_onto_itself", "rename_vault_folder", R"({"path": "notes", "newName": "notes/"})",
                    kFolderExists},

        MessageCase{"delete_folder_the_vault_itself", "delete_vault_folder", R"({"path": "notes/.."})",
                    kPathEscapes},
        MessageCase{"delete_folder_missing", "delete_vault_folder", R"({"path": "missing"})", kFolderMissing},
        MessageCase{"delete_folder_on_a_file", "delete_vault_folder", R"({"path": "top.md"})", kFolderMissing},

        MessageCase{"duplicate_escaping", "duplicate_vault_item", R"({"path": "out/../../x"})", kPathEscapes},
        MessageCase{"duplicate_missing", "duplicate_vault_item", R"({"path": "missing.md"})", kItemMissing},

        MessageCase{"reveal_escaping", "reveal_vault_item", R"({"path": "../vault/top.md"})", kPathEscapes},
        MessageCase{"reveal_missing", "reveal_vault_item", R"({"path": "missing.md"})", kItemMissing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velloran::vault
