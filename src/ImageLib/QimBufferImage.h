// The buffer image: an image held in memory as a device-independent bitmap
// owned by the imaging kit (the buffer's identifier is the kit image
// handle), with the library's pixel operations: pixel and row access,
// palettes, crop, mirror, resize, colour conversion and separation, fills,
// colour replacement, bounding boxes, frames, outlines, pasting, blending,
// look-up tables and saving; and the raw planar YCbCr ".yuv" stills (their
// formats, loading and resampling). Points and rectangles count rows from
// the top although DIB rows are stored bottom-up; DIB rows are padded to a
// multiple of 4 bytes.
#pragma once

#include "QfoBuffer.h"
#include "QimColor.h"
#include "QimDibTypes.h"
#include "QimFormats.h"
#include "QimGeometry.h"

#include <cstdint>

class CLut;
class CQfoText;
class CQimStoreInfo;
class QImage;
class QPainter;

// Raw YCbCr stills: TV system, chroma subsampling, frame size and the
// detailed format that combines them (the value tables are the files').
enum tagEQIM_TV_FORMAT : int32_t { ETF_UNKNOWN = 0, ETF_NTSC, ETF_PAL };
enum tagEQIM_SUBSAMPLEFORMAT : int32_t { ESS_UNKNOWN = 0, ESS_411, ESS_420, ESS_422, ESS_444 };
enum tagEQIM_TV_DIMENSIONS : int32_t {
  ETD_UNKNOWN = 0,
  ETD_352_240,
  ETD_352_480,
  ETD_704_480,
  ETD_720_480,
  ETD_352_288,
  ETD_352_576,
  ETD_704_576,
  ETD_720_576,
  ETD_OTHER
};
enum tagEQIM_TV_FORMAT_RICH : int32_t {
  ETR_UNKNOWN = 0,
  ETR_NTSC_352_240_411,
  ETR_NTSC_352_480_411,
  ETR_NTSC_704_480_411,
  ETR_NTSC_720_480_411,
  ETR_NTSC_352_240_420,
  ETR_NTSC_352_480_420,
  ETR_NTSC_704_480_420,
  ETR_NTSC_720_480_420,
  ETR_NTSC_352_240_422,
  ETR_NTSC_352_480_422,
  ETR_NTSC_704_480_422,
  ETR_NTSC_720_480_422,
  ETR_NTSC_352_240_444,
  ETR_NTSC_352_480_444,
  ETR_NTSC_704_480_444,
  ETR_NTSC_720_480_444,
  ETR_PAL_352_288_411,
  ETR_PAL_352_576_411,
  ETR_PAL_704_576_411,
  ETR_PAL_720_576_411,
  ETR_PAL_352_288_420,
  ETR_PAL_352_576_420,
  ETR_PAL_704_576_420,
  ETR_PAL_720_576_420,
  ETR_PAL_352_288_422,
  ETR_PAL_352_576_422,
  ETR_PAL_704_576_422,
  ETR_PAL_720_576_422,
  ETR_PAL_352_288_444,
  ETR_PAL_352_576_444,
  ETR_PAL_704_576_444,
  ETR_PAL_720_576_444,
  ETR_OTHER
};
static_assert(ETR_PAL_704_576_420 == 23 && ETR_OTHER == 33);

// How drawOutline grows an outline; every method grows it the same way.
enum tagEQIM_OUTLINE_METHOD : int32_t { EOM_UNKNOWN = 0, EOM_NEIGHBOURS = 1 };

class CQimBufferImage : public CQfoBuffer {
 public:
  // Takes the identifier (a kit image handle) and creates nothing.
  explicit CQimBufferImage(const CQfoId& id = getIdNull());
  CQimBufferImage(int32_t width, int32_t height, uint16_t bitsPerPixel);
  CQimBufferImage(const tagSQIM_SIZE& size, uint16_t bitsPerPixel);
  CQimBufferImage(const SQimBitmapInfoHeader& header, bool asDib);
  explicit CQimBufferImage(const SQimBitmap& bitmap);
  CQimBufferImage(CQfoText& text, uint16_t bitsPerPixel);
  CQimBufferImage(const CQimBufferImage& other);
  ~CQimBufferImage() override;
  CQimBufferImage& operator=(const CQimBufferImage& other) {
    copy(other);
    return *this;
  }

