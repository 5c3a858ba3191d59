// The layout page's controls and the rules that keep them: the command
// table of the author's events, the page rule by format kind, the three
// group rules, the Start rule, the premastering options by device, the
// format, sector size, scramble type and key lists, the device scan, and
// the format and sector size taken from the project and from the target's
// disc information file.
#include "LayoutEditPage.h"

#include <cstdio>
#include <cstdlib>

#include "AskUser.h"
#include "DiscInfo.h"
#include "FileSpec.h"
#include "LayoutBuildFiles.h"
#include "LayoutPageControls.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "ZuzDatabase.h"

namespace {

using Settings = SLayoutPageSettings;

// The format list's entries.
enum : int32_t { kFormatEntryDvdVideo = 0, kFormatEntryEnhanced = 1, kFormatEntryDvdRom = 2 };
// The sector size list's entries.
enum : int32_t { kSectorEntry2048 = 0, kSectorEntry2054 = 1, kSectorEntry2064 = 2 };

constexpr uint32_t kFlagOther = 0x1;
// The DVD-R properties that make a recorder suitable.
constexpr uint32_t kDvdrSuitable = 0x80 | 0x20;

// The Disc Type (the disc information file's disc_type too) as a format
// kind and its entry: 0 DVD Video, 1 DVD-ROM, 2 Enhanced DVD; any other is
// DVD Video.
int32_t FormatKindOfDiscType(int32_t type) {
  return type == Settings::kDvdRom || type == Settings::kEnhancedDvd ? type : Settings::kDvdVideo;
}
// The list's order is not that of the kinds, so neither can stand in for the other: DVD-ROM is
// kind 1 but entry 2, and Enhanced DVD is kind 2 but entry 1.
int32_t FormatEntryOfKind(int32_t kind) {
  return kind == Settings::kDvdRom        ? kFormatEntryDvdRom
         : kind == Settings::kEnhancedDvd ? kFormatEntryEnhanced
                                          : kFormatEntryDvdVideo;
}

// The tape flag needs DLT or Exabyte beside it, and the DVD-R flag at least one of the two
// suitable bits. 0x80 or 0x20 alone is enough; both are not required.
bool IsSuitableDevice(uint32_t flags) {
  const bool tape = (flags & CScsiDeviceListItem::kTape) &&
                    (flags & (CScsiDeviceListItem::kDlt | CScsiDeviceListItem::kExabyte));
  const bool recorder = (flags & CScsiDeviceListItem::kDvdr) && (flags & kDvdrSuitable);
  return tape || recorder;
}

// "%s bus %d: ID %d": the product text, host adapter and target id.
MString DeviceEntry(const SScsiDeviceInfo& device) {
  // The longest text has 32 characters, two numbers of 11 each and 10 fixed ones, so it fits with
  // its end mark.
  char place[48];
  std::snprintf(place, sizeof place, " bus %d: ID %d", device.GetHostAdapter(), device.GetTargetId());
  return device.GetProductName() + MString::FromUtf8(place);
}

std::vector<MString> Texts(std::initializer_list<const char16_t*> texts) {
  std::vector<MString> items;
  for (const char16_t* text : texts) items.emplace_back(text);
  return items;
}

// The rows the page rule and the premastering option rule switch.
constexpr int32_t kPcFilesRow[] = {kLayoutPcFilesLabel, kLayoutPcFilesPath, kLayoutBrowsePcFiles};
constexpr int32_t kPcSizeRow[] = {kLayoutPcSizeLabel, kLayoutPcSizeValue};
constexpr int32_t kDirectoryRows[] = {kLayoutDvdRootLabel,  kLayoutDvdRootPath, kLayoutBrowseDvdRoot,
                                      kLayoutDeleteDvdRoot, kLayoutMuxLabel,    kLayoutMuxPath,
                                      kLayoutBrowseMux,     kLayoutDeleteMux};
constexpr int32_t kScrambleAndKey[] = {kLayoutScrambleTypeLabel, kLayoutScrambleType, kLayoutKeyLabel,
                                       kLayoutKey};

}  // namespace

