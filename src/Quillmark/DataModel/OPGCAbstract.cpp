// Program chains: member table, stored values, the owned entries and
// command lists, the links and the place of a program chain; the first-play
// and resume program chains.
#include "dmDroppedClasses.h"
#include "OPGCAbstract.h"

#include "OCommand.h"
#include "OLanguage.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTitle.h"
#include "OVideoTrack.h"
#include "dmLink.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "ooList.h"
#include "ooMemberKinds.h"

#include "MString.h"
#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>

namespace {

// The labels of UOP0 to UOP24 as the file keeps them.
constexpr const char* kPGCUOPLabels[kOPGCUOPCount] = {
    "UOP0  Time_Play(), Time_Search()",
    "UOP1  PTT_Play(), PTT_Search()",
    "UOP2  TitlePlay()",
    "UOP3  Stop()",
    "UOP4",
    "UOP5  Time_Search(), PTT_Search()",
    "UOP6  PrevPG_Search(), TopPG_Search()",
    "UOP7  NextPG_Search()",
    "UOP8  Forward_Scan()",
    "UOP9  Backward_Search()",
    "UOP10  Menu_Call(Title)",
    "UOP11  Menu_Call(Root)",
    "UOP12  Menu_Call(Sub-picture)",
    "UOP13  Menu_Call(Audio)",
    "UOP14  Menu_Call(Angle)",
    "UOP15  Menu_Call(PTT)",
    "UOP16  Resume()",
    "UOP17  Button_Select()",
    "UOP18  Still_Off()",
    "UOP19  Pause_On()",
    "UOP20  Audio_Sream_Change()",
    "UOP21  Sub-picture_Sream_Change()",
    "UOP22  Angle_Change()",
    "UOP23  Karaoke_Audio()",
    "UOP24  Video_Presentation()",
};

// Byte stride between neighbouring entries of mAudioAttr and mSubpictureAttr, handed to
// HandleFamily in the member table. It must stay the size of the arrays' element type, or entry 1
// and those after it would be read from the wrong place.
constexpr int32_t kPGCLinkField = int32_t(sizeof(TZuzIDSwizzler<ooObj>));

// Replaces a link and tells the listeners, without marking the member
// changed (links restored after a paste).
void RelinkPGCQuietly(ooObj* owner, CZuzIDSwizzlerBase& field, ooObj* target, uint32_t memberId) {
  // The old target is fetched before the field is overwritten, because the reference bookkeeping
  // below takes both the old and the new one.
  TZuzSwizzler<ooObj> previous(dmLoadOwned(field));
  if (previous.Get() != target) {
    ooReferenceMember::Assign(field, target, previous.Get(), owner, owner->GetDatabase());
    // The lock covers just the write to the field and ends with this block, so Notify below runs
    // after it is released.
    StGlobalLock lock;
    field.Assign(kOPGCAbstractClassId, target);
  }
  // Listeners are told even when the target was already the same, unlike SetLink, which stays
  // silent when dmLink reports no change.
  owner->Notify(int32_t(memberId), 0, 0);
}

}  // namespace

// The second id in each registration names the base class and has to agree with the C++
// inheritance: this class sits under OAction, the two below sit under this class.
ooClassRegistration OPGCAbstract::sClass(kOPGCAbstractClassId, kOActionClassId, "OPGCAbstract",
                                         "Abstract PGC", OPGCAbstract::New);
ooClassRegistration OFirstPGC::sClass(kOFirstPGCClassId, kOPGCAbstractClassId, "OFirstPGC", "First PGC",
                                      OFirstPGC::New);
ooClassRegistration OResumePGC::sClass(kOResumePGCClassId, kOPGCAbstractClassId, "OResumePGC", "Resume PGC",
                                       OResumePGC::New);

DM_DEFINE_PERSISTENT(OPGCAbstract, OAction, kOPGCAbstractClassId)
DM_DEFINE_PERSISTENT(OFirstPGC, OPGCAbstract, kOFirstPGCClassId)
DM_DEFINE_PERSISTENT(OResumePGC, OPGCAbstract, kOResumePGCClassId)

