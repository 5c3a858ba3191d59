// The Cinemaster driver library's binding and the process-wide driver state
// (see LibraryCinemaster.h).
#include "LibraryCinemaster.h"

#include <vector>

// Binds the driver library's functions by exported name and keeps the one driver handle and unit
// set of the process. LoadCinemasterLibrary must succeed first; OpenCinemasterDriver then opens
// the driver and its units, and CloseCinemasterDriver releases them in reverse. Each wrapper finds
// its function on first use and, when it is missing, returns a fallback instead of calling through
// null: kError for operations, 0 for most queries. Window tokens let a window be named by a 32-bit
// number.
CLibraryCinemaster* CLibraryCinemaster::gObj = nullptr;

// Position in this table is the value of the matching Index enumerator, so the two lists must keep
// the same order and length. The strings have to match the library's decorated export names
// exactly; the number after the @ is the size of the arguments in bytes, 12 for three 32-bit ones.
const char* const CLibraryCinemaster::kEntryNames[27] = {
    "_VDR_OpenDriver@12",
    "_VDR_CloseDriver@4",
    "_VDR_AvailUnits@4",
    "_VDR_OpenUnits@12",
    "_VDR_OpenSubUnits@12",
    "_VDR_CloseUnits@4",
    "_VDR_ConfigureUnits@8",
    "_VDR_LockUnits@4",
    "_VDR_UnlockUnits@4",
    "_VDR_ActivateUnits@4",
    "_VDR_PassivateUnits@4",
    "_VDR_EnablePIP@8",
    "_VDR_UpdatePIP@4",
    "_VDR_GrabFrame@24",
    "?VDR_OptimizeBuffer@@YGKPAVUnitSetClass@@AAH@Z",
    "_VDR_SendMPEGData@12",
    "_VDR_CompleteMPEGData@4",
    "_VDR_SendMPEGCommand@16",
    "_VDR_DoMPEGCommand@12",
    "_VDR_CompleteMPEGCommand@8",
    "_VDR_MPEGCommandPending@8",
    "_VDR_CurrentMPEGLocation@4",
    "_VDR_CurrentMPEGTransferLocation@4",
    "_VDR_CurrentMPEGState@4",
    "_VDR_InstallMPEGWinHooks@20",
    "_VDR_RemoveMPEGWinHooks@4",
    "_VDR_CompleteMPEGRefillMessage@4",
};

namespace {
// Runs from 0 to 26 in step with kEntryNames. A new function needs its enumerator and its name at
// the same position, or every later wrapper would call the wrong function.
enum Index {
  kOpenDriver,
  kCloseDriver,
  kAvailUnits,
  kOpenUnits,
  kOpenSubUnits,
  kCloseUnits,
  kConfigureUnits,
  kLockUnits,
  kUnlockUnits,
  kActivateUnits,
  kPassivateUnits,
  kEnablePip,
  kUpdatePip,
  kGrabFrame,
  kOptimizeBuffer,
  kSendMpegData,
  kCompleteMpegData,
  kSendMpegCommand,
  kDoMpegCommand,
  kCompleteMpegCommand,
  kMpegCommandPending,
  kCurrentMpegLocation,
  kCurrentMpegTransferLocation,
  kCurrentMpegState,
  kInstallMpegWinHooks,
  kRemoveMpegWinHooks,
  kCompleteMpegRefillMessage,
};
// The windows handed to the board by token; a window keeps its token.
std::vector<const void*>& WindowTable() {
  static std::vector<const void*> windows;
  return windows;
}

}  // namespace

using namespace cinemaster;

CLibraryCinemaster::CLibraryCinemaster() : CSharedLibrary(kFileName) {}

CLibraryCinemaster::~CLibraryCinemaster() {
  // The entries point into the library and own nothing, so they are only cleared.
  for (void*& entry : mEntries) entry = nullptr;
}

// The outcome is kept in mCanUse as well as returned.
bool CLibraryCinemaster::Load() {
  mCanUse = CSharedLibrary::Load();
  return mCanUse;
}

void* CLibraryCinemaster::FindEntry(const char* name) { return LoadFunction(name); }

// Looks the function up once and caches it; a failed lookup stays null and is tried again at the
// next call. The cast is unchecked, so Fn has to match the real signature and calling convention,
// and index has to be an Index value.
template <typename Fn>
Fn CLibraryCinemaster::Entry(int index) {
  if (mEntries[index] == nullptr) mEntries[index] = FindEntry(kEntryNames[index]);
  return reinterpret_cast<Fn>(mEntries[index]);
}

uint32_t CLibraryCinemaster::VDR_OpenDriver(const char16_t* name, uint32_t flags, VDRHandleStruct** handle) {
  auto fn = Entry<OpenDriverFn>(kOpenDriver);
  return fn ? fn(name, flags, handle) : kError;
}

