// The simulator over the project: starting and stopping, the texts for the
// "Simulation" page, the scenario controller's questions and the requests
// to the player controller. The lookups of positions in the scenario are in
// NavigationSimDBLookups.cpp.
#include "NavigationSimDB.h"

#include "NavController.h"
#include "NVCommand.h"
#include "OCell.h"
#include "ODiscInfo.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGCAbstract.h"

#include "MString.h"
#include "MessageAction.h"
#include "ooIterator.h"

#include <memory>

namespace {

// The player's regions the start checks against the disc's regional codes:
// regions 1 to 6 (bits 0 to 5 of the region register).
constexpr int32_t kCheckedRegions = 6;
constexpr int32_t kRegionRegister = 20;
// A disc's regional code that forbids the region.
constexpr int32_t kShallNotBePlayed = 1;

}  // namespace

CNavigationSimDB::CNavigationSimDB() : CNavigationSimDB(nullptr) {}

// The parent is set in the body because the default record is made without a simulator, and a
// given one may belong to none. Nothing here builds the nodes, so the queries below must cope with
// null node pointers.
CNavigationSimDB::CNavigationSimDB(std::unique_ptr<CNavigationPlayInfoDB> position)
    : mCurrent(position ? std::move(position) : std::make_unique<CNavigationPlayInfoDB>()) {
  mCurrent->SetParentNavSim(this);
}

CNavigationSimDB::~CNavigationSimDB() = default;

// ---- starting and stopping -------------------------------------------------------------

bool CNavigationSimDB::Start() {
  CNavigationSimAbstract::Start();
  CZuzDatabaseBase* database = GetProjectDatabase();
  // Without a start object there is no database and so no disc information: the start is refused
  // with a text.
  TZuzSwizzler<ODiscInfo> disc(database ? ODiscInfo::GetDiscInfo(database) : nullptr);
  if (!disc) {
    WriteInfo(u"cannot get disc information");
    return false;
  }
  const int32_t regions = GetSystemParam(kRegionRegister);
  for (int32_t n = 1; n <= kCheckedRegions; ++n) {
    // Region n is bit n - 1 of the register. With a register value of 2 only region 2 is checked,
    // and if its code forbids playing the text reads "Regional code error ( 2 )". The first
    // forbidden region ends the start.
    if ((regions & (1 << (n - 1))) == 0 || disc->GetRegionalCode(n) != kShallNotBePlayed) continue;
    MString text;
    text.Format(u"Regional code error ( %d )", n);
    WriteInfo(text.c_str());
    // The qualified call runs the engine's stop alone. The override would also broadcast a stop to
    // the player and reset the registers, though PlayTo has not been reached yet.
    CNavigationSimAbstract::Stop();
    return false;
  }
  CNavigationPlayNumberInfo target(this);
  const int32_t domain = GetFirstPlayInfo();
  // The copy has to follow GetFirstPlayInfo, which writes the start position into mCurrent. The
  // domain is then set on the copy alone, since PlayTo compares the two to decide on an upload.
  target = *mCurrent;
  if (domain == NV_DOMAIN_HALT) {
    CNavigationSimAbstract::Stop();
    return false;
  }
  target.SetDomain(static_cast<nvinfo_domain_t>(domain));
  return mCurrent->PlayTo(&target) >= 0;
}

void CNavigationSimDB::Play() { CNavigationSimAbstract::Play(); }

// The broadcast in StopPlayer is synchronous, so its listeners have finished before SetDefaults
// runs.
void CNavigationSimDB::Stop() {
  CNavigationSimAbstract::Stop();
  StopPlayer();
  GetCmdDecoder().SetDefaults();
}

void CNavigationSimDB::StopPlayer() {
  // The flag is set first so that listeners, which run inside the broadcast, already find the
  // stream marked as finished.
  SetFinishDecodeFlag(true);
  BroadcastMessage(kMessageNavStopPlayer, this);
}

void CNavigationSimDB::SkipPrevious() { SkipPrev(); }

void CNavigationSimDB::SkipNext() { CNavigationSimAbstract::SkipNext(); }

