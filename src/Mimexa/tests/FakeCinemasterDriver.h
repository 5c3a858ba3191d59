// A fake Cinemaster driver for the board binding's tests: a library whose
// entry look-up answers the fake's functions. Each call is recorded as one
// line of text ("ConfigureUnits M {20081010=23 20081011=1}"), with U for
// the unit set, M for the MPEG unit set; the fake answers the board state
// and location it is given, takes up to a set number of bytes a send (all
// by default) and keeps them, and can fail one configuration.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "LibraryCinemaster.h"

namespace fakecinemaster {

struct SFake {
  std::vector<std::string> calls;
  std::map<std::string, int> lookups;  // entry name -> times looked up
  int32_t state = kMpegStatePlaying;
  uint32_t location = 0;
  size_t takeLimit = SIZE_MAX;  // bytes a send takes at most
  std::string data;             // every byte taken
  int failConfigure = -1;       // the configuration (counted from 0) that fails
  int configures = 0;
  uint32_t openDriverStatus = 0;
  uint32_t openUnitsStatus = 0;
};

inline SFake& Fake() {
  static SFake fake;
  return fake;
}

inline UnitSetClass* Units() { return reinterpret_cast<UnitSetClass*>(0x1000); }
inline UnitSetClass* MpegUnits() { return reinterpret_cast<UnitSetClass*>(0x2000); }
inline VDRHandleStruct* Driver() { return reinterpret_cast<VDRHandleStruct*>(0x3000); }

inline std::string Name(const void* units) {
  if (units == Units()) return "U";
  if (units == MpegUnits()) return "M";
  return units ? "?" : "0";
}
inline std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}
inline void Note(const std::string& line) { Fake().calls.push_back(line); }

inline uint32_t OpenDriver(const char16_t* name, uint32_t flags, VDRHandleStruct** handle) {
  std::string text;
  for (const char16_t* c = name; c && *c; ++c) text += static_cast<char>(*c);
  Note("OpenDriver " + text + " " + Hex(flags));
  if (Fake().openDriverStatus == 0) *handle = Driver();
  return Fake().openDriverStatus;
}
inline uint32_t CloseDriver(VDRHandleStruct* handle) {
  Note(std::string("CloseDriver ") + (handle == Driver() ? "D" : "?"));
  return 0;
}
inline uint32_t OpenUnits(VDRHandleStruct*, uint32_t mask, UnitSetClass** units) {
  Note("OpenUnits " + Hex(mask));
  if (Fake().openUnitsStatus == 0) *units = Units();
  return Fake().openUnitsStatus;
}
inline uint32_t OpenSubUnits(UnitSetClass* units, uint32_t mask, UnitSetClass** sub) {
  Note("OpenSubUnits " + Name(units) + " " + Hex(mask));
  *sub = MpegUnits();
  return 0;
}
inline uint32_t Configure(UnitSetClass* units, const TAG* tags) {
  std::string text = "ConfigureUnits " + Name(units) + " {";
  for (const TAG* t = tags; t->tag != 0; ++t)
    text += (t == tags ? "" : " ") + Hex(t->tag) + "=" + Hex(t->data);
  Note(text + "}");
  return Fake().configures++ == Fake().failConfigure ? 0x80000001u : 0;
}
template <const char* kName>
uint32_t UnitsCall(UnitSetClass* units) {
  Note(std::string(kName) + " " + Name(units));
  return 0;
}
inline uint32_t EnablePip(UnitSetClass* units, int32_t on) {
  Note("EnablePIP " + Name(units) + " " + std::to_string(on));
  return 0;
}
inline uint32_t SendData(UnitSetClass*, const uint8_t* data, uint32_t length) {
  const size_t taken = std::min<size_t>(length, Fake().takeLimit);
  Fake().data.append(reinterpret_cast<const char*>(data), taken);
  Note("SendMPEGData " + std::to_string(length) + " took " + std::to_string(taken));
  return static_cast<uint32_t>(taken);
}
inline void CompleteData(UnitSetClass*) { Note("CompleteMPEGData"); }
inline uint32_t SendCommand(UnitSetClass*, MPEGCommand command, uint32_t parameter, uint32_t* tag) {
  Note("SendMPEGCommand " + std::to_string(command) + " " + std::to_string(parameter));
  if (tag) *tag = 1;
  return 0;
}
inline uint32_t DoCommand(UnitSetClass*, MPEGCommand command, uint32_t parameter) {
  Note("DoMPEGCommand " + std::to_string(command) + " " + std::to_string(parameter));
  return 0;
}
inline uint32_t Location(UnitSetClass*) { return Fake().location; }
inline int32_t State(UnitSetClass*) { return Fake().state; }
inline uint32_t InstallHooks(UnitSetClass* units, void*, uint16_t a, uint16_t b, uint16_t c) {
  Note("InstallMPEGWinHooks " + Name(units) + " " + Hex(a) + " " + Hex(b) + " " + Hex(c));
  return 0;
}

