// The sub-picture encoder's entry and its control script: each line is a
// keyword and a value; rules and the picture feed the pixel map and the
// run-length coder, commands are encoded into the display control sequence
// table, and at the end the unit is assembled, written to a temporary file
// beside the target and renamed over it.
#include "SpuEncoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <mutex>

#include "MString.h"
#include "MStringList.h"
#include "PixelMap.h"
#include "RunLengthEncoder.h"
#include "Timecode.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'='; }
char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Whether text begins with prefix, letter case ignored.
bool BeginsWith(const std::u16string& text, const char16_t* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size() || FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}

bool Equals(const std::u16string& text, const char16_t* other) {
  return BeginsWith(text, other) && std::char_traits<char16_t>::length(other) == text.size();
}

// count decimal numbers separated by commas from the value's start.
bool ReadNumbers(const char16_t* value, int count, int* out) {
  // Text after the last number is ignored. On failure, out may already hold the first numbers.
  if (!value) return false;
  const char16_t* p = value;
  for (int i = 0; i < count; ++i) {
    while (IsBlank(*p)) ++p;
    if (i > 0) {
      if (*p != u',') return false;
      ++p;
      while (IsBlank(*p)) ++p;
    }
    if (*p < u'0' || *p > u'9') return false;
    long n = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
      n = n * 10 + (*p - u'0');
      // Checked after each digit, so a long row of digits cannot overflow n.
      if (n > 0xFFFFFF) return false;
    }
    out[i] = static_cast<int>(n);
  }
  return true;
}

// The text between the first and the last double quote, quotes between
// them left out; empty with fewer than two quotes.
std::u16string QuotedPath(const char16_t* line) {
  const std::u16string text(line);
  const size_t first = text.find(u'"');
  const size_t last = text.rfind(u'"');
  std::u16string path;
  if (first == std::u16string::npos || last == first) return path;
  for (size_t i = first + 1; i < last; ++i) {
    if (text[i] != u'"') path += text[i];
  }
  return path;
}

std::string Utf8(const std::u16string& text) { return MString::ToUtf8(text.c_str()); }

std::mutex& EncoderLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

extern "C" int subpic_cmp(MStringList* script) {
  // Calls run one at a time. The guard is declared before the encoder and so is released after it,
  // which keeps the encoder's closing and clean-up inside the lock.
  std::lock_guard<std::mutex> guard(EncoderLock());
  CSpuEncoder encoder;
  return encoder.Run(script);
}

CSpuEncoder::CSpuEncoder() = default;

CSpuEncoder::~CSpuEncoder() {
  CloseOutput();
  RemoveTemporary();
}

int CSpuEncoder::Run(MStringList* script) {
  int result = kSpuOk;
  if (script) {
    // The first line that fails ends the script, and its code becomes the result. A null script
    // goes straight to Finish, which refuses it for want of a picture.
    for (MString* line = script->GetHead(); line && result == kSpuOk; line = script->GetNext()) {
      result = ProcessLine(line->c_str());
    }
  }
  if (result == kSpuOk) result = Finish();
  if (result != kSpuOk) {
    // A failed call leaves no partial unit, and whatever an earlier call
    // wrote at the output path stays as it was.
    CloseOutput();
    RemoveTemporary();
  }
  return result;
}

int CSpuEncoder::ProcessLine(const char16_t* text) {
  if (!text) return kSpuOk;
  std::u16string line(text);
  if (line.size() > static_cast<size_t>(kMaxLineChars)) line.resize(kMaxLineChars);
  size_t i = 0;
  // Leading separators are skipped only when the line starts with a blank or tab; a line that
  // starts with "=" keeps it as part of the keyword.
  if (!line.empty() && IsBlank(line[0])) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
  }
  const size_t keywordStart = i;
  while (i < line.size() && !IsBlank(line[i]) && line[i] != u'\r' && line[i] != u'\n') ++i;
  const std::u16string keyword = line.substr(keywordStart, i - keywordStart);
  // The value follows the run of blanks, tabs and "=" after the keyword.
  const char16_t* value = nullptr;
  std::u16string valueText;
  // Without a separator after the keyword the value stays null; with only blanks after it, the
  // value is an empty text. Commands that need a value refuse the null one.
  if (i < line.size() && IsSeparator(line[i])) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const size_t end = line.find(u'\n', i);
    valueText = line.substr(i, end == std::u16string::npos ? std::u16string::npos : end - i);
    while (!valueText.empty() && (valueText.back() == u'\r' || IsBlank(valueText.back())))
      valueText.pop_back();
    value = valueText.c_str();
  }
  int result = Dispatch(keyword, value, line.c_str() + keywordStart);
  // Checked after each line, so the table can pass the limit by one command at most before the
  // script is stopped.
  if (result == kSpuOk && mTable.size() > static_cast<size_t>(kMaxTableBytes)) {
    CloseOutput();
    result = kSpuTooLarge;
  }
  return result;
}

