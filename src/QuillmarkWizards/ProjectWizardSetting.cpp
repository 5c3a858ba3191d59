// The project wizard's record: its built-in defaults, the user's defaults
// in the settings, and copying.
#include "ProjectWizardSetting.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

namespace {

// Palette entries 0 to 15 as red, green, blue.
constexpr int kBuiltInPalette[CProjectWizardSetting::kPaletteSize][3] = {
    {0, 0, 255},   {255, 0, 0},   {0, 0, 0},       {255, 255, 255}, {0, 255, 0}, {255, 0, 255},
    {255, 255, 0}, {0, 125, 125}, {125, 125, 125}, {225, 225, 225}, {125, 0, 0}, {0, 125, 0},
    {0, 0, 125},   {222, 0, 255}, {222, 125, 0},   {125, 0, 125}};
// E2 blue, E1 red, P black, Bg white.
constexpr int kBuiltInConversion[CProjectWizardSetting::kConversionColorCount][3] = {
    {0, 0, 255}, {255, 0, 0}, {0, 0, 0}, {255, 255, 255}};
// Colour and contrast of E2, E1, P, Bg.
constexpr int kBuiltInSubPic[CProjectWizardSetting::kPairCount][2] = {{0, 15}, {1, 15}, {2, 15}, {3, 0}};
// Same order as the sub-picture pairs. ReadPairs packs {4, 15} into 79 and {7, 0} into 112 as
// defaults.
constexpr int kBuiltInSelection[CProjectWizardSetting::kPairCount][2] = {{4, 15}, {5, 15}, {6, 15}, {7, 0}};
constexpr int kBuiltInAction[CProjectWizardSetting::kPairCount][2] = {{12, 15}, {13, 15}, {14, 15}, {15, 0}};

// Prefixes of stored keys, to which NumberedKey adds the entry's number without a space: "Palette
// Color0" to "Palette Color15". Renaming one cuts the link to values that users have already
// saved.
constexpr char16_t kKeyPalette[] = u"Palette Color";
constexpr char16_t kKeyConversion[] = u"Conversion Color";
constexpr char16_t kKeySubPic[] = u"Subpic Color";
constexpr char16_t kKeySelection[] = u"Selection Color";
constexpr char16_t kKeyAction[] = u"Action Color";

// The key of entry i of a set: the set's name followed by the number.
MString NumberedKey(const char16_t* name, int32_t i) {
  MString key;
  key.Format(u"%s%d", name, i);
  return key;
}

// Does no range check of its own. Callers either use ReadSettingInRange or pass the value to a
// setter that deals with it.
int32_t ReadSetting(const char16_t* key, int32_t fallback) {
  return CQuillmarkProfile::GetProfileIntW(kProjectWizardSection, key, fallback);
}

// The stored value when it lies in first..last, else the fallback.
int32_t ReadSettingInRange(const char16_t* key, int32_t first, int32_t last, int32_t fallback) {
  // Guards the casts to enums in ReadProfile: a stored disc type of 7 lies outside 0 to 2 and
  // becomes the fallback. The fallback itself is returned unchecked, so it must be a valid value.
  const int32_t value = ReadSetting(key, fallback);
  return value >= first && value <= last ? value : fallback;
}

void WriteSetting(const MString& key, int32_t value) {
  CQuillmarkProfile::WriteProfileInt(kProjectWizardSection, key.c_str(), value);
}

// The table must have at least count rows, since the pointer carries no length.
void SetColors(CColorArray& colors, const int (*rgb)[3], int32_t count) {
  colors.SetSize(count);
  for (int32_t i = 0; i < count; ++i) colors.SetAtRGB(i, rgb[i][0], rgb[i][1], rgb[i][2]);
}

// Both pointers must refer to kPairCount entries; neither length is checked.
void SetPairs(CColorContrast* pairs, const int (*values)[2]) {
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    pairs[i] = CColorContrast(values[i][0], values[i][1]);
  }
}

// Entry i read from the key name<i>, the built-in colour as its default.
void ReadColors(CColorArray& colors, const char16_t* name, const int (*rgb)[3], int32_t count) {
  colors.SetSize(count);
  for (int32_t i = 0; i < count; ++i) {
    // Packs the colour with red highest and blue lowest, the form handed to SetAtMixedRGB: {255,
    // 0, 0} becomes 16711680 and {0, 125, 125} becomes 32125.
    const int32_t builtIn = rgb[i][0] * 65536 + rgb[i][1] * 256 + rgb[i][2];
    colors.SetAtMixedRGB(i, static_cast<unsigned int>(ReadSetting(NumberedKey(name, i).c_str(), builtIn)));
  }
}

