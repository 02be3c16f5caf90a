/*
 * Reads minisign public keys and signatures and checks them with libsodium. A download is hashed
 * piece by piece into a BLAKE2b digest, and verification then runs over that digest, not over the
 * archive itself. The parsers fix the sizes and offsets of the binary fields, so verification can
 * rely on complete arrays. Two signatures must hold: one over the digest and one that ties the
 * comment to it.
 */
#include "update/minisign.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/text.h"

namespace velloran::update {

namespace {

// sodium_init returns 1 when the library was already initialised, so only a negative result is a
// failure.
const bool sodium_ready = sodium_init() >= 0;

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Base64 decodes to fewer bytes than it has characters, so the text's length is always enough
  // room; the real length is set afterwards.
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// Empty lines in the middle are kept, so fixed line positions hold, but a final newline adds none:
// "a\nb\n" gives two lines.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

// Accepts three forms: the bare base64 line, the whole key file with its comment line, and that
// whole file encoded once more in base64. The last two recurse until the bare line is left.
Result<PublicKey> parse_public_key(std::string_view text) {
  const Error invalid{"the update public key of this build is not a minisign public key"};
  text = trim_white_space(text);
  if (text.starts_with(kUntrusted)) {
    const std::vector<std::string_view> lines = lines_of(text);
    if (lines.size() < 2) return invalid;
    return parse_public_key(lines[1]);
  }
  std::optional<std::vector<std::uint8_t>> bytes = decode_base64(text);
  if (!bytes) return invalid;
  const std::string_view decoded(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (decoded.starts_with(kUntrusted)) return parse_public_key(decoded);
  // The 42 bytes are a 2-byte algorithm mark, an 8-byte key id and a 32-byte Ed25519 key, hence
  // the offsets 2 and 10 below.
  if (bytes->size() != 42 || decoded.substr(0, 2) != "Ed") return invalid;
  PublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  const Error invalid{"the update's signature is not a minisign signature"};
  const std::vector<std::string_view> lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) return invalid;
  std::optional<std::vector<std::uint8_t>> main = decode_base64(trim_white_space(lines[1]));
  std::optional<std::vector<std::uint8_t>> global = decode_base64(trim_white_space(lines[3]));
  // The main part is 2 + 8 + 64 = 74 bytes: mark, key id, signature. The second is a bare 64-byte
  // signature.
  if (!main || !global || main->size() != 74 || global->size() != 64) return invalid;
  // "ED" marks a signature over the BLAKE2b digest, the only input verify_signature is given.
  if ((*main)[0] != 'E' || (*main)[1] != 'D') {
    return Error{"the update's signature is not of the prehashed kind (sign with a current minisign)"};
  }
  Signature signature;
  std::copy_n(main->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(main->begin() + 10, 64, signature.signature.begin());
  // Kept without trimming, because the second signature covers these exact bytes.
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::copy_n(global->begin(), 64, signature.comment_signature.begin());
  return signature;
}

Status verify_signature(const PublicKey& key, const Signature& signature, const Digest& digest) {
  if (!sodium_ready) return Error{"the signature checker could not start"};
  // The id only picks out a clearer message for a wrong key; the proof is the signature check that
  // follows.
  if (signature.key_id != key.key_id) return Error{"the update was signed with another key"};
  if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data()) != 0) {
    return Error{"the update's signature does not match the downloaded bytes"};
  }
  // The second signature covers the 64 bytes of the first followed by the comment, so a comment
  // cannot be moved over from another signature.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.comment_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return Error{"the update's signature has a trusted comment that was not signed"};
  }
  return {};
}

// No key is used, and the output length of 64 set here has to match the size passed in finish.
Blake2b512::Blake2b512() { crypto_generichash_init(&state_, nullptr, 0, 64); }

void Blake2b512::update(std::string_view bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Ends the hash: the state takes no further updates after this.
Digest Blake2b512::finish() {
  Digest digest;
  crypto_generichash_final(&state_, digest.data(), digest.size());
  return digest;
}

}  // namespace velloran::update
