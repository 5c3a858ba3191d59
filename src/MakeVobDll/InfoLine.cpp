// The VOB maker's text pieces: see InfoLine.h.
#include "InfoLine.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Timecode.h"

namespace makevob {

namespace {

// Reads and writes the small text forms that the VOB maker's lists are made of: info lines,
// timecodes, quoted fields and whole files of lines. The scanners take a position by reference and
// move it past what they read, so their calls must follow the order of the fields. Timecodes are
// handled as frame counts from 0, with -1 for text that is refused. Failures come back as return
// values and nothing is reported to the user here.
const char* const kTypeWords[] = {nullptr, "MAIN", "SM", "NSM", "PRN", "MLT"};

bool SameWordIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  // Both must end together, so neither "MAI" nor "MAINS" matches "MAIN".
  return i == a.size() && !b[i];
}

// The next blank-separated word from at; empty at the end of the line.
std::string NextWord(const std::string& line, size_t& at) {
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  const size_t from = at;
  while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  return line.substr(from, at - from);
}

// A decimal number with an optional sign and nothing else.
bool ReadNumber(const std::string& word, int& value) {
  if (word.empty()) return false;
  size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i == word.size()) return false;
  long long v = 0;
  for (; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    v = v * 10 + (word[i] - '0');
    // Checking after every digit keeps v far from overflow however long the word is. The limit
    // applies before the sign, so -2147483648 is refused as well.
    if (v > 0x7FFFFFFF) return false;
  }
  value = static_cast<int>(word[0] == '-' ? -v : v);
  return true;
}

}  // namespace

int VobTypeOfWord(const std::string& word) {
  // The type constants index kTypeWords directly, so the two must keep the same order.
  for (int type = kVobMain; type <= kVobMlt; ++type) {
    if (SameWordIgnoringCase(word, kTypeWords[type])) return type;
  }
  return kVobNone;
}

const char* WordOfVobType(int type) {
  return type >= kVobMain && type <= kVobMlt ? kTypeWords[type] : nullptr;
}

// Any standard other than kStandardNtsc is handled as 25 frames.
int FrameTypeOfStandard(int standard) { return standard == kStandardNtsc ? kFrameType30 : kFrameType25; }

// Ticks of the 90 kHz clock: 90000 * 1001 / 30000 = 3003 and 90000 / 25 = 3600.
int TicksPerFrame(int standard) { return standard == kStandardNtsc ? 3003 : 3600; }

int FramesOfTimecode(const std::string& text, int frameType) {
  if (text.empty() || text.size() > static_cast<size_t>(CTimecode::kMaxTextLength)) return -1;
  for (char c : text) {
    // Only digits and the two separators pass, so a sign or a blank makes the text invalid.
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ':' && c != ';') return -1;
  }
  CTimecode timecode;
  timecode.SetTimeWithType(MString::FromUtf8(text).c_str(), static_cast<frame_type_t>(frameType));
  // CTimecode's total is taken as counting from 1, so one is subtracted here and added back in
  // TimecodeText.
  return timecode.GetTotalFrame() - 1;
}

std::string TimecodeText(int frames, int frameType) {
  CTimecode timecode;
  timecode.SetTotalFrame(frames + 1, static_cast<frame_type_t>(frameType));
  uint16_t h = 0, m = 0, s = 0, f = 0;
  timecode.GetTime(h, m, s, f);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", h, m, s, f);
  return text;
}

