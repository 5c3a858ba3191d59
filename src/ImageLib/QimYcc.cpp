// Raw planar YCbCr stills (".yuv"): a file has no header; it holds the
// luma plane (width x height bytes, rows from the top), then the Cb plane,
// then the Cr plane, each (width / horizontal ratio) x (height / vertical
// ratio) bytes, so its length alone names one of 32 NTSC and PAL formats.
// The formats and lengths, loading a still as a 24-bit image, resampling a
// file to another format, and the YCbCr to RGB conversion tables.
#include "QimBufferImage.h"

#include "GlimmetPrivate.h"
#include "QfoStream.h"
#include "QimDib.h"
#include "QimKit.h"
#include "QimYccTables.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct Size {
  int32_t width, height;
};
// Width and height of the frame sizes 1 to 8.
const Size kDimensions[] = {{0, 0},     {352, 240}, {352, 480}, {704, 480}, {720, 480},
                            {352, 288}, {352, 576}, {704, 576}, {720, 576}};
// Chroma ratios (horizontal, vertical) of the subsampling schemes 1 to 4.
const Size kRatios[] = {{0, 0}, {4, 1}, {2, 2}, {2, 1}, {1, 1}};

// Guards dimensionsOf and subsampleOf, which do plain arithmetic on the number and check no range
// themselves, so test a format here before calling either.
bool knownFormat(int32_t format) { return format >= ETR_NTSC_352_240_411 && format <= ETR_PAL_720_576_444; }

// Frame size and subsampling of a detailed format 1 to 32.
tagEQIM_TV_DIMENSIONS dimensionsOf(int32_t format) {
  // Formats run in two blocks of sixteen, NTSC from 1 and PAL from 17; inside a block the frame
  // size changes fastest. Format 22 is offset 5 in the PAL block, and 5 % 4 = 1 gives frame size 5
  // + 1 = 6, which is 352 x 576.
  int32_t base = format <= ETR_NTSC_720_480_444 ? 1 : 5;
  int32_t first = format <= ETR_NTSC_720_480_444 ? 1 : 17;
  return static_cast<tagEQIM_TV_DIMENSIONS>(base + (format - first) % 4);
}
// Each run of four formats shares one scheme, so the division picks the scheme where dimensionsOf
// takes the remainder. For format 22, 1 + 5 / 4 = 2, the ratios 2 and 2.
tagEQIM_SUBSAMPLEFORMAT subsampleOf(int32_t format) {
  int32_t first = format <= ETR_NTSC_720_480_444 ? 1 : 17;
  return static_cast<tagEQIM_SUBSAMPLEFORMAT>(1 + (format - first) / 4);
}

// Gives a failed query a defined output of zero and returns false, so a caller can fail in one
// statement. The cast lets the same helper serve the enumerations and the file lengths.
template <typename T>
bool failWith(T& out) {
  out = static_cast<T>(0);
  return false;
}

}  // namespace

namespace glimmet {

// The tables are built on the first call and shared from then on; a function-local static is
// initialised once even when several threads arrive together.
const YccTables& yccTables() {
  static const YccTables tables = [] {
    YccTables t{};
    for (int32_t j = 0; j < 256; ++j) {
      t.luma[j] = 32768 * j;
      // The shift that centres chroma on 128 is folded into the constants, so exact only adds and
      // subtracts. For Y, Cb and Cr all 128, red sums 4194304 + 45940 * 128 - 5880414 = 4194210,
      // and the 15-bit shift cuts that to 127.
      t.crToRed[j] = 45940 * j - 5880414;
      t.cbToGreen[j] = 11275 * j;
      // This constant carries the centring of both chroma terms of green, which is why cbToGreen
      // has none. The blue constant likewise sits in crToBlue, with a plus sign because exact
      // subtracts that table.
      t.crToGreen[j] = 23393 * j - 4437574;
      t.cbToBlue[j] = 58058 * j;
      t.crToBlue[j] = 39 * j + 7426435;
    }
    // Must follow the loop above, because exact reads the six tables filled there. Each fast entry
    // is the exact result for inputs rounded down to a multiple of 8: Y 255 is looked up as 31 and
    // was computed as 248.
    for (int32_t cr = 0; cr < 32; ++cr)
      for (int32_t cb = 0; cb < 32; ++cb)
        for (int32_t y = 0; y < 32; ++y) {
          // Has to stay the same formula as the index in YccTables::fast, or lookups would return
          // the colours of other inputs.
          size_t index = size_t(cr) * 1024 + size_t(cb) * 32 + size_t(y);
          t.exact(uint8_t(y * 8), uint8_t(cb * 8), uint8_t(cr * 8), t.fastRed[index], t.fastGreen[index],
                  t.fastBlue[index]);
        }
    return t;
  }();
  return tables;
}

}  // namespace glimmet

