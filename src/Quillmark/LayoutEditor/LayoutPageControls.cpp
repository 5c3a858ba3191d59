// The layout page's controls as they are created.
#include "LayoutPageControls.h"

namespace {

// Describes the page as one constant table, a row to a control, and finds rows by key. The short
// kind names here only keep the rows narrow. A row holds a control's state at creation and nothing
// that changes later, so a caller walks the table with its count to build the page, or asks
// FindLayoutControl for a single row. Group boxes and the controls inside them share the page's
// coordinates, so moving a group means moving each row inside it by the same amount.
constexpr layout_control_kind_t kGroup = kLayoutGroupBox;
constexpr layout_control_kind_t kLabel = kLayoutLabel;
constexpr layout_control_kind_t kRight = kLayoutRightLabel;
constexpr layout_control_kind_t kEdit = kLayoutReadOnlyEdit;
constexpr layout_control_kind_t kValue = kLayoutBorderedLabel;
constexpr layout_control_kind_t kButton = kLayoutButton;
constexpr layout_control_kind_t kCheck = kLayoutCheckBox;
constexpr layout_control_kind_t kList = kLayoutDropDownList;

}  // namespace

// A row reads key, kind, name, text, x, y, width, height, hidden, disabled. Buttons, check boxes
// and lists have a positive key and no name; groups, labels and fields have a negative key and a
// name. kLayoutSplit and kLayoutVolumeAnchorOnly share the spot 290, 453 and the first starts
// hidden, so only one of them can be shown at a time. The textless operation check boxes stand
// left of their groups at mid-height: the DVD video group spans 313 to 419, middle 366, and its
// 12-pixel check box at 361 has its middle at 367.
const SLayoutControlSpec kLayoutPageControls[] = {
    {kLayoutStep1Group, kGroup, "Step1Group", u"Step 1 - Choose Format Desired", 7, 15, 538, 62, false,
     false},
    {kLayoutFormatList, kList, nullptr, nullptr, 50, 40, 202, 100, false, false},
    {kLayoutStep2Group, kGroup, "Step2Group", u"Step 2 - Choose Target Directories", 7, 98, 538, 169, false,
     false},
    {kLayoutTargetLabel, kRight, "TargetLabel", u"Target Directory:", 17, 128, 105, 16, false, false},
    {kLayoutTargetPath, kEdit, "TargetPath", nullptr, 124, 128, 200, 17, false, false},
    {kLayoutBrowseTarget, kButton, nullptr, u"Browse...", 337, 128, 70, 19, false, false},
    {kLayoutDvdRootLabel, kRight, "DvdRootLabel", u"DVD Root Directory:", 17, 153, 105, 16, false, false},
    {kLayoutDvdRootPath, kEdit, "DvdRootPath", nullptr, 124, 153, 200, 17, false, false},
    {kLayoutBrowseDvdRoot, kButton, nullptr, u"Browse...", 337, 153, 70, 19, false, false},
    {kLayoutDeleteDvdRoot, kCheck, nullptr, u"Delete When Done", 417, 153, 120, 22, false, false},
    {kLayoutMuxLabel, kRight, "MuxLabel", u"Mux Directory:", 17, 182, 105, 16, false, false},
    {kLayoutMuxPath, kEdit, "MuxPath", nullptr, 124, 182, 200, 17, false, false},
    {kLayoutBrowseMux, kButton, nullptr, u"Browse...", 337, 182, 70, 19, false, false},
    {kLayoutDeleteMux, kCheck, nullptr, u"Delete When Done", 417, 182, 120, 22, false, false},
    {kLayoutPcFilesLabel, kRight, "PcFilesLabel", u"PC Files Directory:", 17, 236, 105, 16, false, true},
    {kLayoutPcFilesPath, kValue, "PcFilesPath", nullptr, 124, 236, 200, 17, false, true},
    {kLayoutBrowsePcFiles, kButton, nullptr, u"Browse...", 337, 236, 70, 19, false, true},
    {kLayoutPcSizeLabel, kLabel, "PcSizeLabel", u"Size:", 431, 238, 23, 16, false, false},
    {kLayoutPcSizeValue, kValue, "PcSizeValue", nullptr, 457, 237, 64, 17, false, false},
    {kLayoutStep3Group, kGroup, "Step3Group", u"Step 3 - Choose Operations and Press Start", 7, 292, 538, 351,
     false, false},
    {kLayoutStart, kButton, nullptr, u"Start", 20, 462, 74, 28, false, true},
    {kLayoutCreateDvdVideo, kCheck, nullptr, nullptr, 125, 361, 12, 12, false, false},
    {kLayoutCreateDiscImage, kCheck, nullptr, nullptr, 125, 471, 12, 12, false, false},
    {kLayoutPremastering, kCheck, nullptr, nullptr, 125, 577, 12, 12, false, false},
    {kLayoutDvdVideoGroup, kGroup, "DvdVideoGroup", u"Create DVD Video", 147, 313, 386, 106, false, false},
    {kLayoutSectorSizeLabel, kLabel, "SectorSizeLabel", u"Sector Size:", 174, 335, 58, 16, false, false},
    {kLayoutSectorSize, kList, nullptr, nullptr, 236, 335, 90, 100, false, false},
    {kLayoutScrambleTypeLabel, kLabel, "ScrambleTypeLabel", u"Scramble Type:", 159, 363, 74, 16, false, true},
    {kLayoutScrambleType, kList, nullptr, nullptr, 236, 363, 90, 100, false, true},
    {kLayoutKeyLabel, kLabel, "KeyLabel", u"Key:", 210, 389, 22, 16, false, true},
    {kLayoutKey, kList, nullptr, nullptr, 236, 389, 90, 100, false, true},
    {kLayoutVtsLog, kCheck, nullptr, u"VTS Log", 347, 335, 100, 22, true, false},
    {kLayoutVideoSizeLabel, kLabel, "VideoSizeLabel", u"Size:", 427, 393, 23, 16, true, false},
    {kLayoutVideoSizeValue, kValue, "VideoSizeValue", nullptr, 453, 393, 64, 17, true, false},
    {kLayoutDiscImageGroup, kGroup, "DiscImageGroup", u"Create Disc Image", 147, 431, 386, 90, false, false},
    {kLayoutPvdEditor, kButton, nullptr, u"PVD Editor", 159, 454, 115, 23, false, false},
    {kLayoutDualLayerEditor, kButton, nullptr, u"Dual Layer Editor", 159, 485, 115, 23, false, false},
    {kLayoutSplit, kCheck, nullptr, u"Split into 2GB Files", 290, 453, 110, 22, true, false},
    {kLayoutVolumeAnchorOnly, kCheck, nullptr, u"Volume/Anchor Files Only", 290, 453, 140, 22, false, false},
    {kLayoutImageSizeLabel, kLabel, "ImageSizeLabel", u"Size:", 427, 498, 23, 16, true, false},
    {kLayoutImageSizeValue, kValue, "ImageSizeValue", nullptr, 453, 498, 64, 17, true, false},
    {kLayoutPremasteringGroup, kGroup, "PremasteringGroup", u"Premastering", 147, 535, 386, 95, false, false},
    {kLayoutTargetDeviceLabel, kLabel, "TargetDeviceLabel", u"Target Device:", 162, 553, 75, 16, false,
     false},
    {kLayoutTargetDevice, kList, nullptr, nullptr, 240, 553, 190, 100, false, true},
    {kLayoutModeLabel, kLabel, "ModeLabel", u"Mode:", 187, 576, 60, 16, true, false},
    {kLayoutMode, kList, nullptr, nullptr, 240, 576, 130, 100, true, false},
    {kLayoutDltFormatLabel, kLabel, "DltFormatLabel", u"DLT Format:", 172, 600, 60, 16, true, false},
    {kLayoutDltFormat, kList, nullptr, nullptr, 240, 600, 130, 100, true, false},
    {kLayoutMidSettings, kButton, nullptr, u"Settings...", 377, 602, 70, 19, true, false},
    {kLayoutSimulatedWrite, kCheck, nullptr, u"Simulated Write", 435, 558, 95, 22, false, true},
};

// Computed here because the header declares the array without a bound, so sizeof works only where
// the rows are visible. An added row is counted without further change.
const int32_t kLayoutPageControlCount = int32_t(sizeof kLayoutPageControls / sizeof kLayoutPageControls[0]);

// Scans from the top and returns the first match, so keys must stay unique: a second row with the
// same key would never be found. Key 1014 gives the Start button's row.
const SLayoutControlSpec* FindLayoutControl(int32_t key) {
  // Bound by reference, since the returned address must be that of the table's row and not of a
  // loop copy.
  for (const SLayoutControlSpec& control : kLayoutPageControls)
    if (control.key == key) return &control;
  // Reached for a key without a row, such as 1002, so callers must test the result.
  return nullptr;
}