// Returns how many fields were read: 0 for a line that is not usable, 6 when only the leading
// fields are good, 10 for a full line. An unknown type word does not fail the line; its type is
// then kVobNone.
int ParseInfoLine(const std::string& line, int frameType, InfoLine& out) {
  if (line.empty() || line[0] == '#') return 0;
  size_t at = 0;
  // Collected in a local, so out stays untouched when the result is 0.
  InfoLine info;
  info.typeWord = NextWord(line, at);
  std::string times[3];
  if (info.typeWord.empty() || !ReadNumber(NextWord(line, at), info.order) ||
      !ReadNumber(NextWord(line, at), info.streamNo))
    return 0;
  for (std::string& t : times) {
    t = NextWord(line, at);
    if (t.empty()) return 0;
  }
  info.partStart = FramesOfTimecode(times[0], frameType);
  info.partEnd = FramesOfTimecode(times[1], frameType);
  info.ilvLength = FramesOfTimecode(times[2], frameType);
  if (info.partStart < 0 || info.partEnd < 0 || info.ilvLength < 0) return 0;
  info.vobType = VobTypeOfWord(info.typeWord);
  // Assigned before the last four fields are read, so a result of 6 still delivers the first six,
  // and possibly some of the quoted names.
  out = info;
  if (!NextQuoted(line, at, out.muxList) || !NextQuoted(line, at, out.cellList) ||
      !NextQuoted(line, at, out.navList) || !ReadNumber(NextWord(line, at), out.interval))
    return 6;
  return 10;
}

bool NextQuoted(const std::string& line, size_t& at, std::string& out) {
  // Anything before the opening quote is skipped. The position moves only on success.
  const size_t open = line.find('"', at);
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  out = line.substr(open + 1, close - open - 1);
  at = close + 1;
  return true;
}

MString FromAnsi(const std::string& text) {
  MString wide;
  wide.ImportASCII(text.c_str(), static_cast<long>(text.size()));
  return wide;
}

std::string ToAnsi(const MString& text) {
  // Room for two bytes per UTF-16 unit, plus one that is held back from the export.
  std::string narrow(text.view().size() * 2 + 1, '\0');
  const int length =
      text.ExportASCII(narrow.data(), static_cast<int>(narrow.size()) - 1, kWindowsCharacterSet);
  narrow.resize(static_cast<size_t>(length > 0 ? length : 0));
  return narrow;
}

std::vector<TextField> SplitFields(const std::string& line) {
  std::vector<TextField> fields;
  size_t at = 0;
  while (at < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[at]);
    if (std::isspace(c)) {
      ++at;
      continue;
    }
    TextField field;
    // A quote opens a quoted field only at the field's start; inside a word it is an ordinary
    // character. An empty pair of quotes still yields a field.
    if (line[at] == '"') {
      const size_t close = line.find('"', at + 1);
      // Without a closing quote the field takes the rest of the line.
      const size_t end = close == std::string::npos ? line.size() : close;
      field.text = line.substr(at + 1, end - at - 1);
      field.quoted = true;
      at = close == std::string::npos ? line.size() : close + 1;
    } else {
      const size_t start = at;
      while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
      field.text = line.substr(start, at - start);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // Cleared only after the read has succeeded, so a failure leaves the caller's lines as they
  // were.
  lines.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    // Each line keeps its line end, which lets callers copy it unchanged or strip it with Chomp;
    // the last may have none.
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return true;
}

std::string Chomp(const std::string& line) {
  size_t end = line.size();
  // Takes off at most one line end: "a\r\n" gives "a", while "a\n\n" keeps its first newline.
  if (end > 0 && line[end - 1] == '\n') --end;
  if (end > 0 && line[end - 1] == '\r') --end;
  return line.substr(0, end);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the check, so that an error in the final flush counts as a failure.
  out.close();
  return !out.fail();
}

void RemoveFile(const MString& path) {
  // The result is ignored, so a file that is already gone does no harm.
  if (!path.IsEmpty()) ::unlink(path.ToUtf8().c_str());
}

void RemoveFile(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  // The separator stays on the folder, ready for a name to be appended: "a/b.vob" gives "a/", and
  // a bare name gives the empty text.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

MString FolderOf(const MString& path) {
  const std::u16string_view view = path.view();
  const size_t slash = view.find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? MString() : MString(view.substr(0, slash + 1));
}

}  // namespace makevob
