/*
 * Checks the rules an update has to pass: version order, manifest fields, permitted addresses,
 * public key forms and signatures. Most cases feed fixed text to one parser and compare the exact
 * error message, so changing a message means changing it here too. The verification test instead
 * makes a fresh key pair and signs with libsodium, then alters one part at a time to see which
 * check refuses it.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "update/http_fetch.h"
#include "update/manifest.h"
#include "update/minisign.h"
#include "update/version.h"

namespace velloran::update {
namespace {

TEST(update_versions, compare_part_by_part_with_missing_parts_as_zero) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // 0.10.0 against 0.9.9 needs numeric parts, as a comparison of text would put "10" before "9".
  // An earlier part outweighs later ones, so 1.0.0 beats 0.99.99.
  for (const Case& c : {Case{"0.4.0", "0.3.0", 1}, Case{"0.3.0", "0.3.0", 0}, Case{"0.3", "0.3.0", 0},
                        Case{"0.10.0", "0.9.9", 1}, Case{"1.0.0", "0.99.99", 1}, Case{"0.2.9", "0.3.0", -1}}) {
    const auto a = parse_version(c.a);
    const auto b = parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    const int order = compare_versions(*a, *b);
    // Reduces the result to -1, 0 or 1, so compare_versions is held to the sign of its answer and
    // not to a particular value.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
  }
  // Empty text, empty parts, letters, a sign and five parts are refused outright, not read as far
  // as they make sense.
  for (const char* bad : {"", "v1.0", "1..0", "1.0-beta", "1.0.", "1.2.3.4.5", "-1.0"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

TEST(update_manifest, names_the_field_it_lacks) {
  EXPECT_EQ(parse_manifest("[1]").error(), "the update manifest is not a JSON object");
  // An empty url is reported just like one that is absent.
  EXPECT_EQ(parse_manifest(R"({"version":"0.4.0","url":""})").error(), "the update manifest has no \"url\"");
  EXPECT_EQ(parse_manifest(R"({"version":"next","url":"https://a/b"})").error(),
            "the update manifest's version \"next\" is not a version number");
  EXPECT_EQ(parse_manifest(R"({"version":"0.4.0","url":"https://a/b","notes":3})").error(),
            "the update manifest's \"notes\" is not text");
  const Result<Manifest> good = parse_manifest(R"({"version":"0.4.0","url":"https://a/b"})");
  ASSERT_TRUE(good);
  // The notes may be left out and then read as empty text, but a value of another type is an
  // error, as the case above shows.
  EXPECT_EQ(good->notes, "");
}

TEST(update_addresses, only_https_or_loopback_http) {
  for (const char* allowed : {"https://example.org/feed.json", "http://127.0.0.1:8080/m.json", "http://[::1]/m.json",
                              "http://localhost/m.json"}) {
    EXPECT_TRUE(check_address(allowed)) << allowed;
  }
  // "localhost.example.org" begins with an allowed name, so the whole host has to match, not a
  // prefix. Plain http is refused for other hosts, and ftp is refused even on loopback.
  for (const char* refused : {"http://example.org/feed.json", "http://localhost.example.org/m.json", "ftp://127.0.0.1/m",
                              "file:///etc/passwd", "not an address"}) {
    EXPECT_FALSE(check_address(refused)) << refused;
  }
}

// A test key made once with `minisign -G`; its secret half was thrown away.
constexpr const char* kKeyLine = "RWQz3pWBm82UANfBUEW68NHS8k1bNSmpLCJSHLZ3qJbyIenZzC3vQz4E";

TEST(update_public_key, reads_the_key_line_the_file_and_the_base64_of_the_file) {
  const std::string file = std::string("untrusted comment: minisign public key 94CD9B8195DE33\n") + kKeyLine + "\n";
  // The length from sodium_base64_encoded_len includes the terminating NUL that sodium_bin2base64
  // writes. The resize below removes it, as it is not part of the base64 text.
  std::string wrapped(sodium_base64_encoded_len(file.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(wrapped.data(), wrapped.size(), reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  wrapped.resize(wrapped.size() - 1);
  const Result<PublicKey> line = parse_public_key(kKeyLine);
  ASSERT_TRUE(line);
  // Both longer forms must give the same key and key id as the bare line.
  for (const std::string& form : {file, wrapped}) {
    const Result<PublicKey> key = parse_public_key(form);
    ASSERT_TRUE(key) << form;
    EXPECT_EQ(key->key, line->key);
    EXPECT_EQ(key->key_id, line->key_id);
  }
  EXPECT_FALSE(parse_public_key("RWQz3pWBm82UA"));
  EXPECT_FALSE(parse_public_key("not base64 at all!"));
}

TEST(update_signature, verifies_with_libsodium_and_refuses_a_changed_digest_or_comment) {
  // sodium_init answers 0 the first time and 1 when it has already run, so both count as success.
  ASSERT_GE(sodium_init(), 0);
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(public_key, secret_key);
  // The id is arbitrary here; it only has to equal the one in the signature.
  PublicKey key{{1, 2, 3, 4, 5, 6, 7, 8}, {}};
  std::copy(std::begin(public_key), std::end(public_key), key.key.begin());

  Blake2b512 hash;
  hash.update("the archive's bytes");
  const Digest digest = hash.finish();
  Signature signature{key.key_id, {}, "timestamp:1\tfile:a.tar.gz", {}};
  // The signature covers the BLAKE2b digest, not the archive's bytes, which is what the prehashed
  // kind means.
  crypto_sign_detached(signature.signature.data(), nullptr, digest.data(), digest.size(), secret_key);
  // The second signature covers the first one followed by the trusted comment. This binds the
  // comment to this signature, so it can't be replaced or moved to another one unnoticed.
  std::string comment_message(signature.signature.begin(), signature.signature.end());
  comment_message += signature.trusted_comment;
  crypto_sign_detached(signature.comment_signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(comment_message.data()), comment_message.size(), secret_key);
  EXPECT_TRUE(verify_signature(key, signature, digest));

  Digest other = digest;
  // A single flipped bit is enough to break the match.
  other[0] ^= 1;
  EXPECT_EQ(verify_signature(key, signature, other).error(), "the update's signature does not match the downloaded bytes");
  Signature forged = signature;
  forged.trusted_comment += "x";
  EXPECT_EQ(verify_signature(key, forged, digest).error(),
            "the update's signature has a trusted comment that was not signed");
  Signature foreign = signature;
  // The signature bytes are still right for this digest, so the refusal comes from the key id
  // alone.
  foreign.key_id[0] ^= 1;
  EXPECT_EQ(verify_signature(key, foreign, digest).error(), "the update was signed with another key");
}

TEST(update_signature, refuses_text_that_is_not_a_prehashed_minisign_signature) {
  EXPECT_EQ(parse_signature("hello").error(), "the update's signature is not a minisign signature");
  // A legacy, not prehashed, signature: "Ed" in place of "ED".
  std::string legacy(74, '\0');
  // The 74 bytes are two for the algorithm, eight for the key id and 64 for the signature. Just
  // the two letters are filled in, as the kind is what should be refused.
  legacy[0] = 'E';
  legacy[1] = 'd';
  std::string encoded(sodium_base64_encoded_len(legacy.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(legacy.data()), legacy.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);
  const std::string global(88, 'A');
  // 86 characters and "==" decode to 64 bytes, the length of a signature, so the last line has the
  // right form and the refusal concerns the algorithm letters.
  const std::string text = "untrusted comment: x\n" + encoded + "\ntrusted comment: y\n" + global.substr(0, 86) + "==\n";
  EXPECT_EQ(parse_signature(text).error(),
            "the update's signature is not of the prehashed kind (sign with a current minisign)");
}

}  // namespace
}  // namespace velloran::update
