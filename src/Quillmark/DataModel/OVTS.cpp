// Video title sets: the member table (72 members), the lists and the
// stream attributes.
#include "OVTS.h"

#include "OScenario.h"
#include "OTitle.h"
#include "dmText.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmReach.h"

#include "ooBlob.h"
#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include "MStringList.h"

ooClassRegistration OVTS::sClass(kOVTSClassId, kOVideoSpaceClassId, "OVTS", "VTS", OVTS::New);

DM_DEFINE_PERSISTENT(OVTS, OVideoSpace, kOVTSClassId)

CZuzRecordMember* OVTS::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kLong = kZuzLongDataType;
  constexpr int32_t kLongStride = int32_t(sizeof(int32_t));
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OVTS, mTitleList), 0x20C05B68, "Title List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVTS, mTitleTrackList), 0x20C05B69, "Title Track List",
              kooReferenceListClassId)
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mApplicationType), 0x5AC05B6A, "Application Type")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mMenuDisplayMode), 0x5AC05B6B, "Menu Display Mode")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mMenuLetterboxed), 0x5AC05B6C, "Menu Source Picture Letterboxed")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mTitleDisplayMode), 0x5AC05B6D, "Title Display Mode")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mTitleLetterboxed), 0x5AC05B6E, "Title Source Picture Letterboxed")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mFilmCameraMode), 0x5AC05B6F, "Film Camera Mode")
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationMode), kLongStride, 0x5AC05B72,
              "Audio Application Mode ", 0, kOVTSAudioStreamCount)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioLanguageCodeExtension), kLongStride, 0x5AC05B7C,
              "Audio Language Code Extension ", 0, kOVTSAudioStreamCount)
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationInformation), 1, 0x52C05B86,
              "Audio Application Information ", 0, kOVTSAudioStreamCount)
      .HandleFamily(ZUZ_FIELD_OFFSET(OVTS, mMultiChannel), int32_t(sizeof(TZuzIDSwizzler<ooObj>)), 0x20C05BC2,
                    "Audio Multi Channel Extension ", 0, kOVTSAudioStreamCount, kooBinaryClassId)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mSubpictureLanguageCodeExtension), kLongStride, 0x5AC05B90,
              "Subpicture Language Code Extension ", 0, kOVTSSubPicStreamCount);
  return dmFinishMetaClass<OVideoSpace>(sClass, own.Take(), members, classId);
}

void OVTS::InitNew() {
  OVideoSpace::InitNew();
  dmPrepareList(this, mTitleList, kooOrderedListClassId, kOTitleClassId, true);
  dmPrepareList(this, mTitleTrackList, kooReferenceListClassId, kOTrackClassIdOfLists, true);
  mApplicationType = 0;
  mMenuDisplayMode = 2;
  mMenuLetterboxed = 0;
  mTitleDisplayMode = 2;
  mTitleLetterboxed = 0;
  mFilmCameraMode = 0;
  const uint8_t zeros[kOVTSMultiChannelRecordSize] = {};
  for (int32_t stream = 0; stream < kOVTSAudioStreamCount; ++stream) {
    mAudioApplicationMode[stream] = 0;
    mAudioLanguageCodeExtension[stream] = 0;
    mAudioApplicationInformation[stream] = 0;
    if (ooBinary* record = GetMultiChannelRecord(stream)) record->SetData(zeros, kOVTSMultiChannelRecordSize);
  }
  for (int32_t& extension : mSubpictureLanguageCodeExtension) extension = 0;
}

MString OVTS::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"VTS:<%s>", GetName(name));
  return text;
}

ooOrderedList* OVTS::GetTitleList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mTitleList, kooOrderedListClassId));
}

ooReferenceList* OVTS::GetTitleTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mTitleTrackList, kooReferenceListClassId));
}

int32_t OVTS::GetAudioApplicationMode(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationMode[stream] : 3;
}

int32_t OVTS::GetAudioLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioLanguageCodeExtension[stream] : 5;
}

int8_t OVTS::GetAudioApplicationInformation(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationInformation[stream] : 0;
}

int32_t OVTS::GetSubpictureLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSSubPicStreamCount ? mSubpictureLanguageCodeExtension[stream] : 17;
}

ooBinary* OVTS::GetMultiChannelRecord(int32_t stream) {
  if (stream < 0 || stream >= kOVTSAudioStreamCount) return nullptr;
  return dynamic_cast<ooBinary*>(dmReachOwned(this, mMultiChannel[stream], kooBinaryClassId));
}

ooList* OVTS::GetChildList() { return GetTitleList(); }

// PENDING: Title set I.
ooBinary* OVTS::CreateMultiChannelRecord(int32_t) { return nullptr; }

// ---- the title sets of a database -------------------------------------------------

int32_t OVTS::GetVTSIndex() {
  OScenario* scenario = dynamic_cast<OScenario*>(FindParentOfClass(kOScenarioClassId));
  ooList* sets = scenario ? scenario->GetVTSList() : nullptr;
  return sets ? sets->IndexOf(this) : -1;
}

// ---- titles -------------------------------------------------------------------------

OTitle* OVTS::GetTitle(int32_t number) { return dmAt<OTitle>(GetTitleList(), number - 1); }
OTitle* OVTS::FindTitle(const MString& name) { return dmFindNamed<OTitle>(GetTitleList(), name); }
ooIterator* OVTS::NewTitleIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetTitleList(), key, forward, start);
}
void OVTS::GetTitleNames(MStringList& names) { dmAddNames(GetTitleList(), names); }
ooIterator* OVTS::NewChildIterator(ooKey*, bool, int32_t) { return NewTitleIterator(nullptr, true, -1); }