// A stored pair that SetColorContrast refuses leaves that pair at 0, 0.
void ReadPairs(CColorContrast* pairs, const char16_t* name, const int (*values)[2]) {
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // Cleared first, so that a refused value does not leave whatever the pair held before.
    pairs[i] = CColorContrast();
    // The colour goes above the low four bits and the contrast, at most 15, into them: {1, 15}
    // becomes 31 and {3, 0} becomes 48.
    const int32_t builtIn = values[i][0] * 16 + values[i][1];
    pairs[i].SetColorContrast(ReadSetting(NumberedKey(name, i).c_str(), builtIn));
  }
}

// Always count keys; an entry the array lacks is written as black.
void WriteColors(const CColorArray& colors, const char16_t* name, int32_t count) {
  // The bound is the set's fixed size, not the array's, because SetColorArray and
  // SetConversionColorArray accept arrays of any size. Writing every key keeps older entries from
  // surviving beside new ones.
  for (int32_t i = 0; i < count; ++i) {
    WriteSetting(NumberedKey(name, i), static_cast<int32_t>(colors.GetAtMixedRGB(i)));
  }
}

// Stores each pair as the single packed number that ReadPairs later hands to SetColorContrast.
void WritePairs(const CColorContrast* pairs, const char16_t* name) {
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    WriteSetting(NumberedKey(name, i), pairs[i].GetColorContrast());
  }
}

// Used by the setters, which drop a bad index. The getters go through PairIndex instead, because
// they must return a reference to some pair.
bool IsPairIndex(int32_t i) { return i >= 0 && i < CProjectWizardSetting::kPairCount; }

// MStringList copies through its cursor, the only state a copy changes in
// the source.
void CopyStringList(MStringList& to, const MStringList& from) {
  // The test matters when a caller passes a record's own list back, as in
  // SetLanguages(GetLanguages()). Because the copy moves the source's cursor, the source must not
  // be an object defined as const.
  if (&to != &from) to = const_cast<MStringList&>(from);
}

}  // namespace

// Reads 38 stored values: six integers, 16 palette colours, four conversion colours and 12 pairs.
// Names, folders and languages are not among them.
CProjectWizardSetting::CProjectWizardSetting() {
  ReadProfile();
  mTemplateWizard.GetTracks()->wizardType = kWizardNone;
  mLaunch = true;
}

// The members first take their in-class initial values and are then assigned. The settings are not
// read, so the copy keeps the source's choices even if the stored defaults have changed since.
CProjectWizardSetting::CProjectWizardSetting(const CProjectWizardSetting& other) { *this = other; }

// Members are copied one by one, so a member added to the class must be added here too, or copies
// will silently lack it.
CProjectWizardSetting& CProjectWizardSetting::operator=(const CProjectWizardSetting& other) {
  // Also keeps the template's track trees from being copied onto themselves.
  if (&other == this) return *this;
  mScenarioName = other.mScenarioName;
  mScenarioFilePath = other.mScenarioFilePath;
  CopyStringList(mExistingScenarioNames, other.mExistingScenarioNames);
  mDiscType = other.mDiscType;
  mLayerType = other.mLayerType;
  mTrackPath = other.mTrackPath;
  mResolution = other.mResolution;
  mAspectRatio = other.mAspectRatio;
  mPalette = other.mPalette;
  mConversionColors = other.mConversionColors;
  // Built-in arrays cannot be assigned whole, hence the loop over the pairs.
  for (int32_t i = 0; i < kPairCount; ++i) {
    mSubPicColors[i] = other.mSubPicColors[i];
    mSelectionColors[i] = other.mSelectionColors[i];
    mActionColors[i] = other.mActionColors[i];
  }
  mNumberOfVTS = other.mNumberOfVTS;
  CopyStringList(mLanguages, other.mLanguages);
  mTargetDir = other.mTargetDir;
  mDvdRootDir = other.mDvdRootDir;
  mMultiplexerDir = other.mMultiplexerDir;
  mPCFileDir = other.mPCFileDir;
  // A deep copy: SWizardTracks copies both trees, so later changes to one record's tracks do not
  // show in the other.
  mTemplateWizard = other.mTemplateWizard;
  mLaunch = other.mLaunch;
  return *this;
}

CProjectWizardSetting::~CProjectWizardSetting() = default;