void CQimBufferImage::yccToRgb(uint8_t y, uint8_t cb, uint8_t cr, bool smooth, uint8_t& red, uint8_t& green,
                               uint8_t& blue) {
  const glimmet::YccTables& t = glimmet::yccTables();
  if (smooth)
    t.exact(y, cb, cr, red, green, blue);
  else
    t.fast(y, cb, cr, red, green, blue);
}

// ---- formats, sizes and lengths ----

bool CQimBufferImage::yccGetTvFormat(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_FORMAT& tv) {
  if (!knownFormat(format)) return failWith(tv);
  tv = format <= ETR_NTSC_720_480_444 ? ETF_NTSC : ETF_PAL;
  return true;
}

// Relies on the order of the frame sizes: 1 to 4 are NTSC and 5 to 8 are PAL.
bool CQimBufferImage::yccGetTvFormat(tagEQIM_TV_DIMENSIONS dimensions, tagEQIM_TV_FORMAT& tv) {
  if (dimensions < ETD_352_240 || dimensions > ETD_720_576) return failWith(tv);
  tv = dimensions <= ETD_720_480 ? ETF_NTSC : ETF_PAL;
  return true;
}

// Only the pixel count is compared, and the eight counts are distinct. The sides themselves are
// not checked, so 240 x 352 also gives ETD_352_240. The 64-bit product keeps large sides from
// overflowing.
bool CQimBufferImage::yccGetTvDimensions(int32_t width, int32_t height, tagEQIM_TV_DIMENSIONS& dimensions) {
  switch (int64_t{width} * height) {
    case 84480:
      dimensions = ETD_352_240;
      return true;
    case 101376:
      dimensions = ETD_352_288;
      return true;
    case 168960:
      dimensions = ETD_352_480;
      return true;
    case 202752:
      dimensions = ETD_352_576;
      return true;
    case 337920:
      dimensions = ETD_704_480;
      return true;
    case 345600:
      dimensions = ETD_720_480;
      return true;
    case 405504:
      dimensions = ETD_704_576;
      return true;
    case 414720:
      dimensions = ETD_720_576;
      return true;
    default:
      return failWith(dimensions);
  }
}

bool CQimBufferImage::yccGetTvDimensions(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_DIMENSIONS& dimensions) {
  // ETR_OTHER succeeds here with ETD_OTHER, whereas the TV format and subsampling queries have no
  // such case and go straight to knownFormat.
  if (format == ETR_OTHER) {
    dimensions = ETD_OTHER;
    return true;
  }
  if (!knownFormat(format)) return failWith(dimensions);
  dimensions = dimensionsOf(format);
  return true;
}

bool CQimBufferImage::yccGetDimensions(tagEQIM_TV_DIMENSIONS dimensions, int32_t& width, int32_t& height) {
  // The range test also protects the index into kDimensions, whose entry 0 is only a filler that
  // lets the enumeration value be used directly.
  if (dimensions < ETD_352_240 || dimensions > ETD_720_576) {
    width = height = 0;
    return false;
  }
  width = kDimensions[dimensions].width;
  height = kDimensions[dimensions].height;
  return true;
}

bool CQimBufferImage::yccGetDimensions(tagEQIM_TV_FORMAT_RICH format, int32_t& width, int32_t& height) {
  tagEQIM_TV_DIMENSIONS dimensions;
  // A success with ETD_OTHER still passes through the range test of the overload called below.
  if (!yccGetTvDimensions(format, dimensions)) {
    width = height = 0;
    return false;
  }
  return yccGetDimensions(dimensions, width, height);
}

bool CQimBufferImage::yccGetSubSampleFormat(tagEQIM_TV_FORMAT_RICH format,
                                            tagEQIM_SUBSAMPLEFORMAT& subsample) {
  if (!knownFormat(format)) return failWith(subsample);
  subsample = subsampleOf(format);
  return true;
}