// ---- controls ----------------------------------------------------------------------

void CLayoutEditPage::CreateControls() {
  // Texts and flags come from the control table first. The items, selections and rules below then
  // build on them, and the Start rule comes last because it depends on the settings alone.
  for (int32_t i = 0; i < kLayoutPageControlCount; ++i) {
    const SLayoutControlSpec& spec = kLayoutPageControls[i];
    SControlState& state = mControls[spec.key];
    state.text = spec.text ? MString(spec.text) : MString();
    state.visible = !spec.hidden;
    state.enabled = !spec.disabled;
  }
  // The items must be in place before the selections further down, since Select checks an index
  // against them and would turn each one into -1 on an empty list.
  mControls[kLayoutFormatList].items = Texts({u"DVD Video", u"Enhanced DVD", u"DVD-ROM"});
  mControls[kLayoutSectorSize].items = Texts({u"2048 bytes", u"2054 bytes"});
  mControls[kLayoutScrambleType].items = Texts({u"Partial", u"Full"});
  mControls[kLayoutKey].items = Texts({u"Without CSS", u"With CSS"});
  mControls[kLayoutMode].items = Texts({u"Dump", u"Dump + Compare", u"Compare"});
  mControls[kLayoutDltFormat].items = Texts({u"DDP 2.0 Format", u"MID Format"});
  // With this environment variable set, the list gets entries 2 and 3. Without it Select refuses
  // those indexes, so the two formats cannot be chosen.
  if (std::getenv("DDPDDV"))
    for (const char16_t* format : {u"DDP 2.1 Format", u"DDV 1.0 Format"})
      mControls[kLayoutDltFormat].items.emplace_back(format);
  Select(kLayoutSectorSize, kSectorEntry2048);
  Select(kLayoutScrambleType, 0);
  // A key setting that is neither of the two leaves the list without a selection instead of
  // showing a wrong one.
  Select(kLayoutKey, settings.key == Settings::kWithoutCss ? 0 : settings.key == Settings::kWithCss ? 1 : -1);
  Select(kLayoutMode, 0);
  Select(kLayoutDltFormat, 0);
  ApplyDvdVideoRule(false);
  ApplyDiscImageRule(false);
  ApplyPremasteringRule(false);
  ApplyStartRule();
}

// An index outside the list becomes -1. Only the state changes: no handler runs, so a caller that
// needs the effects must call the matching change method afterwards, as ChangeFormat does with
// ChangeSectorSize.
void CLayoutEditPage::Select(int32_t id, int32_t index) {
  SControlState& list = mControls[id];
  list.selection = index >= 0 && index < int32_t(list.items.size()) ? index : -1;
}

void CLayoutEditPage::EnableAll(std::initializer_list<int32_t> ids, bool on) {
  for (int32_t id : ids) mControls.Enable(id, on);
}

void CLayoutEditPage::ShowAll(std::initializer_list<int32_t> ids, bool on) {
  for (int32_t id : ids) mControls.Show(id, on);
}

// ---- the command table ---------------------------------------------------------------

namespace {

// Marks an event of the window for its length.
class CLayoutEventScope {
 public:
  // A counter and not a flag, so events may be nested; the destructor takes the step back on each
  // way out of a handler. A copy would count down twice, which is why copying is ruled out.
  explicit CLayoutEventScope(int32_t& depth) : mDepth(depth) { ++mDepth; }
  ~CLayoutEventScope() { --mDepth; }
  CLayoutEventScope(const CLayoutEventScope&) = delete;
  CLayoutEventScope& operator=(const CLayoutEventScope&) = delete;

 private:
  int32_t& mDepth;
};

}  // namespace