  // Factories: null when the result is not valid or memory runs out.
  static CQimBufferImage* newQimBufferImage(const CQfoId& id = getIdNull());
  static CQimBufferImage* newQimBufferImage(int32_t width, int32_t height, uint16_t bitsPerPixel);
  static CQimBufferImage* newQimBufferImage(const tagSQIM_SIZE& size, uint16_t bitsPerPixel);
  static CQimBufferImage* newQimBufferImage(const SQimBitmapInfoHeader& header, bool asDib);
  static CQimBufferImage* newQimBufferImage(const SQimBitmap& bitmap);
  static CQimBufferImage* newQimBufferImage(CQfoText& text, uint16_t bitsPerPixel);
  static CQimBufferImage* newQimBufferImage(const CQimBufferImage& other);

  // ---- creation (each first frees the current kit image) ----
  // The text rendered: its margin area (which must not be empty) with the
  // text inset 3 pixels from the left, the enabled outlines grown around
  // the glyphs; a margin that is not the whole page is placed on a page
  // filled with the background colour (framed in the margin colour when
  // the frame is shown). Bits 0 take the display's depth; 32 become 24.
  // Needs the window layer's text services.
  virtual bool create(CQfoText& text, uint16_t bitsPerPixel);
  // Bits 0 take the display's depth; a zero width or height fails.
  virtual bool create(int32_t width, int32_t height, uint16_t bitsPerPixel);
  virtual bool create(const tagSQIM_SIZE& size, uint16_t bitsPerPixel);
  // With asDib the header starts a packed DIB that is imported; otherwise
  // an empty image of the header's size and depth.
  virtual bool create(const SQimBitmapInfoHeader& header, bool asDib);
  virtual bool create(const SQimBitmap& bitmap);
  // A text file (RTF, 8-bit or UTF-16 text) rendered with the text
  // defaults on a page of that size with the margin width on every side;
  // the last value is not used.
  virtual bool createFromFileText(const char16_t* path, const CQimSize& pageSize, int32_t marginWidth,
                                  int32_t unused);
  // The packed DIB at the address of a memory-kind store description.
  virtual bool createIndirect(const CQimStoreInfo& storeInfo);
  // A raw YCbCr still as a 24-bit image; smooth interpolates the chroma
  // planes and converts exactly, otherwise the fast tables are used.
  virtual bool createFromFileYcc(const char16_t* path, int32_t subsampleHint, bool smooth);

  // Window side (GlimmetUi): a bitmap's pixels, top row first, as a new
  // image of the same size and depth.
  bool create(const QImage& bitmap);

  // ---- DIB access (false or null without a DIB header) ----
  // A copy of the whole DIB, released by the caller with std::free.
  virtual void* getDibHglobal() const;
  virtual SQimBitmapInfo* getDibPtrBi() const;
  SQimBitmapInfoHeader* getDibPtrBih() const;
  virtual SQimRgbQuad* getDibPtrPalette(uint32_t& count) const;
  virtual uint8_t* getDibPtrBits() const;
  virtual bool getDibPtrBitsRGBA(uint8_t** red, uint8_t** green, uint8_t** blue, uint8_t** alpha) const;
  virtual bool getColorSpace(CQimColorSpace& space) const;
  virtual bool getBITMAP(SQimBitmap& bitmap) const;
  bool getDibWidth(int32_t& value) const;
  bool getDibHeight(int32_t& value) const;
  bool getDibDimensions(CQimSize& size) const;
  bool getDibPlanes(uint16_t& value) const;
  bool getDibBpp(uint16_t& value) const;
  bool getDibCompression(uint32_t& value) const;
  bool getDibSizeImage(uint32_t& value) const;
  bool getDibPelsPerMeterX(int32_t& value) const;
  bool getDibPelsPerMeterY(int32_t& value) const;
  bool getDibClrUsed(uint32_t& value) const;
  bool getDibClrImportant(uint32_t& value) const;
  bool getDibBytesPerRowPadded(uint32_t& bytes) const;

