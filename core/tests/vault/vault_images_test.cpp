/*
 * Checks the three steps behind showing pictures from a vault: naming an image type from the
 * extension, comparing the first bytes with that type, and reading or listing files below the
 * vault. Reading needs all of it to agree: a path inside the vault, an image extension, a regular
 * file and fitting contents. The samples are only as long as the checks need and are not pictures
 * that could be decoded.
 */
#include "vault/vault_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// The eight-byte PNG signature followed by filler.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
// An XML declaration comes before the svg element, so the check has to look past it.
const std::string kSvg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>";

TEST(vault_images, content_type_follows_the_extension_in_any_case) {
  // An empty type means the path is no image. "png" has no dot, and in "a.png/b" the extension
  // belongs to the folder.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.PNG", "image/png"}, {"x.jpg", "image/jpeg"}, {"x.jpeg", "image/jpeg"}, {"x.gif", "image/gif"},
      {"x.webp", "image/webp"}, {"x.svg", "image/svg+xml"}, {"x.avif", "image/avif"},
      {"x.md", ""}, {"png", ""}, {"a.png/b", ""}, {"x.html", ""},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(image_content_type(path), type) << path;
}

TEST(vault_images, contents_must_match_the_type) {
  EXPECT_TRUE(looks_like("image/png", kPng));
  EXPECT_TRUE(looks_like("image/jpeg", "\xff\xd8\xff\xe0"));
  EXPECT_TRUE(looks_like("image/gif", "GIF89a..."));
  // The length is given because the size field holds NUL bytes, at which a plain literal would
  // end. WEBP then starts at byte 8, after RIFF and four size bytes.
  EXPECT_TRUE(looks_like("image/webp", std::string("RIFF\x10\0\0\0", 8) + "WEBPVP8 "));
  // Four bytes of box size come first, so ftyp is found at byte 4 and the brand avif at byte 8.
  EXPECT_TRUE(looks_like("image/avif", std::string("\0\0\0\x1c", 4) + "ftypavif"));
  EXPECT_TRUE(looks_like("image/svg+xml", kSvg));
  EXPECT_FALSE(looks_like("image/png", "<html><script>x</script>"));
  // An svg element further inside does not count; the document opens as HTML.
  EXPECT_FALSE(looks_like("image/svg+xml", "<html><body><svg></svg>"));
  EXPECT_FALSE(looks_like("image/jpeg", kPng));
  for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/webp", "image/avif", "image/svg+xml"}) {
    EXPECT_FALSE(looks_like(type, "")) << type;
    // Four bytes match the start of a WebP file but end before its second mark, so a short input
    // must fail without being read past its end.
    EXPECT_FALSE(looks_like(type, "RIFF")) << type;
  }
}

TEST(vault_images, reads_an_image_below_the_vault) {
  TempDir dir;
  dir.write("attachments/pic.png", kPng);
  Result<VaultImage> image = read_vault_image(dir.path().string(), "attachments/pic.png");
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->content_type, "image/png");
  EXPECT_EQ(image->bytes, kPng);
}

TEST(vault_images, refuses_what_is_not_a_vault_image) {
  TempDir outside;
  outside.write("secret.png", kPng);
  TempDir dir;
  dir.write("notes/a.md", "text");
  dir.write("fake.png", "<script>x</script>");
  dir.mkdir("folder.png");
  fs::create_symlink(outside.path() / "secret.png", dir.path() / "linked.png");
  // Leads out by a relative target, which works because the name of the other temporary directory
  // is looked up next to this one. The check below accepts any error.
  fs::create_symlink("../" + outside.path().filename().string() + "/secret.png", dir.path() / "relative.png");
  dir.write("inside/real.png", kPng);
  // Stays within the vault, so the refusals above are about where a link leads and not about links
  // as such.
  fs::create_symlink("inside/real.png", dir.path() / "alias.png");
  const std::string vault = dir.path().string();
  // The differing texts show which check refused: the extension, the contents, the kind of file or
  // the place.
  EXPECT_EQ(read_vault_image(vault, "notes/a.md").error(), "not an image file");
  EXPECT_EQ(read_vault_image(vault, "fake.png").error(), "file contents do not match its image type");
  EXPECT_EQ(read_vault_image(vault, "folder.png").error(), "not a regular file");
  EXPECT_EQ(read_vault_image(vault, "linked.png").error(), "path escapes the vault");
  EXPECT_FALSE(read_vault_image(vault, "relative.png"));
  EXPECT_FALSE(read_vault_image(vault, "../" + outside.path().filename().string() + "/secret.png"));
  EXPECT_FALSE(read_vault_image(vault, outside.path().string() + "/secret.png"));
  EXPECT_FALSE(read_vault_image(vault, "missing.png"));
  EXPECT_TRUE(read_vault_image(vault, "alias.png")) << "a link that stays inside is followed";
}

TEST(vault_images, lists_images_everywhere_but_hidden_folders) {
  TempDir dir;
  dir.write("attachments/pic.png", kPng);
  dir.write("notes/deep/d.SVG", kSvg);
  dir.write("top.gif", "GIF89a");
  dir.write("notes/a.md", "x");
  dir.write(".velloran/cache.png", kPng);
  // Left out of the list like .velloran, although its name has no leading dot.
  dir.write("node_modules/x.png", kPng);
  Result<std::vector<std::string>> images = list_vault_images(dir.path().string());
  ASSERT_TRUE(images) << images.error();
  // Comparing vectors pins the order too, here sorted by path, and d.SVG keeps its spelling.
  EXPECT_EQ(*images, (std::vector<std::string>{"attachments/pic.png", "notes/deep/d.SVG", "top.gif"}));
}

}  // namespace
}  // namespace velloran::vault