inline constexpr char kCloseUnits[] = "CloseUnits";
inline constexpr char kActivate[] = "ActivateUnits";
inline constexpr char kPassivate[] = "PassivateUnits";
inline constexpr char kRemoveHooks[] = "RemoveMPEGWinHooks";
inline constexpr char kCompleteRefill[] = "CompleteMPEGRefillMessage";

// The library with the fake's entries (the ones the system calls).
class CFakeLibrary : public CLibraryCinemaster {
 protected:
  void* FindEntry(const char* name) override {
    ++Fake().lookups[name];
    const std::map<std::string, void*> entries = {
        {"_VDR_OpenDriver@12", reinterpret_cast<void*>(&OpenDriver)},
        {"_VDR_CloseDriver@4", reinterpret_cast<void*>(&CloseDriver)},
        {"_VDR_OpenUnits@12", reinterpret_cast<void*>(&OpenUnits)},
        {"_VDR_OpenSubUnits@12", reinterpret_cast<void*>(&OpenSubUnits)},
        {"_VDR_CloseUnits@4", reinterpret_cast<void*>(&UnitsCall<kCloseUnits>)},
        {"_VDR_ConfigureUnits@8", reinterpret_cast<void*>(&Configure)},
        {"_VDR_ActivateUnits@4", reinterpret_cast<void*>(&UnitsCall<kActivate>)},
        {"_VDR_PassivateUnits@4", reinterpret_cast<void*>(&UnitsCall<kPassivate>)},
        {"_VDR_EnablePIP@8", reinterpret_cast<void*>(&EnablePip)},
        {"_VDR_SendMPEGData@12", reinterpret_cast<void*>(&SendData)},
        {"_VDR_CompleteMPEGData@4", reinterpret_cast<void*>(&CompleteData)},
        {"_VDR_SendMPEGCommand@16", reinterpret_cast<void*>(&SendCommand)},
        {"_VDR_DoMPEGCommand@12", reinterpret_cast<void*>(&DoCommand)},
        {"_VDR_CurrentMPEGLocation@4", reinterpret_cast<void*>(&Location)},
        {"_VDR_CurrentMPEGState@4", reinterpret_cast<void*>(&State)},
        {"_VDR_InstallMPEGWinHooks@20", reinterpret_cast<void*>(&InstallHooks)},
        {"_VDR_RemoveMPEGWinHooks@4", reinterpret_cast<void*>(&UnitsCall<kRemoveHooks>)},
        {"_VDR_CompleteMPEGRefillMessage@4", reinterpret_cast<void*>(&UnitsCall<kCompleteRefill>)},
    };
    const auto found = entries.find(name);
    return found != entries.end() ? found->second : nullptr;
  }
};

// Leaves the library unloaded for a test: whatever the test loads is freed
// and the state before comes back after it, also when the test stops early.
class CNoLibraryScope {
 public:
  CNoLibraryScope() : mPreviousLibrary(CLibraryCinemaster::gObj), mPreviousState(CinemasterDriver()) {
    CLibraryCinemaster::gObj = nullptr;
  }
  ~CNoLibraryScope() {
    delete CLibraryCinemaster::gObj;
    CLibraryCinemaster::gObj = mPreviousLibrary;
    CinemasterDriver() = mPreviousState;
  }
  CNoLibraryScope(const CNoLibraryScope&) = delete;
  CNoLibraryScope& operator=(const CNoLibraryScope&) = delete;

 private:
  CLibraryCinemaster* mPreviousLibrary;
  SCinemasterDriver mPreviousState;
};

// Installs a fake library and a fresh fake for a test; restores the
// process-wide state after it.
class CFakeDriverScope {
 public:
  CFakeDriverScope() : mPreviousLibrary(CLibraryCinemaster::gObj), mPreviousState(CinemasterDriver()) {
    Fake() = SFake();
    CLibraryCinemaster::gObj = &mLibrary;
    CinemasterDriver().libraryInUse = true;
  }
  ~CFakeDriverScope() {
    CLibraryCinemaster::gObj = mPreviousLibrary;
    CinemasterDriver() = mPreviousState;
  }
  CFakeDriverScope(const CFakeDriverScope&) = delete;
  CFakeDriverScope& operator=(const CFakeDriverScope&) = delete;

  // The calls recorded since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(Fake().calls);
    return calls;
  }

 private:
  CFakeLibrary mLibrary;
  CLibraryCinemaster* mPreviousLibrary;
  SCinemasterDriver mPreviousState;
};

}  // namespace fakecinemaster
