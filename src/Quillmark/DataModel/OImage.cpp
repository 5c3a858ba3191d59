// Picture assets: member tables, the picture size and Is Encoded, and the
// MPEG video attributes kept within the DVD-Video limits.
#include "OImage.h"

#include "OTrack.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "dmMemberChain.h"
#include "dmSetters.h"

#include "MessageAction.h"
#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <iterator>

// Keeps the stored attributes of picture assets and lets them change only in step with one
// another. In the usual path a property row calls a setter, the setter runs the value through a
// validator, stores it, runs a change hook and notifies the member id. The hooks for bit rate,
// size, aspect ratio and encode type clear Is Encoded, because the encoded form no longer matches.
// The video limits depend on the resolution, the encode type and the size code, so those have to
// be in place before the values that hang on them are validated.
ooClassRegistration OImage::sClass(kOImageClassId, kODataFileClassId, "OImage", "Image", OImage::New);
ooClassRegistration OMpegVideo::sClass(kOMpegVideoClassId, kOImageClassId, "OMpegVideo", "MPEG Video",
                                       OMpegVideo::New);

DM_DEFINE_PERSISTENT(OImage, ODataFile, kOImageClassId)
DM_DEFINE_PERSISTENT(OMpegVideo, OImage, kOMpegVideoClassId)

CZuzRecordMember* OImage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each entry ties a field's offset and storage type to a member id and a name. The setters
  // notify the same ids and the property methods switch on them, so a field that changes its type
  // must change here and there together.
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OImage, mWidth), kOImageWidthId, "Width")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OImage, mHeight), kOImageHeightId, "Height")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OImage, mIsEncoded), kOImageIsEncodedId, "Is Encoded");
  return dmFinishMetaClass<ODataFile>(sClass, own.Take(), members, classId);
}

// The position of a text is the size code it stands for, so the order must match
// kMpegVideoFrameSizes: code 3 is 352 x 240 in both. The texts give the coded picture, not the
// size it is shown at.
void AddPictureSizeTexts(CPropertyEntry* entry) {
  static constexpr const char16_t* kTexts[] = {u"720 x 480", u"704 x 480", u"352 x 480", u"352 x 240",
                                               u"720 x 576", u"704 x 576", u"352 x 576", u"352 x 288"};
  for (int32_t code = 0; code < int32_t(std::size(kTexts)); ++code) entry->AddEnum(code, kTexts[code]);
}

// The flag is brought to 0 or 1 first, so that it compares cleanly with the stored byte.
bool OImage::SetEncoded(bool encoded) {
  const uint8_t flag = encoded ? 1 : 0;
  return dmSetNumber(this, mIsEncoded, flag, kOImageIsEncodedId);
}

// The value is compared and stored after validation, so a subclass whose validator turns a width
// into the stored one causes no change and no hook.
bool OImage::SetWidth(int16_t width) {
  return dmSetNumber(this, mWidth, ValidateWidth(width), kOImageWidthId, [this] { WidthChanged(); });
}

bool OImage::SetHeight(int16_t height) {
  return dmSetNumber(this, mHeight, ValidateHeight(height), kOImageHeightId, [this] { HeightChanged(); });
}

// The base class handles the new file first. The flag is then cleared with SetEncoded rather than
// StoreEncoded, so that a real change is notified and marked dirty.
void OImage::FileChanged() {
  ODataFile::FileChanged();
  SetEncoded(false);
  ClearIcon();
}

// The caller's buffer must fit the member: 16 bits for width and height, one byte for Is Encoded.
// The fields are read directly and not through GetWidth and GetHeight, so for an MPEG video these
// rows give the stored numbers and not the display size of its size code.
bool OImage::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOImageWidthId:
      *static_cast<uint16_t*>(value) = uint16_t(mWidth);
      return true;
    case kOImageHeightId:
      *static_cast<uint16_t*>(value) = uint16_t(mHeight);
      return true;
    case kOImageIsEncodedId:
      *static_cast<uint8_t*>(value) = mIsEncoded;
      return true;
    default:
      return ODataFile::GetPropertyValue(entry, id, value);
  }
}

