// The data editor's defaults: member tables and owned parts.
#include "ODefaultInfoDE.h"

#include "OAudio.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODefaultSubtitleText.h"
#include "OImage.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OVideo.h"
#include "dmAudioKinds.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "OConversion.h"
#include "ORGBColor.h"
#include "ooDataModelFaces.h"

#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps the data editor's default standard, drop counting, still, sub-picture and subtitle text
// settings, and stamps them onto a data object through ApplyDefaults. A new standard flows from
// the data editor's part into the still part, whose setters pass each value through a check, so
// that size, aspect ratio and bit rate fit the standard and the encode type. Those checks read the
// stored fields, so the setters store a changed value before they recheck what depends on it. The
// property methods show the same values to the editor and write them back through the same
// setters.
ooClassRegistration ODefaultInfoDE::sClass(kODefaultInfoDEClassId, kooObjClassId, "ODefaultInfoDE",
                                           "Default Setting of Data Editor", ODefaultInfoDE::New);
ooClassRegistration ODefaultInfoStill::sClass(kODefaultInfoStillClassId, kooObjClassId, "ODefaultInfoStill",
                                              "Still Settings", ODefaultInfoStill::New);
ooClassRegistration ODefaultInfoSubPic::sClass(kODefaultInfoSubPicClassId, kooObjClassId,
                                               "ODefaultInfoSubPic", "Sub-picture Settings",
                                               ODefaultInfoSubPic::New);

DM_DEFINE_PERSISTENT(ODefaultInfoDE, ooObj, kODefaultInfoDEClassId)
DM_DEFINE_PERSISTENT(ODefaultInfoStill, ooObj, kODefaultInfoStillClassId)
DM_DEFINE_PERSISTENT(ODefaultInfoSubPic, ooObj, kODefaultInfoSubPicClassId)

CZuzRecordMember* ODefaultInfoDE::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each entry ties a field's offset to its stored member id. Plain numbers also give a data type,
  // and owned parts give the class of the object behind the handle.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoDE, mResolution), kODefaultInfoDEResolutionId,
            "Resolution")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoDE, mDropType), kODefaultInfoDEDropTypeId,
             "Drop Type")
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mStill), kODefaultInfoDEStillId, "Default Still",
              kODefaultInfoStillClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mSubPic), kODefaultInfoDESubPicId, "Default Subpicture",
              kODefaultInfoSubPicClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoDE, mSubtitleText), kODefaultInfoDESubtitleTextId,
              "Default Subtitle Text", kODefaultSubtitleTextClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfoDE* ODefaultInfoDE::GetDefaultInfoDE(CZuzDatabaseBase* database) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database);
  return settings ? settings->GetDefaultInfoDE() : nullptr;
}

// Looks the settings up without making anything: the root is found, its settings part loaded, then
// the data editor's part loaded. A missing link at any step gives null, so callers must be ready
// for it, unlike a call to GetDefaultInfoDE, which fills the gaps.
ODefaultInfoDE* ODefaultInfoDE::FindDefaultInfoDE(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::FindDVD(database);
  auto* settings = root ? dynamic_cast<ODefaultInfo*>(root->LoadPart(kODVDSettingsId)) : nullptr;
  return settings ? settings->FindDefaultInfoDE() : nullptr;
}

// Loads the stored part only; GetDefaultSubtitleText is the one that makes it when missing.
ODefaultSubtitleText* ODefaultInfoDE::FindDefaultSubtitleText() {
  return dynamic_cast<ODefaultSubtitleText*>(dmLoadOwned(mSubtitleText));
}

ODefaultInfoStill* ODefaultInfoDE::GetDefaultStill() {
  return dynamic_cast<ODefaultInfoStill*>(dmReachOwned(this, mStill, kODefaultInfoStillClassId));
}

ODefaultInfoSubPic* ODefaultInfoDE::GetDefaultSubPic() {
  return dynamic_cast<ODefaultInfoSubPic*>(dmReachOwned(this, mSubPic, kODefaultInfoSubPicClassId));
}