// ---- title tracks -------------------------------------------------------------------

int32_t OVTS::GetTitleTrackCount() { return dmCount(GetTitleTrackList()); }
ooObj* OVTS::GetTitleTrackAt(int32_t index) { return dmAt(GetTitleTrackList(), index); }
bool OVTS::IsTitleTrackAbsent(ooObj* track) { return dmLacks(GetTitleTrackList(), track); }

ooIterator* OVTS::NewTitleTrackIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetTitleTrackList(), key, forward, start);
}

// ---- the title set's attributes ------------------------------------------------------

bool OVTS::SetApplicationType(int32_t value) {
  return dmSetNumber(this, mApplicationType, value, 0x5AC05B6A);
}
bool OVTS::SetMenuSourcePictureLetterboxed(int32_t value) {
  return dmSetNumber(this, mMenuLetterboxed, value, 0x5AC05B6C);
}
bool OVTS::SetTitleSourcePictureLetterboxed(int32_t value) {
  return dmSetNumber(this, mTitleLetterboxed, value, 0x5AC05B6E);
}
bool OVTS::SetFilmCameraMode(int32_t value) { return dmSetNumber(this, mFilmCameraMode, value, 0x5AC05B6F); }

// ---- stream attributes ----------------------------------------------------------------

// PENDING: Title set II (the title set's stream attributes).
bool OVTS::SetAudioApplicationMode(int32_t, int32_t) { return false; }
// PENDING: Title set II.
bool OVTS::SetAudioLanguageCodeExtension(int32_t, int32_t) { return false; }
// PENDING: Title set II.
bool OVTS::SetAudioApplicationInformation(int32_t, int16_t) { return false; }
// PENDING: Title set II.
bool OVTS::SetAudioApplicationInfo(int32_t, const CAudioAppInfo&) { return false; }
// PENDING: Title set II.
void OVTS::GetAudioApplicationInfo(int32_t, CAudioAppInfo&) {}
// PENDING: Title set II.
void OVTS::GetAudioMultiChannelExtension(int32_t, CMultiChannelAudioAttr&) {}
// PENDING: Title set II.
bool OVTS::SetAudioMultiChannelExtension(int32_t, const CMultiChannelAudioAttr&) { return false; }
// PENDING: Title set II.
bool OVTS::SetSubpictureLanguageCodeExtension(int32_t, int32_t) { return false; }
// PENDING: Title set II.
void OVTS::ResetAudioStream(int32_t) {}
// PENDING: Title set II.
void OVTS::ResetSubpictureStream(int32_t) {}
// PENDING: Title set II.
bool OVTS::CanEditAudioApplicationMode(int32_t) { return false; }
// PENDING: Title set II.
bool OVTS::CanEditAudioLanguageExtension(int32_t) { return false; }
// PENDING: Title set II.
bool OVTS::CanEditAudioApplicationInfo(int32_t) { return false; }
// PENDING: Title set II.
bool OVTS::CanEditSubpictureLanguageExtension(int32_t) { return false; }
// PENDING: Title set II (the audio attribute rule; passes until then).
bool OVTS::CheckAudioStreamAttributes(int32_t, int32_t) { return true; }
// PENDING: Title set II (the sub-picture attribute rule; passes until then).
bool OVTS::CheckSubpictureStreamAttributes(int32_t, int32_t) { return true; }

// ---- reference titles, program chains and streams ---------------------------------------

// PENDING: Title set II.
OTitle* OVTS::GetReferenceTitle(int32_t) { return nullptr; }
// PENDING: Title set II.
int32_t OVTS::GetStreamCount(int32_t) { return 0; }
// PENDING: Title set II.
OAction* OVTS::GetReferencePGC(int32_t) { return nullptr; }
// PENDING: Title set II.
ooObj* OVTS::GetTitleTrackWithMostStreams(int32_t) { return nullptr; }
// PENDING: Title set II.
bool OVTS::GetReferenceAudioStream(ooObj*& stream, int32_t, bool) {
  stream = nullptr;
  return false;
}
// PENDING: Title set II.
bool OVTS::GetReferenceAudioData(ooObj*& data, int32_t, bool) {
  data = nullptr;
  return false;
}
// PENDING: Title set II.
bool OVTS::GetReferenceSubpictureStreams(ooObj*& normal, ooObj*& wide, ooObj*& letterbox, ooObj*& panScan,
                                         int32_t, bool) {
  normal = wide = letterbox = panScan = nullptr;
  return false;
}
// PENDING: Title set II.
ooObj* OVTS::GetTitleTrackAudioData(int32_t) { return nullptr; }
// PENDING: Title set II.
void OVTS::GetAudioLanguageCode(int32_t, char16_t*) {}
// PENDING: Title set II.
int32_t OVTS::GetAudioLanguageType(int32_t) { return 0; }
// PENDING: Title set II.
void OVTS::GetSubpictureLanguageCode(int32_t, char16_t*) {}
// PENDING: Title set II.
int32_t OVTS::GetSubpictureLanguageType(int32_t) { return 0; }
// PENDING: Title set II.
int32_t OVTS::GetKaraokeChannelAssignment(int32_t) { return 0; }

// ---- object-layer and property overrides ----------------------------------------------------
