// Program chains with programs and blocks of program chains: member
// tables, their lists and the list reads.
#include "OPGC.h"

#include "OProgram.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"

#include "ooList.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OPGC::sClass(kOPGCClassId, kOPGCAbstractClassId, "OPGC", "PGC", OPGC::New);
ooClassRegistration OPGCBlock::sClass(kOPGCBlockClassId, kOPGCAbstractClassId, "OPGCBlock", "PGC Block",
                                      OPGCBlock::New);

DM_DEFINE_PERSISTENT(OPGC, OPGCAbstract, kOPGCClassId)
DM_DEFINE_PERSISTENT(OPGCBlock, OPGCAbstract, kOPGCBlockClassId)

CZuzRecordMember* OPGC::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OPGC, mProgramList), kOPGCProgramListId, "Program List", kooOrderedListClassId);
  return dmFinishMetaClass<OPGCAbstract>(sClass, own.Take(), members, classId);
}

void OPGC::InitNew() {
  OPGCAbstract::InitNew();
  dmPrepareList(this, mProgramList, kooOrderedListClassId, kOProgramClassId, true);
}

ooOrderedList* OPGC::GetProgramList() { return dmReachUnsortedList(this, mProgramList, kOProgramClassId); }
ooIterator* OPGC::NewProgramIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetProgramList(), key, forward, start);
}
OProgram* OPGC::GetProgramByNumber(int32_t n) { return dmAt<OProgram>(GetProgramList(), n - 1); }
ooList* OPGC::GetChildList() { return GetProgramList(); }
ooIterator* OPGC::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewProgramIterator(key, forward, start);
}

int32_t OPGC::GetLengthInFrames() { return 0; }
OProgram* OPGC::CreateProgram(const char*) { return nullptr; }
OProgram* OPGC::CreateProgramForScene(ooObj*) { return nullptr; }
bool OPGC::CreateProgramsFromTrack(ooObj*, const dmStorySelection*) { return false; }
bool OPGC::AddProgram(OProgram*) { return false; }
bool OPGC::RemoveProgram(OProgram*, bool) { return false; }
OProgram* OPGC::FindProgramByName(const MString&) { return nullptr; }
OCellAbstract* OPGC::FindCellByName(const MString&) { return nullptr; }
ooObj* OPGC::GetCellScene(int32_t) { return nullptr; }
MString OPGC::GetCellSceneName(int32_t) { return MString(); }
int32_t OPGC::GetCellDuration(int32_t) { return 0; }
ooObj* OPGC::GetTrackOfRichestCell(int32_t) { return nullptr; }
void OPGC::RegisterPTT(OProgram*) {}
bool OPGC::CheckLinkCNCommands(message_action_t) { return false; }
bool OPGC::CheckCallSSCommands(message_action_t) { return false; }

