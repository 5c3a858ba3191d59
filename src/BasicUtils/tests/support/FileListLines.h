// Input file lists of the layout entry, written as the DVD-Video generator
// and the application write them (the 25-byte version-200
// header, then UTF-16LE lines ending in a line feed, no byte-order mark),
// and UTF-16LE files read back as UTF-8 text.
#pragma once

#include <string>
#include <vector>

#include "MString.h"

namespace listtest {

constexpr const char* kHeader200 = "# DVD_FORMAT_FSLIST 0200\n";

inline std::string Utf16(const std::string& utf8) {
  const MString wide = MString::FromUtf8(utf8);
  std::string bytes;
  for (char16_t c : wide.view()) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// The list file's bytes: the header (when given), then each line and a
// line feed as UTF-16LE.
inline std::string ListBytes(const std::vector<std::string>& lines, const char* header = kHeader200) {
  std::string bytes = header ? header : "";
  for (const std::string& line : lines) bytes += Utf16(line + "\n");
  return bytes;
}

// An item line in the generator's form: kind, quoted source and disc
// paths, the number, the sixteen digits and the extra text.
inline std::string Item(char kind, const std::string& source, const std::string& disc, int number = 0,
                        const std::string& extra = std::string()) {
  return std::string(1, kind) + "    \"" + source + "\"    \"" + disc + "\"   " + std::to_string(number) +
         "  0000000000000000  " + extra;
}

// The lines of a DVD root at root with its VIDEO_TS folder: the
// directory items, then each source file under its own name in that
// folder, the VOBs with the copy field vobCopy (sixteen hex digits) when
// one is given.
inline std::vector<std::string> VideoTsLines(const std::string& root, const std::vector<std::string>& sources,
                                             const char* vobCopy = nullptr) {
  const std::string folder = root + "/VIDEO_TS";
  std::vector<std::string> lines = {Item('d', root, "\\."), Item('d', root, "\\.."),
                                    Item('d', folder, "\\VIDEO_TS"), Item('d', folder, "\\VIDEO_TS\\."),
                                    Item('d', root, "\\VIDEO_TS\\..")};
  for (const std::string& source : sources) {
    const std::string name = source.substr(source.find_last_of('/') + 1);
    std::string line = Item('f', source, "\\VIDEO_TS\\" + name);
    if (vobCopy && name.find(".VOB") != std::string::npos)
      line.replace(line.find("0000000000000000"), 16, vobCopy);
    lines.push_back(line);
  }
  return lines;
}

inline std::string FromUtf16(const std::string& bytes) {
  std::u16string text;
  for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                  static_cast<unsigned char>(bytes[k + 1]) << 8);
  }
  return MString(text).ToUtf8();
}

}  // namespace listtest
