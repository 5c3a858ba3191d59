// CEncoderParameterCore: the rules of the parameter dialog ("AC-3
// Parameter Settings"): the lists and check boxes filled from the
// parameter object, the enables by coding mode, the edits written straight
// into the object, and "Cancel" that restores the members of a snapshot
// taken when the dialog opened.
#pragma once

#include <cstdint>

#include "ControlTable.h"
#include "EncodingParameters.h"

// Control ids of the parameter dialog.
enum : int32_t {
  kParamLfeEnable = 1037,
  kParamDataRate = 1202,
  kParamSampleRate = 1200,
  kParamBitStreamMode = 1203,
  kParamDialogNorm = 1207,
  kParamCenterMix = 1204,
  kParamSurroundMix = 1205,
  kParamDolbySurround = 1206,
  kParamProductionInfo = 1029,
  kParamMixLevel = 1208,
  kParamRoomType = 1209,
  kParamCopyright = 1030,
  kParamOriginal = 1031,
  kParamCompression = 1210,
  kParamRfOvermodulation = 1038,
  kParamBandwidthLowpass = 1035,
  kParamLfeLowpass = 1033,
  kParamDcHighpass = 1034,
  kParamPhaseShift = 1036,
  kParamDeemphasis = 1032,
  kParamSurround3dB = 1039,
  kParamBandwidthText = 1070,
  kParamBandwidthLabel = 1068,
  kParamReset = 1069,
  kParamOk = 1074,
  kParamCancel = 1073,
};

class CEncoderParameterCore {
 public:
  // The 22 members the dialog edits, in order.
  static constexpr int32_t kEditedCount = 22;
  static int32_t EncodingParameters::*const kEditedMembers[kEditedCount];
  // The check boxes and the lists with their members.
  struct SBinding {
    int32_t control;
    int32_t EncodingParameters::*member;
  };
  static const SBinding kLists[10];
  static const SBinding kChecks[11];

  // Fills the controls, applies the enables and takes the snapshot.
  explicit CEncoderParameterCore(EncodingParameters* parameters);

  void FillControls();
  void ApplyEnables();
  MString BandwidthText() const;

  // Events.
  void OnListChanged(int32_t control, int32_t item);
  void OnCheckClicked(int32_t control, bool checked);
  void OnResetToDefault();
  void OnCancel();

  CControlTable& Controls() { return mControls; }
  EncodingParameters* Parameters() { return mParameters; }

 private:
  EncodingParameters* mParameters;
  EncodingParameters mSnapshot;
  CControlTable mControls;
};
