// The new-project wizard's rules.
#include "ProjectWizardRules.h"

#include <cmath>

#include "MpegVideoData.h"
#include "QuillmarkProfile.h"

namespace {

// The keys passed here are the ones CProjectWizardSetting::ReadProfile reads back from the same
// section, so a value saved on a page becomes the starting value of the next record constructed.
void WriteWizardInt(const char16_t* key, int32_t value) {
  CQuillmarkProfile::WriteProfileInt(kProjectWizardSection, key, value);
}

// Line breaks and other white space do not count as blanks, so ParseNumberOfVTS refuses text
// containing them.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Appends one formatted line of the summary.
template <typename... Args>
void AddLine(MString& summary, const char16_t* format, const Args&... args) {
  // Values reach the line as arguments, not as part of the format, so a percent sign in a folder
  // name is not taken for a placeholder.
  MString line;
  line.Format(format, args...);
  summary += line;
}

}  // namespace

// Relies on the page ids being consecutive in the sheet's order: a page inserted in the enum is
// reached by the plain step of one, unless it falls in a stretch that DVD-ROM skips.
int32_t GetProjectWizardNextPage(int32_t page, dvd_disc_t disc) {
  // Negative ids and kWizardPageCount also answer -1, not just the finish page.
  if (page < kWizardPageIntro || page >= kWizardPageFinish) return -1;
  // For DVD-ROM the path is 3, 10, 12: pages 4 to 9 and the template page 11 are passed over.
  if (disc == kDiscDvdRom) {
    if (page == kWizardPageDiscInfo) return kWizardPageDirectories;
    if (page == kWizardPageDirectories) return kWizardPageFinish;
  }
  return page + 1;
}

// The result is a sum of flags: 2 on the introduction, 5 on the finish page and 3 on any other id,
// since the id is not range-checked.
uint32_t GetProjectWizardButtons(int32_t page) {
  if (page == kWizardPageIntro) return kWizardButtonNext;
  if (page == kWizardPageFinish) return kWizardButtonBack | kWizardButtonFinish;
  return kWizardButtonBack | kWizardButtonNext;
}

// This range must match the cases of the two switches below; a page inside it without a case would
// have its defaults neither written nor reset.
bool HasProjectWizardDefaults(int32_t page) {
  return page >= kWizardPageApplicationType && page <= kWizardPageTitleSets;
}

// Only the settings change here. The integers are written directly, while the colour sets go
// through the record, which knows their numbered keys.
void WriteProjectWizardPageDefaults(CProjectWizardSetting& setting, int32_t page) {
  switch (page) {
    case kWizardPageApplicationType:
      WriteWizardInt(kWizardKeyDiscType, setting.GetDiscType());
      break;
    case kWizardPageDiscInfo:
      WriteWizardInt(kWizardKeyLayerType, setting.GetLayerType());
      WriteWizardInt(kWizardKeyTrackPath, setting.GetTrackPath());
      break;
    case kWizardPageEncoding:
      WriteWizardInt(kWizardKeyResolution, setting.GetResolution());
      WriteWizardInt(kWizardKeyAspectRatio, setting.GetAspectRatio());
      break;
    case kWizardPageConversionColor:
      setting.WriteConversionColorArrayProfile();
      break;
    case kWizardPagePalette:
      setting.WriteColorArrayProfile();
      break;
    case kWizardPageSubPicColor:
      setting.WriteSubPicColorProfile();
      break;
    case kWizardPageButtonColor:
      setting.WriteSelectionColorProfile();
      setting.WriteActionColorProfile();
      break;
    case kWizardPageTitleSets:
      WriteWizardInt(kWizardKeyNumberOfVTS, setting.GetNumberOfVTS());
      break;
    default:
      break;
  }
}

