#pragma once
// All ignore rules that apply during one walk, with git's precedence: the
// .gitignore files from the deepest folder up to the top folder, then the
// repository's info/exclude, then the global excludes file; within one file
// the last matching line decides.

#include <string>
#include <string_view>
#include <vector>

#include "source/ignore_rule.h"

namespace velloran::source {

/// The rules of one ignore file and the folder its patterns are relative to.
struct IgnoreList {
  std::string base;  // the folder, from the top folder, with a trailing "/" ("" for the top itself)
  std::string source;  // where the rules came from (a file path), for messages
  std::vector<IgnoreRule> rules;
};

/// A three-way answer: no rule spoke, a rule excludes, or a "!" rule re-includes.
enum class Verdict { None, Ignore, Include };

struct IgnoreMatch {
  Verdict verdict = Verdict::None;
  const IgnoreRule* rule = nullptr;   // the rule that decided
  const IgnoreList* list = nullptr;   // the file it came from
};

class IgnoreRules {
 public:
  /// Adds the .gitignore of a folder the walk enters (deeper than every one
  /// added before it); `pop_folder` removes it when the walk leaves.
  void push_folder(IgnoreList list);
  void pop_folder();

  /// Sets the repository-wide lists, checked after every .gitignore file:
  /// info/exclude first, then the global excludes file.
  void set_repository_lists(IgnoreList info_exclude, IgnoreList global_excludes);

  /// The verdict for an entry, given its path from the top folder.
  IgnoreMatch match(std::string_view path, std::string_view name, bool is_folder) const;

  bool excludes(std::string_view path, std::string_view name, bool is_folder) const {
    return match(path, name, is_folder).verdict == Verdict::Ignore;
  }

 private:
  // The walk is depth-first on one thread, so the folders' lists form a stack
  // that follows the descent.
  std::vector<IgnoreList> folders_;
  std::vector<IgnoreList> repository_;
};

/// The last rule of `list` that covers the entry, as a verdict.
IgnoreMatch match_list(const IgnoreList& list, std::string_view path, std::string_view name, bool is_folder);

}  // namespace velloran::source