// Width and height answer whether the stored value changed, while Is Encoded answers true even
// when it stays the same. The sizes travel as unsigned and are turned back to signed here, so
// 65535 arrives as -1.
bool OImage::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOImageWidthId:
      return SetWidth(int16_t(*static_cast<const uint16_t*>(value)));
    case kOImageHeightId:
      return SetHeight(int16_t(*static_cast<const uint16_t*>(value)));
    case kOImageIsEncodedId:
      // Taken as it comes: a pasted or imported asset keeps its encoded
      // state without telling anyone.
      mIsEncoded = *static_cast<const uint8_t*>(value) != 0 ? 1 : 0;
      return true;
    default:
      return ODataFile::SetPropertyValue(entry, id, value);
  }
}

// The picture size can't be edited in its rows. This guards the rows only: SetWidth, SetHeight and
// SetPropertyValue don't ask it.
bool OImage::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOImageWidthId || id == kOImageHeightId) return false;
  return ODataFile::CanModify(entry, id);
}

// The Is Encoded row is added below but kept hidden; its value can still be read and set through
// the property methods.
bool OImage::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOImageIsEncodedId && ODataFile::CanShow(entry, id);
}

void OImage::AddPropertyEntry(CPropertyEntry* group) {
  ODataFile::AddPropertyEntry(group);
  // The base class gets the group even when it is null; only the rows of this class need a real
  // one. Their kinds must agree with the buffer types used in GetPropertyValue.
  if (!group) return;
  group->AddEntry(this, kOImageWidthId, PropertyKind("usht"), false);
  group->AddEntry(this, kOImageHeightId, PropertyKind("usht"), false);
  group->AddEntry(this, kOImageIsEncodedId, PropertyKind("bool"), false);
}

void OImage::AddEnum(CPropertyEntry* entry) { ODataFile::AddEnum(entry); }

CZuzRecordMember* OMpegVideo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // All nine attributes are 32-bit numbers, which is what lets SetAttribute handle them through
  // one int32_t reference.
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

namespace {

// Bits a second of every MPEG video bit rate.
constexpr int32_t kMpegVideoLowestRate = 200000;
constexpr int32_t kMpegVideoHighestRate2 = 9800000;
constexpr int32_t kMpegVideoHighestRate1 = 1856000;
// These are stored codes, not MPEG version numbers: 0 is MPEG-2, which is also what a new asset
// starts with.
constexpr int32_t kMpegVideoEncodeMpeg2 = 0;
constexpr int32_t kMpegVideoEncodeMpeg1 = 1;
// The video asset's Bitrate Type: whether it shows depends on the encode
// type.
constexpr int32_t kMpegVideoBitrateTypeNotice = int32_t(0x5AC0251C);

// The coded and shown sizes differ where a smaller picture is stretched to fill the screen: 352 x
// 240 is shown at 704 x 480.
struct MpegVideoFrameSize {
  int16_t width;
  int16_t height;
  int16_t shownWidth;
  int16_t shownHeight;
};

// By size code: the coded picture and the size it is shown at.
constexpr MpegVideoFrameSize kMpegVideoFrameSizes[] = {
    {720, 480, 720, 480}, {704, 480, 704, 480}, {352, 480, 704, 480}, {352, 240, 704, 480},
    {720, 576, 720, 576}, {704, 576, 704, 576}, {352, 576, 704, 576}, {352, 288, 704, 576},
};
constexpr int32_t kMpegVideoSizeCount = int32_t(std::size(kMpegVideoFrameSizes));

// Null for a code outside 0 to 7, such as -1 or 8, so callers must test the result before using
// it.
const MpegVideoFrameSize* MpegVideoFrameSizeOf(int32_t code) {
  return code >= 0 && code < kMpegVideoSizeCount ? &kMpegVideoFrameSizes[code] : nullptr;
}

// The size codes of a resolution: the first is the full size, the last
// the MPEG-1 size; codes 2 and 3 of each are 352 pixels wide.
int32_t FirstSizeCodeOf(resolution_t resolution) { return resolution == kResolutionNTSC ? 0 : 4; }

// FirstSizeCodeOf treats everything but NTSC as PAL, so the size and aspect ratio validators ask
// this first and leave the value alone for any other resolution.
bool IsKnownResolution(resolution_t resolution) {
  return resolution == kResolutionNTSC || resolution == kResolutionPAL;
}

// ValidateEncodeType lets any number through, so a stored type can be neither of the two; size and
// aspect ratio are then left as given.
bool IsKnownEncodeType(int32_t encodeType) {
  return encodeType == kMpegVideoEncodeMpeg2 || encodeType == kMpegVideoEncodeMpeg1;
}

}  // namespace