CZuzRecordMember* OPGCAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  // Ties each stored field to its member id by its offset in the object. Value is used for plain
  // numbers, Handle for the owned entries and lists, Reference for the links to other program
  // chains, which are not owned.
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPGCAbstract, mMenuID), kOPGCMenuIDId, "Menu ID");
  // UOP n gets id first + n and the slot n * 4 bytes into mUOP: UOP10 has id 0x5AC05DDE at byte
  // 40. UOP4 gets a row as well, so the ids stay in step with the array index.
  for (int32_t n = 0; n < kOPGCUOPCount; ++n)
    own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPGCAbstract, mUOP) + n * int32_t(sizeof(int32_t)),
              kOPGCUOPFirstId + uint32_t(n), kPGCUOPLabels[n]);
  // The numbered families must not run into each other: audio entries take ids 0x20C05DF2 to
  // 0x20C05DF9, sub-picture entries 0x20C05DFC to 0x20C05E1B. Raising a count needs a check of
  // these ranges.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPGCAbstract, mPGPlaybackMode), kOPGCPlaybackModeId,
            "PG Playback Mode")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAbstract, mRepeatTimes), kOPGCRepeatTimesId,
             "Repeat Times")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAbstract, mPGCStillTime), kOPGCStillTimeId,
             "PGC Still Time")
      .HandleFamily(ZUZ_FIELD_OFFSET(OPGCAbstract, mAudioAttr), kPGCLinkField, kOPGCAudioAttrFirstId,
                    "Audio Attribute #", 0, kOPGCAudioAttrCount, kOPGCAudioAttrClassId)
      .HandleFamily(ZUZ_FIELD_OFFSET(OPGCAbstract, mSubpictureAttr), kPGCLinkField,
                    kOPGCSubpictureAttrFirstId, "Subpicture Attribute #", 0, kOPGCSubpictureAttrCount,
                    kOPGCSPAttrClassId)
      .Handle(ZUZ_FIELD_OFFSET(OPGCAbstract, mPreCommands), kOPGCPreCommandId, "Pre Command",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OPGCAbstract, mPostCommands), kOPGCPostCommandId, "Post Command",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OPGCAbstract, mCellCommands), kOPGCCellCommandId, "Cell Command",
              kooOrderedListClassId)
      .Reference(ZUZ_FIELD_OFFSET(OPGCAbstract, mNextPGC), kOPGCNextPGCId, "Next PGC", kOPGCAbstractClassId)
      .Reference(ZUZ_FIELD_OFFSET(OPGCAbstract, mPrevPGC), kOPGCPrevPGCId, "Prev PGC", kOPGCAbstractClassId)
      .Reference(ZUZ_FIELD_OFFSET(OPGCAbstract, mGoUpPGC), kOPGCGoUpPGCId, "Goup PGC", kOPGCAbstractClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

// Asking for an entry makes it when missing, so the two loops leave a new program chain with all
// its stream entries, each numbered by its own index: entry 5 gets 5 and 5.
void OPGCAbstract::InitNew() {
  OAction::InitNew();
  SetVisible(sExpandPGC);
  for (int32_t n = 0; n < kOPGCAudioAttrCount; ++n)
    if (OPGCAudioAttr* entry = GetAudioAttr(n)) entry->InitNumbers(int16_t(n), int16_t(n));
  for (int32_t n = 0; n < kOPGCSubpictureAttrCount; ++n)
    if (OPGCSPAttr* entry = GetSubpictureAttr(n)) entry->InitNumbers(int16_t(n), int16_t(n));
  // The element class given here has to match the one the list getters pass, since those make a
  // missing list themselves.
  dmPrepareList(this, mPreCommands, kooOrderedListClassId, kOCommandClassId, true);
  dmPrepareList(this, mPostCommands, kooOrderedListClassId, kOCommandClassId, true);
  dmPrepareList(this, mCellCommands, kooOrderedListClassId, kOCommandClassId, true);
}

// ---- stored members ---------------------------------------------------------------------

int32_t OPGCAbstract::GetUOP(uint16_t n) const { return n == 4 || n >= kOPGCUOPCount ? 2 : mUOP[n]; }

// The range test comes before the array is indexed. The callback numbers an entry that had to be
// made, so a late one looks like those of InitNew. Reading can therefore add an object, which is
// why this is not const. The cast yields null if the stored object is of another class, so callers
// test the result even for a valid n.
OPGCAudioAttr* OPGCAbstract::GetAudioAttr(int32_t n) {
  if (n < 0 || n >= kOPGCAudioAttrCount) return nullptr;
  return dynamic_cast<OPGCAudioAttr*>(dmReachOwned(
      this, mAudioAttr[n], kOPGCAudioAttrClassId,
      [n](ooObj* made) { static_cast<OPGCAudioAttr*>(made)->InitNumbers(int16_t(n), int16_t(n)); }));
}

// Works as GetAudioAttr does, with 32 entries: n = 31 is the last one and n = 32 gives null.
OPGCSPAttr* OPGCAbstract::GetSubpictureAttr(int32_t n) {
  if (n < 0 || n >= kOPGCSubpictureAttrCount) return nullptr;
  return dynamic_cast<OPGCSPAttr*>(dmReachOwned(
      this, mSubpictureAttr[n], kOPGCSPAttrClassId,
      [n](ooObj* made) { static_cast<OPGCSPAttr*>(made)->InitNumbers(int16_t(n), int16_t(n)); }));
}

ooOrderedList* OPGCAbstract::GetPreCommandList() {
  return dmReachUnsortedList(this, mPreCommands, kOCommandClassId);
}
ooOrderedList* OPGCAbstract::GetPostCommandList() {
  return dmReachUnsortedList(this, mPostCommands, kOCommandClassId);
}
ooOrderedList* OPGCAbstract::GetCellCommandList() {
  return dmReachUnsortedList(this, mCellCommands, kOCommandClassId);
}

// The iterators and counts go through the list getters, so even asking for a count may make a
// missing list.
ooIterator* OPGCAbstract::NewPreCommandIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPreCommandList(), key, forward, start);
}
ooIterator* OPGCAbstract::NewPostCommandIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPostCommandList(), key, forward, start);
}
ooIterator* OPGCAbstract::NewCellCommandIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetCellCommandList(), key, forward, start);
}
int32_t OPGCAbstract::GetPreCommandCount() { return dmCount(GetPreCommandList()); }
int32_t OPGCAbstract::GetPostCommandCount() { return dmCount(GetPostCommandList()); }
int32_t OPGCAbstract::GetCellCommandCount() { return dmCount(GetCellCommandList()); }