void CLayoutEditPage::OnClicked(int32_t id, bool checked) {
  CLayoutEventScope event(mInEvent);
  const SLayoutControlSpec* spec = FindLayoutControl(id);
  const int32_t ticked = checked ? 1 : 0;
  // The tick is stored before the switch, so the handlers and rules already see the new state. An
  // id without an entry in the table is passed over here.
  if (spec && spec->kind == kLayoutCheckBox) {
    mControls.SetCheck(id, ticked);
    RememberTick(id, ticked);
  }
  switch (id) {
    case kLayoutStart:
      Start();
      break;
    case kLayoutBrowseTarget:
      BrowseTargetDirectory();
      break;
    case kLayoutBrowseDvdRoot:
      BrowseDvdRootDirectory();
      break;
    case kLayoutBrowseMux:
      BrowseMuxDirectory();
      break;
    case kLayoutBrowsePcFiles:
      BrowsePcFilesDirectory();
      break;
    case kLayoutPvdEditor:
      EditVolumeDescriptor();
      break;
    case kLayoutDualLayerEditor:
      EditDualLayer();
      break;
    case kLayoutMidSettings:
      EditMidSettings();
      break;
    case kLayoutDeleteDvdRoot:
      // The box says "delete" while the setting says "keep", so the value is turned round: a tick
      // stores 0. The multiplexer's box below stores its tick directly.
      settings.keepDvdRoot = checked ? 0 : 1;
      ApplyStartRule();
      break;
    case kLayoutDeleteMux:
      settings.deleteMux = ticked;
      ApplyStartRule();
      break;
    case kLayoutCreateDvdVideo:
      settings.createDvdVideo = ticked;
      ApplyDvdVideoRule(checked);
      ApplyPageRule();
      ApplyStartRule();
      break;
    case kLayoutCreateDiscImage:
      settings.createDiscImage = ticked;
      ApplyDiscImageRule(checked);
      ApplyPageRule();
      ApplyStartRule();
      break;
    case kLayoutPremastering:
      settings.premastering = ticked;
      // The scan runs for both states of the tick: it fills or empties the device list and then
      // applies the rules, so none is called here.
      ScanDevices();
      break;
    case kLayoutVtsLog:
      settings.vtsLog = ticked;
      break;
    case kLayoutSplit:
      settings.split = ticked;
      break;
    case kLayoutVolumeAnchorOnly:
      settings.volumeAnchorOnly = ticked;
      break;
    case kLayoutSimulatedWrite:
      settings.simulatedWrite = ticked;
      break;
    default:
      break;
  }
}

void CLayoutEditPage::OnSelectionChanged(int32_t id, int32_t index) {
  CLayoutEventScope event(mInEvent);
  Select(id, index);
  // The selection is read back because Select may have changed it: an index past the end arrives
  // in the handlers as -1.
  const int32_t selection = mControls.At(id).selection;
  switch (id) {
    case kLayoutFormatList:
      ChangeFormat();
      break;
    case kLayoutScrambleType:
      ChangeScrambleType();
      break;
    case kLayoutKey:
      settings.key = selection == 0   ? Settings::kWithoutCss
                     : selection == 1 ? Settings::kWithCss
                                      : Settings::kOtherKey;
      break;
    case kLayoutSectorSize:
      ChangeSectorSize();
      break;
    case kLayoutTargetDevice:
      // The entry "No suitable SCSI device found" is no device.
      settings.deviceIndex = devices.GetAt(selection) ? selection : -1;
      ApplyPremasteringOptionRule();
      break;
    case kLayoutDltFormat:
      // No selection, or one outside the known formats, falls back to DDP 2.0, so this handler
      // does not store a -1.
      settings.dltFormat =
          selection >= Settings::kDdp20 && selection <= Settings::kDdv10 ? selection : Settings::kDdp20;
      break;
    default:  // the mode is read when a build starts
      break;
  }
}

// ---- the rules -------------------------------------------------------------------------