void CNavigationSimDB::DoTimerInterrupt() {
  // Ticks that arrive in step mode are dropped, not saved up for later.
  if (mCurrent->GetDebugMode() != NV_DEBUG_STEP) CNavigationSimAbstract::DoTimerInterrupt();
}

// ---- texts -----------------------------------------------------------------------------------

void CNavigationSimDB::WriteMessage(void (*write)(const void*, const char16_t*, int32_t),
                                    const char16_t* text) {
  // The flag guards against re-entry: if handing on a text leads to another text, the inner call
  // returns here instead of recursing.
  if (!mMessageOutput) return;
  mMessageOutput = false;
  write(nullptr, text, kMessageTargetSimulation);
  mMessageOutput = true;
}

void CNavigationSimDB::WriteInfo(const char16_t* text) { WriteMessage(&CMessageAction::Inform, text); }

void CNavigationSimDB::WriteWarning(const char16_t* text) { WriteMessage(&CMessageAction::Warning, text); }

void CNavigationSimDB::WriteError(const char16_t* text) { WriteMessage(&CMessageAction::Error, text); }

// ---- the scenario controller's operations ----------------------------------------------------

void CNavigationSimDB::SetStartObject(OPGCAbstract* object, int32_t mode) {
  if (GetStartObject() != object) mStartObject = object;
  // Only the low byte counts: 0x101 gives mode 1, which is the stepping mode that holds back the
  // timer.
  mCurrent->SetDebugMode(static_cast<nvdebug_mode_t>(mode & 0xFF));
}

OPGCAbstract* CNavigationSimDB::GetStartObject() const {
  return dynamic_cast<OPGCAbstract*>(mStartObject.Get());
}

CZuzDatabaseBase* CNavigationSimDB::GetProjectDatabase() const {
  return mStartObject ? mStartObject->GetDatabase() : nullptr;
}

int32_t CNavigationSimDB::GetUserOperation(int32_t n) {
  CNavigationPGCAbstract* pgc = mCurrent->GetCurrentPGC();
  return pgc ? pgc->GetUserOperation(n) : 0;
}

uint16_t CNavigationSimDB::GetCellStillTime() {
  CNavigationCellAbstract* cell = mCurrent->GetCellNode();
  return cell ? cell->GetCellStillTime() : 0;
}

int32_t CNavigationSimDB::IsCellStillDone() {
  CNavigationCellAbstract* cell = mCurrent->GetCellNode();
  // && binds tighter than ?:, so a missing cell node gives 0.
  return cell && cell->IsStillDone() ? 1 : 0;
}

uint16_t CNavigationSimDB::GetAudioDecodingStream(int32_t n) {
  CNavigationPGCAbstract* pgc = mCurrent->GetCurrentPGC();
  // The 0 given without a PGC node cannot be told from a real stream 0. SelectAudioStream and
  // SelectSubPicStream therefore test the node themselves and fall back to n.
  return pgc ? pgc->GetAudioStreamNumber(n) : 0;
}

uint16_t CNavigationSimDB::GetSubPicDecodingStream(int32_t n) {
  CNavigationPGCAbstract* pgc = mCurrent->GetCurrentPGC();
  return pgc ? pgc->GetSubPicStreamNumber(n) : 0;
}