// Commands are numbered from 1 by their position, so command 1 is at index 0. Number 0 is caught
// first, as it would otherwise turn into index -1.
OCommand* OPGCAbstract::GetCellCommand(uint16_t n) {
  return n == 0 ? nullptr : dmAt<OCommand>(GetCellCommandList(), int32_t(n) - 1);
}

// Shared by the three link getters. The cast makes a link to anything but a program chain read as
// no link.
OPGCAbstract* OPGCAbstract::LinkedPGC(CZuzIDSwizzlerBase& field) {
  return dynamic_cast<OPGCAbstract*>(dmLinkedObject(field, kOPGCAbstractClassId));
}
OPGCAbstract* OPGCAbstract::GetNextPGC() { return LinkedPGC(mNextPGC); }
OPGCAbstract* OPGCAbstract::GetPrevPGC() { return LinkedPGC(mPrevPGC); }
OPGCAbstract* OPGCAbstract::GetGoUpPGC() { return LinkedPGC(mGoUpPGC); }

// The result 0 stands both for a missing entry and for an entry whose number is 0; callers who
// need to tell them apart must ask for the entry.
uint16_t OPGCAbstract::GetAudioDecodingStreamNumber(int32_t n) {
  OPGCAudioAttr* entry = GetAudioAttr(n);
  return entry ? uint16_t(entry->GetDecodingStreamNumber()) : 0;
}
// The four shape getters differ just in the entry method they pass here. The signed number is
// converted to unsigned, so an entry answering -1 would come back as 65535.
uint16_t OPGCAbstract::SubpictureNumber(int32_t n, int16_t (OPGCSPAttr::*number)() const) {
  OPGCSPAttr* entry = GetSubpictureAttr(n);
  return entry ? uint16_t((entry->*number)()) : 0;
}
uint16_t OPGCAbstract::GetSubpictureStreamNumber4By3(int32_t n) {
  return SubpictureNumber(n, &OPGCSPAttr::GetDecodingStreamNumber4By3);
}
uint16_t OPGCAbstract::GetSubpictureStreamNumberWide(int32_t n) {
  return SubpictureNumber(n, &OPGCSPAttr::GetDecodingStreamNumberWide);
}
uint16_t OPGCAbstract::GetSubpictureStreamNumberLetterBox(int32_t n) {
  return SubpictureNumber(n, &OPGCSPAttr::GetDecodingStreamNumberLetterBox);
}
uint16_t OPGCAbstract::GetSubpictureStreamNumberPanScan(int32_t n) {
  return SubpictureNumber(n, &OPGCSPAttr::GetDecodingStreamNumberPanScan);
}
uint16_t OPGCAbstract::GetSubpictureStreamNumber(int32_t n, int32_t shape) {
  switch (shape) {
    case kShape4By3:
      return GetSubpictureStreamNumber4By3(n);
    case kShapeWide:
      return GetSubpictureStreamNumberWide(n);
    case kShapeLetterbox:
      return GetSubpictureStreamNumberLetterBox(n);
    case kShapePanScan:
      return GetSubpictureStreamNumberPanScan(n);
    default:
      return 0;
  }
}

