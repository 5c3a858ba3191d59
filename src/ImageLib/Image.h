// CImage: the image class the rest of the system uses. It wraps one image
// engine object (which owns a store and a pixel buffer) and offers
// creation, loading, size queries, raw pixel access, whole-image operations
// and saving; every operation answers false, 0 or null for an image that is
// not usable, and nothing throws. Bitmaps for the window system and drawing
// are declared here and provided by GlimmetUi (link it to use them).
#pragma once

#include "QimImage.h"

#include <cstdint>
#include <string>

class CLut;
class CQfoText;
class CQimBufferImage;
class QImage;
class QPaintDevice;
class QPainter;
struct SQimModule;

// Byte order of raw pixels: red first, or blue first; with four bytes the
// alpha byte comes last.
enum ePixelColorOrder : int32_t { ePixelColorOrderRGB = 0, ePixelColorOrderBGR = 1 };

class CImage {
 public:
  // Operation codes of Arithmetic, passed unchanged to the buffer image.
  using image_arith_t = int32_t;

  CImage();
  CImage(int32_t width, int32_t height, uint16_t bitsPerPixel);
  CImage(uint32_t resourceId, const SQimModule* module);
  explicit CImage(const char16_t* path);
  CImage(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
         uint32_t bytesPerPixel);
  explicit CImage(const CQimBufferImage& buffer);
  CImage(CQfoText& text, uint16_t bitsPerPixel);
  CImage(const CImage& other);
  virtual ~CImage();
  CImage& operator=(const CImage& other);