// Changes the record alone. The stored defaults stay as they were until
// WriteProjectWizardPageDefaults is called for the same page.
void ResetProjectWizardPageDefaults(CProjectWizardSetting& setting, int32_t page) {
  switch (page) {
    case kWizardPageApplicationType:
      setting.SetDiscType(kDiscDvdVideo);
      break;
    case kWizardPageDiscInfo:
      setting.SetLayerType(kLayerSingle);
      setting.SetTrackPath(kTrackPathParallel);
      break;
    case kWizardPageEncoding:
      setting.SetResolution(kResolutionNTSC);
      setting.SetAspectRatio(kAspect4x3);
      break;
    case kWizardPageConversionColor:
      setting.SetDefaultConversionColorArray();
      break;
    case kWizardPagePalette:
      setting.SetDefaultColorArray();
      break;
    case kWizardPageSubPicColor:
      setting.SetDefaultSubPicColor();
      break;
    case kWizardPageButtonColor:
      setting.SetDefaultSelectionColor();
      setting.SetDefaultActionColor();
      break;
    case kWizardPageTitleSets:
      setting.SetNumberOfVTS(1);
      break;
    default:
      break;
  }
}

int32_t GetContrastPercent(int32_t position) {
  // Adding 0.5 before floor rounds to the nearest whole number: 7 gives 46.67, then 47.17, then
  // 47. The top position 15 gives just under 100 and still rounds to 100.
  return static_cast<int32_t>(std::floor(position * 6.66666666 + 0.5));
}

MString GetContrastPercentText(int32_t position) {
  MString text;
  text.Format(u"%d%%", GetContrastPercent(position));
  return text;
}

// Works in three steps: skip leading blanks, gather digits, skip trailing blanks. The text is
// accepted only if that consumes all of it, so " 12 " gives 12, while "1 2", "+5" and "5a" are
// refused.
bool ParseNumberOfVTS(const MString& text, int32_t& count) {
  const std::u16string_view s = text.view();
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  int32_t value = 0;
  // Counted apart from the value so that text without a digit is told from a typed number.
  size_t digits = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits) {
    // Once the value has reached 1000 further digits are passed over without being added, so it
    // stays at or below 9999 and long input cannot overflow. "123456" stops at 1234 and then fails
    // the range check.
    if (value < 1000) value = value * 10 + (s[i] - u'0');
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  // Leading zeros do no harm: "007" passes as 7, while "0" and "100" fail.
  if (digits == 0 || i != s.size() || value < 1 || value > 99) return false;
  // Written only on success; after a refusal the caller's count keeps its earlier value.
  count = value;
  return true;
}

