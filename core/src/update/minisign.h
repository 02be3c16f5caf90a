#pragma once
// minisign signatures, checked with libsodium: the archive's BLAKE2b-512 hash
// signed with Ed25519 (the prehashed "ED" form every current minisign makes),
// and the trusted comment signed together with that signature.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velloran::update {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 32> key;
};

struct Signature {
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 64> signature;
  std::string trusted_comment;
  std::array<std::uint8_t, 64> comment_signature;
};

using Digest = std::array<std::uint8_t, 64>;

/// Accepts the key line of a minisign .pub file, the whole two-line file, or
/// the Base64 of the whole file.
Result<PublicKey> parse_public_key(std::string_view text);

/// The four-line text of a .minisig file.
Result<Signature> parse_signature(std::string_view text);

/// Checks that `signature` was made by `key` over the bytes that hash to `digest`.
Status verify_signature(const PublicKey& key, const Signature& signature, const Digest& digest);

/// BLAKE2b-512, fed piece by piece while the archive downloads.
class Blake2b512 {
 public:
  Blake2b512();
  void update(std::string_view bytes);
  Digest finish();

 private:
  crypto_generichash_state state_;
};

}  // namespace velloran::update
