// The controls of the layout page (the three steps: the disc format, the
// work directories, the operations and "Start"): the key of each control,
// its kind, text, rectangle in the page's client pixels and how it is
// created (hidden, disabled). Controls with a command id are keyed by it;
// the others (group boxes, labels, the path and size fields) by keys of
// their own below zero. The rules keep the controls' state in a
// CControlTable under these keys; the window builds its widgets from this
// table and shows that state.
#pragma once

#include <cstdint>

enum layout_control_t : int32_t {
  kLayoutFormatList = 1000,
  kLayoutBrowseTarget = 1001,
  kLayoutBrowseDvdRoot = 1003,
  kLayoutDeleteDvdRoot = 1005,
  kLayoutBrowseMux = 1006,
  kLayoutDeleteMux = 1008,
  kLayoutBrowsePcFiles = 1011,
  kLayoutStart = 1014,
  kLayoutCreateDvdVideo = 1015,
  kLayoutCreateDiscImage = 1016,
  kLayoutPremastering = 1017,
  kLayoutScrambleType = 1018,
  kLayoutKey = 1019,
  kLayoutSectorSize = 1020,
  kLayoutVtsLog = 1021,
  kLayoutPvdEditor = 1023,
  kLayoutDualLayerEditor = 1024,
  kLayoutSplit = 1025,
  kLayoutVolumeAnchorOnly = 1027,
  kLayoutTargetDevice = 1028,
  kLayoutDltFormat = 1029,
  kLayoutMode = 1030,
  kLayoutMidSettings = 1031,
  kLayoutSimulatedWrite = 1032,

  kLayoutStep1Group = -1,
  kLayoutStep2Group = -2,
  kLayoutTargetLabel = -3,
  kLayoutTargetPath = -4,
  kLayoutDvdRootLabel = -5,
  kLayoutDvdRootPath = -6,
  kLayoutMuxLabel = -7,
  kLayoutMuxPath = -8,
  kLayoutPcFilesLabel = -9,
  kLayoutPcFilesPath = -10,
  kLayoutPcSizeLabel = -11,
  kLayoutPcSizeValue = -12,
  kLayoutStep3Group = -13,
  kLayoutDvdVideoGroup = -14,
  kLayoutSectorSizeLabel = -15,
  kLayoutScrambleTypeLabel = -16,
  kLayoutKeyLabel = -17,
  kLayoutVideoSizeLabel = -18,
  kLayoutVideoSizeValue = -19,
  kLayoutDiscImageGroup = -20,
  kLayoutImageSizeLabel = -21,
  kLayoutImageSizeValue = -22,
  kLayoutPremasteringGroup = -23,
  kLayoutTargetDeviceLabel = -24,
  kLayoutModeLabel = -25,
  kLayoutDltFormatLabel = -26,
};

enum layout_control_kind_t : int32_t {
  kLayoutGroupBox = 0,
  kLayoutLabel = 1,
  kLayoutRightLabel = 2,     // right-aligned
  kLayoutReadOnlyEdit = 3,   // bordered
  kLayoutBorderedLabel = 4,  // a value in a sunken border
  kLayoutButton = 5,
  kLayoutCheckBox = 6,  // an automatic check box
  kLayoutDropDownList = 7,
};

struct SLayoutControlSpec {
  int32_t key;
  layout_control_kind_t kind;
  const char* name;             // the window's name of a control without a command id
  const char16_t* text;         // null: none (the rules fill paths and sizes)
  int32_t x, y, width, height;  // a drop-down list's height is that of its open list
  bool hidden;
  bool disabled;
};

// The page's controls in the order they are created.
extern const SLayoutControlSpec kLayoutPageControls[];
extern const int32_t kLayoutPageControlCount;

// The control of the key, or null.
const SLayoutControlSpec* FindLayoutControl(int32_t key);
