#include "source/ignore_rules.h"

namespace velloran::source {

IgnoreMatch match_list(const IgnoreList& list, std::string_view path, std::string_view name, bool is_folder) {
  // "These patterns match relative to the location of the .gitignore file."
  const std::string_view relative = path.substr(list.base.size());
  // "Within one level of precedence, the last matching pattern decides."
  for (auto rule = list.rules.rbegin(); rule != list.rules.rend(); ++rule) {
    if (rule->covers(relative, name, is_folder)) {
      return {rule->negated ? Verdict::Include : Verdict::Ignore, &*rule, &list};
    }
  }
  return {};
}

void IgnoreRules::push_folder(IgnoreList list) { folders_.push_back(std::move(list)); }

void IgnoreRules::pop_folder() { folders_.pop_back(); }

void IgnoreRules::set_repository_lists(IgnoreList info_exclude, IgnoreList global_excludes) {
  repository_.clear();
  repository_.push_back(std::move(info_exclude));
  repository_.push_back(std::move(global_excludes));
}

IgnoreMatch IgnoreRules::match(std::string_view path, std::string_view name, bool is_folder) const {
  // "Patterns in the higher level files being overridden by those in lower
  // level files down to the directory containing the file."
  for (auto list = folders_.rbegin(); list != folders_.rend(); ++list) {
    if (IgnoreMatch found = match_list(*list, path, name, is_folder); found.verdict != Verdict::None) return found;
  }
  for (const IgnoreList& list : repository_) {
    if (IgnoreMatch found = match_list(list, path, name, is_folder); found.verdict != Verdict::None) return found;
  }
  return {};
}

}  // namespace velloran::source