void CProjectWizardSetting::ReadProfile() {
  // Each integer keeps its built-in default when the stored one lies
  // outside the values the record takes.
  mDiscType = static_cast<dvd_disc_t>(ReadSettingInRange(kWizardKeyDiscType, 0, 2, kDiscDvdVideo));
  mLayerType = static_cast<layertype_t>(ReadSettingInRange(kWizardKeyLayerType, 0, 1, kLayerSingle));
  mTrackPath = static_cast<trackpath_t>(ReadSettingInRange(kWizardKeyTrackPath, 0, 1, kTrackPathParallel));
  mResolution = static_cast<resolution_t>(ReadSettingInRange(kWizardKeyResolution, 0, 1, kResolutionNTSC));
  // The header only forward-declares video_aspectratio_t, so the bounds and the fallback are given
  // as numbers.
  mAspectRatio = static_cast<video_aspectratio_t>(ReadSettingInRange(kWizardKeyAspectRatio, 0, 2, 0));
  // Has to precede the next call, because SetNumberOfVTS ignores a number outside 1 to 99. With 0
  // or 150 stored, the record stays at 1.
  mNumberOfVTS = 1;
  SetNumberOfVTS(ReadSetting(kWizardKeyNumberOfVTS, 1));
  ReadColors(mPalette, kKeyPalette, kBuiltInPalette, kPaletteSize);
  ReadColors(mConversionColors, kKeyConversion, kBuiltInConversion, kConversionColorCount);
  ReadPairs(mSubPicColors, kKeySubPic, kBuiltInSubPic);
  ReadPairs(mSelectionColors, kKeySelection, kBuiltInSelection);
  ReadPairs(mActionColors, kKeyAction, kBuiltInAction);
}

// The record keeps its own list, so the caller's may change or go away afterwards.
void CProjectWizardSetting::SetExistingScenarioName(const MStringList& names) {
  CopyStringList(mExistingScenarioNames, names);
}

// Replaces a name set earlier with SetScenarioName, so a caller wanting a different name must set
// it after the path. For "C:/work/demo.txt" the name becomes "demo"; the folder and extension
// parts are dropped.
void CProjectWizardSetting::SetScenarioFilePath(const MString& path) {
  mScenarioFilePath = path;
  MString folder, name, extension;
  SplitPath(path.c_str(), folder, name, extension);
  mScenarioName = name;
}

// Index 4 is ignored here without notice, whereas GetSubPicColor(4) answers pair 3. The selection
// and action setters behave the same way.
void CProjectWizardSetting::SetSubPicColor(int32_t i, const CColorContrast& pair) {
  if (IsPairIndex(i)) mSubPicColors[i] = pair;
}

void CProjectWizardSetting::SetSelectionColor(int32_t i, const CColorContrast& pair) {
  if (IsPairIndex(i)) mSelectionColors[i] = pair;
}

void CProjectWizardSetting::SetActionColor(int32_t i, const CColorContrast& pair) {
  if (IsPairIndex(i)) mActionColors[i] = pair;
}

// A refused count leaves the previous one in place, which ReadProfile depends on. The limits match
// those of ParseNumberOfVTS.
void CProjectWizardSetting::SetNumberOfVTS(int32_t count) {
  if (count >= 1 && count <= 99) mNumberOfVTS = count;
}

void CProjectWizardSetting::SetLanguages(const MStringList& languages) {
  CopyStringList(mLanguages, languages);
}

// The SetDefault methods change only the record and take their values from the built-in tables,
// not from the user's stored defaults.
void CProjectWizardSetting::SetDefaultColorArray() { SetColors(mPalette, kBuiltInPalette, kPaletteSize); }

void CProjectWizardSetting::SetDefaultConversionColorArray() {
  SetColors(mConversionColors, kBuiltInConversion, kConversionColorCount);
}

// Each of these three replaces all four pairs, both colour and contrast.
void CProjectWizardSetting::SetDefaultSubPicColor() { SetPairs(mSubPicColors, kBuiltInSubPic); }
void CProjectWizardSetting::SetDefaultSelectionColor() { SetPairs(mSelectionColors, kBuiltInSelection); }
void CProjectWizardSetting::SetDefaultActionColor() { SetPairs(mActionColors, kBuiltInAction); }

// Stores the record's current colours under the keys ReadColors uses, so the next record
// constructed starts with them.
void CProjectWizardSetting::WriteColorArrayProfile() { WriteColors(mPalette, kKeyPalette, kPaletteSize); }
void CProjectWizardSetting::WriteConversionColorArrayProfile() {
  WriteColors(mConversionColors, kKeyConversion, kConversionColorCount);
}
// The three pair sets differ only in their key prefix, which keeps their entries apart within the
// one section.
void CProjectWizardSetting::WriteSubPicColorProfile() { WritePairs(mSubPicColors, kKeySubPic); }
void CProjectWizardSetting::WriteSelectionColorProfile() { WritePairs(mSelectionColors, kKeySelection); }
void CProjectWizardSetting::WriteActionColorProfile() { WritePairs(mActionColors, kKeyAction); }
