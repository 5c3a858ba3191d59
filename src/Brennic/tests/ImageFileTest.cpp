// Tests of the still image reader: the width and height of every still
// format against gm identify (ImageMagick's identify for Photoshop files,
// which GraphicsMagick cannot read here), sizes beyond 16 bits, and files
// of other kinds, which keep the fields as they were.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "FileSpec.h"
#include "ImageFile.h"

namespace {

using audiotest::Made;

const std::string kGm = "/usr/bin/gm";
const std::string kConvert = "/usr/bin/convert";
const std::string kIdentify = "/usr/bin/identify";

// A picture of the size in the format, made by gm (ImageMagick for PSD).
std::string Picture(const std::string& format, const std::string& extension, const std::string& size) {
  std::vector<std::string> argv;
  if (format == "PSD") {
    argv = {kConvert};
  } else {
    argv = {kGm, "convert"};
  }
  argv.insert(argv.end(), {"-size", size, "gradient:orange-navy", format + ":{out}"});
  return Made(argv, extension);
}

// The outside reader's width and height of the file's first picture.
std::pair<uint32_t, uint32_t> Identified(const std::string& format, const std::string& path) {
  const std::vector<std::string> argv =
      format == "PSD" ? std::vector<std::string>{kIdentify, "-format", "%w %h\n", path + "[0]"}
                      : std::vector<std::string>{kGm, "identify", "-format", "%w %h\n", path};
  std::istringstream answer(audiotest::Run(argv));
  std::pair<uint32_t, uint32_t> size{0, 0};
  answer >> size.first >> size.second;
  return size;
}

struct Extracted {
  bool ok;
  int16_t width, height;
};

Extracted Extract(CImageFile& reader, const std::string& path) {
  MFileSpecWin spec(MString::FromUtf8(path));
  reader.SetFileSpec(spec);
  const bool ok = reader.ExtractAttributes();
  return {ok, reader.GetWidth(), reader.GetHeight()};
}

TEST(ImageFileTest, SizesAgreeWithIdentify) {
  const struct {
    std::string format, extension, size;
  } kPictures[] = {
      {"BMP", ".bmp", "37x23"},  {"GIF", ".gif", "41x17"},  {"JPEG", ".jpg", "64x31"},
      {"PCD", ".pcd", "37x23"},  // a Photo CD base picture is 768 x 512 whatever the source
      {"PSD", ".psd", "29x43"},  {"PICT", ".pct", "53x11"}, {"TGA", ".tga", "13x57"},
      {"TIFF", ".tif", "37x23"}, {"SGI", ".sgi", "7x300"},
  };
  for (const auto& p : kPictures) {
    const std::string path = Picture(p.format, p.extension, p.size);
    ASSERT_FALSE(path.empty()) << p.format;
    const auto [width, height] = Identified(p.format, path);
    ASSERT_NE(0u, width) << p.format;
    CImageFile reader;
    EXPECT_EQ(0, reader.GetWidth());
    const Extracted e = Extract(reader, path);
    EXPECT_TRUE(e.ok) << p.format;
    EXPECT_EQ(static_cast<int16_t>(width), e.width) << p.format;
    EXPECT_EQ(static_cast<int16_t>(height), e.height) << p.format;
  }
}

// The reader hands out the low 16 bits: 70000 pixels give 4464.
TEST(ImageFileTest, SizesBeyondSixteenBits) {
  const struct {
    std::string format, extension, size;
    uint32_t fullWidth, fullHeight;
    int16_t width, height;
  } kPictures[] = {
      {"TIFF", ".tif", "70000x2", 70000, 2, 4464, 2},
      {"BMP", ".bmp", "1x70000", 1, 70000, 1, 4464},
      {"BMP", ".bmp", "40000x1", 40000, 1, -25536, 1},
  };
  for (const auto& p : kPictures) {
    const std::string path = Picture(p.format, p.extension, p.size);
    ASSERT_FALSE(path.empty()) << p.format;
    const auto [width, height] = Identified(p.format, path);
    ASSERT_EQ(p.fullWidth, width) << p.format;
    ASSERT_EQ(p.fullHeight, height) << p.format;
    CImageFile reader;
    const Extracted e = Extract(reader, path);
    EXPECT_TRUE(e.ok) << p.format;
    EXPECT_EQ(p.width, e.width) << p.format;
    EXPECT_EQ(p.height, e.height) << p.format;
  }
}

// Files of other kinds answer false and leave the size of the last image.
TEST(ImageFileTest, OtherKindsKeepTheFields) {
  filetest::TempFolder folder;
  const std::string yuv = folder.File("still.yuv");
  filetest::WriteAll(yuv, std::string(518400, '\x80'));
  const std::string png = Picture("PNG", ".png", "9x9");
  const std::string mp2 = Made({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                "sine=d=0.1:r=48000", "-c:a", "mp2", "-f", "mp2", "{out}"},
                               ".mp2");
  const std::string bmp = Picture("BMP", ".bmp", "37x23");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(mp2.empty());
  ASSERT_FALSE(bmp.empty());

  CImageFile reader;
  ASSERT_TRUE(Extract(reader, bmp).ok);
  for (const std::string& path : {yuv, png, mp2, folder.File("missing.bmp")}) {
    const Extracted e = Extract(reader, path);
    EXPECT_FALSE(e.ok) << path;
    EXPECT_EQ(37, e.width) << path;
    EXPECT_EQ(23, e.height) << path;
  }
}

}  // namespace
