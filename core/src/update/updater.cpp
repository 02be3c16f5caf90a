/*
 * Decides whether the feed offers a newer version and, for an install, replaces the program folder
 * with it. Both entry points go through `configured_feed` and `check_feed`; the install then takes
 * a lock, fetches the signature, downloads and hashes the archive, verifies it, unpacks it, checks
 * the tree and swaps it in. That order matters: each step relies on the one before, and the
 * installed folder is untouched until the final rename. Early returns clean up through the
 * destructors of `Staging` and the descriptors.
 */
#include "update/updater.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/unique_fd.h"
#include "update/install_location.h"
#include "update/minisign.h"
#include "update/release_info.h"
#include "update/tar_unpack.h"

namespace velloran::update {

namespace fs = std::filesystem;

namespace {

// The limits handed to the fetches are 1 MiB, 8 KiB and 1 GiB.
constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
constexpr std::uint64_t kMaxSignatureBytes = 8 << 10;
constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{1} << 30;
// Both creation and cleanup of attempts use this prefix. The lock's name has "." where the prefix
// ends in "-", so cleanup does not match it.
constexpr const char* kStagingPrefix = ".velloran-update-";
constexpr const char* kLockName = ".velloran-update.lock";

struct Feed {
  ReleaseInfo release;
  PublicKey key;
};

Result<Feed> configured_feed(const fs::path& program_dir) {
  Result<ReleaseInfo> release = read_release_info(program_dir);
  if (!release) return std::move(release).take_error();
  // Tested before the feed, so a system install gets its own message even when no feed is set.
  if (is_system_install(program_dir)) return Error{kSystemInstallMessage};
  if (release->manifest_url.empty() || release->public_key.empty()) return Error{kNoFeedMessage};
  Result<PublicKey> key = parse_public_key(release->public_key);
  if (!key) return std::move(key).take_error();
  return Feed{std::move(*release), *key};
}

Result<UpdateCheck> check_feed(const Feed& feed) {
  // A local version that cannot be parsed fails here, before any network request.
  std::optional<Version> current = parse_version(feed.release.version);
  if (!current) return Error{"this build's version \"" + feed.release.version + "\" is not a version number"};
  Result<std::string> text = fetch_text({feed.release.manifest_url, "the update manifest", kMaxManifestBytes});
  if (!text) return std::move(text).take_error();
  Result<Manifest> manifest = parse_manifest(*text);
  if (!manifest) return std::move(manifest).take_error();
  UpdateCheck check{feed.release.version, std::nullopt};
  // An equal or older version in the manifest leaves `newer` empty, so the feed cannot cause a
  // downgrade.
  if (compare_versions(manifest->parsed_version, *current) > 0) check.newer = std::move(*manifest);
  return check;
}

Error system_failure(const std::string& doing, int error_number) {
  return Error{"could not " + doing + ": " + platform::error_text(error_number)};
}

// The private folder beside the install that holds one attempt; removed with
// everything in it (the new tree on failure, the old tree after the swap).
class Staging {
 public:
  ~Staging() {
    // The path is empty when mkdtemp failed, and then there is nothing to remove. Removal errors
    // are dropped, as a destructor has no way to report them.
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  Status create(const fs::path& lib_dir) {
    // mkdtemp replaces the six X's in place and makes the folder for this user only. It lies in
    // `lib_dir`, beside the install, because a rename cannot cross file systems.
    std::string pattern = (lib_dir / kStagingPrefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return system_failure("prepare the update", errno);
    // Set before the open, so the folder is removed even if the open fails.
    path_ = pattern;
    fd_.reset(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_.valid()) return system_failure("prepare the update", errno);
    return {};
  }
  const fs::path& path() const { return path_; }
  int fd() const { return fd_.get(); }

 private:
  fs::path path_;
  platform::UniqueFd fd_;
};

// Attempts that a killed process left behind; only touched under the lock.
void remove_stale_attempts(const fs::path& lib_dir) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(lib_dir, ec)) {
    if (entry.path().filename().string().starts_with(kStagingPrefix)) fs::remove_all(entry.path(), ec);
  }
}

Result<Signature> fetch_signature(const Manifest& manifest, const PublicKey& key) {
  Result<std::string> text = fetch_text({manifest.url + ".minisig", "the update's signature", kMaxSignatureBytes});
  if (!text) return std::move(text).take_error();
  Result<Signature> signature = parse_signature(*text);
  if (!signature) return signature;
  // The key id is only a label, but comparing it here gives a clear message before the large
  // download; the proof is verify_signature's.
  if (signature->key_id != key.key_id) return Error{"the update was signed with another key"};
  return signature;
}

Result<Digest> download_archive(const Manifest& manifest, int fd, const ProgressSink& progress) {
  Blake2b512 hash;
  Status fetched = fetch(
      {manifest.url, "the update", kMaxArchiveBytes},
      [&](std::string_view piece) -> Status {
        // Each piece is hashed as it is saved, so the digest is ready at the end without reading
        // the file again.
        hash.update(piece);
        while (!piece.empty()) {
          // A write may take only part of the piece; the loop goes on with the rest and retries
          // after a signal.
          const ssize_t written = ::write(fd, piece.data(), piece.size());
          if (written < 0) {
            if (errno == EINTR) continue;
            return system_failure("save the update", errno);
          }
          piece.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
      },
      progress);
  if (!fetched) return std::move(fetched).take_error();
  return hash.finish();
}

// The unpacked tree must be the promised build: its own release.json names the
// manifest's version (so an old signed archive cannot be passed off as new) and
// the programs are there.
Status check_unpacked(const fs::path& tree, const Manifest& manifest) {
  Result<ReleaseInfo> release = read_release_info(tree);
  std::error_code ec;
  // read_release_info answers a missing file with the running build's version, so the file's
  // presence has to be tested separately.
  if (!release || !fs::exists(tree / kReleaseInfoName, ec)) return Error{"the update archive has no release.json"};
  if (release->version != manifest.version) {
    return Error{"the update archive holds version " + release->version + ", not " + manifest.version};
  }
  for (const char* program : {"velloran", "velloran-headless"}) {
    struct stat info {};
    // lstat does not follow links, so a link under a program's name is refused as well.
    if (::lstat((tree / program).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      return Error{std::string("the update archive has no ") + program};
    }
  }
  return {};
}

}  // namespace

Result<UpdateCheck> check_for_update(const fs::path& program_dir) {
  Result<Feed> feed = configured_feed(program_dir);
  if (!feed) return std::move(feed).take_error();
  return check_feed(*feed);
}

Result<std::string> install_update(const fs::path& program_dir, const ProgressSink& progress) {
  Result<Feed> feed = configured_feed(program_dir);
  if (!feed) return std::move(feed).take_error();
  if (Status replaceable = check_replaceable_install(program_dir); !replaceable) {
    return std::move(replaceable).take_error();
  }
  // The feed is asked again here, so the install does not depend on an earlier check.
  Result<UpdateCheck> check = check_feed(*feed);
  if (!check) return std::move(check).take_error();
  if (!check->newer) return Error{kNoUpdateMessage};
  const Manifest& manifest = *check->newer;

  const fs::path lib_dir = program_dir.parent_path();
  platform::UniqueFd lib(::open(lib_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lib.valid()) return system_failure("open the install folder", errno);
  platform::UniqueFd lock(::openat(lib.get(), kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock.valid()) return system_failure("lock the install folder", errno);
  // With LOCK_NB a second install fails at once and does not wait. The lock lasts until `lock` is
  // closed; as `staging` is declared later it is destroyed first, so the old tree is deleted while
  // the lock is still held.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return Error{"Another update is being installed."};
  // Must run before this attempt's own folder is made, since that would match the prefix too.
  remove_stale_attempts(lib_dir);

  Result<Signature> signature = fetch_signature(manifest, feed->key);
  if (!signature) return std::move(signature).take_error();

  Staging staging;
  if (Status made = staging.create(lib_dir); !made) return std::move(made).take_error();
  // Opened for reading as well, because the same descriptor is later verified by its hash and then
  // unpacked.
  platform::UniqueFd archive(::openat(staging.fd(), "archive.tar.gz", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!archive.valid()) return system_failure("save the update", errno);
  Result<Digest> digest = download_archive(manifest, archive.get(), progress);
  if (!digest) return std::move(digest).take_error();
  // Nothing of the archive is read as an archive before this passes.
  if (Status verified = verify_signature(feed->key, *signature, *digest); !verified) {
    return std::move(verified).take_error();
  }

  if (::mkdirat(staging.fd(), "tree", 0755) != 0) return system_failure("prepare the update", errno);
  platform::UniqueFd tree(::openat(staging.fd(), "tree", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!tree.valid()) return system_failure("prepare the update", errno);
  if (Status unpacked = unpack_tar_gz(archive.get(), tree.get()); !unpacked) return std::move(unpacked).take_error();
  if (Status checked = check_unpacked(staging.path() / "tree", manifest); !checked) {
    return std::move(checked).take_error();
  }
  // The new tree reaches the disk before it becomes the install.
  if (::syncfs(tree.get()) != 0) return system_failure("save the update", errno);

  // Both names are relative to `lib`, the one descriptor the rename works from.
  const std::string staged_tree = staging.path().filename().string() + "/tree";
  const std::string installed = program_dir.filename().string();
  // The exchange needs both names to exist and swaps them in one step, so the install path is
  // never missing. If it fails, the old version stays in place.
  if (::renameat2(lib.get(), staged_tree.c_str(), lib.get(), installed.c_str(), RENAME_EXCHANGE) != 0) {
    return system_failure("replace the installed version", errno);
  }
  ::fsync(lib.get());
  return manifest.version;  // the staging folder, now holding the old tree, goes with `staging`
}

}  // namespace velloran::update