bool OPGC::SetColorPalette(OColorPalette* palette) { return OPGCAbstract::SetColorPalette(palette); }
uint16_t OPGC::CheckPGCStillTime(uint16_t value) { return OPGCAbstract::CheckPGCStillTime(value); }
int32_t OPGC::GetAudioStreamCount() { return OPGCAbstract::GetAudioStreamCount(); }
int32_t OPGC::GetSubPicStreamCount() { return OPGCAbstract::GetSubPicStreamCount(); }
int32_t OPGC::GetSubPicLanguageCount() { return OPGCAbstract::GetSubPicLanguageCount(); }
int32_t OPGC::GetStreamCount(int32_t kind) { return OPGCAbstract::GetStreamCount(kind); }
int32_t OPGC::GetAspectRatio() { return OPGCAbstract::GetAspectRatio(); }
OProgram* OPGC::GetProgramWithMostStreams(int32_t kind) {
  return OPGCAbstract::GetProgramWithMostStreams(kind);
}
OCellAbstract* OPGC::GetCellWithMostStreams(int32_t kind) {
  return OPGCAbstract::GetCellWithMostStreams(kind);
}
ooObj* OPGC::GetAudioStream(int32_t n) { return OPGCAbstract::GetAudioStream(n); }
ooObj* OPGC::GetSubPicStream(int32_t n, int32_t shape) { return OPGCAbstract::GetSubPicStream(n, shape); }
ooObj* OPGC::GetSubPicStreamByLanguage(int32_t n, int32_t shape) {
  return OPGCAbstract::GetSubPicStreamByLanguage(n, shape);
}
ooObj* OPGC::GetTitleSubPicStream(int32_t n, int32_t shape) {
  return OPGCAbstract::GetTitleSubPicStream(n, shape);
}
ooObj* OPGC::GetSubPicStreamOfKind(int32_t kind, int32_t n, int32_t shape) {
  return OPGCAbstract::GetSubPicStreamOfKind(kind, n, shape);
}
void OPGC::CollectProgramNames(MStringList& names) { OPGCAbstract::CollectProgramNames(names); }
void OPGC::CollectCellNames(MStringList& names) { OPGCAbstract::CollectCellNames(names); }
void OPGC::DropReferences() { OPGCAbstract::DropReferences(); }
ooObj* OPGC::CreateChild(int32_t classId) { return OPGCAbstract::CreateChild(classId); }
OAction* OPGC::CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) {
  return OPGCAbstract::CreateChildFromTrack(track, stories);
}
OAction* OPGC::CreateChildFromScene(ooObj* scene) { return OPGCAbstract::CreateChildFromScene(scene); }
OAction* OPGC::CreateNamedChild(const char* name) { return OPGCAbstract::CreateNamedChild(name); }
bool OPGC::RemoveChild(ooObj* child, bool deleteIt) { return OPGCAbstract::RemoveChild(child, deleteIt); }
bool OPGC::MoveBefore(OAction* sibling) { return OPGCAbstract::MoveBefore(sibling); }
void OPGC::MoveChild(OAction* child, int32_t index) { OPGCAbstract::MoveChild(child, index); }
bool OPGC::CheckValidity(message_action_t target) { return OPGCAbstract::CheckValidity(target); }
bool OPGC::CheckTree(message_action_t target) { return OPGCAbstract::CheckTree(target); }
bool OPGC::CheckChildren(message_action_t target) { return OPGCAbstract::CheckChildren(target); }
bool OPGC::CheckSelf(message_action_t target) { return OPGCAbstract::CheckSelf(target); }

CZuzRecordMember* OPGCBlock::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OPGCBlock, mPGCList), kOPGCBlockPGCListId, "PGC List", kooOrderedListClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OPGCBlock, mInterleave), kOPGCBlockInterleaveId, "Interleave")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPGCBlock, mVOBUInterleave), kOPGCBlockVOBUInterleaveId,
             "VOBU Interleave");
  return dmFinishMetaClass<OPGCAbstract>(sClass, own.Take(), members, classId);
}

void OPGCBlock::InitNew() {
  OPGCAbstract::InitNew();
  dmPrepareList(this, mPGCList, kooOrderedListClassId, kOPGCClassId, true);
}

ooOrderedList* OPGCBlock::GetPGCList() { return dmReachUnsortedList(this, mPGCList, kOPGCClassId); }
ooIterator* OPGCBlock::NewPGCIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPGCList(), key, forward, start);
}
ooList* OPGCBlock::GetChildList() { return GetPGCList(); }
ooIterator* OPGCBlock::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewPGCIterator(key, forward, start);
}

OAction* OPGCBlock::GetPGC() { return OPGCAbstract::GetPGC(); }
OAction* OPGCBlock::GetProgram() { return OPGCAbstract::GetProgram(); }
OAction* OPGCBlock::GetCellAbstract() { return OPGCAbstract::GetCellAbstract(); }
bool OPGCBlock::RemoveChild(ooObj* child, bool deleteIt) {
  return OPGCAbstract::RemoveChild(child, deleteIt);
}
void OPGCBlock::MoveChild(OAction* child, int32_t index) { OPGCAbstract::MoveChild(child, index); }
bool OPGCBlock::SetColorPalette(OColorPalette* palette) { return OPGCAbstract::SetColorPalette(palette); }
void OPGCBlock::DropReferences() { OPGCAbstract::DropReferences(); }
bool OPGCBlock::CheckValidity(message_action_t target) { return OPGCAbstract::CheckValidity(target); }
bool OPGCBlock::CheckTree(message_action_t target) { return OPGCAbstract::CheckTree(target); }
bool OPGCBlock::CheckChildren(message_action_t target) { return OPGCAbstract::CheckChildren(target); }
bool OPGCBlock::CheckSelf(message_action_t target) { return OPGCAbstract::CheckSelf(target); }
DM_PROPERTY_PLACEHOLDERS(OPGCBlock, OPGCAbstract)
