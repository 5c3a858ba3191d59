// A program chain's programs: added (becoming parts of title), made by
// name or class, found, moved and removed into the trash; what its cells
// play for the navigation file generator; its length, stream counts and
// the streams behind its stream control entries; its still time rule.
#include "DVDLimits.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MStringList.h"
#include "MessageAction.h"
#include "ZuzSwizzler.h"

#include <cstdint>

// ---- the Program List ----------------------------------------------------------------------------

bool OPGC::AddProgram(OProgram* program, bool registerPTT) {
  // A new program may be held only as the thread's held object.
  TZuzSwizzler<ooObj> keep(program);
  // Both limits are tested before the list is touched, so a refused program leaves the chain as it
  // was. The program count tested includes the newcomer: with 4 programs in the list, 5 is what
  // must be valid.
  ooOrderedList* programs = GetProgramList();
  if (!program || !programs) return false;
  const int32_t count = dmCount(programs) + 1;
  if (!IsPGCProgramCountValid(count)) {
    MString text;
    FormatPGCProgramCountMessage(text, count, dmNameOf(this));
    CMessageAction::Error(this, text.c_str());
    return false;
  }
  if (!AcceptsCells(program->GetCellCount())) return false;
  programs->Add(program, true);
  // Follows the Add because RegisterPTT looks at the child count with the new program already
  // counted.
  if (registerPTT) RegisterPTT(program);
  return true;
}

// Tells whether that many more cells fit, posting the error itself when they do not. Adding none,
// or a negative number, passes without a look at the limit, so an empty program can join even a
// full chain.
bool OPGC::AcceptsCells(int32_t more) {
  const int32_t count = GetCellCount() + more;
  if (more <= 0 || IsPGCCellCountValid(count)) return true;
  MString text;
  FormatPGCCellCountMessage(text, count, dmNameOf(this));
  CMessageAction::Error(this, text.c_str());
  return false;
}

// Does nothing outside a title. A program that is the sole child of a chain whose menu ID is 1
// goes in at place 1; otherwise it is added through AddPTT, and that only while the program
// playback mode is 0.
void OPGC::RegisterPTT(OProgram* program) {
  if (!program || GetDomainKind() != kDomainTitle) return;
  auto* title = dynamic_cast<OTitle*>(GetDomain());
  if (!title) return;
  if (GetMenuID() == 1 && GetChildCount() == 1)
    title->InsertPTT(program, 1, true);
  else if (GetPGPlaybackMode() == 0)
    title->AddPTT(program, true);
}

// False for a null program, a chain without a list, or a program the list does not give up.
// RemoveChild relies on this: a child of another class reaches here as null.
bool OPGC::RemoveProgram(OProgram* program) {
  ooOrderedList* programs = GetProgramList();
  return program && programs && programs->Remove(program, true);
}

// Answers whether the program went: a program removing itself asks here.
bool OPGC::RemoveChild(ooObj* child, bool) { return RemoveProgram(dynamic_cast<OProgram*>(child)); }

OProgram* OPGC::FindProgramByName(const MString& name) {
  return dmFindNamed<OProgram>(GetProgramList(), name);
}

// Searches program by program in list order, so of two cells with the same name the one in the
// earlier program is found.
OCellAbstract* OPGC::FindCellByName(const MString& name) {
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i) {
    auto* program = dmAt<OProgram>(programs, i);
    if (OCellAbstract* cell = program ? program->FindCellByName(name) : nullptr) return cell;
  }
  return nullptr;
}

void OPGC::CollectProgramNames(MStringList& names) { dmAddNames(GetProgramList(), names); }

void OPGC::CollectCellNames(MStringList& names) {
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i)
    if (auto* program = dmAt<OProgram>(programs, i)) program->CollectCellNames(names);
}

// Another program chain of the same domain: this one takes its place.
bool OPGC::MoveBefore(OAction* sibling) {
  auto* other = dynamic_cast<OPGCAbstract*>(sibling);
  ODomain* domain = GetDomain();
  // The class test turns away siblings that share the abstract base but are not program chains of
  // this class, and the domain test keeps a chain from being moved among another domain's
  // children.
  if (!other || !other->IsInstanceOf(kOPGCClassId) || !domain || other->GetDomain() != domain) return false;
  return domain->MoveChildToIndex(this, domain->IndexOfChild(other));
}

// ---- making programs ---------------------------------------------------------------------------------

