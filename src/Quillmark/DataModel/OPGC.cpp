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

// Registers two kinds of program chain, one holding programs and one holding other program chains,
// and gives access to their lists. Both work alike: InitNew prepares the list for a new object, a
// getter reaches it, and GetChildList hands it to the general child methods. Counting, indexing
// and iterating over children therefore run on the same list as the calls made for programs or
// chains.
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
  // The element class named here has to agree with the one GetProgramList passes, since both
  // describe the same list.
  dmPrepareList(this, mProgramList, kooOrderedListClassId, kOProgramClassId, true);
}

ooOrderedList* OPGC::GetProgramList() { return dmReachUnsortedList(this, mProgramList, kOProgramClassId); }
ooIterator* OPGC::NewProgramIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetProgramList(), key, forward, start);
}
// Programs are numbered from 1 and list entries from 0, so program 1 is entry 0.
OProgram* OPGC::GetProgramByNumber(int32_t n) { return dmAt<OProgram>(GetProgramList(), n - 1); }
// GetChildCount, GetChildAt and IndexOfChild all work on this list, and GetProgramCount is the
// child count, so a program's child index is its number minus one.
ooList* OPGC::GetChildList() { return GetProgramList(); }
ooIterator* OPGC::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewProgramIterator(key, forward, start);
}

void OPGC::MoveChild(OAction* child, int32_t index) { OPGCAbstract::MoveChild(child, index); }

CZuzRecordMember* OPGCBlock::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each value's data type must fit its field: the interleave flag is stored in one byte, the VOBU
  // interleave in a 32-bit integer.
  own.Handle(ZUZ_FIELD_OFFSET(OPGCBlock, mPGCList), kOPGCBlockPGCListId, "PGC List", kooOrderedListClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OPGCBlock, mInterleave), kOPGCBlockInterleaveId, "Interleave")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPGCBlock, mVOBUInterleave), kOPGCBlockVOBUInterleaveId,
             "VOBU Interleave");
  return dmFinishMetaClass<OPGCAbstract>(sClass, own.Take(), members, classId);
}

void OPGCBlock::InitNew() {
  OPGCAbstract::InitNew();
  // The elements are of class OPGC, so the list is set up for chains with programs and not for
  // further blocks.
  dmPrepareList(this, mPGCList, kooOrderedListClassId, kOPGCClassId, true);
}

ooOrderedList* OPGCBlock::GetPGCList() { return dmReachUnsortedList(this, mPGCList, kOPGCClassId); }
ooIterator* OPGCBlock::NewPGCIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPGCList(), key, forward, start);
}
// As in OPGC, this choice of list is what makes the program chains the block's children.
ooList* OPGCBlock::GetChildList() { return GetPGCList(); }
ooIterator* OPGCBlock::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewPGCIterator(key, forward, start);
}

void OPGCBlock::MoveChild(OAction* child, int32_t index) { OPGCAbstract::MoveChild(child, index); }
