// What the media blocks of an older workstation script ("Video", "Still",
// "Audio") share while they are read, prepared by the script check and
// converted: the "ISRC" sub-block, the move of a file path under the
// script's folder, the correction of the durations from the real file, and
// the reports on the Import page.
#pragma once

#include <array>
#include <cstdint>

#include "MString.h"

class CDuration;
class CSGIScriptFile;
class MDataFile;

// The 12-byte ISRC value every media class keeps; the script never sets it.
using SGIIsrcRecord = std::array<uint8_t, 12>;

// An "ISRC" sub-block: whatever stands before its "{", then "ValidityFlag",
// "CountryCode" (a country name of the DVD country table),
// "CopyrightHolderCode", "RecordingYear" and "RecordingNumber" in any
// order up to "}". Every value is checked and dropped. 1; 0 without a
// report of its own for any other key, a missing key or a refused value
// (the block's member reader then fails the "ISRC" member).
int32_t ReadSGIIsrcBlock(CSGIScriptFile& file);

// "<directory>/<kindWord>/<path>", the script's "\" read as "/".
MString JoinSGIMediaPath(const MString& directory, const char16_t* kindWord, const MString& path);
// Whether the path, resolved, lies inside the directory; false after the
// error "<path> is outside the script folder.". Nothing is opened.
bool CheckSGIMediaPath(const MString& path, const MString& directory);
// path becomes the joined path; then its check.
bool RelocateSGIMediaPath(MString& path, const MString& directory, const char16_t* kindWord);

// The durations of a prepared media file from the real duration of its
// file (given the data duration's drop type here): warning is reported
// when the real one differs from the data duration and warn is set; a play
// duration as long as the data duration, or longer than the real one,
// takes the real length (its start stays); the data duration becomes the
// real one.
void CorrectSGIDurations(MDataFile& media, CDuration real, bool warn, const char16_t* warning);

// Reports on the Import page, the text formatted with one path.
void ReportSGIImportError(const char16_t* format, const MString& path);
void ReportSGIImportWarning(const char16_t* text);
void ReportSGIImportInform(const char16_t* text);