ODefaultSubtitleText* ODefaultInfoDE::GetDefaultSubtitleText() {
  return dynamic_cast<ODefaultSubtitleText*>(dmReachOwned(this, mSubtitleText, kODefaultSubtitleTextClassId));
}

// Member number 21104 (0x5AC05270) is not used.
CZuzRecordMember* ODefaultInfoStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mBitRate), kODefaultInfoStillBitRateId,
            "Still Bit rate")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mEncodeType),
             kODefaultInfoStillEncodeTypeId, "Still Encode Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mSize), kODefaultInfoStillSizeId,
             "Still Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mAspectRatio),
             kODefaultInfoStillAspectRatioId, "Still Aspect Ratio")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultInfoStill, mResolution),
             kODefaultInfoStillResolutionId, "Resolution");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

CZuzRecordMember* ODefaultInfoSubPic::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mConversionRule), kODefaultInfoSubPicRuleId,
             "Default Subpicture Conversion Rule", kOConversionRuleClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mColor), kODefaultInfoSubPicColorId,
              "Default Subpicture Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfoSubPic, mContrast), kODefaultInfoSubPicContrastId,
              "Default Subpicture Contrast", kOContrastClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// The three parts of the sub-picture defaults are returned as plain ooObj, so ApplyTo and CopyFrom
// cast to the real class where they need its members.
ooObj* ODefaultInfoSubPic::GetConversionRule() {
  return dmReachOwned(this, mConversionRule, kOConversionRuleClassId);
}

ooObj* ODefaultInfoSubPic::GetColor() { return dmReachOwned(this, mColor, kOColorClassId); }

ooObj* ODefaultInfoSubPic::GetContrast() { return dmReachOwned(this, mContrast, kOContrastClassId); }

// ---- the data editor's defaults ----------------------------------------------------------------

void ODefaultInfoDE::InitNew() {
  ooObj::InitNew();
  // The getters make missing parts, so this also builds the whole set. The casts give the braced
  // list one element type, as the three getters return different classes.
  for (ooObj* part : {static_cast<ooObj*>(GetDefaultStill()), static_cast<ooObj*>(GetDefaultSubPic()),
                      static_cast<ooObj*>(GetDefaultSubtitleText())})
    if (part) part->InitNew();
}

void ODefaultInfoDE::DeleteContents() {
  ooObj::DeleteContents();
  dmLetPartGo(this, mStill, kODefaultInfoStillClassId);
  dmLetPartGo(this, mSubPic, kODefaultInfoSubPicClassId);
  dmLetPartGo(this, mSubtitleText, kODefaultSubtitleTextClassId);
}

// Setting the standard already stored does nothing at all: the still part is not rechecked and no
// listener is told.
bool ODefaultInfoDE::SetResolution(int32_t resolution) {
  if (resolution == mResolution) return false;
  mResolution = resolution;
  // The still part keeps its own copy of the standard, which must follow this one. Passing true
  // makes it recheck its values: with 720 x 480 (0) stored, a change to PAL moves the size to 720
  // x 576 (4).
  if (ODefaultInfoStill* still = GetDefaultStill()) still->SetResolution(resolution, true);
  // Drop-frame counting belongs to NTSC's 29.97 frames a second, so a stored Drop (1) falls back
  // to Non Drop (0) under PAL. Going back to NTSC does not bring it back.
  if (resolution == kResolutionPAL && mDropType == 1) SetDropType(0);
  // The Drop Type row is shown only under NTSC: it is announced either way.
  Notify(int32_t(kODefaultInfoDEResolutionId), 0, 0);
  Notify(int32_t(kODefaultInfoDEDropTypeId), 0, 0);
  Notify(kODefaultInfoStandardChanged, 0, 0);
  MakeDirty(kODefaultInfoDEResolutionId);
  return true;
}

bool ODefaultInfoDE::SetDropType(int32_t dropType) {
  return dmSetNumber(this, mDropType, dropType, kODefaultInfoDEDropTypeId);
}

