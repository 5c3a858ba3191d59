// Titles: member table, parts of title and stream availability.
#include "OTitle.h"

#include "dmText.h"

#include "MStringList.h"

#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Describes a title's stored members, prepares its list of parts of title and answers questions
// about that list and the stream flags. InitNew sets up the list; the PTT methods reach it through
// GetPTTList on each call and leave the walking to shared helpers. PTT numbers start at 1, while
// list positions and stream numbers start at 0. The setters go through dmSetNumber with the ids of
// the member table.
ooClassRegistration OTitle::sClass(kOTitleClassId, kODomainClassId, "OTitle", "Title", OTitle::New);

DM_DEFINE_PERSISTENT(OTitle, ODomain, kOTitleClassId)

CZuzRecordMember* OTitle::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mUOP0), 0x5AC05C95, "UOP0 Time_Play(), Time_Search()")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mUOP1), 0x5AC05C96, "UOP1 PTT_Play(), PTT_Search()")
      .Handle(ZUZ_FIELD_OFFSET(OTitle, mPartOfTitle), 0x20C05C94, "Part of Title", kooReferenceListClassId)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mAudioPolicy), 0x5AC05C9E,
             "Audio Availability Flag Policy")
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OTitle, mAudioStreams), 1, 0x52C05C9F, "Audio Stream ", 1,
              kOTitleAudioStreamCount)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mSubPicPolicy), 0x5AC05CA8,
             "Subpicture Availability Flag Policy")
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OTitle, mSubPicStreams), 1, 0x52C05CA9, "Subpicture Stream ",
              1, kOTitleSubPicStreamCount);
  return dmFinishMetaClass<ODomain>(sClass, own.Take(), members, classId);
}

void OTitle::InitNew() {
  ODomain::InitNew();
  dmPrepareList(this, mPartOfTitle, kooReferenceListClassId, kOProgramClassId, true);
}

ooReferenceList* OTitle::GetPartOfTitleList() {
  // The cast gives null for anything but a reference list, so users of the list must allow for
  // null.
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mPartOfTitle, kooReferenceListClassId));
}

bool OTitle::IsAudioStreamAvailable(int32_t stream) const {
  // The range is tested before the array is read: stream 7 is the last, and 8 answers false. The
  // policy is not consulted.
  return stream >= 0 && stream < kOTitleAudioStreamCount && mAudioStreams[stream] != 0;
}

bool OTitle::IsSubPicStreamAvailable(int32_t stream) const {
  return stream >= 0 && stream < kOTitleSubPicStreamCount && mSubPicStreams[stream] != 0;
}

// ---- numbering and the parts of title --------------------------------------------

ooIterator* OTitle::NewPTTIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPTTList(), key, forward, start);
}

int32_t OTitle::GetPTTCount() { return dmCount(GetPTTList()); }
// PTT 1 is list position 0.
OAction* OTitle::GetPTT(int32_t number) { return dmAt<OAction>(GetPTTList(), number - 1); }

int32_t OTitle::GetPTTNumber(ooObj* program) {
  ooReferenceList* parts = GetPTTList();
  // A program that is not in the list has index -1, which becomes 0; the first one has index 0 and
  // becomes 1.
  return parts && program ? parts->IndexOf(program) + 1 : 0;
}

OAction* OTitle::FindPTTByName(const MString& name) { return dmFindNamed<OAction>(GetPTTList(), name); }

void OTitle::GetPTTNames(MStringList& names) {
  // Emptied first, so names from an earlier call do not stay in the caller's list.
  names.DeleteAll();
  dmAddNames(GetPTTList(), names);
}

// ---- user operations and stream availability -----------------------------------

bool OTitle::SetUOP0(int32_t value) { return dmSetNumber(this, mUOP0, value, 0x5AC05C95); }
bool OTitle::SetUOP1(int32_t value) { return dmSetNumber(this, mUOP1, value, 0x5AC05C96); }
bool OTitle::SetAudioStreamAvailable(int32_t stream, bool available) {
  // Out of range gives false, the same answer as an unchanged flag.
  if (stream < 0 || stream >= kOTitleAudioStreamCount) return false;
  // A stream's id is the family's first id plus its number: stream 3 gives 0x52C05C9F + 3 =
  // 0x52C05CA2. The member table must keep these ids consecutive.
  return dmSetNumber(this, mAudioStreams[stream], int8_t(available ? 1 : 0), uint32_t(0x52C05C9F + stream));
}

bool OTitle::SetSubpictureStreamAvailable(int32_t stream, bool available) {
  if (stream < 0 || stream >= kOTitleSubPicStreamCount) return false;
  return dmSetNumber(this, mSubPicStreams[stream], int8_t(available ? 1 : 0), uint32_t(0x52C05CA9 + stream));
}