bool OMpegVideo::CheckCompatible(ooObj* other) {
  char16_t otherName[256] = {};
  char16_t ownName[256] = {};
  GetName(ownName);
  // If the other object is null or not an OElement the cast gives null and its name stays empty in
  // the message.
  if (auto* element = dynamic_cast<OElement*>(other)) element->GetName(otherName);
  // Every format passed in must have exactly two %s, since the arguments are fixed as the other
  // name and then the own name.
  const auto report = [&](const char16_t* format) {
    MString text;
    text.Format(format, otherName, ownName);
    CMessageAction::Error(this, text);
  };
  // A different type ends the check at once, because the comparisons below need the attributes of
  // an MPEG video.
  auto* video = dynamic_cast<OMpegVideo*>(other);
  if (!video) {
    report(u"%s and %s have different video type.");
    return false;
  }
  // From here on a difference only clears the result and the check goes on, so that one call
  // reports them all.
  bool same = CheckSameResolution(video, kMessageTargetGeneral);
  if (video->GetSize() != GetSize()) {
    report(u"%s and %s have different video size.");
    same = false;
  }
  if (video->GetEncodeType() != GetEncodeType()) {
    report(u"%s and %s have different encode type.");
    same = false;
  }
  if (video->GetAspectRatio() != GetAspectRatio()) {
    report(u"%s and %s have different aspect ratio.");
    same = false;
  }
  return same;
}

bool OMpegVideo::GetSizeFromDimensions(int16_t width, int16_t height, int32_t& size) {
  // The eight products in the table all differ, so at most one code can match: 704 x 480 gives
  // 337920 and code 1. Swapped sides match as well, so 480 x 720 gives code 0.
  const int32_t pixels = int32_t(width) * int32_t(height);
  for (int32_t code = 0; code < kMpegVideoSizeCount; ++code) {
    const MpegVideoFrameSize& frame = kMpegVideoFrameSizes[code];
    if (int32_t(frame.width) * frame.height != pixels) continue;
    size = code;
    return true;
  }
  // The size is written on failure too. A real 352 x 240 picture also gives code 3, so only the
  // return value tells a match from the fallback.
  size = 3;
  return false;
}

// Worked out from the size code and not from the width stored in OImage: code 2 is coded 352 wide
// but answers 704.
int16_t OMpegVideo::GetWidth() {
  const MpegVideoFrameSize* frame = MpegVideoFrameSizeOf(mSize);
  return frame ? frame->shownWidth : 0;
}

int16_t OMpegVideo::GetHeight() {
  const MpegVideoFrameSize* frame = MpegVideoFrameSizeOf(mSize);
  return frame ? frame->shownHeight : 0;
}

// ---- validators: the DVD-Video limits ------------------------------------------------------

int32_t OMpegVideo::ValidateBitRate(int32_t value) {
  // Any encode type other than MPEG-2 gets the lower ceiling. A rate of 8000000 stays as it is for
  // MPEG-2 and becomes 1856000 for MPEG-1; 100000 is raised to 200000 for both.
  const int32_t highest =
      mEncodeType == kMpegVideoEncodeMpeg2 ? kMpegVideoHighestRate2 : kMpegVideoHighestRate1;
  return std::clamp(value, kMpegVideoLowestRate, highest);
}
// The average and minimum share the range of the bit rate, each limited on its own. Because
// ValidateBitRate is virtual, a subclass that overrides it changes the limits of all three.
int32_t OMpegVideo::ValidateAverageBitrate(int32_t value) { return ValidateBitRate(value); }
int32_t OMpegVideo::ValidateMinimumBitrate(int32_t value) { return ValidateBitRate(value); }