uint32_t CLibraryCinemaster::VDR_CloseDriver(VDRHandleStruct* handle) {
  auto fn = Entry<HandleFn>(kCloseDriver);
  return fn ? fn(handle) : kError;
}

uint32_t CLibraryCinemaster::VDR_AvailUnits(VDRHandleStruct* handle) {
  auto fn = Entry<HandleFn>(kAvailUnits);
  // Falls back to 0 rather than kError, so that an error code is not taken for available units.
  return fn ? fn(handle) : 0;
}

uint32_t CLibraryCinemaster::VDR_OpenUnits(VDRHandleStruct* handle, uint32_t mask, UnitSetClass** units) {
  auto fn = Entry<OpenUnitsFn>(kOpenUnits);
  return fn ? fn(handle, mask, units) : kError;
}

uint32_t CLibraryCinemaster::VDR_OpenSubUnits(UnitSetClass* units, uint32_t mask, UnitSetClass** subUnits) {
  auto fn = Entry<OpenSubUnitsFn>(kOpenSubUnits);
  return fn ? fn(units, mask, subUnits) : kError;
}

// Writes the wrappers that take only a unit set and return a status. They differ in name and table
// index alone, so a wrong index here would compile and call another function.
#define QM_UNITS_ENTRY(member, index)                        \
  uint32_t CLibraryCinemaster::member(UnitSetClass* units) { \
    auto fn = Entry<UnitsFn>(index);                         \
    return fn ? fn(units) : kError;                          \
  }
QM_UNITS_ENTRY(VDR_CloseUnits, kCloseUnits)
QM_UNITS_ENTRY(VDR_LockUnits, kLockUnits)
QM_UNITS_ENTRY(VDR_UnlockUnits, kUnlockUnits)
QM_UNITS_ENTRY(VDR_ActivateUnits, kActivateUnits)
QM_UNITS_ENTRY(VDR_PassivateUnits, kPassivateUnits)
QM_UNITS_ENTRY(VDR_UpdatePIP, kUpdatePip)
QM_UNITS_ENTRY(VDR_RemoveMPEGWinHooks, kRemoveMpegWinHooks)
QM_UNITS_ENTRY(VDR_CompleteMPEGRefillMessage, kCompleteMpegRefillMessage)
#undef QM_UNITS_ENTRY

uint32_t CLibraryCinemaster::VDR_ConfigureUnits(UnitSetClass* units, const TAG* tags) {
  auto fn = Entry<ConfigureFn>(kConfigureUnits);
  return fn ? fn(units, tags) : kError;
}

uint32_t CLibraryCinemaster::VDR_EnablePIP(UnitSetClass* units, int32_t on) {
  auto fn = Entry<EnablePipFn>(kEnablePip);
  return fn ? fn(units, on) : kError;
}

uint32_t CLibraryCinemaster::VDR_GrabFrame(UnitSetClass* units, void* buffer, uint16_t width, uint16_t height,
                                           uint16_t stride, GrabFormat format) {
  auto fn = Entry<GrabFrameFn>(kGrabFrame);
  return fn ? fn(units, buffer, width, height, stride, format) : kError;
}

uint32_t CLibraryCinemaster::VDR_OptimizeBuffer(UnitSetClass* units, uint16_t& value) {
  auto fn = Entry<OptimizeBufferFn>(kOptimizeBuffer);
  return fn ? fn(units, value) : kError;
}

uint32_t CLibraryCinemaster::VDR_SendMPEGData(UnitSetClass* units, const uint8_t* data, uint32_t length) {
  auto fn = Entry<SendDataFn>(kSendMpegData);
  return fn ? fn(units, data, length) : 0;
}

void CLibraryCinemaster::VDR_CompleteMPEGData(UnitSetClass* units) {
  // There is no status to report, so a missing function simply does nothing.
  if (auto fn = Entry<CompleteDataFn>(kCompleteMpegData)) fn(units);
}

uint32_t CLibraryCinemaster::VDR_SendMPEGCommand(UnitSetClass* units, MPEGCommand command, uint32_t parameter,
                                                 uint32_t* commandTag) {
  auto fn = Entry<SendCommandFn>(kSendMpegCommand);
  return fn ? fn(units, command, parameter, commandTag) : kError;
}

uint32_t CLibraryCinemaster::VDR_DoMPEGCommand(UnitSetClass* units, MPEGCommand command, uint32_t parameter) {
  auto fn = Entry<DoCommandFn>(kDoMpegCommand);
  return fn ? fn(units, command, parameter) : kError;
}

uint32_t CLibraryCinemaster::VDR_CompleteMPEGCommand(UnitSetClass* units, uint32_t commandTag) {
  auto fn = Entry<CommandTagFn>(kCompleteMpegCommand);
  return fn ? fn(units, commandTag) : kError;
}

uint32_t CLibraryCinemaster::VDR_MPEGCommandPending(UnitSetClass* units, uint32_t commandTag) {
  auto fn = Entry<CommandTagFn>(kMpegCommandPending);
  // With the function missing, no command counts as pending, so a caller polling for completion
  // stops at once.
  return fn ? fn(units, commandTag) : 0;
}

uint32_t CLibraryCinemaster::VDR_CurrentMPEGLocation(UnitSetClass* units) {
  auto fn = Entry<UnitsFn>(kCurrentMpegLocation);
  return fn ? fn(units) : 0;
}

uint32_t CLibraryCinemaster::VDR_CurrentMPEGTransferLocation(UnitSetClass* units) {
  auto fn = Entry<UnitsFn>(kCurrentMpegTransferLocation);
  return fn ? fn(units) : 0;
}

MPEGState CLibraryCinemaster::VDR_CurrentMPEGState(UnitSetClass* units) {
  auto fn = Entry<StateFn>(kCurrentMpegState);
  // The function's plain value is converted to the enum unchecked; a missing function yields state
  // 0.
  return static_cast<MPEGState>(fn ? fn(units) : 0);
}

uint32_t CLibraryCinemaster::VDR_InstallMPEGWinHooks(UnitSetClass* units, void* window, uint16_t refill,
                                                     uint16_t signal, uint16_t done) {
  auto fn = Entry<InstallHooksFn>(kInstallMpegWinHooks);
  return fn ? fn(units, window, refill, signal, done) : kError;
}

// The driver gets a pointer and no count, so the list is copied and closed with a {0, 0} tag.
// Callers must not add that terminator themselves. Without a library object the answer is kError.
uint32_t VDR_ConfigureUnitsTags(UnitSetClass* units, std::initializer_list<TAG> tags) {
  std::vector<TAG> list(tags);
  list.push_back(TAG{0, 0});
  CLibraryCinemaster* library = CLibraryCinemaster::gObj;
  return library ? library->VDR_ConfigureUnits(units, list.data()) : CLibraryCinemaster::kError;
}

// Gives a window a number that fits 32 bits, which a pointer may not. Null is 0, so real tokens
// start at 1: the first window gets 1, the second 2, and asking for the first again returns 1.
uint32_t CinemasterWindowToken(const void* window) {
  std::vector<const void*>& windows = WindowTable();
  if (window == nullptr) return 0;
  for (size_t n = 0; n < windows.size(); ++n)
    if (windows[n] == window) return static_cast<uint32_t>(n + 1);
  windows.push_back(window);
  return static_cast<uint32_t>(windows.size());
}

const void* CinemasterWindowFromToken(uint32_t token) {
  const std::vector<const void*>& windows = WindowTable();
  // Token 0 and tokens beyond the last one issued give null, which also keeps the index below in
  // range.
  return token >= 1 && token <= windows.size() ? windows[token - 1] : nullptr;
}

// Built on first use and shared by the whole process; the hardware thread and the feed's
// constructor argument read the same object.
SCinemasterDriver& CinemasterDriver() {
  static SCinemasterDriver state;
  return state;
}

bool LoadCinemasterLibrary() {
  SCinemasterDriver& state = CinemasterDriver();
  state.libraryInUse = true;
  // The binding object is made once and kept even when loading fails, so a later call tries again
  // with the same object.
  if (CLibraryCinemaster::gObj == nullptr) CLibraryCinemaster::gObj = new CLibraryCinemaster;
  if (!CLibraryCinemaster::gObj->Load()) {
    state.libraryInUse = false;
    return false;
  }
  return true;
}

bool OpenCinemasterDriver() {
  SCinemasterDriver& state = CinemasterDriver();
  CLibraryCinemaster* library = CLibraryCinemaster::gObj;
  if (!state.libraryInUse || library == nullptr) return false;
  if (library->VDR_OpenDriver(u"CINEMST2", 0, &state.driver) != 0) return true;
  // Needs the handle from the line before, and the tags below in turn need the unit set, so these
  // three steps cannot change places.
  if (library->VDR_OpenUnits(state.driver, 0xB0000, &state.units) != 0) return true;
  VDR_ConfigureUnitsTags(state.units, {{0x2008000B, 0}, {0x20060002, 3}});
  return true;
}

void CloseCinemasterDriver() {
  SCinemasterDriver& state = CinemasterDriver();
  CLibraryCinemaster* library = CLibraryCinemaster::gObj;
  // Nothing is released unless the library is in use, because the close calls go through it.
  if (!state.libraryInUse || library == nullptr) return;
  // The units were opened from the driver, so they are closed before it. Clearing each pointer
  // makes a second call harmless, and the library stays loaded so the driver can be opened again.
  if (state.units != nullptr) {
    library->VDR_CloseUnits(state.units);
    state.units = nullptr;
  }
  if (state.driver != nullptr) {
    library->VDR_CloseDriver(state.driver);
    state.driver = nullptr;
  }
}