// ---- place --------------------------------------------------------------------------------

ODomain* OPGCAbstract::GetDomain() {
  OAction* parent = GetParentAction();
  // One block level is skipped and no more: a program chain in a block in a domain finds the
  // domain, while a block inside a block would give null.
  if (parent && parent->IsInstanceOf(kOPGCBlockClassId)) parent = parent->GetParentAction();
  return parent && parent->IsInstanceOf(kODomainClassId) ? dynamic_cast<ODomain*>(parent) : nullptr;
}

OAction* OPGCAbstract::GetVideoSpace() {
  ODomain* domain = GetDomain();
  return domain ? domain->GetParentAction() : nullptr;
}

// The first-play and resume program chains override this with a fixed kind, so the kind tests
// below work for them although they lie in no domain.
int32_t OPGCAbstract::GetDomainKind() {
  ODomain* domain = GetDomain();
  return domain ? domain->GetDomainKind() : kDomainNone;
}

bool OPGCAbstract::IsMenuPGC() {
  const int32_t kind = GetDomainKind();
  return kind == kDomainVMGMenu || kind == kDomainVTSMenu;
}
bool OPGCAbstract::IsMenuOrFirstPlayPGC() { return IsMenuPGC() || GetDomainKind() == kDomainFirstPlay; }
bool OPGCAbstract::IsTitlePGC() { return GetDomainKind() == kDomainTitle; }

// ---- the kinds' operations -----------------------------------------------------------------

bool OPGCAbstract::HasContent() { return false; }
bool OPGCAbstract::IsInPGCBlock() { return false; }
bool OPGCAbstract::SetColorPalette(OColorPalette*) { return false; }
// The three Check methods hand the current link along as the fallback, so after a refusal the
// setter is given the link that is already there. Subclasses override them to change the rule for
// one link.
OPGCAbstract* OPGCAbstract::CheckNextPGC(OPGCAbstract* candidate) {
  return ApplyLinkRule(kOPGCNextPGCId, candidate, GetNextPGC());
}
OPGCAbstract* OPGCAbstract::CheckPrevPGC(OPGCAbstract* candidate) {
  return ApplyLinkRule(kOPGCPrevPGCId, candidate, GetPrevPGC());
}
OPGCAbstract* OPGCAbstract::CheckGoUpPGC(OPGCAbstract* candidate) {
  return ApplyLinkRule(kOPGCGoUpPGCId, candidate, GetGoUpPGC());
}