int32_t OMpegVideo::ValidateSize(int32_t value) {
  const resolution_t resolution = GetResolution();
  if (!IsKnownResolution(resolution) || !IsKnownEncodeType(mEncodeType)) return value;
  const int32_t first = FirstSizeCodeOf(resolution);
  // MPEG-1 has a single size for each standard, so the requested code is ignored: the result is 3
  // for NTSC and 4 + 3 = 7 for PAL.
  if (mEncodeType == kMpegVideoEncodeMpeg1) return first + 3;
  // A code of the other standard falls back to the full size, not to its counterpart: code 2 under
  // PAL becomes 4, not 6.
  return value >= first && value <= first + 3 ? value : first;
}

int32_t OMpegVideo::ValidateAspectRatio(int32_t value) {
  const resolution_t resolution = GetResolution();
  if (!IsKnownResolution(resolution) || !IsKnownEncodeType(mEncodeType)) return value;
  if (mEncodeType == kMpegVideoEncodeMpeg1) return 0;
  const int32_t first = FirstSizeCodeOf(resolution);
  // This reads the stored size code, so a new size must be set before the aspect ratio is
  // validated. For PAL the narrow codes are 6 and 7; with those, 16 : 9 (code 1) becomes 4 : 3
  // (code 0).
  const bool narrow = mSize == first + 2 || mSize == first + 3;
  return narrow ? 0 : value;
}

// Only the upper end is limited: 20 becomes 18 for NTSC and 15 for PAL, and a lower value passes
// unchanged.
int32_t OMpegVideo::ValidateGopSize(int32_t value) {
  const resolution_t resolution = GetResolution();
  if (resolution == kResolutionNTSC) return std::min(value, 18);
  if (resolution == kResolutionPAL) return std::min(value, 15);
  return value;
}

// These three accept any value. They exist so that SetEncodeType and SetAttribute have a validator
// to call and subclasses have a place to add limits.
int32_t OMpegVideo::ValidateEncodeType(int32_t value) { return value; }
int32_t OMpegVideo::ValidatePictureStructure(int32_t value) { return value; }
int32_t OMpegVideo::ValidateGopStructure(int32_t value) { return value; }

// ---- setters --------------------------------------------------------------------------------------

bool OMpegVideo::SetAttribute(int32_t& field, int32_t value, bool validate,
                              int32_t (OMpegVideo::*validator)(int32_t), void (OMpegVideo::*changed)(),
                              uint32_t id) {
  // Validation comes before the comparison with the stored value. With 9800000 stored for MPEG-2,
  // a request for 12000000 is cut to 9800000, counts as no change and runs no hook. The calls go
  // through pointers to virtual methods, so overrides in a subclass are used.
  if (validate) value = (this->*validator)(value);
  return dmSetNumber(this, field, value, id, [&] {
    // Without validation the hook is skipped too, so Is Encoded and whatever else the hook would
    // touch stay as they are.
    if (validate) (this->*changed)();
  });
}

bool OMpegVideo::SetBitRate(int32_t value, bool validate) {
  return SetAttribute(mBitRate, value, validate, &OMpegVideo::ValidateBitRate, &OMpegVideo::BitRateChanged,
                      kOMpegVideoBitRateId);
}

bool OMpegVideo::SetSize(int32_t value, bool validate) {
  return SetAttribute(mSize, value, validate, &OMpegVideo::ValidateSize, &OMpegVideo::SizeChanged,
                      kOMpegVideoSizeId);
}

bool OMpegVideo::SetAspectRatio(int32_t value, bool validate) {
  return SetAttribute(mAspectRatio, value, validate, &OMpegVideo::ValidateAspectRatio,
                      &OMpegVideo::AspectRatioChanged, kOMpegVideoAspectRatioId);
}