// Sorts the object by class into video, still, or audio and sub-picture, and gives each kind the
// defaults that suit it. An object that is null, is no OData or belongs to none of these classes
// is left as it was.
void ODefaultInfoDE::ApplyDefaults(ooObj* data) {
  if (!data) return;
  auto* file = dynamic_cast<OData*>(data);
  if (!file) return;
  const auto resolution = resolution_t(mResolution);
  const auto drop = drop_nondrop_t(mDropType);
  if (data->IsInstanceOf(kOVideoClassId)) {
    auto* video = dynamic_cast<OMpegVideo*>(data);
    // Only a placeholder takes the picture format, 720 x 480 for NTSC and 720 x 576 otherwise. A
    // video that is not a placeholder keeps its own standard and size, and takes just the drop
    // type below.
    if (video && video->IsPlaceHolder()) {
      video->SetResolution(resolution);
      video->SetWidth(720);
      video->SetHeight(mResolution == kResolutionNTSC ? 480 : 576);
    }
    file->SetDropType(drop);
  } else if (data->IsInstanceOf(kOStillClassId)) {
    // YUV and MPI stills keep the standard they have; other stills take the default one. The drop
    // type goes to all of them.
    if (!data->IsInstanceOf(kOYuvStillClassId) && !data->IsInstanceOf(kOMpiStillClassId))
      file->SetResolution(resolution);
    file->SetDropType(drop);
    // Runs after the standard is set above, so the size given by the still defaults comes on top
    // of it. ApplyTo makes its own distinction between YUV, MPI and other stills.
    if (ODefaultInfoStill* still = GetDefaultStill()) still->ApplyTo(data);
  } else if (data->IsInstanceOf(kOAudioClassId) || data->IsInstanceOf(kOSubPicClassId)) {
    file->SetResolution(resolution);
    file->SetDropType(drop);
    // Sub-pictures share the audio steps above and then also take the conversion rule, colors and
    // contrasts.
    if (data->IsInstanceOf(kOSubPicClassId))
      if (ODefaultInfoSubPic* subPic = GetDefaultSubPic()) subPic->ApplyTo(data);
  }
}

void ODefaultInfoDE::CopyFrom(ODefaultInfoDE* other) {
  if (!other || other == this) return;
  // The standard goes first because setting it can reset the drop type and move the still's size.
  // The copied drop type and the parts' own copies then have the last word.
  SetResolution(other->mResolution);
  SetDropType(other->mDropType);
  ODefaultInfoStill* still = GetDefaultStill();
  ODefaultInfoStill* theirStill = other->GetDefaultStill();
  if (still && theirStill) still->CopyFrom(theirStill);
  ODefaultInfoSubPic* subPic = GetDefaultSubPic();
  ODefaultInfoSubPic* theirSubPic = other->GetDefaultSubPic();
  if (subPic && theirSubPic) subPic->CopyFrom(theirSubPic);
  ODefaultSubtitleText* text = GetDefaultSubtitleText();
  ODefaultSubtitleText* theirText = other->GetDefaultSubtitleText();
  if (text && theirText) text->CopyFrom(theirText);
}

bool ODefaultInfoDE::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODefaultInfoDEResolutionId:
      *static_cast<int32_t*>(value) = mResolution;
      return true;
    case kODefaultInfoDEDropTypeId:
      *static_cast<int32_t*>(value) = mDropType;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// Writes go through the setters, so an edit in the property list has the same side effects as a
// call from code. The result tells whether the stored value changed.
bool ODefaultInfoDE::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODefaultInfoDEResolutionId:
      return SetResolution(*static_cast<const int32_t*>(value));
    case kODefaultInfoDEDropTypeId:
      return SetDropType(*static_cast<const int32_t*>(value));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

