// Picture assets:
// OImage (83): a data file with a picture size and an Is Encoded flag
// (the image face);
// OMpegVideo (84): an image encoded as MPEG video, with its encoding
// attributes (bit rates, size, aspect ratio, GOP).
#pragma once

#include "OData.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class CPropertyEntry;
class OTrack;

// The texts of the picture size codes 0 to 7 (NTSC 0 to 3, PAL 4 to 7),
// shared by MPEG video and sub-pictures.
void AddPictureSizeTexts(CPropertyEntry* entry);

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
  // True when the stored flag changed (notified, marked dirty).
  bool SetEncoded(bool encoded) override;
  virtual bool IsEncoded() { return mIsEncoded != 0; }
  // Through the validator; true when the stored value changed. There is
  // no way around the validator.
  bool SetWidth(int16_t width);
  bool SetHeight(int16_t height);

  // The data file's form, then the encoded form is out of date: Is Encoded
  // and the icon are cleared.
  void FileChanged() override;

 protected:
  // Both stored as they come: no validator, hook or notification.
  void StoreDimensions(int16_t width, int16_t height) {
    mWidth = width;
    mHeight = height;
  }
  void StoreEncoded(bool encoded) { mIsEncoded = encoded ? 1 : 0; }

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

  // True when the two can be combined in one track; every difference is
  // reported (sent by this asset, the other named first): video type,
  // resolution, size, encode type, aspect ratio.
  virtual bool CheckCompatible(ooObj* other);
  // The setters: with validate the value goes through its validator (the
  // DVD limits, which replace a value and never refuse one) and, once
  // stored, the change hook runs; without it the value is stored as given.
  // Each notifies its member id, marks it dirty and answers true when the
  // stored value changed. The property rows validate all but a pasted or
  // imported encode type.
  virtual bool SetBitRate(int32_t value, bool validate = true);
  virtual bool SetSize(int32_t value, bool validate = true);
  // The size code whose picture has width x height pixels (only the
  // product counts); false, and code 3, when none has.
  virtual bool GetSizeFromDimensions(int16_t width, int16_t height, int32_t& size);
  virtual bool SetAspectRatio(int32_t value, bool validate = true);
  // Also notifies the members whose rows depend on the encode type (the
  // video asset's Bitrate Type among them) and 1401.
  virtual bool SetEncodeType(int32_t value, bool validate = true);
  virtual bool SetAverageBitrate(int32_t value, bool validate = true);
  virtual bool SetMinimumBitrate(int32_t value, bool validate = true);
  virtual bool SetPictureStructure(int32_t value, bool validate = true);
  virtual bool SetGopSize(int32_t value, bool validate = true);
  virtual bool SetGopStructure(int32_t value, bool validate = true);
  // Bit rates: 200000 to 9800000 for MPEG-2, to 1856000 otherwise.
  virtual int32_t ValidateBitRate(int32_t value);
  // NTSC takes codes 0 to 3 (MPEG-1 only 3), PAL 4 to 7 (MPEG-1 only 7).
  virtual int32_t ValidateSize(int32_t value);
  // MPEG-1 and the 352-pixel sizes are 4:3 only.
  virtual int32_t ValidateAspectRatio(int32_t value);
  virtual int32_t ValidateEncodeType(int32_t value);
  virtual int32_t ValidateAverageBitrate(int32_t value);
  virtual int32_t ValidateMinimumBitrate(int32_t value);
  virtual int32_t ValidatePictureStructure(int32_t value);
  // At most 18 pictures for NTSC, 15 for PAL.
  virtual int32_t ValidateGopSize(int32_t value);
  virtual int32_t ValidateGopStructure(int32_t value);
  // Bit rate and size: Is Encoded cleared.
  virtual void BitRateChanged();
  virtual void SizeChanged();
  // Is Encoded cleared; the tracks of the asset's video and still plays
  // follow the new aspect ratio.
  virtual void AspectRatioChanged();
  // Size and bit rates set again within the new encode type's limits, then
  // Is Encoded cleared.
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
  // The path to show or play: none here.
  virtual MString GetMediaFilePath();

  // The display size of the size code (352-pixel sizes doubled in width,
  // 240 and 288 lines in height); 0 x 0 for an unknown code.
  int16_t GetWidth() override;
  int16_t GetHeight() override;
  // The data file's form, then every attribute is notified.
  void PlaceHolderChanged() override;

 protected:
  // Calls visit with the track (class 182) of every play of the asset
  // that is an instance of one of the play classes.
  void ForEachTrackOfPlays(std::initializer_list<int32_t> playClasses,
                           const std::function<void(OTrack*)>& visit);

 private:
  // The pattern of the attribute setters.
  bool SetAttribute(int32_t& field, int32_t value, bool validate, int32_t (OMpegVideo::*validator)(int32_t),
                    void (OMpegVideo::*changed)(), uint32_t id);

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
