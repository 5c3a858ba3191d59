// Picture assets:
// OImage (83): a data file with a picture size and an Is Encoded flag
// (the image face);
// OMpegVideo (84): an image encoded as MPEG video, with its encoding
// attributes (bit rates, size, aspect ratio, GOP).
#pragma once

#include "OData.h"

#include <cstdint>

inline constexpr int32_t kOImageClassId = 83;
inline constexpr int32_t kOMpegVideoClassId = 84;

inline constexpr uint32_t kOImageWidthId = 0x56C0206C;
inline constexpr uint32_t kOImageHeightId = 0x56C0206D;
inline constexpr uint32_t kOImageIsEncodedId = 0x52C0206E;
inline constexpr uint32_t kOMpegVideoBitRateId = 0x5AC020D0;
inline constexpr uint32_t kOMpegVideoEncodeTypeId = 0x5AC020DA;
inline constexpr uint32_t kOMpegVideoSizeId = 0x5AC020E4;
inline constexpr uint32_t kOMpegVideoAspectRatioId = 0x5AC020EE;
inline constexpr uint32_t kOMpegVideoAverageBitrateId = 0x5AC020F8;
inline constexpr uint32_t kOMpegVideoMinimumBitrateId = 0x5AC02102;
inline constexpr uint32_t kOMpegVideoPictureStructureId = 0x5AC0210C;
inline constexpr uint32_t kOMpegVideoGopSizeId = 0x5AC02116;
inline constexpr uint32_t kOMpegVideoGopStructureId = 0x5AC02120;

class OImage : public ODataFile, public OImageFace {
  DM_PERSISTENT_CLASS(OImage);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OImage(uint8_t encoded = 0) : mIsEncoded(encoded) {}

  virtual int16_t ValidateWidth(int16_t width) { return width; }
  virtual int16_t ValidateHeight(int16_t height) { return height; }
  virtual void WidthChanged() {}
  virtual void HeightChanged() {}
  virtual int16_t GetWidth() { return mWidth; }
  virtual int16_t GetHeight() { return mHeight; }
  // PENDING: Assets IV (the flag, cleared by every change of the file).
  bool SetEncoded(bool encoded) override;
  virtual bool IsEncoded() { return mIsEncoded != 0; }
  // PENDING: Assets IV (validated setters).
  bool SetWidth(int16_t width);
  bool SetHeight(int16_t height);

 protected:
  // Both stored as they come: no validator, hook or notification.
  void StoreDimensions(int16_t width, int16_t height) {
    mWidth = width;
    mHeight = height;
  }

 private:
  int16_t mWidth = 0;
  int16_t mHeight = 0;
  uint8_t mIsEncoded;
};

class OMpegVideo : public OImage {
  DM_PERSISTENT_CLASS(OMpegVideo);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OMpegVideo(uint8_t encoded = 0) : OImage(encoded) {}

  // PENDING: Assets IV (the encoding attributes).
  virtual bool CheckCompatible(OMpegVideo* other);
  virtual bool SetBitRate(int32_t value, bool validate);
  virtual bool SetSize(int32_t value, bool validate);
  virtual bool GetSizeFromDimensions(int16_t width, int16_t height, int32_t& size);
  virtual bool SetAspectRatio(int32_t value, bool validate);
  virtual bool SetEncodeType(int32_t value, bool validate);
  virtual bool SetAverageBitrate(int32_t value, bool validate);
  virtual bool SetMinimumBitrate(int32_t value, bool validate);
  virtual bool SetPictureStructure(int32_t value, bool validate);
  virtual bool SetGopSize(int32_t value, bool validate);
  virtual bool SetGopStructure(int32_t value, bool validate);
  virtual int32_t ValidateBitRate(int32_t value);
  virtual int32_t ValidateSize(int32_t value);
  virtual int32_t ValidateAspectRatio(int32_t value);
  virtual int32_t ValidateEncodeType(int32_t value);
  virtual int32_t ValidateAverageBitrate(int32_t value);
  virtual int32_t ValidateMinimumBitrate(int32_t value);
  virtual int32_t ValidatePictureStructure(int32_t value);
  virtual int32_t ValidateGopSize(int32_t value);
  virtual int32_t ValidateGopStructure(int32_t value);
  virtual void BitRateChanged();
  virtual void SizeChanged();
  virtual void AspectRatioChanged();
  virtual void EncodeTypeChanged();
  virtual void AverageBitrateChanged() {}
  virtual void MinimumBitrateChanged() {}
  virtual void PictureStructureChanged() {}
  virtual void GopSizeChanged() {}
  virtual void GopStructureChanged() {}
  virtual int32_t GetBitRate() { return mBitRate; }
  virtual int32_t GetSize() { return mSize; }
  virtual int32_t GetAspectRatio() { return mAspectRatio; }
  virtual int32_t GetEncodeType() { return mEncodeType; }
  virtual int32_t GetAverageBitrate() { return mAverageBitrate; }
  virtual int32_t GetMinimumBitrate() { return mMinimumBitrate; }
  virtual int32_t GetPictureStructure() { return mPictureStructure; }
  virtual int32_t GetGopSize() { return mGopSize; }
  virtual int32_t GetGopStructure() { return mGopStructure; }
  virtual MString GetMediaFilePath();

  // PENDING: Assets IV (the display size of the size code).
  int16_t GetWidth() override;
  int16_t GetHeight() override;

 private:
  int32_t mBitRate = 8000000;
  int32_t mEncodeType = 0;
  int32_t mSize = 0;
  int32_t mAspectRatio = 0;
  int32_t mAverageBitrate = 6000000;
  int32_t mMinimumBitrate = 4000000;
  int32_t mPictureStructure = 0;
  int32_t mGopSize = 15;
  int32_t mGopStructure = 0;
};