OProgram* OPGC::CreateProgram(const char* name, bool registerPTT) {
  // The holder keeps the new program alive until the list has taken it. If AddProgram refuses,
  // null is returned, since the pointer must not outlive this holder.
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOProgramClassId));
  auto* program = dynamic_cast<OProgram*>(made.Get());
  if (!program) return nullptr;
  MString text;
  text.ImportASCII(name ? name : "", -1);
  program->SetName(text.view(), true, true);
  return AddProgram(program, registerPTT) ? program : nullptr;
}

OProgram* OPGC::AddVisibleProgram(const MString& name) {
  // Read before the program joins the chain, so that the newcomer's own place cannot affect the
  // answer.
  const int32_t left = GetNextFreeLeft();
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOProgramClassId));
  auto* program = dynamic_cast<OProgram*>(made.Get());
  if (!program) return nullptr;
  program->SetName(name.view(), true, true);
  if (!AddProgram(program, true)) return nullptr;
  program->SetVisible(true);
  program->SetPosition(left, GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  // Runs last, once the program is visible and has its position, with columns counted from 0.
  program->ArrangeChildren(column);
  return program;
}

OAction* OPGC::CreateNamedChild(const char* name) { return CreateProgram(name, true); }

// A pasted program: no name of its own (the element's default, made unique
// as it enters the database).
ooObj* OPGC::CreateChild(int32_t classId) {
  if (classId != kOProgramClassId) return nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOProgramClassId));
  auto* program = dynamic_cast<OProgram*>(made.Get());
  return AddProgram(program, true) ? program : nullptr;
}

// ---- removal -------------------------------------------------------------------------------------------

// The programs go last to first, then the domain hears of it.
void OPGC::DropReferences() {
  // A second call returns here, so the domain is told of the removal once.
  if (ReferencesDropped()) return;
  OPGCAbstract::DropReferences();
  ooList* programs = GetProgramList();
  // Going backwards keeps the remaining indexes right while the list shrinks: three programs go as
  // 2, 1, 0. Counting upwards would skip the one that slides into the freed place.
  for (int32_t i = dmCount(programs) - 1; i >= 0; --i) RemoveProgram(dmAt<OProgram>(programs, i));
  if (ODomain* domain = GetDomain()) domain->OnPGCRemoved(this);
}

// ---- what the cells play ---------------------------------------------------------------------------------

CTimecode OPGC::GetCellDuration(int32_t number) {
  // The number counts through all programs of the chain. A number without a cell, or one that
  // finds something other than a plain cell, gives a default timecode.
  auto* cell = dynamic_cast<OCell*>(GetCellByNumber(number));
  return cell ? cell->GetPlaybackDuration() : CTimecode();
}

ooObj* OPGC::GetCellScene(int32_t number) {
  auto* cell = dynamic_cast<OCell*>(GetCellByNumber(number));
  // The scene is read from the head of the cell's unit, not from the cell itself, so the answer
  // may be a scene linked to another cell.
  OCell* head = cell ? cell->GetUnitHead() : nullptr;
  return head ? head->GetLinkedScene() : nullptr;
}

MString OPGC::GetCellSceneName(int32_t number) {
  auto* scene = dynamic_cast<OElement*>(GetCellScene(number));
  return scene ? dmNameOf(scene) : MString();
}

int32_t OPGC::GetLengthInFrames() {
  int32_t frames = 0;
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i) {
    auto* program = dmAt<OProgram>(programs, i);
    const int32_t length = program ? program->GetLengthInFrames() : 0;
    // A negative length is passed on at once instead of being summed: programs of 300, -1 and 200
    // frames give -1, not 499. Callers must test for it before using the result as a length.
    if (length < 0) return length;
    frames += length;
  }
  return frames;
}

// ---- streams -----------------------------------------------------------------------------------------------

namespace {}  // namespace

// The largest count found in one program, not a sum: programs with 2, 3 and 3 streams give 3. A
// chain without programs, or an unknown kind, gives 0.
int32_t OPGC::GetStreamCount(int32_t kind) {
  OProgram* richest = GetProgramWithMostStreams(kind);
  return richest ? richest->GetStreamCount(kind) : 0;
}
int32_t OPGC::GetAudioStreamCount() { return GetStreamCount(kStreamKindAudio); }
int32_t OPGC::GetSubPicStreamCount() { return GetStreamCount(kStreamKindSubPicture); }
int32_t OPGC::GetSubPicLanguageCount() { return GetStreamCount(kStreamKindSubPictureLanguage); }

// The first program with the most; a later one must have more to win.
OProgram* OPGC::GetProgramWithMostStreams(int32_t kind) {
  if (!dmIsStreamKind(kind)) return nullptr;
  return dmFirstWithMost<OProgram>(GetProgramList(),
                                   [kind](OProgram* each) { return each->GetStreamCount(kind); });
}