// The reverse of yccGetSubSampleRatios, by a search of kRatios. Both ratios must match the same
// entry: 2 and 1 give scheme 3, while 1 and 2 match nothing and fail.
bool CQimBufferImage::yccGetSubSampleFormat(int32_t horizontal, int32_t vertical,
                                            tagEQIM_SUBSAMPLEFORMAT& subsample) {
  // Only the low byte of each ratio counts.
  for (int32_t s = ESS_411; s <= ESS_444; ++s)
    if ((horizontal & 0xFF) == kRatios[s].width && (vertical & 0xFF) == kRatios[s].height) {
      subsample = static_cast<tagEQIM_SUBSAMPLEFORMAT>(s);
      return true;
    }
  return failWith(subsample);
}

bool CQimBufferImage::yccGetSubSampleRatios(tagEQIM_SUBSAMPLEFORMAT subsample, int32_t& horizontal,
                                            int32_t& vertical) {
  if (subsample < ESS_411 || subsample > ESS_444) {
    horizontal = vertical = 0;
    return false;
  }
  horizontal = kRatios[subsample].width;
  vertical = kRatios[subsample].height;
  return true;
}

bool CQimBufferImage::yccGetSubSampleRatios(tagEQIM_TV_FORMAT_RICH format, int32_t& horizontal,
                                            int32_t& vertical) {
  tagEQIM_SUBSAMPLEFORMAT subsample;
  if (!yccGetSubSampleFormat(format, subsample)) {
    horizontal = vertical = 0;
    return false;
  }
  return yccGetSubSampleRatios(subsample, horizontal, vertical);
}

// The reverse of dimensionsOf and subsampleOf. Frame size 6 with scheme 2 gives 16 + 4 * 1 + (6 -
// 4) = 22, and frame size 3 with scheme 2 gives 4 * 1 + 3 = 7.
bool CQimBufferImage::yccGetRichFormat(tagEQIM_TV_DIMENSIONS dimensions, int32_t subsample,
                                       tagEQIM_TV_FORMAT_RICH& format) {
  // Only the low byte of each argument counts, so the range test below sees 0 to 255 whatever the
  // upper bits hold.
  int32_t d = dimensions & 0xFF, s = subsample & 0xFF;
  if (d < ETD_352_240 || d > ETD_720_576 || s < ESS_411 || s > ESS_444) return failWith(format);
  format =
      static_cast<tagEQIM_TV_FORMAT_RICH>(d <= ETD_720_480 ? 4 * (s - 1) + d : 16 + 4 * (s - 1) + (d - 4));
  return true;
}

bool CQimBufferImage::yccGetRichFormat(uint32_t length, tagEQIM_TV_FORMAT_RICH& format,
                                       int32_t subsampleHint) {
  // Lengths that two or three formats share: (4:1:1 hint, 4:4:4 hint, any other hint).
  struct Shared {
    uint32_t length;
    int32_t with411, with444, otherwise;
  };
  // Schemes 4:1:1 and 4:2:0 both keep a quarter of the samples per chroma plane, so at one frame
  // size their lengths are equal. A 4:4:4 still also matches one of twice the pixels at 1.5 bytes
  // each. For 304128 the candidates are 18 and 22 (352 x 576) and 29 (352 x 288 at 4:4:4).
  static const Shared kShared[] = {
      {126720, 5, 5, 5},  {152064, 17, 21, 21}, {253440, 2, 13, 6},   {304128, 18, 29, 22},
      {506880, 3, 14, 7}, {518400, 4, 8, 8},    {608256, 19, 30, 23}, {622080, 20, 24, 24},
  };
  struct Single {
    uint32_t length;
    int32_t format;
  };
  // These lengths fit a single format, so the hint is ignored. No length stands in both tables, so
  // the order of the two searches does not matter.
  static const Single kSingle[] = {
      {168960, 9},  {202752, 25}, {337920, 10},  {405504, 26},  {675840, 11},  {691200, 12},
      {811008, 27}, {829440, 28}, {1013760, 15}, {1036800, 16}, {1216512, 31}, {1244160, 32},
  };
  for (const Shared& s : kShared)
    if (s.length == length) {
      int32_t f = subsampleHint == ESS_411 ? s.with411 : subsampleHint == ESS_444 ? s.with444 : s.otherwise;
      format = static_cast<tagEQIM_TV_FORMAT_RICH>(f);
      return true;
    }
  for (const Single& s : kSingle)
    if (s.length == length) {
      format = static_cast<tagEQIM_TV_FORMAT_RICH>(s.format);
      return true;
    }
  return failWith(format);
}