  // ---- palette ----
  virtual bool paletteWrite(const SQimPaletteEntry* entries, uint32_t count);
  virtual bool paletteWrite(const SQimLogPalette* palette);
  virtual bool paletteGetNumColors(uint32_t& count) const;
  virtual bool paletteExists() const;

  // ---- pixels and rows ----
  // A read colour comes back in ECS_8_BGR.
  virtual bool pixelWrite(const CQimPoint& point, const CQimColor& color);
  virtual bool pixelRead(const CQimPoint& point, CQimColor& color) const;
  // min(width, image width) x min(height, image height) pixels between the
  // image and a buffer of rows padded to 32 bits for the given width, in
  // the colour info's layout; rows in DIB order.
  virtual bool bitsWrite(int32_t width, int32_t height, const uint8_t* source,
                         const CQimColorInfo& sourceInfo);
  virtual bool bitsRead(int32_t width, int32_t height, uint8_t* destination,
                        const CQimColorInfo& destinationInfo) const;
  static bool bitsFlipVertical(int32_t width, int32_t height, uint16_t bitsPerPixel, uint8_t* bits);

  // ---- geometry and kit operations ----
  virtual bool crop(const CQimRect& rect);
  virtual bool mirrorHorizontal();
  virtual bool mirrorVertical();
  virtual bool scale(int32_t width, int32_t height, int32_t interpolation);
  // Each factor times the size, rounded half away from zero.
  virtual bool scale(double factorX, double factorY, int32_t interpolation);
  virtual bool colorConvert(const CQimColorInfo& target);
  virtual bool PromoteColor(uint16_t bitsPerPixel);
  virtual bool blend(const CQimBufferImage& other, double percentage);
  virtual bool arithmetic(const CQimBufferImage& other, int32_t operation);
  virtual bool SetLut(const CLut& lut);
  // Up to four channel images by the image's colour space; an output not
  // wanted (null pointer) is not made. The caller owns the outputs.
  virtual bool colorSeparate(CQimBufferImage** out1, CQimBufferImage** out2, CQimBufferImage** out3,
                             CQimBufferImage** out4) const;

  // ---- fills, frames, outlines and pasting ----
  virtual bool floodFill(const CQimColor& color);
  virtual bool colorReplace(const CQimColor& from, const CQimColor& to);
  // Left and top inclusive, right and bottom exclusive, top-down; an image
  // that is all background gives (0, 0, 0, 0).
  virtual bool getBoundingBox(const CQimColor& background, CQimRect& box) const;
  // A one-pixel frame along the edges; a 0 x 0 size means the image's own.
  virtual bool drawFrame(const CQimColor& color, const CQimSize& size);
  static bool drawFrame(const CQimColorSpace& space, uint8_t* bits, const CQimSize& size,
                        const CQimColor& color);
  virtual bool drawOutline(int32_t method, uint32_t width, const CQimColor& neighbour,
                           const CQimColor& target, const CQimColor& outline);
  virtual bool drawImage(const CQimBufferImage& image, const CQimPoint& point);
  virtual bool drawImage(const CQimBufferImage& image, const CQimColor& transparent, const CQimPoint& point);
  // Nearest colour-table index of a colour (highest index among equals).
  uint8_t paletteNearestIndex(const CQimColor& color) const;

  // ---- saving ----
  virtual bool save(CQimStoreInfo& storeInfo, const CQimCompressionInfo& compression);
  // Asset format 0 takes the path's extension, and BMP when that is unknown.
  virtual bool save(const char16_t* path, int32_t assetFormat, const CQimCompressionInfo& compression);
  virtual bool saveSizeGet(const CQimAssetFormat& format, const CQimCompressionInfo& compression,
                           uint32_t& size) const;

  // ---- window side (GlimmetUi) ----
  // Draws the image at (x, y) scaled to width x height; the flag is not
  // used. The zoom form scales both sizes, rounded half away from zero.
  bool paint(QPainter* painter, int32_t x, int32_t y, int32_t width, int32_t height, bool flag) const;
  bool paint(QPainter* painter, int32_t x, int32_t y, double zoomX, double zoomY) const;

  bool copy(const CQimBufferImage& other);
  bool operator==(const CQimBufferImage& other) const { return CQfoBuffer::operator==(other); }
  bool operator!=(const CQimBufferImage& other) const { return !(*this == other); }

