// The fuzz target over still images: kind detection (the asset file kinds,
// which hand unknown files to the image library), the image library's kind
// test and dimensions query, and loading. The first byte of an input, taken
// modulo 6, chooses the file's name (the formats without a signature are
// read by name); the rest is the file.
#include "FuzzSupport.h"

#include "Image.h"
#include "QuillmarkFileType.h"

namespace {

const char* const kNames[] = {"image.img", "image.tga", "image.pct", "image.sgi", "image.pcd", "image.bmp"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put(kNames[data[0] % 6], data + 1, size - 1));
  UQuillmarkFileType::GetFileType(path.c_str());
  CQimAssetFormat format;
  CQimCompressionInfo compression;
  CImage::getAssetFormat(path.c_str(), format, &compression);
  uint32_t width = 0, height = 0;
  // Pictures up to 4 million pixels are loaded: larger ones, up to the
  // library's limit, only cost the fuzzer memory and time.
  if (!CImage::getDimensions(path.c_str(), width, height) || uint64_t(width) * height > (1u << 22)) return 0;
  CImage image;
  if (image.LoadImageW(path.c_str())) {
    image.GetImageWidth();
    image.GetImageHeight();
  }
  return 0;
}