bool CQimBufferImage::yccGetFileSize(int32_t width, int32_t height, int32_t horizontal, int32_t vertical,
                                     uint32_t& length) {
  // A zero ratio must be refused before the divisions below.
  if (horizontal == 0 || vertical == 0 || width < 0 || height < 0) return failWith(length);
  // The chroma sides are divided separately and truncated, as in Layout. For 720 x 576 at 2 and 2
  // this is 414720 + 2 * 360 * 288 = 622080.
  int64_t total = int64_t{width} * height + 2 * int64_t{width / horizontal} * (height / vertical);
  // A negative ratio can push the total below 0, and a large frame can exceed the 32-bit length;
  // both fail with length 0.
  if (total < 0 || total > int64_t{UINT32_MAX}) return failWith(length);
  length = static_cast<uint32_t>(total);
  return true;
}

bool CQimBufferImage::yccGetFileSize(tagEQIM_TV_DIMENSIONS dimensions, tagEQIM_SUBSAMPLEFORMAT subsample,
                                     uint32_t& length) {
  int32_t w, h, hr, vr;
  if (!yccGetDimensions(dimensions, w, h) || !yccGetSubSampleRatios(subsample, hr, vr))
    return failWith(length);
  return yccGetFileSize(w, h, hr, vr, length);
}

bool CQimBufferImage::yccGetFileSize(tagEQIM_TV_FORMAT_RICH format, uint32_t& length) {
  if (!knownFormat(format)) return failWith(length);
  return yccGetFileSize(dimensionsOf(format), subsampleOf(format), length);
}

bool CQimBufferImage::yccGetInfo(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_DIMENSIONS& dimensions,
                                 tagEQIM_SUBSAMPLEFORMAT& subsample) {
  if (!knownFormat(format)) {
    dimensions = ETD_UNKNOWN;
    subsample = ESS_UNKNOWN;
    return false;
  }
  dimensions = dimensionsOf(format);
  subsample = subsampleOf(format);
  return true;
}

bool CQimBufferImage::yccGetInfo(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_FORMAT& tv, int32_t& width,
                                 int32_t& height, int32_t& horizontal, int32_t& vertical) {
  if (yccGetTvFormat(format, tv) && yccGetDimensions(format, width, height) &&
      yccGetSubSampleRatios(format, horizontal, vertical))
    return true;
  // A later query may fail after an earlier one has filled its outputs, so all five are cleared
  // together.
  tv = ETF_UNKNOWN;
  width = height = horizontal = vertical = 0;
  return false;
}

// The length is first resolved to a format, then the format to its details. For an unknown length
// yccGetRichFormat has already set format to 0, so only the other outputs are cleared here.
bool CQimBufferImage::yccGetInfo(uint32_t length, tagEQIM_TV_FORMAT_RICH& format, tagEQIM_TV_FORMAT& tv,
                                 int32_t& width, int32_t& height, int32_t& horizontal, int32_t& vertical,
                                 int32_t subsampleHint) {
  if (yccGetRichFormat(length, format, subsampleHint))
    return yccGetInfo(format, tv, width, height, horizontal, vertical);
  tv = ETF_UNKNOWN;
  width = height = horizontal = vertical = 0;
  return false;
}

bool CQimBufferImage::yccGetInfo(uint32_t length, tagEQIM_TV_FORMAT& tv, int32_t& width, int32_t& height,
                                 int32_t& horizontal, int32_t& vertical, int32_t subsampleHint) {
  tagEQIM_TV_FORMAT_RICH format;
  return yccGetInfo(length, format, tv, width, height, horizontal, vertical, subsampleHint);
}

namespace {

// The length of a file opened for reading.
bool lengthOf(CQfoFile& file, uint32_t& length) { return file.isOpen() && file.getLength(length); }

}  // namespace

bool CQimBufferImage::yccGetInfo(const char16_t* path, tagEQIM_TV_FORMAT_RICH& format,
                                 int32_t subsampleHint) {
  CQfoFile file(path, CQimAccessMode::AM_READ);
  uint32_t length = 0;
  // A file that cannot be opened or measured leaves format as the caller passed it; an unknown
  // length sets it to 0.
  if (!lengthOf(file, length)) return false;
  return yccGetRichFormat(length, format, subsampleHint);
}