// A link goes to a program chain of the same domain; a menu program chain
// may go up to the resume program chain, link Next only to itself and
// keeps its Prev link. Whatever is refused keeps the current link.
OPGCAbstract* OPGCAbstract::ApplyLinkRule(uint32_t memberId, OPGCAbstract* candidate, OPGCAbstract* current) {
  // Clearing a link is allowed before any rule is looked at, even for the Prev link of a menu
  // program chain.
  if (!candidate) return nullptr;
  // This exception has to come before the domain test: the resume program chain has no domain and
  // would be refused there.
  if (memberId == kOPGCGoUpPGCId && candidate->IsInstanceOf(kOResumePGCClassId) && IsMenuPGC())
    return candidate;
  ODomain* domain = GetDomain();
  if (!domain || !candidate->GetDomain()) return current;
  // A menu program chain linking Next to itself passes here and is accepted by the domain
  // comparison at the end.
  if (memberId == kOPGCNextPGCId && IsMenuPGC() && candidate != this) return current;
  if (memberId == kOPGCPrevPGCId && IsMenuOrFirstPlayPGC()) return current;
  // Domains are compared past a block, so program chains in different blocks of one title may
  // link, while one in another title is refused.
  return candidate->GetDomain() == domain ? candidate : current;
}
// The three notices do nothing here; they are hooks for kinds of program chain that have to react.
void OPGCAbstract::PreCommandsChanged() {}
void OPGCAbstract::PostCommandsChanged() {}
void OPGCAbstract::CellCommandsChanged() {}
// Asked by SetPGCStillTime when it checks. An override may return a corrected value, which is then
// stored in place of the given one.
uint16_t OPGCAbstract::CheckPGCStillTime(uint16_t value) { return value; }
int32_t OPGCAbstract::GetPGCNumber() { return -1; }
bool OPGCAbstract::IsFirstInBlock() { return false; }
bool OPGCAbstract::IsLastInBlock() { return false; }
int32_t OPGCAbstract::GetProgramCount() { return 0; }
int32_t OPGCAbstract::GetCellCount() { return 0; }
uint16_t OPGCAbstract::GetParentalMask() { return 0; }
OCellAbstract* OPGCAbstract::GetCellByNumber(int32_t) { return nullptr; }
OProgram* OPGCAbstract::GetProgramByNumber(int32_t) { return nullptr; }
int32_t OPGCAbstract::GetAudioStreamCount() { return 0; }
int32_t OPGCAbstract::GetSubPicStreamCount() { return 0; }
int32_t OPGCAbstract::GetSubPicLanguageCount() { return 0; }
// The title's policy picks the count: set, it counts streams; clear, it counts languages. The
// domain kind is tested before the cast, so a chain outside a title answers 0.
int32_t OPGCAbstract::GetTitleSubPicStreamCount() {
  auto* title = IsTitlePGC() ? dynamic_cast<OTitle*>(GetDomain()) : nullptr;
  if (!title) return 0;
  return title->GetSubpictureAvailabilityFlagPolicy() ? GetSubPicStreamCount() : GetSubPicLanguageCount();
}
int32_t OPGCAbstract::GetStreamCount(int32_t) { return 0; }
int32_t OPGCAbstract::GetAspectRatio() { return kNoAspectRatio; }
// The three questions for programs, and the three for cells below, all end in one virtual method
// that takes the stream kind. A subclass overrides that one to answer them all.
OProgram* OPGCAbstract::GetProgramWithMostAudioStreams() {
  return GetProgramWithMostStreams(kStreamKindAudio);
}
OProgram* OPGCAbstract::GetProgramWithMostSubPicStreams() {
  return GetProgramWithMostStreams(kStreamKindSubPicture);
}
OProgram* OPGCAbstract::GetProgramWithMostSubPicLanguages() {
  return GetProgramWithMostStreams(kStreamKindSubPictureLanguage);
}
OProgram* OPGCAbstract::GetProgramWithMostStreams(int32_t) { return nullptr; }
OCellAbstract* OPGCAbstract::GetCellWithMostAudioStreams() {
  return GetCellWithMostStreams(kStreamKindAudio);
}
OCellAbstract* OPGCAbstract::GetCellWithMostSubPicStreams() {
  return GetCellWithMostStreams(kStreamKindSubPicture);
}
OCellAbstract* OPGCAbstract::GetCellWithMostSubPicLanguages() {
  return GetCellWithMostStreams(kStreamKindSubPictureLanguage);
}
OCellAbstract* OPGCAbstract::GetCellWithMostStreams(int32_t) { return nullptr; }
ooObj* OPGCAbstract::GetAudioStream(int32_t) { return nullptr; }
ooObj* OPGCAbstract::GetSubPicStream(int32_t, int32_t) { return nullptr; }
ooObj* OPGCAbstract::GetSubPicStreamByLanguage(int32_t, int32_t) { return nullptr; }
ooObj* OPGCAbstract::GetTitleSubPicStream(int32_t, int32_t) { return nullptr; }
ooObj* OPGCAbstract::GetSubPicStreamOfKind(int32_t, int32_t, int32_t) { return nullptr; }
void OPGCAbstract::CollectProgramNames(MStringList&) {}
void OPGCAbstract::CollectCellNames(MStringList&) {}

