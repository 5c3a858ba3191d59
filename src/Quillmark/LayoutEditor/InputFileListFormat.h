// The input file list ("input_fslist.lst"): the PC files of a disc beside
// its DVD-Video files, written by the folder scan and the dual-layer
// editor, read by CFileListParser and copied into the format file list
// before the layout.
//
// Bytes: the 24-byte 8-bit header "# DVD_INPUT_FSLIST 0200" and a line
// feed; then UTF-16LE lines without a byte-order mark, each ending in a
// line feed. An entry line is positional:
//   kind ('f' file, 'd' folder, 'b' the first file of layer 1), 4 blanks,
//   "source path", 4 blanks, "disc path", 3 blanks, "0", 2 blanks,
//   sixteen "0", 2 blanks, line feed.
// Source paths are host paths ("/" here; "\" read too), disc paths begin
// with "\". A folder's line is followed by its "." and ".." lines (the
// folder's paths with "\." and "\.." appended). The last line is the
// summary: "#SINGLE" or "#DUAL", the layer-0 size, the layer-1 size, the
// folder entries and the file entries, in kilobytes (1024 bytes, each file
// rounded up to 2048-byte sectors) and counts:
//   layer 0 = file kilobytes before the break + 2 per entry line
//             + entries / 10 + 512.
// Without the header line (version 100) the list is UTF-16 from byte 0.
#pragma once

#include <cstdint>
#include <string>

#include "MString.h"

namespace InputFileList {

inline constexpr char kHeader[] = "# DVD_INPUT_FSLIST 0200\n";
inline constexpr int kHeaderSize = 24;
inline constexpr int kBaseKilobytes = 512;

// 200 for "0200" after the magic (its third blank- or tab-separated token),
// 100 for a first line without the magic, -2 when the first line cannot be
// read, -1 when the file cannot be opened (then the error
// "GetVersion: Open file %s failed" goes to the default message page).
int GetVersion(const MString& path);

// A file's kilobytes: its byte length rounded up to 2048-byte sectors.
inline int64_t Kilobytes(int64_t length) { return (length + 2047) / 2048 * 2; }

// One entry line with its line feed, as UTF-16.
std::u16string EntryLine(char16_t kind, std::u16string_view source, std::u16string_view disc);
// The summary line with its line feed.
std::u16string SummaryLine(bool dual, int64_t layer0, int64_t layer1, int64_t folders, int64_t files);
// UTF-16 text as little-endian bytes, appended to bytes.
void AppendUtf16le(std::string& bytes, std::u16string_view text);

}  // namespace InputFileList