// Keywords of the first two tests match by their beginning, the others as a whole, all without
// regard to letter case. While a chg_colcon block is open (mColconAt is not negative), only
// ln_ctli, px_ctli and end_chg_colcon may add bytes, since the block's size is counted from those
// alone.
int CSpuEncoder::Dispatch(const std::u16string& keyword, const char16_t* value, const char16_t* lineStart) {
  if (BeginsWith(keyword, u"TV_standard")) {
    if (!value) return kSpuBadScript;
    // Any value that does not begin with NTSC selects PAL. It applies to the cmd_exe_time lines
    // after it, as each delay is computed when its line is read.
    mPal = !BeginsWith(value, u"NTSC");
    return kSpuOk;
  }
  if (BeginsWith(keyword, u"E2") || BeginsWith(keyword, u"E1") || BeginsWith(keyword, u"PA") ||
      BeginsWith(keyword, u"BG")) {
    if (!mPixelMap) mPixelMap = std::make_unique<CPixelMap>();
    // The result is not used, so a rule that cannot be read does not stop the script. Rules count
    // only before input_file, because loading maps the pixels at once.
    mPixelMap->ParseRule(lineStart, true);
    return kSpuOk;
  }
  if (Equals(keyword, u"input_file")) return LoadInput(lineStart);
  if (Equals(keyword, u"output_file")) return OpenOutput(lineStart);
  if (Equals(keyword, u"cmd_exe_time")) return StartSequence(value);

  static const struct {
    const char16_t* keyword;
    uint8_t code;
  } kSimple[] = {{u"fsta_dsp", 0x00}, {u"sta_dsp", 0x01}, {u"stp_dsp", 0x02}, {u"cmd_end", 0xFF}};
  for (const auto& simple : kSimple) {
    if (Equals(keyword, simple.keyword)) {
      if (mColconAt >= 0) return kSpuBadScript;
      return AppendCommand({simple.code});
    }
  }
  int n[9];
  if (Equals(keyword, u"set_color") || Equals(keyword, u"set_contr")) {
    if (mColconAt >= 0 || !ReadNumbers(value, 4, n)) return kSpuBadScript;
    const uint8_t code = Equals(keyword, u"set_color") ? 0x03 : 0x04;
    // The numbers are packed last first, four bits each: "set_color 1,2,3,4" gives 03 43 21.
    return AppendCommand({code, static_cast<uint8_t>((n[3] & 15) << 4 | (n[2] & 15)),
                          static_cast<uint8_t>((n[1] & 15) << 4 | (n[0] & 15))});
  }
  if (Equals(keyword, u"set_darea")) {
    if (mColconAt >= 0 || !ReadNumbers(value, 4, n)) return kSpuBadScript;
    // Coordinates keep 10 bits and are packed two to three bytes. The lowest bit of y1 is dropped,
    // so the stored start line is even. "0,2,719,479" gives 05 00 02 CF 00 21 DF.
    const int x1 = n[0] & 0x3FF, y1 = n[1] & 0x3FF, x2 = n[2] & 0x3FF, y2 = n[3] & 0x3FF;
    return AppendCommand({0x05, static_cast<uint8_t>(x1 >> 4), static_cast<uint8_t>((x1 & 15) << 4 | x2 >> 8),
                          static_cast<uint8_t>(x2 & 0xFF), static_cast<uint8_t>(y1 >> 4),
                          static_cast<uint8_t>((y1 & 0x0E) << 4 | y2 >> 8), static_cast<uint8_t>(y2 & 0xFF)});
  }
  if (Equals(keyword, u"set_dspxa")) {
    if (!mEncoder) return kSpuBadInput;
    int top = 0, bottom = 0;
    if (mColconAt >= 0 || !ReadNumbers(value, 1, n) || n[0] >= mEncoder->GetLineCount() ||
        !mEncoder->GetFieldOffsets(n[0], top, bottom)) {
      return kSpuBadScript;
    }
    // The encoder counts from the start of the pixel data, the command from the start of the unit,
    // whose header takes 4 bytes.
    top += 4;
    bottom += 4;
    return AppendCommand({0x06, static_cast<uint8_t>(top >> 8), static_cast<uint8_t>(top & 0xFF),
                          static_cast<uint8_t>(bottom >> 8), static_cast<uint8_t>(bottom & 0xFF)});
  }
  if (Equals(keyword, u"chg_colcon")) {
    if (mColconAt >= 0 || mSequenceOffset < 0) return kSpuBadScript;
    // Remembers where the command starts, because its two size bytes stay zero until
    // end_chg_colcon knows the length.
    mColconAt = static_cast<long>(mTable.size());
    const int result = AppendCommand({0x07, 0, 0});
    mColconSize = 3;
    return result;
  }
  if (Equals(keyword, u"ln_ctli")) {
    if (mColconAt < 0 || !ReadNumbers(value, 3, n)) return kSpuBadScript;
    // The two line numbers may come in either order; the smaller is stored as the start. "20,1,10"
    // gives 00 0A 10 14.
    const int s = std::min(n[0], n[2]) & 0x3FF, e = std::max(n[0], n[2]) & 0x3FF;
    mColconSize += 4;
    return AppendCommand({static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s & 0xFF),
                          static_cast<uint8_t>((n[1] & 15) << 4 | e >> 8), static_cast<uint8_t>(e & 0xFF)});
  }
  if (Equals(keyword, u"px_ctli")) {
    if (mColconAt < 0 || !ReadNumbers(value, 9, n)) return kSpuBadScript;
    int column = n[0] & 0x3FF;
    // Columns 1 to 7 are moved to 8; column 0 stays.
    if (column >= 1 && column <= 7) column = 8;
    mColconSize += 6;
    return AppendCommand({static_cast<uint8_t>(column >> 8), static_cast<uint8_t>(column & 0xFF),
                          static_cast<uint8_t>((n[4] & 15) << 4 | (n[3] & 15)),
                          static_cast<uint8_t>((n[2] & 15) << 4 | (n[1] & 15)),
                          static_cast<uint8_t>((n[8] & 15) << 4 | (n[7] & 15)),
                          static_cast<uint8_t>((n[6] & 15) << 4 | (n[5] & 15))});
  }
  if (Equals(keyword, u"end_chg_colcon")) {
    if (mColconAt < 0) return kSpuBadScript;
    mColconSize += 4;
    const int result = AppendCommand({0x0F, 0xFF, 0xFF, 0xFF});
    // The size leaves out the command byte but includes its own two bytes and the end mark. With
    // one ln_ctli and one px_ctli the count is 3 + 4 + 6 + 4 = 17, and 16 is stored.
    Put16(static_cast<size_t>(mColconAt) + 1, mColconSize - 1);
    mColconAt = -1;
    return result;
  }
  return kSpuOk;  // anything else is ignored
}

