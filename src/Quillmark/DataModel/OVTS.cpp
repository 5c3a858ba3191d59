// Video title sets: the member table (72 members), the lists, the
// titles and title tracks, and the stored stream attributes' getters.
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

// Ties the class id and its base class id to the stored names and to the function that makes new
// objects. InitMetaClass adds the member table to this same registration.
ooClassRegistration OVTS::sClass(kOVTSClassId, kOVideoSpaceClassId, "OVTS", "VTS", OVTS::New);

DM_DEFINE_PERSISTENT(OVTS, OVideoSpace, kOVTSClassId)

CZuzRecordMember* OVTS::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kLong = kZuzLongDataType;
  constexpr int32_t kLongStride = int32_t(sizeof(int32_t));
  // Each entry joins a field's offset to the id and name it is stored under. With 8 audio and 32
  // sub-picture streams the table holds 2 lists, 6 single values, 4 families of 8 and 1 family of
  // 32: 2 + 6 + 32 + 32 = 72. A family's stride has to match its array's element size, 4 bytes for
  // the long values and 1 for the char values, or the later elements would be read from the wrong
  // place.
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
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationMode), kLongStride, kOVTSAudioApplicationModeId,
              "Audio Application Mode ", 0, kOVTSAudioStreamCount)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioLanguageCodeExtension), kLongStride,
              kOVTSAudioLanguageCodeExtensionId, "Audio Language Code Extension ", 0, kOVTSAudioStreamCount)
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationInformation), 1,
              kOVTSAudioApplicationInformationId, "Audio Application Information ", 0, kOVTSAudioStreamCount)
      .HandleFamily(ZUZ_FIELD_OFFSET(OVTS, mMultiChannel), int32_t(sizeof(TZuzIDSwizzler<ooObj>)),
                    kOVTSAudioMultiChannelExtensionId, "Audio Multi Channel Extension ", 0,
                    kOVTSAudioStreamCount, kooBinaryClassId)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mSubpictureLanguageCodeExtension), kLongStride,
              kOVTSSubpictureLanguageCodeExtensionId, "Subpicture Language Code Extension ", 0,
              kOVTSSubPicStreamCount);
  return dmFinishMetaClass<OVideoSpace>(sClass, own.Take(), members, classId);
}

// The base class sets up its part first. The titles go into an ordered list, while the title
// tracks are only referred to from a reference list.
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
  // The per-stream arrays get their starting values from the reset methods, so a new title set and
  // a reset stream share the same defaults.
  for (int32_t stream = 0; stream < kOVTSAudioStreamCount; ++stream) ResetAudioStream(stream);
  for (int32_t stream = 0; stream < kOVTSSubPicStreamCount; ++stream) ResetSubpictureStream(stream);
}

// A set named Main gives "VTS:<Main>". The name is formatted into the returned string while the
// local buffer still exists.
MString OVTS::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"VTS:<%s>", GetName(name));
  return text;
}

// Null when the list cannot be reached or is of another class; callers such as GetVTSIndex's users
// should not assume a list.
ooOrderedList* OVTS::GetTitleList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mTitleList, kooOrderedListClassId));
}

ooReferenceList* OVTS::GetTitleTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mTitleTrackList, kooReferenceListClassId));
}

// Streams count from 0 here, while the tracks number theirs from 1. With 8 streams, 0 to 7 read
// the array and both -1 and 8 give 3 without touching it.
int32_t OVTS::GetAudioApplicationMode(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationMode[stream] : 3;
}

// The same range rule, with 5 as the answer outside it.
int32_t OVTS::GetAudioLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioLanguageCodeExtension[stream] : 5;
}

// Outside the range the answer is 0, which a stored value can equal, so 0 does not show that the
// stream was out of range.
int8_t OVTS::GetAudioApplicationInformation(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationInformation[stream] : 0;
}

// The range is that of the sub-picture streams, 0 to 31, and 17 is the answer outside it.
int32_t OVTS::GetSubpictureLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSSubPicStreamCount ? mSubpictureLanguageCodeExtension[stream] : 17;
}

// The record is an owned object reached through its handle, so the method is not const like the
// getters above. Outside the range there is no default record, only null.
ooBinary* OVTS::GetMultiChannelRecord(int32_t stream) {
  if (stream < 0 || stream >= kOVTSAudioStreamCount) return nullptr;
  return dynamic_cast<ooBinary*>(dmReachOwned(this, mMultiChannel[stream], kooBinaryClassId));
}

// Only the titles count as children; the title tracks stay out because the set merely refers to
// them.
ooList* OVTS::GetChildList() { return GetTitleList(); }

// ---- the title sets of a database -------------------------------------------------

int32_t OVTS::GetVTSIndex() {
  // The place is looked up in the scenario above the set. A set that lies under no scenario, or
  // whose scenario gives no list, answers -1.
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
// The arguments are ignored: children are walked as the titles, forwards, without a key.
ooIterator* OVTS::NewChildIterator(ooKey*, bool, int32_t) { return NewTitleIterator(nullptr, true, -1); }

// ---- title tracks -------------------------------------------------------------------

int32_t OVTS::GetTitleTrackCount() { return dmCount(GetTitleTrackList()); }
// This takes a list index, unlike GetTitle, which takes a number from 1 and subtracts one to get
// the index.
ooObj* OVTS::GetTitleTrackAt(int32_t index) { return dmAt(GetTitleTrackList(), index); }
// True means the track is not in the list, so a caller can ask before adding it.
bool OVTS::IsTitleTrackAbsent(ooObj* track) { return dmLacks(GetTitleTrackList(), track); }

ooIterator* OVTS::NewTitleTrackIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetTitleTrackList(), key, forward, start);
}

// ---- the title set's attributes ------------------------------------------------------

bool OVTS::SetApplicationType(int32_t value) {
  // The id passed has to be the one InitMetaClass gives the same field, as it does in the setters
  // below; a different id would name another member for this change.
  return dmSetNumber(this, mApplicationType, value, 0x5AC05B6A);
}
bool OVTS::SetMenuSourcePictureLetterboxed(int32_t value) {
  return dmSetNumber(this, mMenuLetterboxed, value, 0x5AC05B6C);
}
bool OVTS::SetTitleSourcePictureLetterboxed(int32_t value) {
  return dmSetNumber(this, mTitleLetterboxed, value, 0x5AC05B6E);
}
bool OVTS::SetFilmCameraMode(int32_t value) { return dmSetNumber(this, mFilmCameraMode, value, 0x5AC05B6F); }
