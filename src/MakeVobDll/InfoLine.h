// The text pieces the VOB maker reads and writes: one stream line of the
// info list (InfoLine), timecodes at the VOB's frame type as 0-based frame
// counts, 8-bit list text and its paths, and whole text files as lines.
//
// An info list line holds, separated by blanks: the VOB type word, the
// interleave order, the stream number, the part start, part end and
// interleave length timecodes, the mux, cell and nav lists (each in double
// quotes) and the interleave interval.
#pragma once

#include <string>
#include <vector>

#include "MString.h"

namespace makevob {

enum VobType : int {
  kVobNone = 0,
  kVobMain = 1,
  kVobSm = 2,
  kVobNsm = 3,
  kVobPrn = 4,
  kVobMlt = 5,
};

// The type of a word compared without regard to case; kVobNone for others.
int VobTypeOfWord(const std::string& word);
// "MAIN", "SM", "NSM", "PRN", "MLT"; null for another type.
const char* WordOfVobType(int type);

// Video standards and the frame type (rate) their timecodes are read with.
inline constexpr int kStandardNone = 0;
inline constexpr int kStandardNtsc = 1;
inline constexpr int kStandardPal = 2;
int FrameTypeOfStandard(int standard);  // 3 for NTSC, 1 otherwise
int TicksPerFrame(int standard);        // 3003 for NTSC, 3600 otherwise

// The frame count of a timecode text from 00:00:00:00 (0); -1 when the text
// is no timecode.
int FramesOfTimecode(const std::string& text, int frameType);
// The text form of a frame count.
std::string TimecodeText(int frames, int frameType);

struct InfoLine {
  std::string typeWord;
  int vobType = kVobNone;
  int order = 0;
  int streamNo = 0;
  int partStart = 0;  // frames
  int partEnd = 0;
  int ilvLength = 0;
  std::string muxList;  // 8-bit paths as the list holds them
  std::string cellList;
  std::string navList;
  int interval = 0;
};

// 0 for a comment or a line of fewer than six leading fields (or with a
// timecode that does not read), 6 when only the six leading fields read,
// 10 for a complete stream line.
int ParseInfoLine(const std::string& line, int frameType, InfoLine& out);

// The text between the next pair of double quotes from at; at moves past
// the closing quote. False when there is no such pair.
bool NextQuoted(const std::string& line, size_t& at, std::string& out);

// The fields of a list line: words separated by blanks or tabs, and
// double-quoted texts (the quotes taken off, blanks kept).
struct TextField {
  std::string text;
  bool quoted = false;
};
std::vector<TextField> SplitFields(const std::string& line);

// 8-bit list text (ANSI code page) and the system's texts.
MString FromAnsi(const std::string& text);
std::string ToAnsi(const MString& text);

// The lines of a text file, each with its own line end; false when the
// file cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// The line without its line end (LF or CR LF).
std::string Chomp(const std::string& line);
// Writes the text as the whole file; false on any failure.
bool WriteText(const std::string& path, const std::string& text);
// Removes a file by one unlink; failures are ignored. Empty: nothing.
void RemoveFile(const MString& path);
void RemoveFile(const std::string& path);
// The folder part of a path with its trailing separator ('/' or '\'),
// empty when the path has none.
std::string FolderOf(const std::string& path);
MString FolderOf(const MString& path);

}  // namespace makevob