bool ODefaultInfoDE::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kODefaultInfoDEResolutionId) return true;
  // Under PAL the drop type can be neither edited nor seen, matching the reset to 0 in
  // SetResolution. CanShow uses the same test, and the two should stay in step.
  if (id == kODefaultInfoDEDropTypeId) return mResolution == kResolutionNTSC;
  return ooObj::CanModify(entry, id);
}

bool ODefaultInfoDE::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kODefaultInfoDEResolutionId) return true;
  if (id == kODefaultInfoDEDropTypeId) return mResolution == kResolutionNTSC;
  return ooObj::CanShow(entry, id);
}

void ODefaultInfoDE::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kODefaultInfoDEResolutionId, PropertyKind("enum"), false);
  group->AddEntry(this, kODefaultInfoDEDropTypeId, PropertyKind("enum"), false);
  // The getters make missing parts, so merely building the property list can add parts to the
  // settings.
  group->AddEntry(GetDefaultStill(), kODefaultInfoDEStillId, PropertyKind("obj "), false);
  group->AddEntry(GetDefaultSubPic(), kODefaultInfoDESubPicId, PropertyKind("obj "), false);
  group->AddEntry(GetDefaultSubtitleText(), kODefaultInfoDESubtitleTextId, PropertyKind("obj "), false);
}

void ODefaultInfoDE::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  if (entry->GetTag() == kODefaultInfoDEResolutionId) {
    // The numbers are the values kept in mResolution, which ApplyDefaults casts straight to
    // resolution_t, so they have to agree with that enum.
    static constexpr dmEnumText kStandards[] = {{0, u"NTSC"}, {1, u"PAL"}};
    dmAddEnumTexts(entry, kStandards);
    return;
  }
  if (entry->GetTag() == kODefaultInfoDEDropTypeId) {
    static constexpr dmEnumText kCountings[] = {{0, u"Non Drop"}, {1, u"Drop"}};
    dmAddEnumTexts(entry, kCountings);
    return;
  }
  ooObj::AddEnum(entry);
}

// ---- the still defaults --------------------------------------------------------------------------

