// Media descriptions: what an image is (size, colour info, compression,
// transform, resolution, buffer rectangle) and where it lives (an owned copy
// of a store description), with the DIB row and image size rules.
#pragma once

#include "QfoObject.h"
#include "QimColor.h"
#include "QimFormats.h"
#include "QimGeometry.h"
#include "QimTransform.h"

#include <cstdint>

class CQimStoreInfo;
class CQimStoreInfoFile;
class CQimStoreInfoMemory;

class CQimMediaInfo : public CQfoObject {
 public:
  explicit CQimMediaInfo(const CQimMediaFormat& format = CQimMediaFormat(),
                         const CQimStoreInfo* storeInfo = nullptr);
  CQimMediaInfo(const CQimMediaInfo& other);
  ~CQimMediaInfo() override;
  CQimMediaInfo& operator=(const CQimMediaInfo& other) {
    copy(other);
    return *this;
  }

  // Keeps a new copy of the description (null leaves none).
  bool setStoreInfo(const CQimStoreInfo* storeInfo);
  void deleteStoreInfo();
  CQimStoreInfo* getStoreInfo() const { return m_storeInfo; }
  CQimStoreInfo* getStoreInfoClipboard() const;
  CQimStoreInfoFile* getStoreInfoFile() const;
  CQimStoreInfoMemory* getStoreInfoMemory() const;
  CQimStoreInfo* getStoreInfoResource() const;
  const CQimMediaFormat& getMediaFormat() const { return m_format; }

  // A new image description copied from a valid image description; null
  // otherwise. The caller owns it.
  static class CQimMediaInfoImage* create(const CQimMediaInfo& mediaInfo);

  bool copy(const CQimMediaInfo& other);
  virtual bool operator==(const CQimMediaInfo& other) const;
  bool operator!=(const CQimMediaInfo& other) const { return !(*this == other); }

 protected:
  bool setMediaFormat(const CQimMediaFormat& format) { return m_format.copy(format); }

 private:
  CQimMediaFormat m_format;
  CQimStoreInfo* m_storeInfo = nullptr;
};

// The image part of an image media description.
struct tagSQIM_MEDIA_INFO_IMAGE {
  CQimSize size;
  CQimColorInfo colorInfo;
  CQimCompressionInfo compressionInfo;
  CQimTransformInfo transformInfo;
  CQimResolutionInfo resolutionInfo;
  CQimRect bufferRect;
};

class CQimMediaInfoImage : public CQimMediaInfo {
 public:
  explicit CQimMediaInfoImage(const CQimStoreInfo* storeInfo = nullptr);
  CQimMediaInfoImage(const SQimBitmapInfo& info, const CQimStoreInfo* storeInfo);
  CQimMediaInfoImage(const SQimBitmapInfoHeader& header, bool gray, const CQimStoreInfo* storeInfo);
  CQimMediaInfoImage(const CQimSize* size, const CQimColorInfo* colorInfo,
                     const CQimCompressionInfo* compression, const CQimTransformInfo* transform,
                     const CQimResolutionInfo* resolution, const CQimRect* rect,
                     const CQimStoreInfo* storeInfo);
  CQimMediaInfoImage(const CQimMediaInfoImage& other);
  CQimMediaInfoImage& operator=(const CQimMediaInfoImage& other) {
    copy(other);
    return *this;
  }

  bool setMediaInfoImage(const SQimBitmapInfo& info);
  bool setMediaInfoImage(const SQimBitmapInfoHeader& header, bool gray);
  bool setMediaInfoImage(const CQimSize* size, const CQimColorInfo* colorInfo,
                         const CQimCompressionInfo* compression, const CQimTransformInfo* transform,
                         const CQimResolutionInfo* resolution, const CQimRect* rect);
  bool getMediaInfoImage(SQimBitmapInfoHeader& header) const;

  const CQimSize& getSizeInfo() const { return m_image.size; }
  const CQimColorInfo& getColorInfo() const { return m_image.colorInfo; }
  const CQimCompressionInfo& getCompressionInfo() const { return m_image.compressionInfo; }
  const CQimTransformInfo& getTransformInfo() const { return m_image.transformInfo; }
  const CQimResolutionInfo& getResolutionInfo() const { return m_image.resolutionInfo; }
  const CQimRect& getBufferRect() const { return m_image.bufferRect; }
  const tagSQIM_MEDIA_INFO_IMAGE& getImageRecord() const { return m_image; }

  static uint32_t getBytesPerRowPadded(int32_t width, uint32_t bitsPerPixel, uint32_t planes,
                                       uint32_t alignment);
  static uint32_t getBytesPerRowNonPadded(int32_t width, uint32_t bitsPerPixel, uint32_t planes) {
    return getBytesPerRowPadded(width, bitsPerPixel, planes, 1);
  }
  static uint32_t getImageSize(uint32_t rowBytes, int32_t height, uint32_t planes);
  static uint32_t getImageSize(int32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t planes);
  static uint32_t getImageSize(const SQimBitmapInfoHeader& header);

  uint32_t getBytesPerRowPadded() const;
  uint32_t getBytesPerRowNonPadded() const;
  uint32_t getImageSize() const;
  uint32_t getDibSize() const;
  uint32_t getDibSizeUncompressed() const;

  bool copy(const CQimMediaInfoImage& other);
  // Copies only the image record; the store description stays.
  bool copyImageRecord(const CQimMediaInfoImage& other);
  bool operator==(const CQimMediaInfo& other) const override;
  // Two image descriptions compare through the description's comparison;
  // without this overload C++20 finds it twice (as written and reversed)
  // and the comparison is ambiguous.
  bool operator==(const CQimMediaInfoImage& other) const {
    return operator==(static_cast<const CQimMediaInfo&>(other));
  }

 private:
  void applyCreationRule();
  tagSQIM_MEDIA_INFO_IMAGE m_image;
};