// Within the program richest in the same kind, so that a stream looked up
// through the cell exists wherever the program chain counts it.
OCellAbstract* OPGC::GetCellWithMostStreams(int32_t kind) {
  OProgram* richest = GetProgramWithMostStreams(kind);
  return richest ? richest->GetCellWithMostStreams(kind) : nullptr;
}

// Shared by the stream lookups below, which differ in the kind that picks the cell. Null when the
// kind is unknown, no cell is found or the cell has no track.
ooObj* OPGC::GetTrackOfRichestCell(int32_t kind) {
  OCellAbstract* cell = dmIsStreamKind(kind) ? GetCellWithMostStreams(kind) : nullptr;
  return cell ? cell->GetTrack() : nullptr;
}

ooObj* OPGC::GetAudioStream(int32_t n) {
  auto* track = dynamic_cast<OTrack*>(GetTrackOfRichestCell(kStreamKindAudio));
  // Decoding stream numbers start at 0 and the track's streams at 1, hence the added 1: entry n
  // holding 0 plays the track's stream 1.
  return track ? track->GetAudioStream(int16_t(GetAudioDecodingStreamNumber(n) + 1)) : nullptr;
}

ooObj* OPGC::GetSubPicStream(int32_t n, int32_t shape) {
  auto* track = dynamic_cast<OTrack*>(GetTrackOfRichestCell(kStreamKindSubPicture));
  return track ? track->GetSubPicStream(int16_t(GetSubpictureStreamNumber(n, shape) + 1)) : nullptr;
}

// Resolves the number just as GetSubPicStream does; what differs is the track, taken from the cell
// richest in sub-picture languages rather than in streams.
ooObj* OPGC::GetSubPicStreamByLanguage(int32_t n, int32_t shape) {
  auto* track = dynamic_cast<OTrack*>(GetTrackOfRichestCell(kStreamKindSubPictureLanguage));
  return track ? track->GetSubPicStream(int16_t(GetSubpictureStreamNumber(n, shape) + 1)) : nullptr;
}

ooObj* OPGC::GetTitleSubPicStream(int32_t n, int32_t shape) {
  auto* title = GetDomainKind() == kDomainTitle ? dynamic_cast<OTitle*>(GetDomain()) : nullptr;
  if (!title) return nullptr;
  // Policy 0 is also the one under which ResetSubPicAttributes renumbers a title's entries after
  // the track, by language for the shapes other than 4:3. Under another policy the lookup goes by
  // stream count.
  return title->GetSubpictureAvailabilityFlagPolicy() == 0 ? GetSubPicStreamByLanguage(n, shape)
                                                           : GetSubPicStream(n, shape);
}

ooObj* OPGC::GetSubPicStreamOfKind(int32_t kind, int32_t n, int32_t shape) {
  switch (kind) {
    // Leaves the choice between the two lookups below to the title's policy, and gives null for a
    // chain outside a title.
    case 10:
      return GetTitleSubPicStream(n, shape);
    case kStreamKindSubPicture:
      return GetSubPicStream(n, shape);
    case kStreamKindSubPictureLanguage:
      return GetSubPicStreamByLanguage(n, shape);
    default:
      return nullptr;
  }
}

int32_t OPGC::GetAspectRatio() {
  // The first cell of the first program speaks for the whole chain; later cells are not compared
  // with it.
  OCell* first = GetFirstCell();
  auto* track = first ? dynamic_cast<OTrack*>(first->GetTrack()) : nullptr;
  return track ? track->GetAspectRatio() : kNoAspectRatio;
}

// ---- still time --------------------------------------------------------------------------------------------

// A still time after the program chain excludes one after the last cell of
// any of its programs.
uint16_t OPGC::CheckPGCStillTime(uint16_t value) {
  // Returns the still time to keep and stores nothing. A value above 255 is answered with the
  // present one: asked for 300 while 10 is set, the result is 10.
  if (value > 255) return GetPGCStillTime();
  // A chain whose first cell has no linked scene gets 0 whatever was asked, and 0 itself needs no
  // look at the cells.
  if (!HasContent() || value == 0) return 0;
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i) {
    auto* program = dmAt<OProgram>(programs, i);
    OCell* last = program ? program->GetLastCell() : nullptr;
    // Still times on cells before a program's last do not matter here. The first program that
    // conflicts posts the error and ends the search, so one message appears however many conflict.
    if (!last || last->GetCellStillTime() == 0) continue;
    CMessageAction::Error(
        this, u"Cell still time in the last Cell in all the Programs in this PGC shall be set to 0.");
    return GetPGCStillTime();
  }
  return value;
}
