// The program chain's navigation node (see the header).
#include "NavigationPGCDB.h"

#include "NavigationPlayInfoDB.h"
#include "NavigationProgramDB.h"

#include "OPGCAbstract.h"

CNavigationPGCDB::CNavigationPGCDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationPGCDB::~CNavigationPGCDB() = default;

OPGCAbstract* CNavigationPGCDB::GetHeldPGC() const { return dynamic_cast<OPGCAbstract*>(mPGC.Get()); }

// ---- the engine's questions: as for no chain -------------------------------------------------

int32_t CNavigationPGCDB::GetNextPGCNumber() { return 0; }
int32_t CNavigationPGCDB::GetPrevPGCNumber() { return 0; }
int32_t CNavigationPGCDB::GetGoUpPGCNumber() { return 0; }
int32_t CNavigationPGCDB::GetProgramCount() { return 0; }
int32_t CNavigationPGCDB::GetProgramOfCell(int32_t) { return 0; }
uint16_t CNavigationPGCDB::GetAudioStreamNumber(int32_t) { return 0; }
uint16_t CNavigationPGCDB::GetSubPicStreamNumber(int32_t) { return 0; }
pg_playbackmode_t CNavigationPGCDB::GetPlaybackMode() { return NV_PB_SEQUENTIAL; }
int32_t CNavigationPGCDB::GetUserOperation(int32_t) { return 0; }

// ---- the chain's operations ----------------------------------------------------------------

int32_t CNavigationPGCDB::UploadPGC(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) {
  LogCall("UploadPGC");
  return -1;
}

int32_t CNavigationPGCDB::DoPlay(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("DoPlay", changed);
  return -1;
}

int32_t CNavigationPGCDB::ConditionChanged(CNavigationPlayInfoDB*, bool fromPlay) {
  LogCall("ConditionChanged", fromPlay ? 1 : 0);
  return -1;
}

OProgram* CNavigationPGCDB::GetProgram(int32_t, int32_t*) {
  LogCall("GetProgram");
  return nullptr;
}

int32_t CNavigationPGCDB::GetPTTNumber(int32_t) {
  LogCall("GetPTTNumber");
  return -1;
}

int32_t CNavigationPGCDB::SelectStreams() {
  LogCall("SelectStreams");
  return -1;
}

int32_t CNavigationPGCDB::SelectAudioStream() {
  LogCall("SelectAudioStream");
  return -1;
}

int32_t CNavigationPGCDB::SelectSubPicStream() {
  LogCall("SelectSubPicStream");
  return -1;
}

int32_t CNavigationPGCDB::CheckStreamAvailability() {
  LogCall("CheckStreamAvailability");
  return -1;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationPGCDB::PlayCurrent() {
  ++Forwarded().play;
  return mProgram ? mProgram->PlayCurrent() : 0;
}

int32_t CNavigationPGCDB::PauseCurrent() {
  ++Forwarded().pause;
  return mProgram ? mProgram->PauseCurrent() : 0;
}

int32_t CNavigationPGCDB::StopCurrent() {
  ++Forwarded().stop;
  return mProgram ? mProgram->StopCurrent() : 0;
}
