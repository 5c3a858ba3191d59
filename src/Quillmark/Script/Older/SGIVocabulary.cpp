// The keyword vocabularies of the older workstation script, in table order.
#include "SGIVocabulary.h"

#include "UStringUtils.h"

// A linear scan that compares numbers and never uses them as an index, so a table may list its
// entries out of order or leave gaps. For example, kVideoStandard.ToKeyword(0) passes over PAL,
// which is 1, and returns "NTSC". The pointer returned is the table's own string literal: it stays
// valid for the whole run and the caller must not free it.
const char16_t* CSGIVocabulary::ToKeyword(int32_t number) const {
  for (const SSGIKeyword& entry : mEntries) {
    if (entry.number == number) return entry.keyword;
  }
  // kUnknown also ends here, because no table has an entry numbered -50. A failed FromKeyword
  // result passed back in therefore gives null, not some default word.
  return nullptr;
}

// The whole word has to match: "Seamless" does not find "NonSeamless", and a word with extra
// characters around it is unknown. With kButtonMode, "mode18X2" fails against "Mode36", matches
// "Mode18x2" and gives 2.
int32_t CSGIVocabulary::FromKeyword(const char16_t* word) const {
  // A null word is answered before the comparison below can read through it. Callers have to test
  // for kUnknown and not for zero, since 0 is a real entry in many of the tables.
  if (!word) return kUnknown;
  for (const SSGIKeyword& entry : mEntries) {
    // Both strings are char16_t, so this is not the C library's strcasecmp, which takes char
    // strings.
    if (strcasecmp(entry.keyword, word) == 0) return entry.number;
  }
  return kUnknown;
}

