// The register files of the navigation virtual machine: 16 general
// parameters (each a mode and a 16-bit value) and 24 system parameters.
// Every write of a system parameter is checked against its accepted range
// (a warning on the Simulation page, then masked); listeners hear every
// change: 26200 for a general parameter, 26201 for a system parameter.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "NavigationTypes.h"

class MString;

struct _S_NV_GENERAL_PARAM {
  uint16_t mode;  // nvparam_mode_t
  uint16_t value;
};

// Plain 16-bit views of system parameters 2, 14 and 15 for the application.
struct _S_NVPARAM_SPSTN {
  uint16_t value = 0;
};
struct _S_NVPARAM_PCFG_V {
  uint16_t value = 0;
};
struct _S_NVPARAM_PCFG_A {
  uint16_t value = 0;
};

// The parameter of 26200 and 26201: the index, then (from the setters) the
// value as passed.
struct SNavigationParamChange {
  int32_t index;
  int32_t value;
};

class CNavigationParams : public LBroadcaster {
 public:
  static constexpr int32_t kGeneralParamCount = 16;
  static constexpr int32_t kSystemParamCount = 24;
  static constexpr int32_t kGeneralParamChanged = 26200;
  static constexpr int32_t kSystemParamChanged = 26201;

  CNavigationParams();
  CNavigationParams(const CNavigationParams& other);
  CNavigationParams& operator=(const CNavigationParams& other);
  ~CNavigationParams() override;

  virtual void SetSystemParam(int32_t index, int32_t value, bool validate);
  virtual void SetGeneralParam(int32_t index, int32_t value);

  // Loads every default and announces every parameter, changed or not.
  void SetDefaults();
  void ClearGeneralParams();
  int32_t ValidateSystemParam(int32_t index, int32_t value) const;
  int32_t GetSystemParam(int32_t index) const { return mSystemParams[index]; }
  // Any thread: the stored value, loaded atomically (the setters store
  // atomically, on the simulator's thread).
  int32_t LoadSystemParam(int32_t index) const;
  int32_t GetGeneralParam(int32_t index) const { return mGeneralParams[index].value; }
  void SetMode(int32_t index, nvparam_mode_t mode) { mGeneralParams[index].mode = mode; }
  bool IsCounterMode(int32_t index) const { return mGeneralParams[index].mode != 0; }
  void DoCountUp();
  bool IsSubpictureDisplayEnable() const { return (mSystemParams[2] & 0x40) != 0; }

  static void PutMsgTo(const char16_t* text);
  static void PutWarningTo(const char16_t* text);

 private:
  // The range check of one system parameter: the value to store (masked
  // when the table says so), with the warning sent for a value outside it.
  static int32_t CheckSystemParam(int32_t index, int32_t value);
  // A value outside the range: the warning, and the value to store.
  [[gnu::cold, gnu::noinline]] static int32_t RefuseSystemParam(int32_t index, int32_t value);

  _S_NV_GENERAL_PARAM mGeneralParams[kGeneralParamCount];
  uint16_t mSystemParams[kSystemParamCount];
};