bool CQimBufferImage::yccGetInfo(const char16_t* path, tagEQIM_TV_FORMAT& tv, int32_t& width, int32_t& height,
                                 int32_t& horizontal, int32_t& vertical, int32_t subsampleHint) {
  tagEQIM_TV_FORMAT_RICH format = ETR_UNKNOWN;
  if (yccGetInfo(path, format, subsampleHint))
    return yccGetInfo(format, tv, width, height, horizontal, vertical);
  tv = ETF_UNKNOWN;
  width = height = horizontal = vertical = 0;
  return false;
}

// ---- loading and resampling ----

namespace {

// One plane read from the file into a new 8-bit gray kit image: file row i
// becomes the image's memory row i.
bool readPlane(CQfoFile& file, int32_t width, int32_t height, CQfoId& plane) {
  // The new handle belongs to the caller, who must free it even when a later step here fails.
  if (!CQimKit::kitImageCreate(plane, width, height, 8, true)) return false;
  uint8_t* bits = CQimKit::kitImageBits(plane);
  uint32_t stride = CQimDib::widthBytes(width, 8);
  if (!bits) return false;
  // One read covers the plane when rows need no padding to 4 bytes. That holds for all the
  // formats, whose plane widths run from 88 to 720 in multiples of 4; the row loop below serves
  // other widths.
  if (stride == uint32_t(width)) return file.readExact(bits, stride * uint32_t(height));
  for (int32_t y = 0; y < height; ++y)
    if (!file.readExact(bits + size_t(y) * stride, uint32_t(width))) return false;
  return true;
}

// Frees every handle; true only when every free succeeded.
bool freeAll(CQfoId* handles, int count) {
  bool ok = true;
  // The free stands before && so that it still runs after an earlier one has failed.
  for (int i = 0; i < count; ++i) ok = CQimKit::kitImageFree(handles[i]) && ok;
  return ok;
}

// The ratios start at 0 and the chroma sizes divide by them, so call chromaWidth and chromaHeight
// only after yccGetInfo has filled the layout.
struct Layout {
  tagEQIM_TV_FORMAT tv = ETF_UNKNOWN;
  int32_t width = 0, height = 0, horizontal = 0, vertical = 0;
  int32_t chromaWidth() const { return width / horizontal; }
  int32_t chromaHeight() const { return height / vertical; }
};

// Opens a raw file and reads its three planes.
bool readPlanes(const char16_t* path, int32_t hint, Layout& layout, CQfoId planes[3]) {
  CQfoFile file(path, CQimAccessMode::AM_READ);
  uint32_t length = 0;
  if (!lengthOf(file, length) || !CQimBufferImage::yccGetInfo(length, layout.tv, layout.width, layout.height,
                                                              layout.horizontal, layout.vertical, hint))
    return false;
  // Each read continues where the last one stopped, so this order has to be the file's plane
  // order. On failure some handles may already be filled, and the caller frees them.
  return readPlane(file, layout.width, layout.height, planes[0]) &&
         readPlane(file, layout.chromaWidth(), layout.chromaHeight(), planes[1]) &&
         readPlane(file, layout.chromaWidth(), layout.chromaHeight(), planes[2]);
}

}  // namespace

bool CQimBufferImage::createFromFileYcc(const char16_t* path, int32_t subsampleHint, bool smooth) {
  {
    // Fail early, keeping the current image, when the file is no raw still.
    CQfoFile file(path, CQimAccessMode::AM_READ);
    uint32_t length = 0;
    tagEQIM_TV_FORMAT_RICH format;
    if (!lengthOf(file, length) || !yccGetRichFormat(length, format, subsampleHint)) return false;
  }
  // From here on a failure leaves this object without an image.
  freeImage();
  int32_t interpolation = smooth ? CQimInterpolationInfo::EIT_BILINEAR : CQimInterpolationInfo::EIT_NONE;
  CQfoId planes[3] = {getIdNull(), getIdNull(), getIdNull()};
  Layout layout;
  // Both chroma planes are enlarged to the full frame so that one offset addresses the same pixel
  // in all three planes.
  bool ok = readPlanes(path, subsampleHint, layout, planes) &&
            CQimKit::kitResize(planes[1], layout.width, layout.height, interpolation) &&
            CQimKit::kitResize(planes[2], layout.width, layout.height, interpolation) &&
            CQimKit::kitImageCreate(m_handle, layout.width, layout.height, 24, false);
  if (ok) {
    // Fetched only after the resizing, since a resize makes an image's earlier pointers invalid.
    const uint8_t* y = CQimKit::kitImageBits(planes[0]);
    const uint8_t* cb = CQimKit::kitImageBits(planes[1]);
    const uint8_t* cr = CQimKit::kitImageBits(planes[2]);
    uint8_t* out = CQimKit::kitImageBits(m_handle);
    ok = y && cb && cr && out;
    if (ok) {
      const glimmet::YccTables& t = glimmet::yccTables();
      uint32_t planeStride = CQimDib::widthBytes(layout.width, 8);
      uint32_t outStride = CQimDib::widthBytes(layout.width, 24);
      for (int32_t row = 0; row < layout.height; ++row) {
        size_t from = size_t(row) * planeStride;
        // The planes hold file row i in memory row i, but the 24-bit image is stored bottom row
        // first. With 480 rows, file row 0 goes to memory row 479.
        uint8_t* pixel = out + size_t(layout.height - 1 - row) * outStride;
        for (int32_t x = 0; x < layout.width; ++x, pixel += 3) {
          if (smooth)
            t.exact(y[from + x], cb[from + x], cr[from + x], pixel[2], pixel[1], pixel[0]);
          else
            t.fast(y[from + x], cb[from + x], cr[from + x], pixel[2], pixel[1], pixel[0]);
        }
      }
    }
  }
  bool freed = freeAll(planes, 3);
  // Drops a result image that was created but not filled. When only the freeing of a plane fails,
  // the answer is false but the image stays.
  if (!ok) freeImage();
  return ok && freed;
}

