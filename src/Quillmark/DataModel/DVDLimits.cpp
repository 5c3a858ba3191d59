// The place-holder paths, jacket still sizes, limits with their warning
// texts (typos included: the texts are what the program has always sent)
// and margin rectangles.
#include "DVDLimits.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

#include "NVCommandList.h"

#include <array>
#include <string_view>

namespace {

// Turns small integer codes into stock file paths, still dimensions and margin rectangles, and
// turns counts into pass or fail answers and warning texts. The table lookups answer an
// out-of-range code with an empty string or a zero size, and the path builder relies on that by
// testing the name for empty. A count limit comes as a pair: a test against a constant from the
// header and a formatter that quotes the same constant. The formatter does not run the test, so
// the caller decides whether a text is due. The margin functions share one helper and differ in
// the two factors they pass to it.
constexpr std::array<const char16_t*, kPlaceHolderCount> kPlaceHolderNames = {
    u"VOBnotReady.mps",   u"PlaceHolder.mps",  u"ph_audio.bmp",       u"ph_video.bmp",
    u"ph_still.bmp",      u"ph_subpic.bmp",    u"ph_scene.bmp",       u"ph_track.bmp",
    u"ph_still_ntsc.bmp", u"ph_still_pal.bmp", u"ph_subpic_ntsc.bmp", u"ph_subpic_pal.bmp"};

struct StillSize {
  // Width and height in pixels; the pair 0, 0 stands for an unknown size code.
  int32_t width;
  int32_t height;
};
// Ordered by size code less one. The NTSC sizes must stay in the first three places, because
// IsNTSCStillSize tests the code's range and does not look here.
constexpr std::array<StillSize, 6> kStillSizes = {
    {{720, 480}, {176, 112}, {96, 64}, {720, 576}, {176, 144}, {96, 80}}};

StillSize StillSizeOf(int32_t code) {
  // Codes start at 1, so code 4 reads entry 3 (720 x 576), while 0 and 7 both fall outside and
  // give 0 x 0.
  if (code < 1 || code > int32_t(kStillSizes.size())) return {0, 0};
  return kStillSizes[size_t(code - 1)];
}

// The file-name part of a path written with either separator, without
// its extension.
std::u16string_view StemOf(std::u16string_view path) {
  // The folder goes first, so that a dot in a folder name is not taken for the start of the
  // extension: "disc.v1/cover" keeps "cover" whole.
  if (const size_t slash = path.find_last_of(u"/\\"); slash != std::u16string_view::npos)
    path.remove_prefix(slash + 1);
  // Only the last dot ends the stem: "menu.v2.bmp" gives "menu.v2", and ".bmp" gives an empty
  // stem.
  if (const size_t dot = path.find_last_of(u'.'); dot != std::u16string_view::npos)
    path = path.substr(0, dot);
  // The result is a view into the caller's characters, so it must be used while the path it was
  // cut from still exists.
  return path;
}

// Shrinks an area by a share of its width on the left and right and a share of its height at the
// top and bottom. For 720 x 480 at 0, 0 with the factors 2 and 20, dx is 48 and dy is 24, which
// leaves 624 x 432 at 48, 24.
MRect MarginRect(const MRect& area, int32_t horizontalTimes, int32_t verticalDivisor) {
  // Multiplying before dividing loses less to rounding: a width of 100 with factor 4 gives 400 /
  // 30 = 13, where 100 / 30 * 4 would give 12.
  const int32_t dx = horizontalTimes * area.GetWidth() / 30;
  const int32_t dy = area.GetHeight() / verticalDivisor;
  MRect out;
  out.Set(area.GetLeft() + dx, area.GetTop() + dy, area.GetWidth() - 2 * dx, area.GetHeight() - 2 * dy);
  return out;
}

}  // namespace

// ---- place holders ----------------------------------------------------------------

MString GetPlaceHolderFileName(int32_t index) {
  if (index < 0 || index >= kPlaceHolderCount) return MString();
  return MString(kPlaceHolderNames[size_t(index)]);
}

MString GetPlaceHolderPath(int32_t index) {
  const MString name = GetPlaceHolderFileName(index);
  if (name.IsEmpty()) return MString();
  const MString folder = CQuillmarkDirectories::GetAppDirectory();
  // No separator is added here, so a folder that does not end in '/' counts as unknown. The empty
  // test has to come first because back() needs at least one character.
  if (folder.IsEmpty() || folder.view().back() != u'/') return MString();
  return folder + u"data/" + name;
}

