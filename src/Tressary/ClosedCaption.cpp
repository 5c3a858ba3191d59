// The closed-caption source file readers: tokens of the caption text file,
// lines of the C-Cube Line 21 file, and the check that line times increase.
#include "ClosedCaption.h"

#include <cctype>
#include <cstring>

#include "File.h"
#include "QuillmarkFileType.h"
#include "TimecodeText.h"
#include "Trace.h"

namespace {

bool IsHexDigit(int c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// isspace is defined for unsigned char values and EOF, while a plain char above 0x7F may be
// negative; hence the cast.
bool IsBlank(int c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

MString Wide(const std::string& text) { return MString::FromUtf8(text); }

// The frame number of a timecode text at the frame type (an empty text is
// frame 1, as 00:00:00:00 is).
int32_t FrameOf(const std::string& text, frame_type_t type) {
  if (text.empty()) return 1;
  CTimecode time;
  time.SetTimeWithType(Wide(text).c_str(), type);
  return time.GetTotalFrame();
}

}  // namespace

CClosedCaption::CClosedCaption() = default;

CClosedCaption::~CClosedCaption() { Close(); }

int CClosedCaption::Close() {
  // Works with no file open too, so Open and the destructor can call it at any time. The read
  // buffer is kept for the next file.
  if (file) file->FClose();
  file.reset();
  pending = false;
  return 0;
}

// Returns the next byte as 0..255, -1 at the end or without an open file, and -2 when the read
// fails. Callers have to tell the two negative results apart.
int CClosedCaption::NextChar() {
  if (read_position >= read_bytes) {
    if (!file || !read_buffer) return -1;
    const int32_t got = file->FRead(read_buffer.get(), kReadBufferSize);
    if (got < 0) return -2;
    read_bytes = got;
    read_position = 0;
    if (got == 0) return -1;
  }
  // The cast keeps a byte 0xFF at 255; as a signed char it would look like the end of the file.
  return static_cast<unsigned char>(read_buffer[static_cast<size_t>(read_position++)]);
}

bool CClosedCaption::OpenForReading() {
  if (!read_buffer) read_buffer = std::make_unique<char[]>(kReadBufferSize);
  // Drops bytes of an earlier file that are still in the buffer, so NextChar starts with a fresh
  // read.
  read_bytes = read_position = 0;
  writing = false;
  return file->FOpen(path.c_str(), MFile::kReadBinary) >= 0;
}

int CClosedCaption::Open(const char16_t* name, const char* openMode, frame_type_t frameType) {
  if (!name || !name[0]) {
    Trace(u"closed_caption", u"TXL : The file_name isn't specified.\n");
    return -1;
  }
  if (!openMode || (std::strcmp(openMode, "r") != 0 && std::strcmp(openMode, "w") != 0)) {
    Trace(u"closed_caption", u"TXL : The mode to open file is wrong.\n");
    return -1;
  }
  // Copied before anything is changed, because name may point into path, which is assigned below.
  const MString name_copy(name);
  Close();
  file = std::make_unique<MFileUniv>();
  frame_type = frameType;
  mode = openMode;
  path = name_copy;
  line = 1;
  // -1 means the header has not been read yet; ReadHeader sets 1 when it accepts the file and 0
  // when it refuses it.
  header_state = -1;
  if (mode == "w") {
    writing = true;
    if (file->FOpen(path.c_str(), MFile::kCreateBinary) < 0) {
      file.reset();
      return -1;
    }
    return 0;
  }
  if (!OpenForReading()) {
    Trace(u"closed_caption", u"TXL : Can't open TXL file (%s).\n", path);
    file.reset();
    return -1;
  }
  if (ReadHeader() != 0) {
    Trace(u"closed_caption", u"TXL : This file is not Quillmark Closed Caption file (%s).\n", path);
    Close();
    return -1;
  }
  // ReadHeader stops on the first timecode and leaves it in token; it becomes the time of the
  // first GetLine.
  pending_time.SetTimeWithType(Wide(token).c_str(), frame_type);
  pending = true;
  return 0;
}

// Sorts a token by its characters and length, and rewrites a timecode in its normal form. "94" is
// a byte and "9420" a word; a token of three digits counts as a word too. At rate 30 "1:2:3:4"
// comes back as "01:02:03:04".
int CClosedCaption::TokenKind(std::string& text, frame_type_t frameType) {
  bool colon = false;
  for (char c : text) {
    if (c == ':') {
      colon = true;
    } else if (!IsHexDigit(c)) {
      // This also refuses ";", although NormalizeTimecode would take it as a separator.
      return kIllegal;
    }
  }
  if (colon) {
    // The timecode parser works on a 12-character buffer.
    if (text.size() > 11) return kIllegal;
    char16_t buffer[12] = {};
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<char16_t>(text[i]);
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    if (NormalizeTimecode(buffer, hours, minutes, seconds, frames, frameType == kFrameType25 ? 25 : 30) != 0)
      return kIllegal;
    text = MString(buffer).ToUtf8();
    return kTimecode;
  }
  if (text.empty() || text.size() > 4) return kIllegal;
  return text.size() <= 2 ? kByte : kWord;
}

// Reads one blank-separated token to its end, even after an illegal character, and leaves its text
// in token. ReadHeader depends on this: the format name comes back as kIllegal, but its text can
// still be compared.
int CClosedCaption::NextToken() {
  token.clear();
  bool any = false;
  bool illegal = false;
  for (;;) {
    const int c = NextChar();
    if (c == -2) {
      Trace(u"closed_caption", u"TXL : Fail to read (%s).\n", path);
      last_kind = kIllegal;
      return last_kind;
    }
    if (c == -1) {
      if (!any) {
        last_kind = kEnd;
        return last_kind;
      }
      break;
    }
    if (IsBlank(c)) {
      // A line feed that ends a token is counted with the next one, so
      // that a token's line is the one it stands on.
      if (c == '\n' && any) {
        // Stepping back is possible because NextChar has just moved past this byte in the same
        // buffer, so the position is at least 1.
        --read_position;
        break;
      }
      if (c == '\n') ++line;
      if (any) break;
      continue;
    }
    any = true;
    if (!IsHexDigit(c) && c != ':') illegal = true;
    // Characters beyond the limit are read and dropped, so the rest of an overlong token is not
    // taken for a new one.
    if (token.size() < kMaxTokenLength) {
      token.push_back(static_cast<char>(c));
    } else {
      illegal = true;
    }
  }
  last_kind = illegal ? kIllegal : TokenKind(token, frame_type);
  return last_kind;
}

int CClosedCaption::ReadHeader() {
  header_state = -1;
  int kind = NextToken();
  if (kind == kTimecode || kind == kEnd || (token != "Quillmark_TXL" && token != "Quillmark_SCC")) {
    header_state = 0;
    return -1;
  }
  kind = NextToken();
  if (kind != kTimecode && kind != kEnd) {
    version = Wide(token);
    while (kind != kTimecode && kind != kEnd) kind = NextToken();
  }
  // A file that has the right name but no timecode holds no caption line and is refused.
  if (kind != kTimecode) {
    header_state = 0;
    return -1;
  }
  header_state = 1;
  return 0;
}

// Returns the number of caption bytes that belong to the time read ahead, or -1. The timecode that
// ends the line is kept for the next call; at the end of the file pending stays false.
int CClosedCaption::GetLine(CTimecode& time, std::vector<std::string>& lineWords) {
  Trace(u"closed_caption", u"TXL : GetLine()\n");
  if (!file || writing) {
    Trace(u"closed_caption", u"TXL : TXL file is not specified\n");
    return -1;
  }
  time = pending_time;
  pending = false;
  words.clear();
  lineWords.clear();
  int bytes = 0;
  for (;;) {
    const int kind = NextToken();
    if (kind == kByte || kind == kWord) {
      words.push_back(token);
      // The words "9420 94 2c" count as 2 + 1 + 1 = 4 bytes.
      bytes += kind == kByte ? 1 : 2;
    } else if (kind == kTimecode) {
      pending_time.SetTimeWithType(Wide(token).c_str(), frame_type);
      pending = true;
      break;
    } else if (kind == kEnd) {
      break;
    } else {
      const MString word = Wide(token);
      Trace(u"closed_caption", u"TXL : line %d has illegal word (%s) in %s.\n", line, word, path);
      problem.Format(u"Line21 info : illegal word(%s) in line %d (%s)", word.c_str(), line, path.c_str());
      return -1;
    }
  }
  // Handed over only here, so a call that fails on an illegal word leaves the caller's list empty.
  lineWords = words;
  return bytes;
}

int CClosedCaption::WriteLine(const CTimecode& time, const std::vector<std::string>& lineWords) {
  if (!file || !writing) return -1;
  MString text;
  time.GetTime(text);
  std::string out = text.ToUtf8();
  for (const std::string& word : lineWords) out += " " + word;
  out += "\n";
  const int32_t size = static_cast<int32_t>(out.size());
  // A write that reports fewer bytes than the line holds counts as failed.
  return file->FWrite(out.data(), size) == size ? 0 : -1;
}

// Reads on from the present line and compares each time with the one before it. The file is then
// opened again, so that the caller can read it from its first line. Null means no problem was
// found; otherwise the result points into problem and holds only until that text changes.
const char16_t* CClosedCaption::CheckLine21Info() {
  bool bad = false;
  if (file && !writing) {
    CTimecode kept;
    std::vector<std::string> lineWords;
    int bytes = GetLine(kept, lineWords);
    if (bytes < 0) bad = true;
    while (!bad && bytes > 0 && PendingTime()) {
      // The time must be strictly later, so two lines with the same timecode are reported as well.
      if (pending_time > kept) {
        bytes = GetLine(kept, lineWords);
        if (bytes < 0) bad = true;
      } else {
        MString later, earlier;
        pending_time.GetTime(later);
        kept.GetTime(earlier);
        problem.Format(u"Line21 info : timecode(%s) is smaller than previous one(%s) in line %d (%s)",
                       later.c_str(), earlier.c_str(), line, path.c_str());
        bad = true;
      }
    }
  } else {
    problem = MString(u"Line21 info file is not specified");
    bad = true;
  }
  const MString again = path;
  if (Open(again.c_str(), "r", frame_type) != 0) {
    // A failed reopening replaces the message of an earlier finding.
    problem.Format(u"Fail to open (%s)", again.c_str());
    return problem.c_str();
  }
  return bad ? problem.c_str() : nullptr;
}

// ---------------------------------------------------------------------------
// The C-Cube Line 21 file.

CCCubeCC::WordKind CCCubeCC::ClassifyWord(const std::string& word) {
  // "0x9420" and "9420" are hex words and "01:00:00:00" is a timecode word, while a colon after
  // the 0x prefix makes the word illegal. The prefix is skipped so that its x is not judged as a
  // digit.
  const bool prefixed = word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  WordKind kind = kHexWord;
  bool colon = false;
  for (size_t i = prefixed ? 2 : 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == ':') {
      if (prefixed) return kIllegalWord;
      colon = true;
      kind = kTimecodeWord;
    } else if (c == 'x' || c == 'X') {
      if (i != 1 || colon) return kIllegalWord;
      if (kind == kHexWord) kind = kOtherWord;
    } else if (!IsHexDigit(c)) {
      if (kind == kHexWord) kind = kOtherWord;
    }
  }
  // An empty word or a bare "0x" has no digits. A timecode line without a second word is therefore
  // not taken for caption data.
  if (kind == kHexWord && word.size() <= (prefixed ? 2u : 0u)) return kOtherWord;
  return kind;
}

int CCCubeCC::Open(const char16_t* name, const char* openMode, frame_type_t frameType) {
  if (!name || !name[0]) {
    Trace(u"closed_caption", u"CCubeCC : The file_name isn't specified.\n");
    return -1;
  }
  if (!openMode || (std::strcmp(openMode, "r") != 0 && std::strcmp(openMode, "w") != 0)) {
    Trace(u"closed_caption", u"CCubeCC : The mode to open file is wrong.\n");
    return -1;
  }
  const MString name_copy(name);
  Close();
  file = std::make_unique<MFileUniv>();
  frame_type = frameType;
  mode = openMode;
  path = name_copy;
  // Starts at 0 because NextLine counts a line as soon as it is read.
  line = 0;
  header_state = -1;
  if (mode == "w") {
    writing = true;
    return 0;
  }
  if (UQuillmarkFileType::GetFileType(path.c_str()) != kFileTypeCaptionVbr) {
    Trace(u"closed_caption", u"CCubeCC : The file is NOT CCube Line21 format (%s)\n", path);
    file.reset();
    return -1;
  }
  if (!OpenForReading()) {
    Trace(u"closed_caption", u"CCubeCC : Can't open CCubeCC file (%s).\n", path);
    file.reset();
    return -1;
  }
  // An empty previous slot makes the first NextLine call fill both slots.
  current_kind = previous_kind = kLineNone;
  current_time.clear();
  previous_time.clear();
  current_word.clear();
  previous_word.clear();
  if (ReadHeader() != 0) {
    Trace(u"closed_caption", u"CCubeCC : This file is not Quillmark Closed Caption file (%s).\n", path);
    Close();
    return -1;
  }
  return 0;
}

bool CCCubeCC::ReadTextLine(std::string& text, bool& failed) {
  text.clear();
  failed = false;
  bool any = false;
  // A longer line comes in pieces: the next call goes on where this one stopped, and NextLine
  // counts each piece as a line.
  while (static_cast<int32_t>(text.size()) < kLineBytes - 1) {
    const int c = NextChar();
    if (c == -2) {
      failed = true;
      return false;
    }
    if (c == -1) break;
    any = true;
    text.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // True for a last line without a line feed as well; at the end it is false only when no byte was
  // left.
  return any;
}

// Keeps a window of two lines: the current one moves to previous, and the next useful line is read
// into current. The result is the kind of the previous line, so callers look at current_kind to
// see what lies ahead.
int CCCubeCC::NextLine() {
  if (!file) {
    Trace(u"closed_caption", u"CCubeCC : CCubeCC file is not specified.\n");
    return kLineNone;
  }
  previous_time = current_time;
  previous_word = current_word;
  previous_kind = current_kind;
  current_kind = kLineNone;
  while (current_kind == kLineNone || current_kind == kLineOther) {
    std::string text;
    bool failed = false;
    if (!ReadTextLine(text, failed)) {
      previous_time.clear();
      current_kind = kLineEnd;
      break;
    }
    ++line;
    // The line's first two blank-separated words.
    std::string first, second;
    size_t at = 0;
    for (std::string* word : {&first, &second}) {
      while (at < text.size() && IsBlank(text[at])) ++at;
      while (at < text.size() && !IsBlank(text[at])) word->push_back(text[at++]);
    }
    current_time = first;
    current_word = second;
    if (!first.empty() && ClassifyWord(first) == kTimecodeWord) {
      if (ClassifyWord(second) != kHexWord) {
        problem.Format(u"Line21 info : line %d has illegal word(%s) (%s)", line, Wide(second).c_str(),
                       path.c_str());
        // Leaving the loop here keeps this line as the current one, which makes GetLine fail;
        // other unknown lines are read over.
        current_kind = kLineOther;
        break;
      }
      if (second.size() >= 2 && second[0] == '0' && (second[1] == 'x' || second[1] == 'X'))
        current_word = second.substr(2);
      current_kind = kLineData;
    } else {
      const bool head = text.rfind("VBR Closed Captioning Parser", 0) == 0 || text.rfind("Copyright", 0) == 0;
      // Head lines are recognised only while ReadHeader is still running; later the same text is
      // an unknown line and is read over.
      current_kind = header_state == -1 && head ? kLineHead : kLineOther;
    }
    // Nothing useful was in the previous slot, so this line moves into it and the loop reads
    // another for the current slot.
    if (previous_kind == kLineNone || previous_kind == kLineOther) {
      previous_kind = current_kind;
      previous_time = current_time;
      previous_word = current_word;
      current_kind = kLineNone;
    }
  }
  if (current_kind == kLineEnd) {
    pending = false;
  } else {
    pending_time.SetTimeWithType(Wide(current_time).c_str(), frame_type);
    pending = true;
  }
  return previous_kind;
}

int CCCubeCC::ReadHeader() {
  header_state = -1;
  // After the head lines this leaves the first data line in the current slot, where GetLine
  // expects it.
  do {
    NextLine();
  } while (current_kind == kLineHead);
  if (current_kind == kLineEnd || current_kind == kLineNone) {
    header_state = 0;
    return -1;
  }
  header_state = 1;
  return 0;
}

int CCCubeCC::GetLine(CTimecode& time, std::vector<std::string>& lineWords) {
  Trace(u"closed_caption", u"CCubeCC : GetLine()\n");
  if (!file || writing) {
    Trace(u"closed_caption", u"CCubeCC : CCubeCC file is not specified\n");
    return -1;
  }
  // A data line without a caption word stopped the reading ahead.
  if (current_kind == kLineOther) return -1;
  time.SetTimeWithType(Wide(current_time).c_str(), frame_type);
  pending = false;
  words.clear();
  lineWords.clear();
  int bytes = 0;
  // Joins data lines whose times are one frame apart into one caption line. With words at
  // 00:00:01:00, 00:00:01:01 and 00:00:03:00, the first call returns two words and 4 bytes; the
  // third word waits in the current slot for the next call.
  while (current_kind == kLineData) {
    NextLine();
    if (current_kind == kLineOther) return -1;
    // NextLine has just moved the line being added into the previous slot, so its word is taken
    // from there.
    words.push_back(previous_word);
    bytes += 2;
    const int32_t d = FrameOf(previous_time, frame_type);
    const int32_t e = FrameOf(current_kind == kLineEnd ? std::string() : current_time, frame_type);
    // At the end there is no next time to compare with, so this test must come before those on the
    // distance.
    if (current_kind == kLineEnd) break;
    if (e - d > 1) break;
    if (e > d) continue;
    // Reached only when the next time is equal or earlier, since both larger distances were
    // handled above.
    problem.Format(u"Line21 info : timecode(%s) is smaller than previous one(%s) in line %d (%s)",
                   Wide(current_time).c_str(), Wide(previous_time).c_str(), line, path.c_str());
    return -1;
  }
  lineWords = words;
  return bytes;
}