// Written out instead of using SetAttribute because several other rows have to be notified along
// with this one.
bool OMpegVideo::SetEncodeType(int32_t value, bool validate) {
  if (validate) value = ValidateEncodeType(value);
  if (value == mEncodeType) return false;
  // The new type must be stored before the hook runs, since the validators called from there read
  // mEncodeType.
  mEncodeType = value;
  if (validate) EncodeTypeChanged();
  // The rows that show or hide with the encode type are told too.
  for (const int32_t id :
       {int32_t(kOMpegVideoEncodeTypeId), kMpegVideoBitrateTypeNotice, int32_t(kOMpegVideoAverageBitrateId),
        int32_t(kOMpegVideoMinimumBitrateId), int32_t(kOMpegVideoPictureStructureId),
        int32_t(kOMpegVideoGopSizeId), int32_t(kOMpegVideoGopStructureId), kODataFileShownStateMessage})
    Notify(id, 0, 0);
  // Only the encode type itself is marked dirty here; a size or bit rate changed by the hook is
  // marked by its own setter.
  MakeDirty(kOMpegVideoEncodeTypeId);
  return true;
}

bool OMpegVideo::SetAverageBitrate(int32_t value, bool validate) {
  return SetAttribute(mAverageBitrate, value, validate, &OMpegVideo::ValidateAverageBitrate,
                      &OMpegVideo::AverageBitrateChanged, kOMpegVideoAverageBitrateId);
}

bool OMpegVideo::SetMinimumBitrate(int32_t value, bool validate) {
  return SetAttribute(mMinimumBitrate, value, validate, &OMpegVideo::ValidateMinimumBitrate,
                      &OMpegVideo::MinimumBitrateChanged, kOMpegVideoMinimumBitrateId);
}

bool OMpegVideo::SetPictureStructure(int32_t value, bool validate) {
  return SetAttribute(mPictureStructure, value, validate, &OMpegVideo::ValidatePictureStructure,
                      &OMpegVideo::PictureStructureChanged, kOMpegVideoPictureStructureId);
}

bool OMpegVideo::SetGopSize(int32_t value, bool validate) {
  return SetAttribute(mGopSize, value, validate, &OMpegVideo::ValidateGopSize, &OMpegVideo::GopSizeChanged,
                      kOMpegVideoGopSizeId);
}

bool OMpegVideo::SetGopStructure(int32_t value, bool validate) {
  return SetAttribute(mGopStructure, value, validate, &OMpegVideo::ValidateGopStructure,
                      &OMpegVideo::GopStructureChanged, kOMpegVideoGopStructureId);
}

// ---- change hooks -------------------------------------------------------------------------------

void OMpegVideo::BitRateChanged() { SetEncoded(false); }
void OMpegVideo::SizeChanged() { SetEncoded(false); }

// Setting each value to itself is not idle: the setter validates it again under the new type. For
// an NTSC asset with the default values, a switch to MPEG-1 turns size 0 into 3 and all three
// rates into 1856000. Switching back restores nothing, because these values are valid for MPEG-2
// as well.
void OMpegVideo::EncodeTypeChanged() {
  SetSize(GetSize());
  SetBitRate(GetBitRate());
  SetAverageBitrate(GetAverageBitrate());
  SetMinimumBitrate(GetMinimumBitrate());
  // Needed even after the setters above, since their hooks don't run when size and rates already
  // fit the new type.
  SetEncoded(false);
}

void OMpegVideo::AspectRatioChanged() {
  SetEncoded(false);
  // Read back after the store, so the tracks get the validated value and not the one that was
  // asked for.
  const int32_t aspectRatio = GetAspectRatio();
  ForEachTrackOfPlays({kOVideoPlayClassId, kOStillPlayClassId},
                      [aspectRatio](OTrack* track) { track->OnAspectRatioChanged(aspectRatio); });
}