// Walks the objects that depend on the highlight play and runs the button's command from the first
// menu that fits the current cell. The swizzlers hold the highlight play and the cells while the
// walk and the command run.
void CNavigationSimDB::DoHighlightButton(OHighlightPlay* highlight, int32_t button) {
  CNavigationCellDB* cellNode = mCurrent->GetCellNode();
  TZuzSwizzler<OCellAbstract> current(cellNode ? cellNode->GetHeldCell() : nullptr);
  if (!highlight || !current) return;
  TZuzSwizzler<OHighlightPlay> held(highlight);
  std::unique_ptr<ooIterator> walk(highlight->NewDependentsIterator(0, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    TZuzSwizzler<OMenu> menu(dynamic_cast<OMenu*>(object));
    TZuzSwizzler<OCellAbstract> cell(menu ? menu->GetCell() : nullptr);
    // Dependents that are not menus, and menus without a cell, arrive here as a null cell and are
    // passed over.
    if (!cell || !cell->IsInSameVideoSpace(current.Get()) ||
        cell->GetDomainKind() != current->GetDomainKind())
      continue;
    C_NVCommand command;
    // Buttons count from 1 and commands from 0, so button 1 takes command 0. The search ends at
    // this menu even when it has no command for the button.
    if (menu->GetCommandAt(button - 1, command)) DoButtonCommand(command, button);
    return;
  }
}

// ---- requests to the player controller -------------------------------------------------------

void CNavigationSimDB::SetResumeOffset(int64_t offset) {
  // The message carries the address of a local value. This holds because broadcasts are
  // synchronous; a listener must copy the value, not keep the pointer.
  BroadcastMessage(kMessageNavStartLocation, &offset);
}

int64_t CNavigationSimDB::GetPlaybackLocation() {
  // This value is also the answer when no listener fills it in.
  int64_t location = 0;
  BroadcastMessage(kMessageNavPlaybackLocation, &location);
  return location;
}

void CNavigationSimDB::NotifySceneStopped() { BroadcastMessage(kMessageNavNothing, nullptr); }

void CNavigationSimDB::SelectAudioStream(int32_t n) {
  CNavigationPGCAbstract* pgc = mCurrent->GetCurrentPGC();
  // If the PGC maps stream 2 to decoding stream 0, 1 is sent; without a PGC node 2 itself is used
  // and 3 is sent.
  uint32_t stream = (pgc ? uint32_t(pgc->GetAudioStreamNumber(n)) : uint32_t(n)) + 1;
  BroadcastMessage(kMessageNavAudioStream, &stream);
}

void CNavigationSimDB::SelectSubPicStream(int32_t n) {
  CNavigationPGCAbstract* pgc = mCurrent->GetCurrentPGC();
  uint32_t stream = (pgc ? uint32_t(pgc->GetSubPicStreamNumber(n)) : uint32_t(n)) + 1;
  BroadcastMessage(kMessageNavSubPicStream, &stream);
}

void CNavigationSimDB::SetSubPicDisplay(bool on) { BroadcastMessage(kMessageNavSubPicDisplay, &on); }

void CNavigationSimDB::SelectAngle(int32_t n) {
  // n must be at least 1: the result is unsigned, and 0 would wrap to 0xFFFFFFFF.
  uint32_t angle = uint32_t(n - 1);
  BroadcastMessage(kMessageNavAngle, &angle);
}

uint32_t CNavigationSimDB::GetSpSynca(int32_t stream) {
  // The listener writes its answer into the same structure; the result stays 0 if none does.
  SSpSyncaRequest request{0, uint32_t(stream)};
  BroadcastMessage(kMessageNavSpSynca, &request);
  return request.result;
}

uint32_t CNavigationSimDB::GetDisplayShape() {
  // The starting value is what the caller gets when no controller answers.
  uint32_t shape = 8;
  BroadcastMessage(kMessageNavDisplayShape, &shape);
  return shape;
}

// The true says only that the request was broadcast, not that a listener took the scene;
// RequestScenePlay answers the same way.
bool CNavigationSimDB::RequestScene(ooObj* scene) {
  BroadcastMessage(kMessageNavRequestScene, scene);
  return true;
}

bool CNavigationSimDB::RequestScenePlay() {
  BroadcastMessage(kMessageNavRequestScenePlay, nullptr);
  return true;
}

// Sends the address of the parameter, a copy of the caller's number, so a listener that writes to
// it does not change the caller's variable.
void CNavigationSimDB::SetCellPlayCount(int32_t n) { BroadcastMessage(kMessageNavSetCellPlayCount, &n); }

int32_t CNavigationSimDB::GetCellPlayCount() {
  int32_t count = 0;
  BroadcastMessage(kMessageNavGetCellPlayCount, &count);
  return count;
}
