// Programs: member table, the Cell List and its reads.
#include "OProgram.h"

#include "OCell.h"
#include "OPGCAbstract.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"

#include "ooList.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Registers the class under OAction and funnels child access through one list: GetChildList hands
// out GetCellList, so counts, indexes and iterators see cells and cell blocks alike, in list
// order. The stream getters only fix the kind; the virtual GetStreamCount and
// GetCellWithMostStreams do the work.
ooClassRegistration OProgram::sClass(kOProgramClassId, kOActionClassId, "OProgram", "Program", OProgram::New);

DM_DEFINE_PERSISTENT(OProgram, OAction, kOProgramClassId)

CZuzRecordMember* OProgram::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The property rows use this same ID for the list, so the two stay in step.
  own.Handle(ZUZ_FIELD_OFFSET(OProgram, mCellList), kOProgramCellListId, "Cell List", kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void OProgram::InitNew() {
  OAction::InitNew();
  // The element class matches the one GetCellList passes, so both describe the same list.
  dmPrepareList(this, mCellList, kooOrderedListClassId, kOCellAbstractClassId, true);
}

ooOrderedList* OProgram::GetCellList() { return dmReachUnsortedList(this, mCellList, kOCellAbstractClassId); }

ooList* OProgram::GetChildList() { return GetCellList(); }
ooIterator* OProgram::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetCellList(), key, forward, start);
}
// Entry 0 may be a cell block, so GetFirstCellNumber and GetIcon cast the result to OCellAbstract.
OAction* OProgram::GetCellAbstract() { return dmAt<OAction>(GetCellList(), 0); }

int32_t OProgram::GetAudioStreamCount() { return GetStreamCount(kStreamKindAudio); }
int32_t OProgram::GetSubPicStreamCount() { return GetStreamCount(kStreamKindSubPicture); }
int32_t OProgram::GetSubPicLanguageCount() { return GetStreamCount(kStreamKindSubPictureLanguage); }
OCellAbstract* OProgram::GetCellWithMostAudioStreams() { return GetCellWithMostStreams(kStreamKindAudio); }
OCellAbstract* OProgram::GetCellWithMostSubPicStreams() {
  return GetCellWithMostStreams(kStreamKindSubPicture);
}
OCellAbstract* OProgram::GetCellWithMostSubPicLanguages() {
  return GetCellWithMostStreams(kStreamKindSubPictureLanguage);
}

void OProgram::MoveChild(OAction* child, int32_t index) { OAction::MoveChild(child, index); }