void OMpegVideo::ForEachTrackOfPlays(std::initializer_list<int32_t> playClasses,
                                     const std::function<void(OTrack*)>& visit) {
  // The visit happens once for each matching play, not once for each track. A track holding two
  // plays of this asset is visited twice, so the visitor must bear being repeated.
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* play = dynamic_cast<ooObj*>(dependent.Get());
    if (!play) continue;
    // A play that belongs to several of the classes still counts once.
    const bool wanted = std::any_of(playClasses.begin(), playClasses.end(),
                                    [play](int32_t classId) { return play->IsInstanceOf(classId); });
    if (!wanted) continue;
    // A play that has no track above it is passed over.
    if (auto* track = dynamic_cast<OTrack*>(play->FindParentOfClass(kOTrackClassId))) visit(track);
  }
}

// No value changes here, but CanModify and CanShow depend on the place holder state, so every
// attribute row has to be refreshed.
void OMpegVideo::PlaceHolderChanged() {
  ODataFile::PlaceHolderChanged();
  for (const uint32_t id : {kOMpegVideoGopStructureId, kOMpegVideoGopSizeId, kOMpegVideoPictureStructureId,
                            kOMpegVideoBitRateId, kOMpegVideoEncodeTypeId, kOMpegVideoAverageBitrateId,
                            kOMpegVideoMinimumBitrateId, kOMpegVideoSizeId, kOMpegVideoAspectRatioId})
    Notify(int32_t(id), 0, 0);
}

MString OMpegVideo::GetMediaFilePath() { return MString(); }

// ---- properties -----------------------------------------------------------------------------------

namespace {

// The nine attributes, as their rows show them: the enumerations first,
// then the bit rates.
constexpr uint32_t kMpegVideoEnumRows[] = {kOMpegVideoEncodeTypeId,  kOMpegVideoSizeId,
                                           kOMpegVideoAspectRatioId, kOMpegVideoPictureStructureId,
                                           kOMpegVideoGopSizeId,     kOMpegVideoGopStructureId};
// The two lists decide the kind of row an attribute gets and, through IsMpegVideoAttribute,
// whether it is locked outside a place holder. A new attribute has to be in one of them.
constexpr uint32_t kMpegVideoRateRows[] = {kOMpegVideoBitRateId, kOMpegVideoAverageBitrateId,
                                           kOMpegVideoMinimumBitrateId};

bool IsMpegVideoAttribute(uint32_t id) {
  return std::find(std::begin(kMpegVideoEnumRows), std::end(kMpegVideoEnumRows), id) !=
             std::end(kMpegVideoEnumRows) ||
         std::find(std::begin(kMpegVideoRateRows), std::end(kMpegVideoRateRows), id) !=
             std::end(kMpegVideoRateRows);
}

}  // namespace

bool OMpegVideo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The pointer is cast before the id is known, but it is written through only for this class's
  // own ids; the base class gets the untouched pointer and uses its own type.
  auto* out = static_cast<int32_t*>(value);
  switch (id) {
    case kOMpegVideoBitRateId:
      *out = mBitRate;
      return true;
    case kOMpegVideoEncodeTypeId:
      *out = mEncodeType;
      return true;
    case kOMpegVideoSizeId:
      *out = mSize;
      return true;
    case kOMpegVideoAspectRatioId:
      *out = mAspectRatio;
      return true;
    case kOMpegVideoAverageBitrateId:
      *out = mAverageBitrate;
      return true;
    case kOMpegVideoMinimumBitrateId:
      *out = mMinimumBitrate;
      return true;
    case kOMpegVideoPictureStructureId:
      *out = mPictureStructure;
      return true;
    case kOMpegVideoGopSizeId:
      *out = mGopSize;
      return true;
    case kOMpegVideoGopStructureId:
      *out = mGopStructure;
      return true;
    default:
      return OImage::GetPropertyValue(entry, id, value);
  }
}