// ---- settings, commands, entries and checks ---------------------------------------------------

// With the check the domain decides (and reports a refused id); a domain
// hears of the change before the listeners do.
bool OPGCAbstract::SetMenuID(int32_t id, bool check) {
  // Without the check the domain stays null here, so it is neither asked nor told. With the check
  // but no domain, the value falls back to the current ID and the call returns false.
  ODomain* domain = check ? GetDomain() : nullptr;
  const int32_t value = !check ? id : domain ? domain->ValidateMenuID(this, id) : mMenuID;
  if (value == mMenuID) return false;
  // Stored before the domain is told, so that the domain finds the new ID when it looks at this
  // program chain.
  mMenuID = value;
  if (domain) domain->OnMenuIDChanged(this);
  Notify(int32_t(kOPGCMenuIDId), 0, 0);
  MakeDirty(kOPGCMenuIDId);
  return true;
}

// UOP4 cannot be set, matching GetUOP. The value itself is not limited to 0 and 1 here.
bool OPGCAbstract::SetUOP(uint16_t n, int32_t value) {
  if (n == 4 || n >= kOPGCUOPCount) return false;
  return dmSetNumber(this, mUOP[n], value, kOPGCUOPFirstId + n);
}

// Only a title program chain that plays something may play its programs
// out of order when checked.
bool OPGCAbstract::SetPGPlaybackMode(int32_t mode, bool check) {
  // An unsuitable mode becomes 0 instead of being refused. Asking for mode 1 on a menu program
  // chain that holds 0 changes nothing and returns false; if it held 2, it drops to 0 and returns
  // true.
  if (check && !(IsTitlePGC() && HasContent())) mode = 0;
  if (mode == mPGPlaybackMode) return false;
  // The mode must be stored first, because ApplyPGPlaybackMode reads it from the member.
  mPGPlaybackMode = mode;
  // An unchecked call leaves repeat count, still time and parts of title alone; a caller who wants
  // them to follow calls ApplyPGPlaybackMode itself.
  if (check) ApplyPGPlaybackMode();
  // The repeat count and still time are announced with each change of mode, whether or not their
  // own values moved.
  Notify(int32_t(kOPGCPlaybackModeId), 0, 0);
  Notify(int32_t(kOPGCRepeatTimesId), 0, 0);
  Notify(int32_t(kOPGCStillTimeId), 0, 0);
  Notify(kOPGCPlaybackModeChanged, 0, 0);
  MakeDirty(kOPGCPlaybackModeId);
  return true;
}

// The repeat count and still time follow the mode; a title's parts of
// title follow whether its programs play in order: a title chain playing
// at random keeps only its first program as a part of title, and the
// title's only chain back in order makes every program one again.
void OPGCAbstract::ApplyPGPlaybackMode() {
  // Both are set unchecked. SetRepeatTimes refuses any count in mode 0 when checking, so a checked
  // call could not store this 0.
  if (mPGPlaybackMode == 0) {
    SetRepeatTimes(0, false);
    SetPGCStillTime(0, false);
  } else {
    // Brings the count into 2 to 128: 0 becomes 2, 5 stays, 200 becomes 128. The still time is
    // left as it was.
    SetRepeatTimes(std::clamp<uint16_t>(mRepeatTimes, kMinRepeatTimes, kMaxRepeatTimes), false);
  }
  auto* title = IsTitlePGC() ? dynamic_cast<OTitle*>(GetDomain()) : nullptr;
  if (!title) return;
  if (mPGPlaybackMode != 0) {
    // A block leaves the title's parts of title untouched when its mode is not 0.
    if (IsInstanceOf(kOPGCBlockClassId)) return;
    // Programs count from 1, and the loop stops at 2: with four programs, 4, 3 and 2 are removed
    // and program 1 stays. With one program or none it does nothing.
    for (int32_t n = GetProgramCount(); n >= 2; --n)
      if (OProgram* program = GetProgramByNumber(n)) title->RemovePTT(program, false);
  } else if (title->GetOnlySequentialPGC()) {
    title->SetAllProgramsAsPTT();
  }
}

