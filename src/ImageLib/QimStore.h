// Image stores: a store binds a store description (where the image's
// bytes live) to three media descriptions of the image (native: what the
// store really holds; open: what was asked for when it was opened;
// current: what the image is now, whose store description is the store's)
// and to the pixel buffer loaded from it. CQimStoreImage keeps the three
// descriptions itself; CQimStoreImageAccusoft reads and writes through the
// kit adapter. A store is open exactly while its store description is.
#pragma once

#include "QfoObject.h"
#include "QimGeometry.h"
#include "QimMediaInfo.h"

#include <cstdint>

class CQfoBuffer;
class CQimBufferImage;
class CQimCompressionInfo;
class CQimStoreImage;
class CQimStoreInfo;

class CQimStore : public CQfoObject {
 public:
  CQimStore(CQimMediaInfo* native = nullptr, CQimMediaInfo* open = nullptr, CQimMediaInfo* current = nullptr);
  ~CQimStore() override;
  CQimStore& operator=(const CQimStore& other) {
    copy(other);
    return *this;
  }

  void init();
  // A new kit-backed image store for a valid image description; null otherwise.
  static CQimStoreImage* create(const CQimMediaInfo& mediaInfo);

  CQimStoreInfo* getStoreInfo() const;
  virtual bool open();
  virtual bool close();
  bool isOpen() const;

  bool bufferAttach(CQfoBuffer* buffer);
  // Null when there is none or it is marked indirect (the store keeps it).
  CQfoBuffer* bufferDetach();
  void bufferSet(CQfoBuffer* buffer) { m_buffer = buffer; }
  CQfoBuffer* bufferGet() const { return m_buffer; }
  virtual bool bufferIsLoaded() const { return m_buffer != nullptr; }
  bool bufferDelete();
  virtual bool bufferSave(CQimStoreInfo* storeInfo, const CQimCompressionInfo* compression);

  CQimMediaInfo* getMediaInfo() const { return m_current; }
  void setMediaInfo(CQimMediaInfo* info) { m_current = info; }
  CQimMediaInfo* getMediaInfoNative() const { return m_native; }
  void setMediaInfoNative(CQimMediaInfo* info) { m_native = info; }
  CQimMediaInfo* getMediaInfoOpen() const { return m_open; }
  void setMediaInfoOpen(CQimMediaInfo* info) { m_open = info; }

  // Shares the other's descriptions and buffer pointer (no copy is made).
  virtual bool copy(const CQimStore& other);
  virtual bool operator==(const CQimStore& other) const;
  bool operator!=(const CQimStore& other) const { return !(*this == other); }

  virtual bool readMediaInfoNative() = 0;
  virtual bool preRead() = 0;
  virtual bool postRead() = 0;
  virtual bool preWrite() = 0;
  virtual bool postWrite() = 0;

 protected:
  CQimStore(const CQimStore& other);
  // Copies the image part of one description into another; the store
  // description of each stays its own.
  static bool copyImagePart(CQimMediaInfo* to, const CQimMediaInfo* from);

  CQimMediaInfo* m_native = nullptr;
  CQimMediaInfo* m_open = nullptr;
  CQimMediaInfo* m_current = nullptr;
  CQfoBuffer* m_buffer = nullptr;
};

class CQimStoreImage : public CQimStore {
 public:
  explicit CQimStoreImage(const CQimMediaInfoImage& current);
  CQimStoreImage(const CQimStoreImage& other);
  CQimStoreImage& operator=(const CQimStoreImage& other) {
    copy(other);
    return *this;
  }

  static CQimStoreImage* newStoreImage(const CQimMediaInfo& mediaInfo);

  bool readMediaInfoNative() override { return true; }
  bool preRead() override { return true; }
  bool postRead() override { return true; }
  bool preWrite() override { return true; }
  bool postWrite() override { return true; }

  virtual bool readRect(CQimRect* rect);
  virtual bool readImage(CQimRect* rect);
  virtual bool createImage(const CQimRect& rect) {
    (void)rect;
    return false;
  }
  virtual bool writeRect(const CQimRect& rect);
  virtual bool writeImage();
  virtual bool setDib(const SQimBitmapInfo* info) {
    (void)info;
    return true;
  }

  // The buffer's DIB while the store is open (null otherwise).
  void* getDibHglobal() const;
  SQimBitmapInfo* getDibPtrBi() const;
  SQimBitmapInfoHeader* getDibPtrBih() const;
  SQimRgbQuad* getDibPtrPalette(uint32_t& count) const;
  uint8_t* getDibPtrBits() const;

  // The buffer becomes a copy of the other store's buffer or of a buffer image.
  bool bufferCopy(const CQimStoreImage& other);
  bool bufferCopy(const CQimBufferImage& buffer);
  // A new empty buffer of the current description's size and depth.
  bool bufferCreate();
  // Defaults: the store's own description and the current compression. On
  // success the saved buffer's DIB header becomes the current, open and
  // native descriptions' content.
  bool bufferSave(CQimStoreInfo* storeInfo = nullptr,
                  const CQimCompressionInfo* compression = nullptr) override;
  // Without a path, the previous with both defaults.
  bool bufferSave(const char16_t* path, int32_t assetFormat, const CQimCompressionInfo& compression);

  CQimMediaInfoImage* getMediaInfoImage() { return &m_currentImage; }
  CQimMediaInfoImage* getMediaInfoImageOpen() { return &m_openImage; }
  CQimMediaInfoImage* getMediaInfoImageNative() { return &m_nativeImage; }
  bool bufferAttach(CQimBufferImage* buffer);
  CQimBufferImage* bufferDetach();
  CQimBufferImage* bufferGet() const;

  bool copy(const CQimStore& other) override;
  bool copy(const CQimStoreImage& other);
  bool operator==(const CQimStore& other) const override;
  // Two image stores compare through the store's comparison (unambiguous
  // in C++20, which also tries the reversed form).
  bool operator==(const CQimStoreImage& other) const {
    return operator==(static_cast<const CQimStore&>(other));
  }

  static bool getMediaImageInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                                CQimCompressionInfo* compression);
  static bool getAssetFormat(const CQimStoreInfo& storeInfo, CQimAssetFormat& format,
                             CQimCompressionInfo* compression);

 private:
  void pointAtOwnDescriptions();

  CQimMediaInfoImage m_nativeImage;
  CQimMediaInfoImage m_openImage;
  CQimMediaInfoImage m_currentImage;
  CQimRect m_rect{-1, -1, -1, -1};
};

class CQimStoreImageAccusoft : public CQimStoreImage {
 public:
  explicit CQimStoreImageAccusoft(const CQimMediaInfoImage& current) : CQimStoreImage(current) {}
  CQimStoreImageAccusoft(const CQimStoreImageAccusoft& other) : CQimStoreImage(other) {}
  CQimStoreImageAccusoft& operator=(const CQimStoreImageAccusoft& other) {
    copy(other);
    return *this;
  }

  static CQimStoreImageAccusoft* newStoreImageAccusoft(const CQimMediaInfo& mediaInfo);

  bool readMediaInfoNative() override;
  // Loads the source rectangle (all zeros: the whole image) into a new buffer.
  bool readSection(const CQimRect& source, CQimRect* rect);
  bool readRect(CQimRect* rect) override;
  bool readImage(CQimRect* rect) override;

  static bool readMediaImageInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                                 CQimCompressionInfo* compression);
  static bool getAssetFormat(const CQimStoreInfo& storeInfo, CQimAssetFormat& format,
                             CQimCompressionInfo* compression);
};