namespace SGIVocabulary {
namespace {

// The tables have to live as long as the program, because each vocabulary below keeps only a span
// over its table. Within a table no number and no keyword occurs twice, so a number turned into
// its word and back comes out unchanged; a duplicate would be hidden behind the first entry.
constexpr SSGIKeyword kDiscSideWords[] = {{0, u"NoSide"}, {1, u"SideA"}, {2, u"SideB"}};
constexpr SSGIKeyword kOrdinalWords[] = {{0, u"First"}, {1, u"Second"}, {2, u"Third"}};
// The number is the value in the pair, not the position: PAL stands first but is 1.
constexpr SSGIKeyword kVideoStandardWords[] = {{1, u"PAL"}, {0, u"NTSC"}};
// The digit in the word is not its number: "MPEG2" is 0.
constexpr SSGIKeyword kStillEncodingWords[] = {{1, u"MPEG1"}, {0, u"MPEG2"}};
// Rates are matched as text, not as values, so "25" gives 1 while "25.0" gives kUnknown.
constexpr SSGIKeyword kFrameRateWords[] = {{0, u"29.97"}, {1, u"25"}, {2, u"23.976"}};
// Numbers 0 to 3 are the 480- and 240-line sizes and 4 to 7 the 576- and 288-line ones in the same
// order of width, so adding 4 moves from one group to the other: 352x240 is 3 and 352x288 is 7.
constexpr SSGIKeyword kVideoSizeWords[] = {{0, u"720x480"}, {1, u"704x480"}, {2, u"352x480"},
                                           {3, u"352x240"}, {4, u"720x576"}, {5, u"704x576"},
                                           {6, u"352x576"}, {7, u"352x288"}};
// The height comes first in these words, so "4x3" and "16x9" are unknown here.
constexpr SSGIKeyword kAspectRatioWords[] = {{0, u"3x4"}, {1, u"9x16"}, {2, u"3x4_Panscan"}};
// Apart from Mask, each number is a single bit, and Mask (65280, hex FF00) covers all of them.
// ToKeyword compares the whole number, so a combination such as 1280 (Equal 1024 plus Redundant
// 256) has no word; a combined value must be split into its bits first.
constexpr SSGIKeyword kConversionRuleFlagWords[] = {
    {65280, u"Mask"},    {256, u"Redundant"},    {512, u"And"},   {1024, u"Equal"},
    {4096, u"LessThan"}, {8192, u"GreaterThan"}, {16384, u"Near"}};
// Numbering starts at 1 here and in the wipe words below, so a 0 has no keyword and ToKeyword
// gives null for it.
constexpr SSGIKeyword kScrollTypeWords[] = {{1, u"DownIn"}, {2, u"DownOut"}, {3, u"UpIn"}, {4, u"UpOut"}};
constexpr SSGIKeyword kWipeTypeWords[] = {
    {1, u"LeftToRight"}, {2, u"RightToLeft"}, {3, u"TopToBottom"}, {4, u"BottomToTop"}};
constexpr SSGIKeyword kAudioFileTypeWords[] = {
    {0, u"AC3"}, {1, u"MPEG1Audio"}, {2, u"MPEG2Audio"}, {3, u"Aiff"}, {4, u"Dts"}};
constexpr SSGIKeyword kApplicationTypeWords[] = {{0, u"NotSpecified"}, {1, u"Karaoke"}};
// Spelling decides the match: "Letterbox" is unknown to this table, though
// kVideoManagerDisplayModeWords has it as 2. "NotSpecified" is 3 here but 0 in the application
// types, so a number means something only together with its own vocabulary.
constexpr SSGIKeyword kDisplayModeWords[] = {
    {0, u"BothPermit"}, {1, u"PanScan"}, {2, u"Lettebox"}, {3, u"NotSpecified"}};
constexpr SSGIKeyword kLetterboxWords[] = {{0, u"NotLetterbox"}, {1, u"Letterbox"}};
constexpr SSGIKeyword kFilmCameraModeWords[] = {{0, u"CameraMode"}, {1, u"FileMode"}};
constexpr SSGIKeyword kMultichannelExtensionWords[] = {{0, u"NotEffective"}, {1, u"Linked"}};
constexpr SSGIKeyword kAudioLanguageTypeWords[] = {{0, u"NotSpecifiled"}, {1, u"LanguageIncluded"}};
constexpr SSGIKeyword kAudioApplicationModeWords[] = {
    {0, u"NotSpecified"}, {1, u"KaraokeMode"}, {2, u"SurroundMode"}};
constexpr SSGIKeyword kAudioCodeExtensionWords[] = {{0, u"NotSpecifiled"},
                                                    {1, u"NormalCaption"},
                                                    {2, u"VisuallyImpaired"},
                                                    {3, u"DirectorsComments1"},
                                                    {4, u"DirectorsComments2"}};
// The unspecified word is 1 here, not 0 as in the code extensions, so a zero has no keyword.
constexpr SSGIKeyword kSubpictureTypeWords[] = {{1, u"NotSpecifiled"}, {2, u"LanguageSP"}};
// The numbers have gaps: 4, 8 and 10 to 13 have no word. "ForcedCaption" is the eighth entry but
// its number is 9.
constexpr SSGIKeyword kSubpictureCodeExtensionWords[] = {{0, u"NotSpecifiled"},
                                                         {1, u"NormalCaption"},
                                                         {2, u"BiggerCaption"},
                                                         {3, u"ChildrenCaption"},
                                                         {5, u"NormalClosedCaption"},
                                                         {6, u"BiggerClosedCaption"},
                                                         {7, u"ChildrenClosedCaption"},
                                                         {9, u"ForcedCaption"},
                                                         {14, u"NormalDirectorsComments"},
                                                         {15, u"BiggerDirectorsComments"},
                                                         {16, u"ChildrenDirectorsComments"}};
constexpr SSGIKeyword kAngleSeamlessTypeWords[] = {
    {0, u"NonSeamless"}, {1, u"JointPointSeamless"}, {2, u"AllPointSeamless"}};
constexpr SSGIKeyword kMenuIdWords[] = {{0, u"None"},       {1, u"Title_Entry"}, {2, u"Title_Menu"},
                                        {3, u"Root_Menu"},  {4, u"Subpic_Menu"}, {5, u"Audio_Menu"},
                                        {6, u"Angle_Menu"}, {7, u"Ptt_Menu"}};
// The number is also the count of button groups in the word: one of 36, two of 18, three of 12.
constexpr SSGIKeyword kButtonModeWords[] = {{1, u"Mode36"}, {2, u"Mode18x2"}, {3, u"Mode12x3"}};
// The numbers are sums of bits: wide 1, letterbox 2, pan-scan 4, so Pan_Wide_Btn is 4 + 1 = 5.
// Unlike the conversion-rule flags, every combination from 0 to 7 has its own word, so one lookup
// converts a combined value.
constexpr SSGIKeyword kButtonDisplayTypeWords[] = {
    {0, u"Normal_Btn"}, {1, u"Wide_Btn"},     {2, u"Letter_Btn"},     {3, u"Letter_Wide_Btn"},
    {4, u"Pan_Btn"},    {5, u"Pan_Wide_Btn"}, {6, u"Pan_Letter_Btn"}, {7, u"Pan_Letter_Wide_Btn"}};
constexpr SSGIKeyword kPlaybackModeWords[] = {{0, u"Sequential"}, {1, u"Random"}, {2, u"Shuffle"}};
// Set means forbidden: 1 is "Prohibited". Two vocabularies share this table, so a change here
// reaches both user operations and cell access.
constexpr SSGIKeyword kPermittedProhibitedWords[] = {{0, u"Permitted"}, {1, u"Prohibited"}};
constexpr SSGIKeyword kCellTypeWords[] = {{0, u"NotSpecified"},
                                          {1, u"TitlePicture"},
                                          {2, u"Introduction"},
                                          {3, u"SongExceptForClimax"},
                                          {4, u"SongClimax1"},
                                          {5, u"SongClimax2"},
                                          {6, u"SongMaleVocal"},
                                          {7, u"SongFemaleVocal"},
                                          {8, u"SongMaleFemaleVocal"},
                                          {9, u"InterludeInstrumental"},
                                          {10, u"InterludeFadeIn"},
                                          {11, u"InterludeFadeOut"},
                                          {12, u"Ending1"},
                                          {13, u"Ending2"}};
// "None" is listed last but is 0, which leaves group n with the number n.
constexpr SSGIKeyword kISRCGroupWords[] = {
    {1, u"Group1"}, {2, u"Group2"}, {3, u"Group3"}, {4, u"Group4"}, {0, u"None"}};
constexpr SSGIKeyword kAPSWords[] = {{0, u"Off"}, {1, u"Type1"}, {2, u"Type2"}, {3, u"Type3"}};
constexpr SSGIKeyword kCPSWords[] = {{0, u"CPS_NoProtection"}, {1, u"CPS_Protection"}};
constexpr SSGIKeyword kCPMWords[] = {{0, u"CPM_NoCopyright"}, {1, u"CPM_Copyright"}};
constexpr SSGIKeyword kCGMSWords[] = {
    {0, u"Permitted"}, {1, u"Reserved"}, {2, u"OneGeneration"}, {3, u"NoPermitted"}};
constexpr SSGIKeyword kKeyVendorWords[] = {
    {0, u"NoVender"}, {1, u"Toshiba"}, {2, u"Matsushita"}, {3, u"Pioneer"}};
constexpr SSGIKeyword kLayerTypeWords[] = {{0, u"SingleLayer"}, {1, u"DualLayer"}, {2, u"Either"}};
constexpr SSGIKeyword kTrackPathWords[] = {{0, u"Parallel"}, {1, u"Opposite"}, {2, u"Either"}};
constexpr SSGIKeyword kDiscSizeWords[] = {{0, u"12cmDisc"}, {1, u"8cmDisc"}, {2, u"Either"}};
constexpr SSGIKeyword kFalseTrueWords[] = {{0, u"False"}, {1, u"True"}};
constexpr SSGIKeyword kDropTypeWords[] = {{1, u"Drop"}, {0, u"NonDrop"}};
constexpr SSGIKeyword kAvailabilityPolicyWords[] = {{0, u"MaxStream"}, {1, u"Custom"}};
// These numbers are not those of the angle seamless types: "NonSeamless" is 2 here and 0 there.
constexpr SSGIKeyword kCellSeamlessTypeWords[] = {
    {2, u"NonSeamless"}, {1, u"Seamless"}, {0, u"DefaultSeamless"}};
// The numbering agrees with the display mode that AssignSubPictureDisplayModes takes: 0 for both
// shapes, 1 for pan-scan, 2 for letterbox.
constexpr SSGIKeyword kVideoManagerDisplayModeWords[] = {
    {0, u"PanscanLetterbox"}, {1, u"Panscan"}, {2, u"Letterbox"}};
constexpr SSGIKeyword kSubpictureCodingModeWords[] = {{0, u"RunLength2bits"}};
constexpr SSGIKeyword kBCAFlagWords[] = {{0, u"NotExist"}, {1, u"Exist"}};
// As with the prohibitions, 0 is the permissive value: a region marked 1 does not play.
constexpr SSGIKeyword kRegionPlayWords[] = {{0, u"Play"}, {1, u"NotPlay"}};
constexpr SSGIKeyword kSubPicSetModeWords[] = {{0, u"Subtitle"}, {1, u"Menu"}, {2, u"OverlaySubtitle"}};
constexpr SSGIKeyword kOffOnWords[] = {{0, u"Off"}, {1, u"On"}};
constexpr SSGIKeyword kEncryptKeyModeWords[] = {{0, u"NoKey"}, {1, u"LocalKey"}, {2, u"KeyRequired"}};
constexpr SSGIKeyword kPGCBlockTypeWords[] = {{0, u"Parental"}, {1, u"MultiStory"}};

}  // namespace

// The constructor is constexpr and its arguments are constants, so these objects are ready before
// any dynamic initialisation runs. The header's extern declarations give them external linkage,
// which a const at namespace scope would otherwise lack. The first argument is only a label;
// neither lookup reads it.
const CSGIVocabulary kDiscSide("disc side", kDiscSideWords);
const CSGIVocabulary kOrdinal("ordinal", kOrdinalWords);
const CSGIVocabulary kVideoStandard("video standard", kVideoStandardWords);
const CSGIVocabulary kStillEncoding("still encoding", kStillEncodingWords);
const CSGIVocabulary kFrameRate("frame rate", kFrameRateWords);
const CSGIVocabulary kVideoSize("video size", kVideoSizeWords);
const CSGIVocabulary kAspectRatio("aspect ratio", kAspectRatioWords);
const CSGIVocabulary kConversionRuleFlag("conversion-rule flag", kConversionRuleFlagWords);
const CSGIVocabulary kScrollType("scroll type", kScrollTypeWords);
const CSGIVocabulary kWipeType("wipe type", kWipeTypeWords);
const CSGIVocabulary kAudioFileType("audio file type", kAudioFileTypeWords);
const CSGIVocabulary kApplicationType("application type", kApplicationTypeWords);
const CSGIVocabulary kDisplayMode("display mode", kDisplayModeWords);
const CSGIVocabulary kLetterbox("letterbox", kLetterboxWords);
// Shares the False/True table with kTextSwitch; the separate object gives it a name of its own.
const CSGIVocabulary kDynamicRangeControl("dynamic range control", kFalseTrueWords);
const CSGIVocabulary kFilmCameraMode("film/camera mode", kFilmCameraModeWords);
const CSGIVocabulary kMultichannelExtension("multichannel extension", kMultichannelExtensionWords);
const CSGIVocabulary kAudioLanguageType("audio language type", kAudioLanguageTypeWords);
const CSGIVocabulary kAudioApplicationMode("audio application mode", kAudioApplicationModeWords);
const CSGIVocabulary kAudioCodeExtension("audio code extension", kAudioCodeExtensionWords);
const CSGIVocabulary kSubpictureType("sub-picture type", kSubpictureTypeWords);
const CSGIVocabulary kSubpictureCodeExtension("sub-picture code extension", kSubpictureCodeExtensionWords);
const CSGIVocabulary kAngleSeamlessType("angle seamless type", kAngleSeamlessTypeWords);
const CSGIVocabulary kMenuId("menu id", kMenuIdWords);
const CSGIVocabulary kButtonMode("button mode", kButtonModeWords);
const CSGIVocabulary kButtonDisplayType("button display type", kButtonDisplayTypeWords);
const CSGIVocabulary kPlaybackMode("playback mode", kPlaybackModeWords);
const CSGIVocabulary kUserOperation("user operation", kPermittedProhibitedWords);
const CSGIVocabulary kAccessRestriction("access restriction", kPermittedProhibitedWords);
const CSGIVocabulary kCellType("cell type", kCellTypeWords);
const CSGIVocabulary kISRCGroup("ISRC group", kISRCGroupWords);
const CSGIVocabulary kAPS("APS", kAPSWords);
const CSGIVocabulary kCPS("CPS", kCPSWords);
const CSGIVocabulary kCPM("CPM", kCPMWords);
const CSGIVocabulary kCGMS("CGMS", kCGMSWords);
const CSGIVocabulary kKeyVendor("key vendor", kKeyVendorWords);
const CSGIVocabulary kLayerType("layer type", kLayerTypeWords);
const CSGIVocabulary kTrackPath("track path", kTrackPathWords);
const CSGIVocabulary kDiscSize("disc size", kDiscSizeWords);
const CSGIVocabulary kTextSwitch("text switch", kFalseTrueWords);
const CSGIVocabulary kDropType("drop type", kDropTypeWords);
const CSGIVocabulary kAvailabilityPolicy("availability policy", kAvailabilityPolicyWords);
const CSGIVocabulary kCellSeamlessType("cell seamless type", kCellSeamlessTypeWords);
const CSGIVocabulary kVideoManagerDisplayMode("video-manager display mode", kVideoManagerDisplayModeWords);
const CSGIVocabulary kSubpictureCodingMode("sub-picture coding mode", kSubpictureCodingModeWords);
const CSGIVocabulary kBCAFlag("BCA flag", kBCAFlagWords);
const CSGIVocabulary kRegionPlay("region play", kRegionPlayWords);
const CSGIVocabulary kSubPicSetMode("sub-picture set mode", kSubPicSetModeWords);
const CSGIVocabulary kJacketSwitch("jacket switch", kOffOnWords);
const CSGIVocabulary kEncryptKeyMode("encrypt-key mode", kEncryptKeyModeWords);
const CSGIVocabulary kPGCBlockType("program-chain block type", kPGCBlockTypeWords);

// A new vocabulary needs its extern declaration, its definition and an entry here; without the
// entry it still works by name, but a walk over All() misses it.
std::span<const CSGIVocabulary* const> All() {
  // Static because the returned span only points at the array; an automatic one would be gone once
  // the function returned. The span takes its length from the array, so there is no count to keep
  // in step.
  static const CSGIVocabulary* const kAll[] = {
      &kDiscSide,
      &kOrdinal,
      &kVideoStandard,
      &kStillEncoding,
      &kFrameRate,
      &kVideoSize,
      &kAspectRatio,
      &kConversionRuleFlag,
      &kScrollType,
      &kWipeType,
      &kAudioFileType,
      &kApplicationType,
      &kDisplayMode,
      &kLetterbox,
      &kDynamicRangeControl,
      &kFilmCameraMode,
      &kMultichannelExtension,
      &kAudioLanguageType,
      &kAudioApplicationMode,
      &kAudioCodeExtension,
      &kSubpictureType,
      &kSubpictureCodeExtension,
      &kAngleSeamlessType,
      &kMenuId,
      &kButtonMode,
      &kButtonDisplayType,
      &kPlaybackMode,
      &kUserOperation,
      &kAccessRestriction,
      &kCellType,
      &kISRCGroup,
      &kAPS,
      &kCPS,
      &kCPM,
      &kCGMS,
      &kKeyVendor,
      &kLayerType,
      &kTrackPath,
      &kDiscSize,
      &kTextSwitch,
      &kDropType,
      &kAvailabilityPolicy,
      &kCellSeamlessType,
      &kVideoManagerDisplayMode,
      &kSubpictureCodingMode,
      &kBCAFlag,
      &kRegionPlay,
      &kSubPicSetMode,
      &kJacketSwitch,
      &kEncryptKeyMode,
      &kPGCBlockType,
  };
  return kAll;
}

}  // namespace SGIVocabulary