// A checked count outside the range is refused, not clamped: 1 and 129 fail, 2 and 128 pass. In
// mode 0 a checked call fails whatever the count.
bool OPGCAbstract::SetRepeatTimes(uint16_t count, bool check) {
  if (check && (mPGPlaybackMode == 0 || count < kMinRepeatTimes || count > kMaxRepeatTimes)) return false;
  return dmSetNumber(this, mRepeatTimes, count, kOPGCRepeatTimesId);
}

bool OPGCAbstract::SetPGCStillTime(uint16_t value, bool check) {
  return dmSetNumber(this, mPGCStillTime, check ? CheckPGCStillTime(value) : value, kOPGCStillTimeId);
}

// Stores what it is given; the link rules have already run in the Check method each setter calls
// first.
bool OPGCAbstract::SetLink(CZuzIDSwizzlerBase& field, OPGCAbstract* target, uint32_t memberId) {
  if (!dmLink(this, field, kOPGCAbstractClassId, target, memberId)) return false;
  Notify(int32_t(memberId), 0, 0);
  return true;
}
bool OPGCAbstract::SetNextPGC(OPGCAbstract* pgc) {
  return SetLink(mNextPGC, CheckNextPGC(pgc), kOPGCNextPGCId);
}
bool OPGCAbstract::SetPrevPGC(OPGCAbstract* pgc) {
  return SetLink(mPrevPGC, CheckPrevPGC(pgc), kOPGCPrevPGCId);
}
bool OPGCAbstract::SetGoUpPGC(OPGCAbstract* pgc) {
  return SetLink(mGoUpPGC, CheckGoUpPGC(pgc), kOPGCGoUpPGCId);
}

// ---- overrides ---------------------------------------------------------------------------------

void OPGCAbstract::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // The range test works because the Next, Prev and Goup ids are consecutive (0x20C05DC7 to
  // 0x20C05DC9). An id placed among them for another member would be taken for a link.
  if (id < kOPGCNextPGCId || id > kOPGCGoUpPGCId || !object || !object->IsInstanceOf(kOPGCAbstractClassId)) {
    OAction::LinkObject(object, id, value);
    return;
  }
  // Without `value`, or outside a domain, the given object itself is linked. Otherwise its
  // position is looked up in this chain's own domain: an object at index 2 in its parent leads to
  // GetPGC(3). In a language domain Next and Prev are cleared and just Goup is looked up.
  ooObj* target = object;
  if (ODomain* domain = value ? GetDomain() : nullptr) {
    if (domain->IsInstanceOf(kOLanguageClassId) && id != kOPGCGoUpPGCId)
      target = nullptr;
    else
      target = domain->GetPGC(static_cast<OAction*>(object)->GetIndexInParent() + 1);
  }
  CZuzIDSwizzlerBase& field = id == kOPGCNextPGCId ? mNextPGC : id == kOPGCPrevPGCId ? mPrevPGC : mGoUpPGC;
  // The target goes in without ApplyLinkRule, so a restored link is not tested against the rules
  // the setters use.
  RelinkPGCQuietly(this, field, target, id);
}

// A program chain that stands for the title entry, the title menu or the
// root menu hands its Menu ID to the first other program chain of its
// domain, so that the domain keeps one.
void OPGCAbstract::DropReferences() {
  // The flag is raised before the hand-over, so a second call returns at once and cannot give the
  // Menu ID away again.
  if (mReferencesDropped) return;
  mReferencesDropped = true;
  ODomain* domain = mMenuID >= 1 && mMenuID <= 3 ? GetDomain() : nullptr;
  ooOrderedList* chains = domain ? domain->GetPGCList() : nullptr;
  for (int32_t i = 0, count = dmCount(chains); i < count; ++i) {
    // Objects that are not program chains, and this one itself, are passed over; the first one
    // left becomes the heir.
    auto* heir = dynamic_cast<OPGCAbstract*>(chains->GetObjectAt(i));
    if (!heir || heir == this) continue;
    // Whatever Menu ID the heir had is overwritten. The call is unchecked, so the domain does not
    // judge the ID while this program chain still carries it too.
    heir->SetMenuID(mMenuID, false);
    break;
  }
  OAction::DropReferences();
}