namespace {

constexpr uint32_t kStillLowestBitRate = 200000;
constexpr uint32_t kStillMpeg2HighestBitRate = 9800000;
constexpr uint32_t kStillMpeg1HighestBitRate = 1856000;

bool IsWithin(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

// Raises a low rate to the floor, then cuts it to the ceiling of the stored encode type, where 0
// is MPEG 2 and anything else takes the MPEG 1 ceiling. A request of 6000000 stays as it is under
// MPEG 2 and becomes 1856000 under MPEG 1; a request of 0 becomes 200000 under both.
uint32_t ODefaultInfoStill::CheckedBitRate(uint32_t bitRate) const {
  if (bitRate < kStillLowestBitRate) bitRate = kStillLowestBitRate;
  const uint32_t highest = mEncodeType == 0 ? kStillMpeg2HighestBitRate : kStillMpeg1HighestBitRate;
  return bitRate > highest ? highest : bitRate;
}

// Sizes are numbered in two blocks of four, 0 to 3 for NTSC and 4 to 7 for PAL, each running from
// the largest picture to the smallest. The answer always lies in the block of the stored standard,
// unless the standard or the encode type is unknown; then the request passes unchanged.
int32_t ODefaultInfoStill::CheckedSize(int32_t size) const {
  const bool knownStandard = mResolution == kResolutionNTSC || mResolution == kResolutionPAL;
  if (!knownStandard || (mEncodeType != 0 && mEncodeType != 1)) return size;
  const int32_t first = mResolution == kResolutionNTSC ? 0 : 4;
  // MPEG 1 allows just the last size of the block, whatever was asked: 3 (352 x 240) for NTSC, 7
  // (352 x 288) for PAL.
  if (mEncodeType == 1) return first + 3;
  if (IsWithin(size, first, first + 3)) return size;
  // A request from the wrong block keeps the current size if that one fits: under PAL with 5
  // stored, asking for 2 gives 5. If the current size does not fit either, as right after a change
  // of standard, the block's first size is taken.
  if (IsWithin(mSize, first, first + 3)) return mSize;
  return first;
}

// Forces 4 : 3 (0) for MPEG 1 and for the two 352-wide sizes of MPEG 2, which are the last two of
// each block. Other combinations keep the value asked for, with no range check on it.
int32_t ODefaultInfoStill::CheckedAspectRatio(int32_t aspectRatio) const {
  if (mResolution != kResolutionNTSC && mResolution != kResolutionPAL) return aspectRatio;
  if (mEncodeType == 1) return 0;
  const int32_t first = mResolution == kResolutionNTSC ? 0 : 4;
  // Reads the stored size, so a new size must be in mSize before the aspect ratio is checked. With
  // 352 x 480 (2) stored under NTSC, a request for 16 : 9 (1) gives 0.
  if (mEncodeType == 0 && IsWithin(mSize, first + 2, first + 3)) return 0;
  return aspectRatio;
}

bool ODefaultInfoStill::SetBitRate(uint32_t bitRate) {
  return dmSetNumber(this, mBitRate, CheckedBitRate(bitRate), kODefaultInfoStillBitRateId);
}

bool ODefaultInfoStill::SetAspectRatio(int32_t aspectRatio) {
  return dmSetNumber(this, mAspectRatio, CheckedAspectRatio(aspectRatio), kODefaultInfoStillAspectRatioId);
}

bool ODefaultInfoStill::SetSize(int32_t size) {
  const int32_t checked = CheckedSize(size);
  if (checked == mSize) return false;
  mSize = checked;
  // Comes after the new size is stored, because the check depends on it. A ratio forced to 4 : 3
  // by a small size stays so when a larger size is chosen later.
  SetAspectRatio(mAspectRatio);
  Notify(int32_t(kODefaultInfoStillSizeId), 0, 0);
  MakeDirty(kODefaultInfoStillSizeId);
  return true;
}

bool ODefaultInfoStill::SetEncodeType(int32_t encodeType) {
  if (encodeType == mEncodeType) return false;
  // Stored before the three calls below, as each of their checks reads it. For NTSC at 720 x 480
  // and 8000000, a change to MPEG 1 gives size 3 and rate 1856000; changing back to MPEG 2 keeps
  // both, since they are also valid there.
  mEncodeType = encodeType;
  // Called directly because SetSize returns early when the size does not change, and then would
  // not recheck the ratio.
  SetAspectRatio(mAspectRatio);
  SetSize(mSize);
  SetBitRate(mBitRate);
  Notify(int32_t(kODefaultInfoStillEncodeTypeId), 0, 0);
  MakeDirty(kODefaultInfoStillEncodeTypeId);
  return true;
}

// Unlike the other setters it does not compare with the old value: it stores, notifies, marks the
// member and returns true on each call. Without revalidate the size and aspect ratio may not fit
// the new standard until the caller sets them.
bool ODefaultInfoStill::SetResolution(int32_t resolution, bool revalidate) {
  mResolution = resolution;
  Notify(int32_t(kODefaultInfoStillResolutionId), 0, 0);
  MakeDirty(kODefaultInfoStillResolutionId);
  if (revalidate) {
    SetAspectRatio(mAspectRatio);
    SetSize(mSize);
  }
  return true;
}

// Gives the still what its class can take. A YUV still keeps its size but takes bit rate, aspect
// ratio and encode type; an MPI still takes none of the four; other stills take them all. The
// standard is not set here but in ApplyDefaults.
void ODefaultInfoStill::ApplyTo(ooObj* still) {
  auto* picture = dynamic_cast<OMpegVideo*>(still);
  if (!picture) return;
  const bool uncompressed = still->IsInstanceOf(kOYuvStillClassId);
  const bool encoded = still->IsInstanceOf(kOMpiStillClassId);
  if (!uncompressed && !encoded) picture->SetSize(mSize);
  if (encoded) return;
  picture->SetBitRate(int32_t(mBitRate));
  picture->SetAspectRatio(mAspectRatio, true);
  picture->SetEncodeType(mEncodeType, true);
}

void ODefaultInfoStill::CopyFrom(ODefaultInfoStill* other) {
  if (!other || other == this) return;
  // The order matters, as each check reads what was set before it. Were the size copied before the
  // standard, 704 x 576 (5) would be refused while NTSC was still stored. No recheck is needed
  // here because the other's size and ratio follow.
  SetResolution(other->mResolution, false);
  SetEncodeType(other->mEncodeType);
  SetSize(other->mSize);
  // Follows the size: with 352 x 576 still stored, a copied 16 : 9 would be turned into 4 : 3.
  SetAspectRatio(other->mAspectRatio);
  SetBitRate(other->mBitRate);
}

// The caller's buffer must match the member: the bit rate is written as unsigned 32 bits, the
// other three as signed. The still's standard has no case here and goes to the base class.
bool ODefaultInfoStill::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODefaultInfoStillBitRateId:
      *static_cast<uint32_t*>(value) = mBitRate;
      return true;
    case kODefaultInfoStillEncodeTypeId:
      *static_cast<int32_t*>(value) = mEncodeType;
      return true;
    case kODefaultInfoStillSizeId:
      *static_cast<int32_t*>(value) = mSize;
      return true;
    case kODefaultInfoStillAspectRatioId:
      *static_cast<int32_t*>(value) = mAspectRatio;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

bool ODefaultInfoStill::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODefaultInfoStillBitRateId:
      return SetBitRate(*static_cast<const uint32_t*>(value));
    case kODefaultInfoStillEncodeTypeId:
      return SetEncodeType(*static_cast<const int32_t*>(value));
    case kODefaultInfoStillSizeId:
      return SetSize(*static_cast<const int32_t*>(value));
    case kODefaultInfoStillAspectRatioId:
      return SetAspectRatio(*static_cast<const int32_t*>(value));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

bool ODefaultInfoStill::CanModify(CPropertyEntry* entry, uint32_t id) { return ooObj::CanModify(entry, id); }

bool ODefaultInfoStill::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The still's standard is only a copy of the data editor's, where the user changes it, so it
  // gets no row of its own.
  if (id == kODefaultInfoStillResolutionId) return false;
  return ooObj::CanShow(entry, id);
}

void ODefaultInfoStill::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kODefaultInfoStillBitRateId, PropertyKind("ulng"), false);
  group->AddEntry(this, kODefaultInfoStillEncodeTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kODefaultInfoStillSizeId, PropertyKind("enum"), false);
  group->AddEntry(this, kODefaultInfoStillAspectRatioId, PropertyKind("enum"), false);
}

