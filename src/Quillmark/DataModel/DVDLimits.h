// Free functions the data-model classes and the navigation file generator
// share: the paths of the stock place-holder files in the program's "data"
// folder, the jacket still sizes and the file name of an encoded jacket
// still, the player-compatibility limits of the DVD-Video structures with
// the texts of their warnings, and the margin rectangles of a picture area.
// Nothing here keeps state: every function may run on any thread.
#pragma once

#include "MRect.h"
#include "MString.h"

#include <cstdint>

class C_NVCommandList;

// ---- place holders -----------------------------------------------------------

// Indexes 0 to 11 of the stock files: "VOBnotReady.mps", "PlaceHolder.mps",
// then the ten bitmaps (audio, video, still, sub-picture, scene, track,
// NTSC and PAL still, NTSC and PAL sub-picture).
inline constexpr int32_t kPlaceHolderVOBNotReady = 0;
inline constexpr int32_t kPlaceHolderVideo = 1;
inline constexpr int32_t kPlaceHolderStillNTSC = 8;
inline constexpr int32_t kPlaceHolderStillPAL = 9;
inline constexpr int32_t kPlaceHolderSubPicNTSC = 10;
inline constexpr int32_t kPlaceHolderSubPicPAL = 11;
inline constexpr int32_t kPlaceHolderCount = 12;

// The file name of the index; empty outside 0 to 11.
MString GetPlaceHolderFileName(int32_t index);
// The full path: the program's folder, "data/" and the file name. Empty
// for an index outside 0 to 11 or when the program's folder is unknown.
MString GetPlaceHolderPath(int32_t index);
// The same path under the name the asset classes use.
MString GetStockFilePath(int32_t index);

// ---- jacket stills -------------------------------------------------------------

// Size codes 1 to 3 are NTSC (720x480, 176x112, 96x64), 4 to 6 PAL
// (720x576, 176x144, 96x80); any other code is 0 x 0 and not NTSC.
bool IsNTSCStillSize(int32_t code);
int32_t GetStillSizeWidth(int32_t code);
int32_t GetStillSizeHeight(int32_t code);
// "<folder>/<name>_<width>x<height>.mps": the folder with one separator,
// the source's file name without folder and extension, the code's size.
MString MakeStillFileName(const char16_t* folder, const char16_t* sourcePath, int32_t code);

// ---- limits and their warnings ---------------------------------------------------
// Each test answers true when the structure is within the limit; each
// formatter writes its text into `text` and answers true.

inline constexpr int32_t kMaxPTTAndTitleCount = 511;
inline constexpr int32_t kMaxLanguagePGCCount = 128;
inline constexpr int32_t kMaxTitleAreaPGCCount = 242;
// The most programs and cells one program chain holds.
inline constexpr int32_t kMaxPGCProgramCount = 99;
inline constexpr int32_t kMaxPGCCellCount = 255;
// Command kinds of FormatLinkCellCommandMessage.
inline constexpr int32_t kLinkCellPreCommand = 1;
inline constexpr int32_t kLinkCellPostCommand = 2;
inline constexpr int32_t kLinkCellCellCommand = 3;
// Kinds of FormatDummyPGCSolution (bits: a one-cell PGC, a dummy PGC).
inline constexpr int32_t kDummyPGCOneCell = 2;
inline constexpr int32_t kDummyPGCNoCell = 4;

bool IsPTTAndTitleCountValid(int32_t partsOfTitles, int32_t titles);
bool FormatPTTAndTitleCountMessage(MString& text, int32_t partsOfTitles, int32_t titles,
                                   const MString& titleSetName);
bool IsLanguagePGCCountValid(int32_t count);
bool FormatLanguagePGCCountMessage(MString& text, int32_t count, const MString& languageName,
                                   const MString& videoSpaceName);
bool IsTitleAreaPGCCountValid(int32_t count);
bool FormatTitleAreaPGCCountMessage(MString& text, int32_t count, const MString& titleSetName);
// The texts the navigation file generator stops on, for a program chain
// of more programs or cells than the limits above.
bool IsPGCProgramCountValid(int32_t count);
bool FormatPGCProgramCountMessage(MString& text, int32_t count, const MString& pgcName);
bool IsPGCCellCountValid(int32_t count);
bool FormatPGCCellCountMessage(MString& text, int32_t count, const MString& pgcName);
bool FormatPGCIStrideMessage(MString& text, const MString& cellName, int32_t cellNumber,
                             const MString& pgcName);
// False when a command of the list is a LinkCN to a cell numbered 16 or
// higher.
bool IsLinkCellCommandValid(C_NVCommandList& commands);
bool FormatLinkCellCommandMessage(MString& text, int32_t commandKind, const MString& pgcName);
bool FormatLinkCellSolution(MString& text);
bool FormatPGCISearchPointerStrideMessage(MString& text, const MString& domain, const MString& language,
                                          const MString& videoSpace);
// Kinds 2, 4 and 6 (both) write their solution; any other kind leaves the
// text as it was.
bool FormatDummyPGCSolution(MString& text, int32_t kind);
bool FormatSeamlessVOBUMessage(MString& text, int32_t vobuCount, const MString& previous,
                               const MString& current, const MString& next, const MString& context);
bool FormatSeamlessSingleVOBUMessage(MString& text, const MString& previous, const MString& current,
                                     const MString& context);
bool FormatSameCellIDMessage(MString& text, const MString& cell, const MString& otherCell,
                             const MString& scene, const MString& title, const MString& titleSet);
// The note sent after a group of failed limit checks, four blanks in.
bool FormatPlayerLimitationNote(MString& text);

// ---- margins of a picture area ------------------------------------------------------
// The outer margin takes 2W/30 left and right and H/20 top and bottom; the
// inner margin 4W/30 and H/10 (integer divisions).

void GetOuterMarginRect(MRect& out, const MRect& area);
void GetInnerMarginRect(MRect& out, const MRect& area);
void GetMarginRects(MRect& outer, MRect& inner, const MRect& area);
// The inner margin of the full picture: 720 x 576 (PAL) or 720 x 480.
void GetScreenInnerMarginRect(MRect& out, bool pal);
// The title-safe area of a screen: resolution 0 NTSC, any other PAL.
MRect GetTitleSafeRect(int32_t resolution);