// Tracks that make program chains and scenes may be dropped on one.
bool OPGCAbstract::AcceptsClass(int32_t classId) { return dmIsDroppedTrackOrScene(classId); }

// A program chain shows the icon of its first child, and none while it has no children.
OIcon* OPGCAbstract::GetIcon() {
  OAction* first = GetChildAt(0);
  return first ? first->GetIcon() : nullptr;
}

// A pasted program chain tells its domain which menu it stands for.
bool OPGCAbstract::CleanUp(CPropertyEntry* entry, message_action_t where) {
  // The base cleans up first, and the domain is told only if that succeeded. Importing is left out
  // even though the entry may be marked as pasting.
  const bool cleaned = OAction::CleanUp(entry, where);
  if (cleaned && entry && entry->GetPasting() && !entry->GetImporting())
    if (ODomain* domain = GetDomain()) domain->OnMenuIDChanged(this);
  return cleaned;
}
// ---- first-play and resume program chains ---------------------------------------------------------

CZuzRecordMember* OFirstPGC::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Null stands for the member chain, as this class stores no fields beyond those of OPGCAbstract.
  return dmFinishMetaClass<OPGCAbstract>(sClass, nullptr, members, classId);
}

OFirstPGC* OFirstPGC::GetFirstPGC(CZuzDatabaseBase* database) {
  OScenario* scenario = OScenario::GetScenario(database, false);
  // Null also results when what the scenario returns is not an OFirstPGC.
  return scenario ? dynamic_cast<OFirstPGC*>(scenario->GetFirstPGC()) : nullptr;
}

// The first play links nowhere: setting any link clears it.
OPGCAbstract* OFirstPGC::CheckNextPGC(OPGCAbstract*) { return nullptr; }
OPGCAbstract* OFirstPGC::CheckPrevPGC(OPGCAbstract*) { return nullptr; }
OPGCAbstract* OFirstPGC::CheckGoUpPGC(OPGCAbstract*) { return nullptr; }
bool OFirstPGC::AcceptsClass(int32_t) { return false; }
OIcon* OFirstPGC::GetIcon() { return nullptr; }

// The first play's menu, user operations and playback are fixed.
bool OFirstPGC::CanModify(CPropertyEntry* entry, uint32_t id) {
  // Covers the whole block of user-operation ids, UOP4 included, so that the switch need not name
  // them. Ids not caught here or below, such as those of the command lists, are left to the base
  // class.
  if (id >= kOPGCUOPFirstId && id < kOPGCUOPFirstId + uint32_t(kOPGCUOPCount)) return false;
  switch (id) {
    case kOPGCMenuIDId:
    case kOPGCPlaybackModeId:
    case kOPGCRepeatTimesId:
    case kOPGCStillTimeId:
      return false;
    default:
      return OPGCAbstract::CanModify(entry, id);
  }
}

bool OFirstPGC::RemoveThisSelf() {
  // Climbs through the parents to the nearest scenario and lets it do the deleting, so this object
  // may be gone on return. Without a scenario above, nothing is removed and the answer is false.
  for (ooObj* above = GetParent(); above; above = above->GetParent())
    if (auto* scenario = above->IsInstanceOf(kOScenarioClassId) ? dynamic_cast<OScenario*>(above) : nullptr)
      return scenario->DeleteChild(this);
  return false;
}

CZuzRecordMember* OResumePGC::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OPGCAbstract>(sClass, nullptr, members, classId);
}

OResumePGC* OResumePGC::GetResumePGC(CZuzDatabaseBase* database) {
  OScenario* scenario = OScenario::GetScenario(database, false);
  // Unlike a plain lookup, this may add the program chain to the scenario, so calling it can
  // change the database.
  return scenario ? dynamic_cast<OResumePGC*>(scenario->CreateResumePGC()) : nullptr;
}

// Replaces the base rule, which would show the icon of a first child.
OIcon* OResumePGC::GetIcon() { return nullptr; }