void ODefaultInfoStill::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  switch (entry->GetTag()) {
    case kODefaultInfoStillEncodeTypeId: {
      static constexpr dmEnumText kEncodings[] = {{0, u"MPEG 2"}, {1, u"MPEG 1"}};
      dmAddEnumTexts(entry, kEncodings);
      return;
    }
    case kODefaultInfoStillSizeId: {
      // The numbers are the stored sizes, and CheckedSize relies on this grouping: four NTSC
      // sizes, then the four PAL ones in the same order. All eight are offered under either
      // standard; picking one of the wrong group is settled by CheckedSize.
      static constexpr dmEnumText kSizes[] = {{0, u"720 x 480"}, {1, u"704 x 480"}, {2, u"352 x 480"},
                                              {3, u"352 x 240"}, {4, u"720 x 576"}, {5, u"704 x 576"},
                                              {6, u"352 x 576"}, {7, u"352 x 288"}};
      dmAddEnumTexts(entry, kSizes);
      return;
    }
    case kODefaultInfoStillAspectRatioId: {
      // Listed in reading order, not by number: both 4 : 3 forms come before 16 : 9. The number is
      // what is stored, so a position in the list must not be taken for the value.
      static constexpr dmEnumText kShapes[] = {{0, u"4 : 3"}, {2, u"4 : 3 (Pan-scan)"}, {1, u"16 : 9"}};
      dmAddEnumTexts(entry, kShapes);
      return;
    }
    default:
      ooObj::AddEnum(entry);
  }
}

