#include "git/repo_status.h"

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <optional>

#include "git/porcelain.h"
#include "git/runner.h"

namespace velloran::git {

namespace {

constexpr std::size_t kChangedFilesShown = 40;

std::optional<std::string> output_or_none(Result<std::string> run) {
  if (!run) return std::nullopt;
  return std::move(run).value();
}

Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

/// The source record together with the entries it counted and what the same
/// status run said about the upstream, so the vault reading asks git once.
struct SourceReading {
  SourceGitStatus status;
  StatusReport report;
};

/// Reads the status of the work tree holding `top` into `reading`, naming
/// `top` as its root; false when git could not. One status run with its branch headers stands for the branch,
/// head, upstream and entry readings: on a big work tree each extra git process
/// costs as much as a small status.
bool read_status(const std::string& top, SourceReading& reading) {
  // Only trailing space goes: the first entry's leading space is part of its status code.
  // Paths stay relative to the top even when git runs in a folder below it.
  Result<std::string> listing =
      run_git(top, {"-c", "status.relativePaths=false", "status", "--porcelain=v2", "--branch"}, Trim::TrailingOnly);
  if (!listing) return false;
  reading.report = parse_status_report(*listing);
  SourceGitStatus& status = reading.status;
  status.is_repo = true;
  status.root = top;
  status.branch = reading.report.branch;
  status.head = reading.report.head;
  status.changed_count = reading.report.entries.size();
  status.untracked_count = reading.report.untracked;
  return true;
}

SourceReading read_source(const std::string& folder) {
  SourceReading reading;
  Result<std::string> top = run_git(folder, {"rev-parse", "--show-toplevel"});
  if (!top) return reading;
  // A repository whose status cannot be read still counts as one, with nothing listed.
  if (!read_status(*top, reading)) reading.status = SourceGitStatus{true, std::move(top).value()};
  return reading;
}

/// The repository folder of the work tree at `top`: `.git` itself, or the
/// folder a `.git` file names (linked work trees, submodules); none when
/// neither is there.
std::optional<std::string> git_folder(const std::string& top) {
  const std::string dot_git = top + "/.git";
  struct stat info;
  if (::stat(dot_git.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return dot_git;
  std::ifstream file(dot_git);
  std::string line;
  constexpr std::string_view kPrefix = "gitdir: ";
  if (!std::getline(file, line) || !line.starts_with(kPrefix)) return std::nullopt;
  std::string folder = line.substr(kPrefix.size());
  return folder.starts_with('/') ? folder : top + "/" + folder;
}

/// Whether a merge is in progress: git's own sign is the MERGE_HEAD file, read
/// here without starting a process; git is asked only where the repository
/// folder is not beside the work tree.
bool merge_in_progress(const std::string& top) {
  if (std::optional<std::string> folder = git_folder(top)) {
    struct stat info;
    return ::stat((*folder + "/MERGE_HEAD").c_str(), &info) == 0;
  }
  return run_git(top, {"rev-parse", "--verify", "MERGE_HEAD"}).ok();
}

/// Fills the entry lists from the status entries.
void list_entries(const std::vector<StatusEntry>& entries, VaultGitStatus& status) {
  for (const StatusEntry& entry : entries) {
    if (entry.unmerged) status.conflict_files.push_back(entry.path);
    if (status.changed_files.size() < kChangedFilesShown) status.changed_files.push_back(entry.display());
  }
}

bool is_directory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string SourceGitStatus::signature() const {
  if (!is_repo) return "not-a-git-repo";
  return branch.value_or("") + "|" + head.value_or("");
}

std::string SourceGitStatus::summary() const {
  if (!is_repo) return "Not a git repository";
  const std::string where = branch.value_or("unknown") + " " + (head ? head->substr(0, 7) : "unknown");
  if (changed_count == 0) return where + ", clean";
  return where + ", " + std::to_string(changed_count) + " changed";
}

SourceGitStatus source_status(const std::string& folder) { return read_source(folder).status; }

Json to_json(const SourceGitStatus& status) {
  Json record = Json::object();
  record["isRepo"] = status.is_repo;
  record["root"] = nullable(status.root);
  record["branch"] = nullable(status.branch);
  record["head"] = nullable(status.head);
  record["dirty"] = status.dirty();
  record["changedCount"] = status.changed_count;
  record["untrackedCount"] = status.untracked_count;
  record["signature"] = status.signature();
  record["summary"] = status.summary();
  return record;
}

std::string VaultGitStatus::summary() const {
  if (!source.is_repo) return "Vault is not a git repository";
  if (conflicted) {
    const std::size_t files = conflict_files.empty() ? 1 : conflict_files.size();
    return "Conflicts in " + std::to_string(files) + " file(s)";
  }
  std::string text = source.summary();
  if (has_upstream()) {
    text += " \u00B7 \u2191" + std::to_string(ahead) + " \u2193" + std::to_string(behind);
  }
  return text;
}

namespace {

std::future<std::optional<std::string>> list_remotes(const std::string& folder) {
  return std::async(std::launch::async, [&folder] { return output_or_none(run_git(folder, {"remote"})); });
}

/// The vault record from a status reading of the work tree at `top`.
VaultGitStatus vault_record(const std::string& top, SourceReading reading, std::optional<std::string> remote) {
  VaultGitStatus status;
  status.source = std::move(reading.status);
  status.remote = std::move(remote);
  if (!status.source.is_repo) return status;

  list_entries(reading.report.entries, status);
  status.upstream = reading.report.upstream;
  status.ahead = reading.report.ahead_behind.ahead;
  status.behind = reading.report.ahead_behind.behind;
  // A merge whose conflicts are all resolved and staged has no unmerged entry
  // left, but it is still unfinished until it is committed.
  status.conflicted = !status.conflict_files.empty() || merge_in_progress(top);
  return status;
}

}  // namespace

VaultGitStatus vault_status(const std::string& top) {
  // The remote list runs beside the status, which on a big work tree takes
  // far longer.
  std::future<std::optional<std::string>> remote = list_remotes(top);
  SourceReading reading;
  // `top` came from git a moment ago; only when the status fails is it asked
  // again whether this is still a repository.
  if (!read_status(top, reading)) reading = read_source(top);
  return vault_record(top, std::move(reading), remote.get());
}

Result<VaultReading> read_vault(const std::string& vault) {
  if (!is_directory(vault)) return Error{"vault is not a directory"};
  // The top folder, the remotes and the status do not wait on each other
  // (porcelain status names paths from the top wherever it runs), so the three
  // git processes run at once instead of the status waiting for the top.
  std::future<Result<std::string>> asked_top =
      std::async(std::launch::async, [&vault] { return run_git(vault, {"rev-parse", "--show-toplevel"}); });
  std::future<std::optional<std::string>> remote = list_remotes(vault);
  SourceReading reading;
  const bool listed = read_status(vault, reading);
  Result<std::string> top = asked_top.get();
  if (!top) return std::move(top).take_error();
  if (listed) reading.status.root = *top;
  else reading = read_source(*top);
  VaultGitStatus status = vault_record(*top, std::move(reading), remote.get());
  return VaultReading{std::move(top).value(), std::move(status)};
}

Json to_json(const VaultGitStatus& status) {
  Json record = Json::object();
  record["isRepo"] = status.source.is_repo;
  record["root"] = nullable(status.source.root);
  record["branch"] = nullable(status.source.branch);
  record["head"] = nullable(status.source.head);
  record["remote"] = nullable(status.remote);
  record["upstream"] = nullable(status.upstream);
  record["hasUpstream"] = status.has_upstream();
  record["dirty"] = status.dirty();
  record["changedCount"] = status.source.changed_count;
  record["untrackedCount"] = status.source.untracked_count;
  record["ahead"] = status.ahead;
  record["behind"] = status.behind;
  record["conflicted"] = status.conflicted;
  record["conflictFiles"] = status.conflict_files;
  record["changedFiles"] = status.changed_files;
  record["summary"] = status.summary();
  return record;
}

Result<std::string> work_tree_top(const std::string& vault) {
  if (!is_directory(vault)) return Error{"vault is not a directory"};
  return run_git(vault, {"rev-parse", "--show-toplevel"});
}

}  // namespace velloran::git
