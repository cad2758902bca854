// The application's icon files and the window icon compiled from them: the
// three PNGs at their sizes, the ICO and ICNS sets well formed with every
// image at the size its entry names, and the compiled-in icon the same
// pixels as the 32×32 file.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "lib.h"

namespace app = tovrin_saphel_desktop_lib;

namespace {
const std::filesystem::path kIcons = SAPHEL_ICONS_DIR;

// A file that cannot be opened gives an empty string, not an error; the callers' signature and
// size checks then fail.
std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes an image held in memory; null when it is not one.
app::GObjectPtr<GdkPixbuf> decode(const std::string& bytes) {
  app::GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  // Closing tells the loader that the data is complete, and a truncated image may be reported only
  // then, so both calls have to succeed.
  const bool ok =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!ok) return app::GObjectPtr<GdkPixbuf>();
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The loader owns the pixbuf it hands out and is released on return, so the result takes a
  // reference of its own.
  return app::GObjectPtr<GdkPixbuf>(pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
}

// With a start position of 0, rfind can match only at the beginning, so this is a prefix test and
// a short string simply fails it.
bool is_png(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// Going through uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed.
// The readers do not check bounds; callers make sure the bytes exist.
std::uint32_t le16(const std::string& b, std::size_t at) {
  return std::uint8_t(b[at]) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
// Low half first: the bytes 78 56 34 12 give 0x5678 | 0x1234 << 16, which is 0x12345678. be32
// reads the same bytes as 0x78563412.
std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
std::uint32_t be32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

TEST(IconFiles, ThePngsHaveTheirSizes) {
  const std::map<std::string, int> sizes = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (const auto& [name, size] : sizes) {
    const std::string bytes = read_bytes(kIcons / name);
    // The signature is checked apart from decoding because the loader recognises other formats too
    // and would accept one of them under a .png name.
    ASSERT_TRUE(is_png(bytes)) << name;
    auto image = decode(bytes);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(gdk_pixbuf_get_width(image.get()), size) << name;
    EXPECT_EQ(gdk_pixbuf_get_height(image.get()), size) << name;
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image.get())) << name;
  }
}

TEST(IconFiles, TheIcoSetHoldsEverySizeItNames) {
  const std::string ico = read_bytes(kIcons / "icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le16(ico, 0), 0u);
  EXPECT_EQ(le16(ico, 2), 1u) << "an icon set, not a cursor";
  const std::uint32_t count = le16(ico, 4);
  // The directory has 16 bytes per entry after the 6-byte header, so 4 entries need 70 bytes.
  // Checking this first keeps the reads in the loop inside the file.
  ASSERT_GE(ico.size(), 6 + 16 * count);
  std::set<int> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    // One byte cannot hold 256, so the format writes that width as 0.
    const int size = std::uint8_t(ico[at]) == 0 ? 256 : std::uint8_t(ico[at]);
    const std::uint32_t length = le32(ico, at + 8), offset = le32(ico, at + 12);
    // The sum is made in 64 bits: in 32, an offset of 0xFFFFFFF0 with a length of 0x20 would wrap
    // to 0x10 and pass.
    ASSERT_LE(std::uint64_t(offset) + length, ico.size()) << "entry " << i;
    auto image = decode(ico.substr(offset, length));
    ASSERT_TRUE(image) << "entry " << i;
    EXPECT_EQ(gdk_pixbuf_get_width(image.get()), size) << "entry " << i;
    sizes.insert(size);
  }
  EXPECT_TRUE(sizes.contains(16) && sizes.contains(32) && sizes.contains(48) && sizes.contains(256));
}

TEST(IconFiles, TheIcnsSetIsWellFormed) {
  const std::string icns = read_bytes(kIcons / "icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // The length in the header counts the whole file, including the 8 header bytes themselves.
  EXPECT_EQ(be32(icns, 4), icns.size());
  const std::map<std::string, int> png_sizes = {{"icp4", 16},  {"icp5", 32}, {"ic07", 128}, {"ic08", 256},
                                                {"ic09", 512}, {"ic11", 32}, {"ic12", 64},  {"ic13", 256}};
  std::set<std::string> types;
  std::size_t at = 8;
  while (at < icns.size()) {
    ASSERT_LE(at + 8, icns.size());
    const std::string type = icns.substr(at, 4);
    const std::uint32_t length = be32(icns, at + 4);
    // An entry's length includes its own 8-byte header. A smaller value would make length - 8 wrap
    // around below, and a zero would keep the loop from advancing.
    ASSERT_GE(length, 8u) << type;
    ASSERT_LE(at + length, icns.size()) << type;
    // An unknown type stops the test here, before png_sizes.at would throw for it.
    ASSERT_TRUE(png_sizes.contains(type)) << "unexpected entry " << type;
    const std::string data = icns.substr(at + 8, length - 8);
    ASSERT_TRUE(is_png(data)) << type;
    auto image = decode(data);
    ASSERT_TRUE(image) << type;
    EXPECT_EQ(gdk_pixbuf_get_width(image.get()), png_sizes.at(type)) << type;
    types.insert(type);
    at += length;
  }
  // The entries have to fill the file exactly, with no bytes left over after the last one.
  EXPECT_EQ(at, icns.size());
  EXPECT_TRUE(types.contains("icp5") && types.contains("ic07") && types.contains("ic13"));
}

TEST(IconFiles, TheWindowIconIsTheSmallFileCompiledIn) {
  const auto context = app::generate_context();
  ASSERT_EQ(context.icon.width, 32);
  ASSERT_EQ(context.icon.height, 32);
  // 32 × 32 pixels of 4 bytes make 4096. These are assertions because the loop below indexes the
  // array without further checks.
  ASSERT_EQ(context.icon.rgba.size(), 4096u);
  auto file = decode(read_bytes(kIcons / "32x32.png"));
  ASSERT_TRUE(file);
  const guchar* pixels = gdk_pixbuf_read_pixels(file.get());
  // The decoded rows may be padded, so they are stepped by the stride, while the compiled-in
  // pixels are packed at 128 bytes a row.
  const int stride = gdk_pixbuf_get_rowstride(file.get());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32 * 4; ++x)
      ASSERT_EQ(context.icon.rgba[y * 128 + x], pixels[y * stride + x]) << "at byte " << x << " of row " << y;
  // The drawing: transparent corners, an opaque middle.
  EXPECT_EQ(context.icon.rgba[3], 0) << "top-left corner";
  // Pixel (16, 16) is number 528, so its alpha is byte 528 * 4 + 3 = 2115.
  EXPECT_EQ(context.icon.rgba[(16 * 32 + 16) * 4 + 3], 255) << "middle";
}

}  // namespace