// ---- the sub-picture defaults ----------------------------------------------------------------------

void ODefaultInfoSubPic::InitNew() {
  ooObj::InitNew();
  // The getters make the missing rule, color and contrast first, so each starts from its own
  // defaults.
  for (ooObj* part : {GetConversionRule(), GetColor(), GetContrast()})
    if (part) part->InitNew();
}

void ODefaultInfoSubPic::DeleteContents() {
  ooObj::DeleteContents();
  dmLetPartGo(this, mConversionRule, kOConversionRuleClassId);
  dmLetPartGo(this, mColor, kOColorClassId);
  dmLetPartGo(this, mContrast, kOContrastClassId);
}

void ODefaultInfoSubPic::ApplyTo(ooObj* subPicture) {
  auto* asset = dynamic_cast<OSubPic*>(subPicture);
  auto* rule = dynamic_cast<OConversionRule*>(GetConversionRule());
  auto* color = dynamic_cast<OColor*>(GetColor());
  auto* contrast = dynamic_cast<OContrast*>(GetContrast());
  // All four objects must be there before anything is written, so a missing default leaves the
  // sub-picture wholly untouched.
  if (!asset || !rule || !color || !contrast) return;
  if (OConversionRule* own = asset->GetConversionRule()) own->CopyFrom(*rule);
  // The conversion rule belongs to the sub-picture itself, but color and contrast belong to its
  // display start command. Without that command the rule has already been copied and the levels
  // are left out.
  OSubPicDcsDisplayStart* start = asset->GetDisplayStart();
  if (!start) return;
  if (OColor* startColor = start->GetColor()) startColor->Assign(*color);
  if (OContrast* startContrast = start->GetContrast()) startContrast->Assign(*contrast);
}

void ODefaultInfoSubPic::CopyFrom(ODefaultInfoSubPic* other) {
  if (!other || other == this) return;
  auto* rule = dynamic_cast<OConversionRule*>(GetConversionRule());
  auto* theirRule = dynamic_cast<OConversionRule*>(other->GetConversionRule());
  // The rule is copied conversion by conversion, so this side keeps its own conversion objects and
  // takes only their values. An index missing on either side is skipped.
  if (rule && theirRule) {
    // Emphasis 2 first, background last.
    for (int32_t index = 3; index >= 0; --index) {
      OConversion* own = rule->GetConversion(index);
      OConversion* theirs = theirRule->GetConversion(index);
      if (own && theirs) own->CopyFrom(*theirs);
    }
  }
  dmAssignLevels(GetColor(), other->GetColor());
  dmAssignLevels(GetContrast(), other->GetContrast());
}

// The three members are owned objects that carry their own values, so there is no plain number to
// read or write here and both calls go to the base class.
bool ODefaultInfoSubPic::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::GetPropertyValue(entry, id, value);
}

bool ODefaultInfoSubPic::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::SetPropertyValue(entry, id, value);
}

bool ODefaultInfoSubPic::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The three parts can be edited whatever the base class would answer for their ids.
  if (id == kODefaultInfoSubPicRuleId || id == kODefaultInfoSubPicColorId ||
      id == kODefaultInfoSubPicContrastId)
    return true;
  return ooObj::CanModify(entry, id);
}

bool ODefaultInfoSubPic::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void ODefaultInfoSubPic::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetConversionRule(), kODefaultInfoSubPicRuleId, PropertyKind("obj "), false);
  // Color and contrast have entry kinds of their own, while the rule is listed as an ordinary
  // object.
  group->AddEntry(GetColor(), kODefaultInfoSubPicColorId, PropertyKind("colr"), false);
  group->AddEntry(GetContrast(), kODefaultInfoSubPicContrastId, PropertyKind("ctst"), false);
}

void ODefaultInfoSubPic::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }
