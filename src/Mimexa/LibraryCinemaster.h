// CLibraryCinemaster: the run-time binding of the Cinemaster decoder
// board's driver library ("Cinmst32.dll") and its 27 entries, looked up by
// name on first use and cached; a missing entry answers a fixed value
// without calling anything. Also the process-wide driver state (library in
// use, driver handle, unit set, current feed) and the steps that load the
// library, open the driver and close it.
//
// No such board or library exists on this platform: loading fails, the
// probe answers false and every entry answers its "missing" value. Tests
// install a fake driver by overriding FindEntry.
//
// Threads: the hardware player's thread only; the state is unguarded.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "SharedLibrary.h"

struct VDRHandleStruct;
struct UnitSetClass;
class CVobFileFeed;

// One tag and its value; a list ends with a tag of 0.
struct TAG {
  uint32_t tag;
  uint32_t data;
};

// The commands and board states the player uses.
enum MPEGCommand : int32_t {
  kMpegPlay = 2,
  kMpegStop = 3,
  kMpegStep = 5,
  kMpegPause = 6,
  kMpegStart = 7,
  kMpegStartScan = 13,
};
enum MPEGState : int32_t {
  kMpegStateIdle = 0,
  kMpegStatePreempted = 1,
  kMpegStatePaused = 3,
  kMpegStatePlaying = 4,
  kMpegStateStepPaused = 5,
  kMpegStateCompleted = 8,
};
using GrabFormat = int32_t;

// The entries' signatures.
namespace cinemaster {
using OpenDriverFn = uint32_t (*)(const char16_t* name, uint32_t flags, VDRHandleStruct** handle);
using HandleFn = uint32_t (*)(VDRHandleStruct* handle);
using OpenUnitsFn = uint32_t (*)(VDRHandleStruct* handle, uint32_t mask, UnitSetClass** units);
using OpenSubUnitsFn = uint32_t (*)(UnitSetClass* units, uint32_t mask, UnitSetClass** subUnits);
using UnitsFn = uint32_t (*)(UnitSetClass* units);
using ConfigureFn = uint32_t (*)(UnitSetClass* units, const TAG* tags);
using EnablePipFn = uint32_t (*)(UnitSetClass* units, int32_t on);
using GrabFrameFn = uint32_t (*)(UnitSetClass* units, void* buffer, uint16_t width, uint16_t height,
                                 uint16_t stride, GrabFormat format);
using OptimizeBufferFn = uint32_t (*)(UnitSetClass* units, uint16_t& value);
using SendDataFn = uint32_t (*)(UnitSetClass* units, const uint8_t* data, uint32_t length);
using CompleteDataFn = void (*)(UnitSetClass* units);
using SendCommandFn = uint32_t (*)(UnitSetClass* units, MPEGCommand command, uint32_t parameter,
                                   uint32_t* commandTag);
using DoCommandFn = uint32_t (*)(UnitSetClass* units, MPEGCommand command, uint32_t parameter);
using CommandTagFn = uint32_t (*)(UnitSetClass* units, uint32_t commandTag);
using StateFn = int32_t (*)(UnitSetClass* units);
using InstallHooksFn = uint32_t (*)(UnitSetClass* units, void* window, uint16_t refill, uint16_t signal,
                                    uint16_t done);
}  // namespace cinemaster

class CLibraryCinemaster : public CSharedLibrary {
 public:
  static constexpr char16_t kFileName[] = u"Cinmst32.dll";
  static constexpr uint32_t kError = 0x80000000u;
  static constexpr int kEntries = 32;

  CLibraryCinemaster();
  ~CLibraryCinemaster() override;

  // The one instance, made by the probe and deleted at shut-down.
  static CLibraryCinemaster* gObj;

  bool Load() override;
  bool CanUseCinemaster() const { return mCanUse; }
  void SetCanUseCinemaster(bool on) { mCanUse = on; }

  uint32_t VDR_OpenDriver(const char16_t* name, uint32_t flags, VDRHandleStruct** handle);
  uint32_t VDR_CloseDriver(VDRHandleStruct* handle);
  uint32_t VDR_AvailUnits(VDRHandleStruct* handle);
  uint32_t VDR_OpenUnits(VDRHandleStruct* handle, uint32_t mask, UnitSetClass** units);
  uint32_t VDR_OpenSubUnits(UnitSetClass* units, uint32_t mask, UnitSetClass** subUnits);
  uint32_t VDR_CloseUnits(UnitSetClass* units);
  uint32_t VDR_ConfigureUnits(UnitSetClass* units, const TAG* tags);
  uint32_t VDR_LockUnits(UnitSetClass* units);
  uint32_t VDR_UnlockUnits(UnitSetClass* units);
  uint32_t VDR_ActivateUnits(UnitSetClass* units);
  uint32_t VDR_PassivateUnits(UnitSetClass* units);
  uint32_t VDR_EnablePIP(UnitSetClass* units, int32_t on);
  uint32_t VDR_UpdatePIP(UnitSetClass* units);
  uint32_t VDR_GrabFrame(UnitSetClass* units, void* buffer, uint16_t width, uint16_t height, uint16_t stride,
                         GrabFormat format);
  uint32_t VDR_OptimizeBuffer(UnitSetClass* units, uint16_t& value);
  uint32_t VDR_SendMPEGData(UnitSetClass* units, const uint8_t* data, uint32_t length);
  void VDR_CompleteMPEGData(UnitSetClass* units);
  uint32_t VDR_SendMPEGCommand(UnitSetClass* units, MPEGCommand command, uint32_t parameter,
                               uint32_t* commandTag);
  uint32_t VDR_DoMPEGCommand(UnitSetClass* units, MPEGCommand command, uint32_t parameter);
  uint32_t VDR_CompleteMPEGCommand(UnitSetClass* units, uint32_t commandTag);
  uint32_t VDR_MPEGCommandPending(UnitSetClass* units, uint32_t commandTag);
  uint32_t VDR_CurrentMPEGLocation(UnitSetClass* units);
  uint32_t VDR_CurrentMPEGTransferLocation(UnitSetClass* units);
  MPEGState VDR_CurrentMPEGState(UnitSetClass* units);
  uint32_t VDR_InstallMPEGWinHooks(UnitSetClass* units, void* window, uint16_t refill, uint16_t signal,
                                   uint16_t done);
  uint32_t VDR_RemoveMPEGWinHooks(UnitSetClass* units);
  uint32_t VDR_CompleteMPEGRefillMessage(UnitSetClass* units);

  // The entry names, in table order.
  static const char* const kEntryNames[27];

 protected:
  // The address of the named entry (the library's, loading it first);
  // null when there is none.
  virtual void* FindEntry(const char* name);

 private:
  template <typename Fn>
  Fn Entry(int index);

  bool mCanUse = false;
  void* mEntries[kEntries] = {};
};

// Configures the unit set with the tag and value pairs (the list's end is
// added).
uint32_t VDR_ConfigureUnitsTags(UnitSetClass* units, std::initializer_list<TAG> tags);

// A window as a 32-bit tag value: a token from a side table (0 for none),
// since a pointer does not fit the tag's word.
uint32_t CinemasterWindowToken(const void* window);
const void* CinemasterWindowFromToken(uint32_t token);

// The process-wide driver state.
struct SCinemasterDriver {
  bool libraryInUse = false;
  VDRHandleStruct* driver = nullptr;
  UnitSetClass* units = nullptr;
  CVobFileFeed* currentFeed = nullptr;
};
SCinemasterDriver& CinemasterDriver();

// The board probe: loads the library into gObj (made when missing); false
// when it does not load.
bool LoadCinemasterLibrary();
// Opens the driver "CINEMST2" and its units 0xB0000 and sets their two
// start tags; false only when the library is not in use.
bool OpenCinemasterDriver();
// Closes the unit set and the driver while the library is in use.
void CloseCinemasterDriver();