// An Enhanced DVD is offered all four folders, since it appears in both disc tests.
bool IsProjectWizardFolderOffered(project_wizard_folder_t folder, dvd_disc_t disc) {
  switch (folder) {
    case kWizardFolderTarget:
      return true;
    case kWizardFolderDvdRoot:
    case kWizardFolderMultiplexer:
      return disc == kDiscDvdVideo || disc == kDiscEnhancedDvd;
    case kWizardFolderPCFiles:
      return disc == kDiscDvdRom || disc == kDiscEnhancedDvd;
    // Listed instead of a default label, so that a compiler which checks switches over enums can
    // point out a folder added later.
    case kWizardFolderCount:
      break;
  }
  return false;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char16_t* GetProjectWizardFolderTitle(project_wizard_folder_t folder) {
  switch (folder) {
    case kWizardFolderTarget:
      return u"Target Directory";
    case kWizardFolderDvdRoot:
      return u"DVD Root Directory";
    case kWizardFolderMultiplexer:
      return u"Multiplexer Directory";
    case kWizardFolderPCFiles:
      return u"PC Files Directory";
    case kWizardFolderCount:
      break;
  }
  return u"";
}

MString WithTrailingSeparator(const MString& path) {
  const std::u16string_view s = path.view();
  // The empty test has to come first, because back() on an empty view is undefined.
  if (!s.empty() && (s.back() == u'/' || s.back() == u'\\')) return path;
  return path + MString(u"/");
}

// For example, "D:/disc" and "D:/disc/" both give "D:/disc/0/".
MString GetDvdRootOfTarget(const MString& target) { return WithTrailingSeparator(target) + MString(u"0/"); }

MString GetMultiplexerOfTarget(const MString& target) {
  return WithTrailingSeparator(target) + MString(u"mux_data/");
}

MString GetReadOnlyFolderMessage(const MString& folder) {
  MString message;
  message.Format(u"Folder( %s ) is a read-only drive. please use other drive.", folder);
  return message;
}

MString GetScenarioIsFolderMessage(const MString& path) {
  MString message;
  message.Format(u"%s is a folder. Type the name of the new scenario file in it.", path);
  return message;
}

MString GetFolderNotMadeMessage(const MString& folder, const MString& reason) {
  MString message;
  message.Format(u"The scenario file cannot be made in the folder %s: %s.", folder, reason);
  return message;
}

// Reuses the picker's title, so the message and the dialog name the folder alike.
MString GetNoFolderMessage(project_wizard_folder_t folder) {
  MString message;
  message.Format(u"The %s is not given. Type a folder, or choose one with its \"...\" button.",
                 GetProjectWizardFolderTitle(folder));
  return message;
}

MString GetFolderIsFileMessage(project_wizard_folder_t folder, const MString& path) {
  MString message;
  message.Format(u"The %s %s is a file, not a folder.", GetProjectWizardFolderTitle(folder), path);
  return message;
}

// Reads the record without changing it. Values matching none of the tests add no line, so the
// number of lines varies with the choices.
MString BuildProjectWizardSummary(const CProjectWizardSetting& setting) {
  MString summary;
  const dvd_disc_t disc = setting.GetDiscType();
  AddLine(summary, u"Scenario Name : %s\r\n", setting.GetScenarioName());
  if (disc == kDiscDvdVideo) AddLine(summary, u"Disc type : DVD Video\r\n");
  if (disc == kDiscDvdRom) AddLine(summary, u"Disc type : DVD ROM\r\n");
  if (disc == kDiscEnhancedDvd) AddLine(summary, u"Disc type : Enhanced DVD\r\n");
  const layertype_t layers = setting.GetLayerType();
  if (layers == kLayerSingle) AddLine(summary, u"Layer type : Single layer\r\n");
  // The track path is shown only for two layers; a path left in the record from an earlier
  // dual-layer choice is not reported for a single layer.
  if (layers == kLayerDual) {
    AddLine(summary, u"Layer type : Dual layer\r\n");
    if (setting.GetTrackPath() == kTrackPathParallel) AddLine(summary, u"Track path : Parallel\r\n");
    if (setting.GetTrackPath() == kTrackPathOpposite) AddLine(summary, u"Track path : Opposite\r\n");
  }
  // GetProjectWizardNextPage leads a DVD-ROM project past the encoding and title set pages, so
  // these values would be mere defaults there.
  if (disc != kDiscDvdRom) {
    if (setting.GetResolution() == kResolutionNTSC) AddLine(summary, u"Resolution : NTSC\r\n");
    if (setting.GetResolution() == kResolutionPAL) AddLine(summary, u"Resolution : PAL\r\n");
    const video_aspectratio_t ratio = setting.GetAspectRatio();
    if (ratio == kAspect4x3) AddLine(summary, u"Aspect ratio : 4x3\r\n");
    if (ratio == kAspect16x9) AddLine(summary, u"Aspectratio : 16x9\r\n");
    if (ratio == kAspect4x3Display540) AddLine(summary, u"Aspectratio : 4x3 Pan-scan\r\n");
    AddLine(summary, u"Number of VTS : %d\r\n", setting.GetNumberOfVTS());
  }
  AddLine(summary, u"Target directory : %s\r\n", setting.GetTargetDir());
  // These two tests follow IsProjectWizardFolderOffered, so the summary lists the folders the
  // directories page offers for the disc. A change to one needs the same change in the other.
  if (disc != kDiscDvdRom) {
    AddLine(summary, u"DVD Root directory : %s\r\n", setting.GetDvdRootDir());
    AddLine(summary, u"Multiplexer directory : %s\r\n", setting.GetMultiplexerDir());
  }
  if (disc != kDiscDvdVideo) AddLine(summary, u"PC directory : %s\r\n", setting.GetPCFileDir());
  return summary;
}