void CLayoutEditPage::ApplyPageRule() {
  // Enhanced DVD has both the PC files and the work directories, DVD Video only the directories
  // and DVD-ROM only the PC files. The size row is hidden when it doesn't apply, whereas the
  // others are merely disabled.
  const int32_t kind = settings.formatKind;
  const bool pcFiles = kind == Settings::kDvdRom || kind == Settings::kEnhancedDvd;
  const bool workDirectories = kind != Settings::kDvdRom;
  for (int32_t id : kPcFilesRow) mControls.Enable(id, pcFiles);
  for (int32_t id : kPcSizeRow) mControls.Show(id, pcFiles);
  for (int32_t id : kDirectoryRows) mControls.Enable(id, workDirectories);
  // The tick alone is not enough: for DVD-ROM the video group stays off even if createDvdVideo
  // were still set.
  ApplyDvdVideoRule(workDirectories && settings.createDvdVideo != 0);
  mControls.Enable(kLayoutCreateDvdVideo, workDirectories);
  ApplyDiscImageRule(settings.createDiscImage != 0);
  ApplyPremasteringRule(settings.premastering != 0);
}

void CLayoutEditPage::ApplyDvdVideoRule(bool on) {
  EnableAll({kLayoutDvdVideoGroup, kLayoutSectorSizeLabel, kLayoutSectorSize, kLayoutVtsLog}, on);
  // Scramble type and key need both the group and 2054-byte sectors. With the group on and 2048
  // bytes they stay off, so the sector size must be set before this rule runs.
  const bool scramble = on && settings.sectorSize == Settings::kSector2054;
  for (int32_t id : kScrambleAndKey) mControls.Enable(id, scramble);
}

void CLayoutEditPage::ApplyDiscImageRule(bool on) {
  EnableAll({kLayoutDiscImageGroup, kLayoutPvdEditor, kLayoutDualLayerEditor, kLayoutSplit,
             kLayoutVolumeAnchorOnly},
            on);
}

// This only enables or disables. Which of the options can be seen depends on the device and is
// settled by ApplyPremasteringOptionRule.
void CLayoutEditPage::ApplyPremasteringRule(bool on) {
  EnableAll({kLayoutPremasteringGroup, kLayoutTargetDeviceLabel, kLayoutTargetDevice, kLayoutDltFormatLabel,
             kLayoutDltFormat, kLayoutModeLabel, kLayoutMode, kLayoutMidSettings},
            on);
}

// The button begins as allowed if at least one step is ticked, and each condition can only take
// that away. Premastering with device index -1, for example, disables it even if the other steps
// are complete. It reads settings and not controls, so it has to be called after a setting has
// changed.
void CLayoutEditPage::ApplyStartRule() {
  const bool dvdVideo = settings.createDvdVideo != 0;
  const bool discImage = settings.createDiscImage != 0;
  const bool premastering = settings.premastering != 0;
  const bool noTarget = settings.targetDirectory.IsEmpty();
  const bool noPcFiles = settings.pcDirectory.IsEmpty();
  bool ready = dvdVideo || discImage || premastering;
  if (dvdVideo && noTarget) ready = false;
  if (discImage) {
    if (settings.formatKind == Settings::kDvdRom && noPcFiles) ready = false;
    if (settings.formatKind == Settings::kEnhancedDvd && (noPcFiles || (dvdVideo && noTarget))) ready = false;
  }
  if (premastering && settings.deviceIndex < 0) ready = false;
  mControls.Enable(kLayoutStart, ready);
}

// Everything is hidden first, so without a device nothing is left over from the one before. The
// flag tests then run in order and a later one overrides an earlier one: a device with both the
// tape and the DVD-R flag ends without format and mode but with simulated writing.
void CLayoutEditPage::ApplyPremasteringOptionRule() {
  const std::initializer_list<int32_t> options = {kLayoutDltFormatLabel, kLayoutDltFormat, kLayoutModeLabel,
                                                  kLayoutMode};
  ShowAll(options, false);
  mControls.Show(kLayoutMidSettings, false);
  mControls.Enable(kLayoutSimulatedWrite, false);
  const CScsiDeviceListItem* device = devices.GetAt(settings.deviceIndex);
  if (!device) return;
  const uint32_t flags = device->GetFlags();
  if (flags & CScsiDeviceListItem::kTape) {
    ShowAll(options, true);
    EnableAll(options, true);
    // A tape starts from DDP 2.0 and Dump each time this rule runs. A new device scan therefore
    // discards a choice of MID or Compare.
    Select(kLayoutDltFormat, 0);
    settings.dltFormat = Settings::kDdp20;
    Select(kLayoutMode, 0);  // "Dump"
  }
  if (flags & kFlagOther) {
    ShowAll(options, false);
    EnableAll(options, false);
  }
  if (flags & CScsiDeviceListItem::kDvdr) {
    ShowAll(options, false);
    EnableAll(options, false);
    mControls.Enable(kLayoutSimulatedWrite, true);
  }
}