  // ---- raw YCbCr stills ----
  static bool yccGetTvFormat(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_FORMAT& tv);
  static bool yccGetTvFormat(tagEQIM_TV_DIMENSIONS dimensions, tagEQIM_TV_FORMAT& tv);
  // By the product width x height only.
  static bool yccGetTvDimensions(int32_t width, int32_t height, tagEQIM_TV_DIMENSIONS& dimensions);
  static bool yccGetTvDimensions(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_DIMENSIONS& dimensions);
  static bool yccGetDimensions(tagEQIM_TV_DIMENSIONS dimensions, int32_t& width, int32_t& height);
  static bool yccGetDimensions(tagEQIM_TV_FORMAT_RICH format, int32_t& width, int32_t& height);
  static bool yccGetSubSampleFormat(tagEQIM_TV_FORMAT_RICH format, tagEQIM_SUBSAMPLEFORMAT& subsample);
  static bool yccGetSubSampleFormat(int32_t horizontal, int32_t vertical, tagEQIM_SUBSAMPLEFORMAT& subsample);
  static bool yccGetSubSampleRatios(tagEQIM_SUBSAMPLEFORMAT subsample, int32_t& horizontal,
                                    int32_t& vertical);
  static bool yccGetSubSampleRatios(tagEQIM_TV_FORMAT_RICH format, int32_t& horizontal, int32_t& vertical);
  static bool yccGetRichFormat(tagEQIM_TV_DIMENSIONS dimensions, int32_t subsample,
                               tagEQIM_TV_FORMAT_RICH& format);
  // The detailed format of a file length; shared lengths choose by the hint.
  static bool yccGetRichFormat(uint32_t length, tagEQIM_TV_FORMAT_RICH& format, int32_t subsampleHint);
  static bool yccGetFileSize(int32_t width, int32_t height, int32_t horizontal, int32_t vertical,
                             uint32_t& length);
  static bool yccGetFileSize(tagEQIM_TV_DIMENSIONS dimensions, tagEQIM_SUBSAMPLEFORMAT subsample,
                             uint32_t& length);
  static bool yccGetFileSize(tagEQIM_TV_FORMAT_RICH format, uint32_t& length);
  static bool yccGetInfo(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_DIMENSIONS& dimensions,
                         tagEQIM_SUBSAMPLEFORMAT& subsample);
  static bool yccGetInfo(tagEQIM_TV_FORMAT_RICH format, tagEQIM_TV_FORMAT& tv, int32_t& width,
                         int32_t& height, int32_t& horizontal, int32_t& vertical);
  static bool yccGetInfo(uint32_t length, tagEQIM_TV_FORMAT_RICH& format, tagEQIM_TV_FORMAT& tv,
                         int32_t& width, int32_t& height, int32_t& horizontal, int32_t& vertical,
                         int32_t subsampleHint);
  static bool yccGetInfo(uint32_t length, tagEQIM_TV_FORMAT& tv, int32_t& width, int32_t& height,
                         int32_t& horizontal, int32_t& vertical, int32_t subsampleHint);
  // The detailed format of a file from its length; false (format
  // unchanged) when the file cannot be opened, format 0 for an unknown length.
  static bool yccGetInfo(const char16_t* path, tagEQIM_TV_FORMAT_RICH& format, int32_t subsampleHint);
  static bool yccGetInfo(const char16_t* path, tagEQIM_TV_FORMAT& tv, int32_t& width, int32_t& height,
                         int32_t& horizontal, int32_t& vertical, int32_t subsampleHint);
  // Resamples a raw file to another detailed format (the destination is
  // replaced).
  static bool convertYccImage(const char16_t* source, int32_t subsampleHint, const char16_t* destination,
                              tagEQIM_TV_FORMAT_RICH target, bool smooth);
  static bool convertYuvPalToYiqNtsc(const char16_t* source, const char16_t* destination);
  // One pixel of the conversion (exact, or with the low three bits of each
  // input cleared as the fast tables hold it).
  static void yccToRgb(uint8_t y, uint8_t cb, uint8_t cr, bool smooth, uint8_t& red, uint8_t& green,
                       uint8_t& blue);

 private:
  bool freeImage();
  const SQimBitmapInfoHeader* header() const;
};