bool OMpegVideo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Reading is put off until an id of this class has matched. For Is Encoded the buffer holds a
  // single byte, and reading four up front would run past it.
  const auto in = [value] { return *static_cast<const int32_t*>(value); };
  switch (id) {
    case kOMpegVideoBitRateId:
      return SetBitRate(in());
    case kOMpegVideoEncodeTypeId:
      // While an entry is moving in, the hook must not run: it would rewrite the size and bit
      // rates and clear Is Encoded. A null entry counts as an ordinary edit and is validated.
      return SetEncodeType(in(), !(entry && entry->GetMovingIn()));
    case kOMpegVideoSizeId:
      return SetSize(in());
    case kOMpegVideoAspectRatioId:
      return SetAspectRatio(in(), true);
    case kOMpegVideoAverageBitrateId:
      return SetAverageBitrate(in());
    case kOMpegVideoMinimumBitrateId:
      return SetMinimumBitrate(in());
    case kOMpegVideoPictureStructureId:
      return SetPictureStructure(in());
    case kOMpegVideoGopSizeId:
      return SetGopSize(in());
    case kOMpegVideoGopStructureId:
      return SetGopStructure(in());
    default:
      return OImage::SetPropertyValue(entry, id, value);
  }
}

// The encoding attributes can be edited only while the asset is a place holder, that is, before
// they describe a real file.
bool OMpegVideo::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (IsMpegVideoAttribute(id)) return IsPlaceHolder();
  return OImage::CanModify(entry, id);
}

bool OMpegVideo::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOMpegVideoPictureStructureId:
      // Field pictures exist in MPEG-2 but not in MPEG-1, so this row comes and goes with the
      // encode type; that is why SetEncodeType notifies it.
      return IsPlaceHolder() && mEncodeType == kMpegVideoEncodeMpeg2;
    case kOMpegVideoGopSizeId:
    case kOMpegVideoGopStructureId:
      return IsPlaceHolder();
    default:
      return OImage::CanShow(entry, id);
  }
}

void OMpegVideo::AddPropertyEntry(CPropertyEntry* group) {
  OImage::AddPropertyEntry(group);
  if (!group) return;
  // The rows are added in the order of the lists, enumerations before rates.
  for (const uint32_t id : kMpegVideoEnumRows) group->AddEntry(this, id, PropertyKind("enum"), false);
  for (const uint32_t id : kMpegVideoRateRows) group->AddEntry(this, id, PropertyKind("ulng"), false);
}

void OMpegVideo::AddEnum(CPropertyEntry* entry) {
  // A null entry is given tag 0 and so ends in the default branch, which hands it to the base
  // class.
  switch (entry ? entry->GetTag() : 0) {
    case kOMpegVideoEncodeTypeId:
      entry->AddEnum(kMpegVideoEncodeMpeg2, u"MPEG 2");
      entry->AddEnum(kMpegVideoEncodeMpeg1, u"MPEG 1");
      return;
    case kOMpegVideoSizeId:
      AddPictureSizeTexts(entry);
      return;
    case kOMpegVideoAspectRatioId:
      entry->AddEnum(0, u"4 : 3");
      // Code 2 is added before code 1 so that the two 4 : 3 choices stand together; the stored
      // value is the code, not the position in the list.
      entry->AddEnum(2, u"4 : 3 (Pan-scan)");
      entry->AddEnum(1, u"16 : 9");
      return;
    case kOMpegVideoPictureStructureId:
      entry->AddEnum(0, u"Frame Structure");
      entry->AddEnum(1, u"Field Structure");
      return;
    case kOMpegVideoGopSizeId:
      // The list is the same for both standards. Choosing 17 for a PAL asset is allowed here and
      // then lowered to 15 by ValidateGopSize.
      for (int32_t frames = 6; frames <= 18; ++frames) {
        MString text;
        text.Format(u"%d frames", frames);
        entry->AddEnum(frames, text.c_str());
      }
      return;
    case kOMpegVideoGopStructureId: {
      // The position is the stored code and equals the number of B pictures between the reference
      // pictures: code 2 is IBBP. Code 0 stands for no given structure.
      static constexpr const char16_t* kTexts[] = {u"N/A",        u"IBP.....",    u"IBBP.....",
                                                   u"IBBBP.....", u"IBBBBP.....", u"IBBBBBP....."};
      for (int32_t n = 0; n < int32_t(std::size(kTexts)); ++n) entry->AddEnum(n, kTexts[n]);
      return;
    }
    default:
      OImage::AddEnum(entry);
  }
}