// ---- the lists' handlers ---------------------------------------------------------------------

void CLayoutEditPage::ChangeFormat() {
  // The log setting goes off with each change of format; its tick follows after the switch.
  settings.vtsLog = 0;
  switch (mControls.At(kLayoutFormatList).selection) {
    case kFormatEntryDvdVideo:
      settings.formatKind = Settings::kDvdVideo;
      if (OLayoutInfo* layout = GetLayoutInfo()) {
        // DVD Video has no PC files, so the directory is removed from the project itself and not
        // just from the page. Going back to another format does not bring it back.
        layout->SetPCDirectory(u"", true);
        ooObj::CommitDatabase(mDatabase);
        settings.pcDirectory = layout->GetPCDirectory();
        mControls.SetText(kLayoutPcFilesPath, settings.pcDirectory);
      }
      break;
    case kFormatEntryEnhanced:
      settings.formatKind = Settings::kEnhancedDvd;
      break;
    case kFormatEntryDvdRom:
      settings.createDvdVideo = 0;
      mControls.SetCheck(kLayoutCreateDvdVideo, 0);
      // The kind is set before the sector size is changed, because ChangeSectorSize may scan the
      // devices and so apply the page rule, which reads the kind.
      settings.formatKind = Settings::kDvdRom;
      Select(kLayoutSectorSize, kSectorEntry2048);
      ChangeSectorSize();
      break;
    default:
      break;
  }
  mControls.SetCheck(kLayoutVtsLog, 0);
  // Its notification brings the page rule and the Start rule.
  if (ODiscInfo* disc = GetDiscInfo()) disc->SetDiscType(settings.formatKind);
}

// Takes the size from the list's selection, so a caller selects first. Entries other than 2048 and
// 2054 leave the scramble and key controls as they were.
void CLayoutEditPage::ChangeSectorSize() {
  switch (mControls.At(kLayoutSectorSize).selection) {
    case kSectorEntry2048:
      settings.sectorSize = Settings::kSector2048;
      for (int32_t id : kScrambleAndKey) mControls.Enable(id, false);
      break;
    case kSectorEntry2054:
      settings.sectorSize = Settings::kSector2054;
      for (int32_t id : kScrambleAndKey) mControls.Enable(id, true);
      break;
    case kSectorEntry2064:
      settings.sectorSize = Settings::kSector2064;
      break;
    default:
      settings.sectorSize = Settings::kNoSectorSize;
      break;
  }
  // With premastering on, the new scan also puts the target device back to the first entry and
  // applies all the rules.
  if (settings.premastering) ScanDevices();
}

void CLayoutEditPage::ChangeScrambleType() {
  // The stored value is the entry plus one, Partial 1 and Full 2, and -1 stands for no selection.
  switch (mControls.At(kLayoutScrambleType).selection) {
    case 0:
      settings.scrambleType = 1;  // Partial
      break;
    case 1: {
      settings.scrambleType = 2;  // Full
      SAskUserQuestion question;
      question.kind = kAskYesNo;
      question.text = MString(kFullScrambleQuestion);
      question.buttons = {MString(u"OK"), MString(u"Cancel")};
      if (!CAskUser::Ask(question)) {
        // Refusing takes back both the setting and the list, which had already gone to Full; with
        // only one of them the page would show something other than what is built.
        settings.scrambleType = 1;
        Select(kLayoutScrambleType, 0);
      }
      break;
    }
    default:
      settings.scrambleType = -1;
      break;
  }
}

