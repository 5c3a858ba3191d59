// Picture assets: member tables and the MPEG video defaults.
#include "OImage.h"

#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OImage::sClass(kOImageClassId, kODataFileClassId, "OImage", "Image", OImage::New);
ooClassRegistration OMpegVideo::sClass(kOMpegVideoClassId, kOImageClassId, "OMpegVideo", "MPEG Video",
                                       OMpegVideo::New);

DM_DEFINE_PERSISTENT(OImage, ODataFile, kOImageClassId)
DM_PROPERTY_PLACEHOLDERS(OImage, ODataFile)
DM_DEFINE_PERSISTENT(OMpegVideo, OImage, kOMpegVideoClassId)
DM_PROPERTY_PLACEHOLDERS(OMpegVideo, OImage)

CZuzRecordMember* OImage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OImage, mWidth), kOImageWidthId, "Width")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OImage, mHeight), kOImageHeightId, "Height")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OImage, mIsEncoded), kOImageIsEncodedId, "Is Encoded");
  return dmFinishMetaClass<ODataFile>(sClass, own.Take(), members, classId);
}

bool OImage::SetEncoded(bool) { return false; }
bool OImage::SetWidth(int16_t) { return false; }
bool OImage::SetHeight(int16_t) { return false; }

CZuzRecordMember* OMpegVideo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mBitRate), kOMpegVideoBitRateId, "Bit rate")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mEncodeType), kOMpegVideoEncodeTypeId,
             "Encode Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mSize), kOMpegVideoSizeId, "Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mAspectRatio), kOMpegVideoAspectRatioId,
             "Aspect Ratio")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mAverageBitrate), kOMpegVideoAverageBitrateId,
             "Average Bitrate")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mMinimumBitrate), kOMpegVideoMinimumBitrateId,
             "Minimum Bitrate")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mPictureStructure), kOMpegVideoPictureStructureId,
             "Picture Structure")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mGopSize), kOMpegVideoGopSizeId, "GOP Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegVideo, mGopStructure), kOMpegVideoGopStructureId,
             "GOP Structure");
  return dmFinishMetaClass<OImage>(sClass, own.Take(), members, classId);
}

bool OMpegVideo::CheckCompatible(OMpegVideo*) { return false; }
bool OMpegVideo::SetBitRate(int32_t, bool) { return false; }
bool OMpegVideo::SetSize(int32_t, bool) { return false; }
bool OMpegVideo::GetSizeFromDimensions(int16_t, int16_t, int32_t&) { return false; }
bool OMpegVideo::SetAspectRatio(int32_t, bool) { return false; }
bool OMpegVideo::SetEncodeType(int32_t, bool) { return false; }
bool OMpegVideo::SetAverageBitrate(int32_t, bool) { return false; }
bool OMpegVideo::SetMinimumBitrate(int32_t, bool) { return false; }
bool OMpegVideo::SetPictureStructure(int32_t, bool) { return false; }
bool OMpegVideo::SetGopSize(int32_t, bool) { return false; }
bool OMpegVideo::SetGopStructure(int32_t, bool) { return false; }
int32_t OMpegVideo::ValidateBitRate(int32_t) { return 0; }
int32_t OMpegVideo::ValidateSize(int32_t) { return 0; }
int32_t OMpegVideo::ValidateAspectRatio(int32_t) { return 0; }
int32_t OMpegVideo::ValidateEncodeType(int32_t) { return 0; }
int32_t OMpegVideo::ValidateAverageBitrate(int32_t) { return 0; }
int32_t OMpegVideo::ValidateMinimumBitrate(int32_t) { return 0; }
int32_t OMpegVideo::ValidatePictureStructure(int32_t) { return 0; }
int32_t OMpegVideo::ValidateGopSize(int32_t) { return 0; }
int32_t OMpegVideo::ValidateGopStructure(int32_t) { return 0; }
void OMpegVideo::BitRateChanged() {}
void OMpegVideo::SizeChanged() {}
void OMpegVideo::AspectRatioChanged() {}
void OMpegVideo::EncodeTypeChanged() {}
MString OMpegVideo::GetMediaFilePath() { return MString(); }
int16_t OMpegVideo::GetWidth() { return OImage::GetWidth(); }
int16_t OMpegVideo::GetHeight() { return OImage::GetHeight(); }