  // Creators: a new image only when it is loaded, null otherwise; the
  // caller owns it.
  static CImage* newImage();
  static CImage* newImage(int32_t width, int32_t height, uint16_t bitsPerPixel);
  static CImage* newImage(uint32_t resourceId, const SQimModule* module);
  static CImage* newImage(const char16_t* path);
  static CImage* newImage(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
                          uint32_t bytesPerPixel);
  static CImage* newImage(const CQimBufferImage& buffer);
  static CImage* newImage(CQfoText& text, uint16_t bitsPerPixel);
  static CImage* newImageFromFileText(const char16_t* path, uint32_t width, uint32_t height,
                                      uint32_t marginWidth, int32_t unused);
  // Colours: body, background, first outline, second outline.
  static CImage* newImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t outlineType,
                                       const CQimColor& body, const CQimColor& background,
                                       const CQimColor& outline0, const CQimColor& outline1);
  static CImage* newImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t marginLeft,
                                       int32_t marginTop, int32_t marginRight, int32_t marginBottom,
                                       int32_t outlineType, const CQimColor& body,
                                       const CQimColor& background, const CQimColor& outline0,
                                       const CQimColor& outline1);
  static CImage* newImage(const CImage& other);
  // Deletes a non-null image that is not loaded and nulls the pointer.
  static CImage* destroyIfBad(CImage*& image);

  // ---- loading: each closes the engine image first ----
  bool CreateImage(int32_t width, int32_t height, uint16_t bitsPerPixel);
  bool LoadImageW(uint32_t resourceId, const SQimModule* module);
  bool LoadImageW(const char16_t* path);
  // Rows top first, each padded to a multiple of 4 bytes; null pixels
  // leave the new image's pixels as they are.
  bool LoadImageW(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
                  uint32_t bytesPerPixel);
  bool LoadImageW(const CQimBufferImage& buffer);
  // Text rendered into an image (needs the window layer's text services);
  // bits 0 take the display's depth.
  bool LoadImageW(CQfoText& text, uint16_t bitsPerPixel);
  // A text file rendered with the text defaults on a width x height page
  // with the margin width; the last value is not used.
  bool LoadImageFromFileText(const char16_t* path, uint32_t width, uint32_t height, uint32_t marginWidth,
                             int32_t unused);
  // RTF text rendered at the display's depth on a width x height page in
  // the margin rectangle (short form: the whole page), the text in the body
  // colour on the background colour. Outline type 0: no outline; 1: one
  // pixel of the first outline colour; 2: that and one pixel of the second
  // outside it. Any other type answers false and leaves the image as it was.
  bool LoadImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t outlineType,
                              const CQimColor& body, const CQimColor& background, const CQimColor& outline0,
                              const CQimColor& outline1);
  bool LoadImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t marginLeft,
                              int32_t marginTop, int32_t marginRight, int32_t marginBottom,
                              int32_t outlineType, const CQimColor& body, const CQimColor& background,
                              const CQimColor& outline0, const CQimColor& outline1);

  bool IsLoaded() const;
  bool UnloadImage();
  CQimBufferImage* bufferGet() const;
  CQimBufferImage* bufferDetach();
  bool bufferSave(const char16_t* path, int32_t assetFormat, const CQimCompressionInfo& compression);

  // ---- dimensions ----
  uint32_t GetImageWidth() const;
  uint32_t GetImageHeight() const;
  uint32_t GetImageDepth() const;
  bool getDimensions(uint32_t& width, uint32_t& height) const;
  const SQimBitmapInfoHeader* GetBMI() const;
  uint8_t* GetBits() const;
  int32_t GetImageFileType() const;
  // A whole DIB, or its pixel bits, of that size at the image's depth
  // (0 for either size means the image's own).
  uint32_t GetBMIMemNeeded(uint32_t width = 0, uint32_t height = 0) const;
  uint32_t GetRGBBufferSize() const;
  uint32_t GetRGBBufferSize(uint32_t width, uint32_t height) const;

  // ---- pixels ----
  bool SetRGBData(const uint8_t* pixels, ePixelColorOrder order, uint32_t bytesPerPixel);
  bool GetRGBData(uint32_t width, uint32_t height, uint8_t* pixels, uint32_t bytesPerPixel,
                  ePixelColorOrder order) const;
  // The image scaled to width x height as three-byte pixels, top row
  // first; the image is read again from its store before and after.
  bool GetRGBData(uint32_t width, uint32_t height, uint8_t* pixels, ePixelColorOrder order);
  bool GetRGBData(uint8_t* pixels, ePixelColorOrder order);
  bool GetPixelColor(int32_t x, int32_t y, uint8_t& red, uint8_t& green, uint8_t& blue) const;
  bool SetPixelColor(int32_t x, int32_t y, uint8_t& red, uint8_t& green, uint8_t& blue);

  // ---- window side (GlimmetUi) ----
  // A bitmap of the image's size and depth, top row first; the caller owns it.
  QImage* GetBitmap() const;
  // A bitmap compatible with the device, of width x height (0: the image's
  // own), with a one-pixel frame of (red, green, blue); null unless the
  // device's bitmaps have 24 or 32 bits per pixel.
  QImage* GetBitmap(const QPaintDevice* device, uint8_t red, uint8_t green, uint8_t blue, uint32_t width,
                    uint32_t height) const;
  bool Draw(QPainter* painter, int32_t x, int32_t y, double zoom) const;
  bool Draw(QPainter* painter, int32_t x, int32_t y, int32_t width, int32_t height, bool flag) const;

  // ---- whole-image operations ----
  bool Shrink(uint32_t width, uint32_t height);
  bool Scale(uint32_t width, uint32_t height);
  bool Shrink(double factor);
  bool Scale(double factor);
  bool Blend(const CImage& other, double amount);
  bool Arithmetic(const CImage& other, image_arith_t operation);
  bool SetLut(const CLut& lut);
  bool PromoteColor(uint16_t bitsPerPixel);

  // ---- static queries (the file is not loaded) ----
  static bool getAssetFormat(const char16_t* path, CQimAssetFormat& format, CQimCompressionInfo* compression);
  // Why the last image operation of the calling thread failed: the file
  // and the reason (for instance "/a/b.png: image of 20000 x 20000 pixels
  // beyond the limit of ..."); empty when none failed.
  static std::string GetLastError();
  static bool getDimensions(const char16_t* path, uint32_t& width, uint32_t& height);
  static CQimColorSpace::tagEQIM_COLORSPACE getColorSpaceFromBytesPerPixel(uint32_t bytesPerPixel,
                                                                           int32_t order);

 protected:
  bool create();

 private:
  // Both images loaded with equal width, height and depth.
  bool sameShape(const CImage& other) const;

  CQimImage m_image;
  bool m_valid = true;
};