MString GetStockFilePath(int32_t index) { return GetPlaceHolderPath(index); }

// ---- jacket stills ------------------------------------------------------------------

bool IsNTSCStillSize(int32_t code) { return code >= 1 && code <= 3; }

int32_t GetStillSizeWidth(int32_t code) { return StillSizeOf(code).width; }

int32_t GetStillSizeHeight(int32_t code) { return StillSizeOf(code).height; }

// For the source "art/cover.bmp" and code 2 the part after the folder is "cover_176x112.mps". An
// unknown code still yields a name, ending in "_0x0.mps", and a null source leaves the stem empty.
MString MakeStillFileName(const char16_t* folder, const char16_t* sourcePath, int32_t code) {
  MString size;
  size.Format(u"%dx%d", GetStillSizeWidth(code), GetStillSizeHeight(code));
  MString name;
  name.Format(u"%s%s_%s.mps", AddDirectorySeparator(folder, true, 1),
              StemOf(sourcePath ? std::u16string_view(sourcePath) : std::u16string_view()), size);
  return name;
}

// ---- limits -----------------------------------------------------------------------------

bool IsPTTAndTitleCountValid(int32_t partsOfTitles, int32_t titles) {
  // The limit itself passes: 500 parts and 11 titles make 511 and are valid, 500 and 12 are not.
  return partsOfTitles + titles <= kMaxPTTAndTitleCount;
}

bool FormatPTTAndTitleCountMessage(MString& text, int32_t partsOfTitles, int32_t titles,
                                   const MString& titleSetName) {
  text.Format(u"The sum of <%d>PTTs and <%d>Titles is more than %d. (VTS:%s)", partsOfTitles, titles,
              kMaxPTTAndTitleCount, titleSetName);
  return true;
}

bool IsLanguagePGCCountValid(int32_t count) { return count <= kMaxLanguagePGCCount; }

bool FormatLanguagePGCCountMessage(MString& text, int32_t count, const MString& languageName,
                                   const MString& videoSpaceName) {
  text.Format(u"The Pgc count<%d> (Language<%s> in %s) is more than %d.", count, languageName, videoSpaceName,
              kMaxLanguagePGCCount);
  return true;
}

// 242 chains pass, 243 do not.
bool IsTitleAreaPGCCountValid(int32_t count) { return count <= kMaxTitleAreaPGCCount; }

bool FormatTitleAreaPGCCountMessage(MString& text, int32_t count, const MString& titleSetName) {
  text.Format(u"The Pgc count<%d> in VTS<%s> Title area is more than %d.", count, titleSetName,
              kMaxTitleAreaPGCCount);
  return true;
}

bool IsPGCProgramCountValid(int32_t count) { return count <= kMaxPGCProgramCount; }

bool FormatPGCProgramCountMessage(MString& text, int32_t count, const MString& pgcName) {
  // The blank and line break at the end belong to the text, as they do in the cell count message.
  text.Format(u"The number of program<%d> exceeds the max number<%d>, PGC<%s> \n", count, kMaxPGCProgramCount,
              pgcName);
  return true;
}

bool IsPGCCellCountValid(int32_t count) { return count <= kMaxPGCCellCount; }

bool FormatPGCCellCountMessage(MString& text, int32_t count, const MString& pgcName) {
  text.Format(u"The number of cell<%d> exceeds the max number<%d>, PGC<%s> \n", count, kMaxPGCCellCount,
              pgcName);
  return true;
}

bool FormatPGCIStrideMessage(MString& text, const MString& cellName, int32_t cellNumber,
                             const MString& pgcName) {
  text.Format(u"After the Cell<%s><%d>, the PGCI of PGC<%s> strides 3rd sector.", cellName, cellNumber,
              pgcName);
  return true;
}

bool IsLinkCellCommandValid(C_NVCommandList& commands) { return !commands.HasLinkCell16Command(); }