int CSpuEncoder::AppendCommand(const std::vector<uint8_t>& bytes) {
  // Every command belongs to a sequence: the first sequence starts the table.
  if (mSequenceOffset < 0) return kSpuBadScript;
  mTable.insert(mTable.end(), bytes.begin(), bytes.end());
  // Must grow with the table, since the next sequence's offset is computed from it.
  mSequenceSize += static_cast<int>(bytes.size());
  return kSpuOk;
}

// High byte first, over two bytes that must already be in the table.
void CSpuEncoder::Put16(size_t at, int value) {
  mTable[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
  mTable[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

bool CSpuEncoder::DelayOf(const char16_t* text, bool pal, uint16_t& delay) {
  CTimecode time(0, 0, 0, 0, 30.0);
  // A missing or unreadable time counts as zero and is not an error.
  if (!text || !time.SetTime(text, 30.0)) time = CTimecode(0, 0, 0, 0, 30.0);
  const long whole = time.GetHour() * 3600L + time.GetMinute() * 60L + time.GetSecond();
  // A PAL frame lasts 0.04 s; otherwise all frames are counted at 30 to the second and scaled by
  // 1.001/30 s each.
  const double seconds = pal ? static_cast<double>(whole) + time.GetFrame() * 0.04
                             : static_cast<double>(whole * 30 + time.GetFrame()) * 0.033366700033366704;
  // One unit is 1024/90000 s and fractions are cut off: 10 s is 878 units in PAL and 879 in NTSC.
  // The 16-bit field ends just past 745 s, and later times are refused.
  const double units = seconds * 87.890625;
  if (units >= 65536.0) return false;
  delay = static_cast<uint16_t>(units);
  return true;
}

int CSpuEncoder::StartSequence(const char16_t* value) {
  if (!mEncoder) return kSpuBadInput;
  if (!value || mColconAt >= 0) return kSpuBadScript;
  uint16_t delay = 0;
  if (!DelayOf(value, mPal, delay)) return kSpuBadScript;
  // Offsets count from the start of the unit, so the picture must be coded first: its size fixes
  // where the table begins. With 1000 bytes of pixel data the first sequence is at 1004, and if it
  // takes 7 bytes the next is at 1011.
  const int offset = mSequenceOffset < 0 ? 4 + mEncoder->GetTopBytes() + mEncoder->GetBottomBytes()
                                         : mSequenceOffset + mSequenceSize;
  if (mSequenceOffset >= 0) Put16(mSequenceAt + 2, offset);
  mSequenceOffset = offset;
  mSequenceAt = mTable.size();
  mTable.insert(mTable.end(), {static_cast<uint8_t>(delay >> 8), static_cast<uint8_t>(delay & 0xFF), 0, 0});
  // A new sequence links to itself, which marks the last one; the next cmd_exe_time overwrites the
  // link with its own offset.
  Put16(mSequenceAt + 2, offset);
  mSequenceSize = 4;
  return kSpuOk;
}

int CSpuEncoder::LoadInput(const char16_t* line) {
  if (mEncoder) return kSpuBadInput;  // one picture per unit
  const std::u16string path = QuotedPath(line);
  struct stat info {};
  if (path.empty() || ::stat(Utf8(path).c_str(), &info) != 0) return kSpuBadInput;
  if (!mPixelMap) mPixelMap = std::make_unique<CPixelMap>();
  if (!mPixelMap->Load(path.c_str())) return kSpuBadInput;
  // The size comes from the map itself, so EncodeLines finds every line it asks for.
  mEncoder = std::make_unique<CRunLengthEncoder>(mPixelMap->GetWidth(), mPixelMap->GetHeight());
  mEncoder->EncodeLines(*mPixelMap);
  return kSpuOk;
}

int CSpuEncoder::OpenOutput(const char16_t* line) {
  if (mFd >= 0) return kSpuBadOutput;  // one output per unit
  const std::u16string path = QuotedPath(line);
  if (path.empty()) return kSpuBadOutput;
  mOutputName = Utf8(path);
  // The unit goes into a temporary file beside the target (same file
  // system, so the rename at the end replaces the target in one step).
  const size_t slash = mOutputName.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : mOutputName.substr(0, slash + 1);
  std::string pattern = (slash == std::string::npos ? std::string() : folder) + ".overlex-XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable buffer with its own NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  mFd = ::mkostemp(name.data(), O_CLOEXEC);
  if (mFd < 0) return kSpuBadOutput;
  // Recorded only once the file exists and before anything else can fail, so RemoveTemporary
  // deletes exactly what was created.
  mTemporaryName = name.data();
  if (::fchmod(mFd, 0600) != 0) return kSpuBadOutput;
  return kSpuOk;
}

void CSpuEncoder::CloseOutput() {
  if (mFd >= 0) ::close(mFd);
  // Makes a second call harmless: Finish, Run and the destructor may each close.
  mFd = -1;
}

void CSpuEncoder::RemoveTemporary() {
  if (!mTemporaryName.empty()) ::unlink(mTemporaryName.c_str());
  mTemporaryName.clear();
}

int CSpuEncoder::Finish() {
  if (!mEncoder) return kSpuBadInput;
  if (mFd < 0) return kSpuBadOutput;
  if (mSequenceOffset < 0 || mColconAt >= 0) return kSpuBadScript;
  if (mEncoder->HasOverrun()) return kSpuLineTooLong;

  // The header is included, so this is also the table's offset before padding, the base the links
  // were counted from.
  const int pixels = 4 + mEncoder->GetTopBytes() + mEncoder->GetBottomBytes();
  int table = static_cast<int>(mTable.size());
  int padding = 0;
  // Padding keeps the table to at most half of the unit. With 10 bytes before a table of 20, 12
  // are added to reach 42, and the next step makes that 44.
  if (pixels + table < 2 * table + 2) padding = (2 * table + 2 - (pixels + table) + 1) & ~1;
  const int remainder = (pixels + table + padding) % 4;
  // Together with the 0xFF below, this brings the unit to a multiple of 4: a size of 101 becomes
  // 103 with two more padding bytes, then 104.
  if (remainder == 1 || remainder == 2) padding += 2;
  if ((pixels + padding + table) % 2) {
    mTable.push_back(0xFF);
    ++table;
  }
  mPadding = padding;
  mUnitSize = pixels + padding + table;
  if (mUnitSize > kMaxUnitBytes) return kSpuTooLarge;
  if (2 * table > mUnitSize) return kSpuTableTooLarge;
  const int tableOffset = pixels + padding;
  // The header holds the unit's size and the table's offset, both high byte first.
  mHeader[0] = static_cast<uint8_t>(mUnitSize >> 8);
  mHeader[1] = static_cast<uint8_t>(mUnitSize & 0xFF);
  mHeader[2] = static_cast<uint8_t>(tableOffset >> 8);
  mHeader[3] = static_cast<uint8_t>(tableOffset & 0xFF);

  bool tooLong = false;
  const std::vector<uint8_t> data = mEncoder->AssemblePixelData(tooLong);
  if (tooLong) return kSpuLineTooLong;

  if (padding) {
    // The links were counted without the padding: follow them from the
    // first sequence and move each by it.
    size_t at = 0;
    while (at + 4 <= mTable.size()) {
      const int link = mTable[at + 2] << 8 | mTable[at + 3];
      Put16(at + 2, link + padding);
      // The next position comes from the link as it was before the move. The last sequence links
      // to itself, so next equals at and the walk ends; requiring each step to go forward also
      // rules out an endless loop.
      const long next = static_cast<long>(link) - pixels;
      if (next <= static_cast<long>(at) || next >= table) break;
      at = static_cast<size_t>(next);
    }
  }
  // The order must match the header: the padding lies between pixel data and table, where
  // tableOffset has counted it.
  mUnit.assign(mHeader, mHeader + 4);
  mUnit.insert(mUnit.end(), data.begin(), data.end());
  mUnit.insert(mUnit.end(), static_cast<size_t>(padding), 0);
  mUnit.insert(mUnit.end(), mTable.begin(), mTable.end());

  ssize_t written;
  do {
    written = ::write(mFd, mUnit.data(), mUnit.size());
  } while (written < 0 && errno == EINTR);
  // Only an interrupted call is repeated; a write that stores part of the unit counts as failed.
  if (written != static_cast<ssize_t>(mUnit.size())) return kSpuWriteFailed;
  struct stat info {};
  if (::fstat(mFd, &info) != 0 || info.st_size != static_cast<off_t>(mUnit.size())) {
    return kSpuWriteFailed;
  }
  CloseOutput();
  // The target is replaced only now, when the whole unit is written and its size confirmed. If the
  // rename fails, the name is still set and Run removes the temporary file.
  if (::rename(mTemporaryName.c_str(), mOutputName.c_str()) != 0) return kSpuBadOutput;
  mTemporaryName.clear();
  return kSpuOk;
}