bool CQimBufferImage::convertYccImage(const char16_t* source, int32_t subsampleHint,
                                      const char16_t* destination, tagEQIM_TV_FORMAT_RICH target,
                                      bool smooth) {
  Layout to;
  if (!destination || !yccGetInfo(target, to.tv, to.width, to.height, to.horizontal, to.vertical))
    return false;
  int32_t interpolation = smooth ? CQimInterpolationInfo::EIT_BILINEAR : CQimInterpolationInfo::EIT_NONE;
  CQfoId planes[3] = {getIdNull(), getIdNull(), getIdNull()};
  Layout from;
  // Each plane is resized straight to its size in the target format, so no conversion to RGB and
  // back takes place.
  bool ok = readPlanes(source, subsampleHint, from, planes) &&
            CQimKit::kitResize(planes[0], to.width, to.height, interpolation) &&
            CQimKit::kitResize(planes[1], to.chromaWidth(), to.chromaHeight(), interpolation) &&
            CQimKit::kitResize(planes[2], to.chromaWidth(), to.chromaHeight(), interpolation);
  if (ok) {
    // Written beside the destination and renamed over it when complete.
    std::u16string partial = std::u16string(destination) + u".part";
    {
      CQfoFile file(partial.c_str(), CQimAccessMode::AM_CREATE);
      ok = file.isOpen();
      const Size sizes[3] = {{to.width, to.height},
                             {to.chromaWidth(), to.chromaHeight()},
                             {to.chromaWidth(), to.chromaHeight()}};
      for (int p = 0; p < 3 && ok; ++p) {
        const uint8_t* bits = CQimKit::kitImageBits(planes[p]);
        uint32_t stride = CQimDib::widthBytes(sizes[p].width, 8);
        ok = bits != nullptr;
        // Only the pixels of a row are written, without its padding, because the file's length
        // alone identifies its format.
        for (int32_t y = 0; y < sizes[p].height && ok; ++y)
          ok = file.writeExact(bits + size_t(y) * stride, uint32_t(sizes[p].width));
      }
      // The close comes first in the expression so that it also runs after a failed write, and its
      // own failure counts, since buffered data may be lost there.
      ok = file.close() && ok;
    }
    std::string partialName = glimmet::toUtf8(partial.c_str());
    // The partial file lies in the destination's directory, so the rename stays on one file system
    // and replaces an older file in a single step. Until then a failure leaves the destination as
    // it was.
    if (ok) ok = std::rename(partialName.c_str(), glimmet::toUtf8(destination).c_str()) == 0;
    if (!ok) ::unlink(partialName.c_str());
  }
  bool freed = freeAll(planes, 3);
  return ok && freed;
}

// Writes a 704 x 576 still at 4:2:0, 608256 bytes, from a source of any known length. The hint
// settles shared lengths: a source of 608256 bytes is read as format 23, not as 19 or 30.
bool CQimBufferImage::convertYuvPalToYiqNtsc(const char16_t* source, const char16_t* destination) {
  return convertYccImage(source, ESS_420, destination, ETR_PAL_704_576_420, true);
}