// The list is emptied in either case. With premastering off no scan is made and the device index
// becomes -1, which also lets the option rule hide its controls.
void CLayoutEditPage::ScanDevices() {
  SControlState& list = mControls[kLayoutTargetDevice];
  list.items.clear();
  list.selection = -1;
  if (!settings.premastering) {
    settings.deviceIndex = -1;
  } else {
    devices.Clear();
    devices.Scan(kLayoutDeviceScanMask);
    for (const CScsiDeviceListItem* item = devices.GetFirst(); item; item = item->GetNextItem())
      if (IsSuitableDevice(item->GetFlags())) list.items.push_back(DeviceEntry(item->Device()));
    if (!list.items.empty()) {
      settings.deviceIndex = 0;
    } else {
      settings.deviceIndex = -1;
      // The notice takes the place of a device in the list, but the index stays -1, so the Start
      // rule still refuses premastering.
      list.items.emplace_back(kNoSuitableScsiDevice);
    }
    // The list has at least one entry by now, a device or the notice, so entry 0 exists.
    Select(kLayoutTargetDevice, 0);
  }
  // The option rule must follow the page rule, which enables format and mode again through the
  // premastering rule; the other way round they would end enabled for a DVD-R recorder. The Start
  // rule comes last and reads the new device index.
  ApplyPremasteringRule(settings.premastering != 0);
  ApplyPageRule();
  ApplyPremasteringOptionRule();
  ApplyStartRule();
}

// ---- the format from the project and from the target ------------------------------------------

void CLayoutEditPage::ApplyDiscType() {
  // Brings the page in line with the project without going through ChangeFormat, so nothing is
  // written back and the PC directory is kept. Without disc information the format is DVD Video.
  ODiscInfo* disc = GetDiscInfo();
  settings.formatKind = FormatKindOfDiscType(disc ? disc->GetDiscType() : Settings::kDvdVideo);
  Select(kLayoutFormatList, FormatEntryOfKind(settings.formatKind));
  if (settings.formatKind == Settings::kDvdRom) {
    Select(kLayoutSectorSize, kSectorEntry2048);
    ChangeSectorSize();
  }
}

// The project's format is taken first and stands if the target has no readable disc information
// file. A readable file wins over it, and through ChangeFormat its type is also written to the
// project.
void CLayoutEditPage::LoadTargetDiscInfo() {
  paths.discInfoFile = PathInTarget(LayoutBuildFiles::kDiscInfo);
  ODiscInfo* project = GetDiscInfo();
  settings.formatKind = FormatKindOfDiscType(project ? project->GetDiscType() : Settings::kDvdVideo);
  // Without a target directory there is no file of the target to read
  // (the bare name would be looked for in the current directory).
  if (settings.targetDirectory.IsEmpty()) return;
  MFileSpecWin file;
  file.SetFilePath(paths.discInfoFile);
  if (!file.FileExist()) return;
  DiscInfo info;
  if (info.ReadFrom(paths.discInfoFile) < 0) return;
  settings.formatKind = FormatKindOfDiscType(info.GetDiscType());
  // ChangeFormat takes the kind from the list's selection, so the entry must be selected before
  // the call.
  Select(kLayoutFormatList, FormatEntryOfKind(settings.formatKind));
  ChangeFormat();
  int32_t entry = kSectorEntry2048;
  // DVD-ROM keeps 2048 bytes whatever the file says. For the other kinds 2054 gives entry 1 and
  // 2064 gives entry 2, while any other value, 0 included, is taken as 2048.
  if (settings.formatKind != Settings::kDvdRom) {
    const int32_t bytes = info.GetSectorSizeField();
    entry = bytes == 2054 ? kSectorEntry2054 : bytes == 2064 ? kSectorEntry2064 : kSectorEntry2048;
  }
  // The list has no entry for 2064 bytes: none is shown and the change
  // makes the size none.
  Select(kLayoutSectorSize, entry);
  ChangeSectorSize();
}