bool FormatLinkCellCommandMessage(MString& text, int32_t commandKind, const MString& pgcName) {
  // Any other kind leaves the word empty, so the text then ends in "(: PGC<name>)".
  const char16_t* kind = commandKind == kLinkCellPreCommand    ? u"Pre Command"
                         : commandKind == kLinkCellPostCommand ? u"Post Command"
                         : commandKind == kLinkCellCellCommand ? u"Cell Command"
                                                               : u"";
  text.Format(u"the LinkCN command cannot jump to cells numbered 16 or higher. (%s: PGC<%s>)", kind, pgcName);
  return true;
}

bool FormatLinkCellSolution(MString& text) {
  text.Format(u"Solution: Don't number cells at or above 16, or use the LinkPGN command insted.");
  return true;
}

bool FormatPGCISearchPointerStrideMessage(MString& text, const MString& domain, const MString& language,
                                          const MString& videoSpace) {
  text.Format(u"The Pgci Serch Pointer of %s(Lang:<%s>, Spece:<%s>) strides the sector.", domain, language,
              videoSpace);
  return true;
}

bool FormatDummyPGCSolution(MString& text, int32_t kind) {
  // The kind is a set of bits, so a chain count lacking both sorts arrives as 2 | 4 = 6 and has
  // its own text.
  switch (kind) {
    case kDummyPGCOneCell:
      text.Format(u"  Solution: Please add a PGC which has 1 Program and 1 Cell");
      break;
    case kDummyPGCNoCell:
      text.Format(u"  Solution: Please add a PGC which has No Cell(Dummy PGC)");
      break;
    case kDummyPGCOneCell | kDummyPGCNoCell:
      text.Format(
          u"  Solution: Please add a PGC which has 1 Program and 1 Cell and a PGC which has No Cell(Dummy "
          u"PGC)");
      break;
    default:
      break;
  }
  // True even when no case wrote anything, so the result does not tell a caller whether the text
  // is new.
  return true;
}

bool FormatSeamlessVOBUMessage(MString& text, int32_t vobuCount, const MString& previous,
                               const MString& current, const MString& next, const MString& context) {
  // The current cell's name fills two places and the count comes after it, so the arguments do not
  // follow the order of the parameters.
  text.Format(
      u"The Prev Cell<%s>, the Current Cell<%s> and the Next Cell<%s> are connected seamlessly and the "
      u"Current "
      u"Cell<%s>(VOBU:%d) has less than 6 VOBU.(%s)",
      previous, current, next, current, vobuCount, context);
  return true;
}

bool FormatSeamlessSingleVOBUMessage(MString& text, const MString& previous, const MString& current,
                                     const MString& context) {
  text.Format(
      u"The Prev Cell<%s> and the Current Cell<%s> are connected seamlessly and the Current Cell<%s> has "
      u"only one "
      u"VOBU.(%s)",
      previous, current, current, context);
  return true;
}

bool FormatSameCellIDMessage(MString& text, const MString& cell, const MString& otherCell,
                             const MString& scene, const MString& title, const MString& titleSet) {
  text.Format(u"The Cell<%s> and the Cell<%s> have a same cell ID(Scene<%s>). (Title<%s>, VTS<%s>)", cell,
              otherCell, scene, title, titleSet);
  return true;
}

bool FormatPlayerLimitationNote(MString& text) {
  text.Format(u"    %s", u"Some DVD players have problems with this limitation.");
  return true;
}

// ---- margins ------------------------------------------------------------------------------

void GetOuterMarginRect(MRect& out, const MRect& area) { out = MarginRect(area, 2, 20); }

void GetInnerMarginRect(MRect& out, const MRect& area) { out = MarginRect(area, 4, 10); }

// Both rectangles are measured from the full area, not one from the other. The area must not be
// the same object as `outer`, because it is read again after `outer` has been written.
void GetMarginRects(MRect& outer, MRect& inner, const MRect& area) {
  GetOuterMarginRect(outer, area);
  GetInnerMarginRect(inner, area);
}

void GetScreenInnerMarginRect(MRect& out, bool pal) {
  // For PAL the margins are 4 * 720 / 30 = 96 and 576 / 10 = 57, which leaves 528 x 462 at 96, 57.
  GetInnerMarginRect(out, MRect(0, 0, 720, pal ? 576 : 480));
}

MRect GetTitleSafeRect(int32_t resolution) {
  MRect safe;
  GetScreenInnerMarginRect(safe, resolution != 0);
  return safe;
}
