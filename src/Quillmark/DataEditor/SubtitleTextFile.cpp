// Subtitle lists: reading and writing their lines, the record list, and
// the readers' base with the detection of a list's kind.
#include "SubtitleTextFile.h"

#include <array>
#include <mutex>
#include <string>

#include "FileSpec.h"
#include "MessageAction.h"
#include "RuleLines.h"
#include "SubtitleFormat2File.h"
#include "SubtitleFormat3File.h"
#include "SubtitleVideoTronFile.h"
#include "TextCodec.h"

// ---- CSubtitleLineFile ----

int CSubtitleLineFile::Open(const char16_t* path) {
  Close();
  mPath = path ? path : u"";
  if (mPath.IsEmpty()) return kModeClosed;
  mFile = std::fopen(mPath.ToUtf8().c_str(), "rb");
  if (!mFile) return kModeClosed;
  unsigned char mark[2] = {};
  // A one-byte file still opens, as 8-bit text, because the mark needs both bytes. The mode has to
  // be set before the Seek below, which uses it to step over the mark.
  const size_t read = std::fread(mark, 1, 2, mFile);
  if (read == 0) {
    Close();
    return kModeClosed;
  }
  mMode = (read == 2 && mark[0] == 0xFF && mark[1] == 0xFE) ? kModeUtf16 : kModeEightBit;
  // The first line is read as the detection of the mode reads it.
  if (Seek(0, SEEK_SET) != 0) {
    Close();
    return kModeClosed;
  }
  // Leaves the file standing after its first line, so whoever needs the whole text seeks to 0
  // first, as DetectFormat does.
  ReadLine();
  return mMode;
}

int CSubtitleLineFile::Seek(int64_t offset, int origin) {
  if (!mFile) return -1;
  // Offset 0 becomes byte 2 here, which is why the test for the start below compares with 2 in
  // this mode. A move elsewhere leaves the line number as it was.
  if (mMode == kModeUtf16 && origin == SEEK_SET) offset += 2;
  if (std::fseek(mFile, static_cast<long>(offset), origin) != 0) return -1;
  if (origin == SEEK_SET && offset <= (mMode == kModeUtf16 ? 2 : 0)) mLineNumber = 0;
  return 0;
}

// The result points into the object's single line buffer, so the next call overwrites it.
const char16_t* CSubtitleLineFile::ReadLine() {
  if (!mFile) return nullptr;
  int n = 0;
  if (mMode == kModeUtf16) {
    // Two-byte code units, low byte first; the line ends after U+000A.
    while (n < kLineSize - 1) {
      unsigned char unit[2];
      // An odd byte left at the end of the file is dropped.
      if (std::fread(unit, 1, 2, mFile) != 2) break;
      const auto c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
      mLine[n++] = c;
      if (c == u'\n') break;
    }
  } else {
    std::string bytes;
    while (static_cast<int>(bytes.size()) < kLineSize - 1) {
      const int c = std::fgetc(mFile);
      if (c == EOF) break;
      bytes += static_cast<char>(c);
      if (c == '\n') break;
    }
    const std::u16string text = TextCodec::FromWindows1252(bytes);
    for (char16_t c : text) {
      // Keeps the last place free for the terminator, whatever length the conversion gives.
      if (n >= kLineSize - 1) break;
      mLine[n++] = c;
    }
  }
  mLine[n] = 0;
  // A blank line still holds its line feed, so zero characters means that nothing was left to
  // read.
  if (n == 0) return nullptr;
  ++mLineNumber;
  return mLine;
}

bool CSubtitleLineFile::Create(const char16_t* path) {
  Close();
  mPath = path ? path : u"";
  if (mPath.IsEmpty()) return false;
  // Binary mode keeps the C library on Windows from adding a second CR to the one WriteLine puts
  // in.
  mFile = std::fopen(mPath.ToUtf8().c_str(), "wb");
  if (!mFile) return false;
  mMode = kModeEightBit;
  return true;
}

bool CSubtitleLineFile::WriteLine(const char16_t* text) {
  if (!mFile || !text) return false;
  std::string bytes;
  // Callers pass bare line feeds: "a\nb" goes out as four bytes, while a text already holding CR
  // LF would get CR CR LF.
  for (char c : TextCodec::ToEightBit(text, false)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), mFile) == bytes.size();
}

bool CSubtitleLineFile::WriteLines(MStringList& lines) {
  for (MString* line = lines.GetHead(); line; line = lines.GetNext()) {
    MString text = *line;
    text += u"\n";
    if (!WriteLine(text)) return false;
  }
  return true;
}

void CSubtitleLineFile::Close() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  mMode = kModeClosed;
  mLineNumber = 0;
}

// ---- MSubPicList ----

void MSubPicList::Add(std::unique_ptr<MSubPic> record) {
  if (!record) return;
  // Must run before the push, while back() is still the previous record. If that one ends at
  // 00:00:05:00 and the new one starts at 00:00:05:00, the picture changes with no stop between
  // them.
  if (!mRecords.empty() && mRecords.back()->GetEndTime() == record->GetStartTime()) {
    mRecords.back()->SetDisplayStop(false);
  }
  mRecords.push_back(std::move(record));
  ++mCount;
}

// ---- CSubtitleTextFile ----

namespace {

// Guards sReaders, which Create reads and RegisterReader changes.
std::mutex sReadersLock;
// By kind: 2 format 2, 3 the subtitling house's, 4 format 3.
std::array<CSubtitleTextFile::ReaderMaker, 5> sReaders{nullptr, nullptr, &CSubtitleFormat2File::Make,
                                                       &CSubtitleVideoTronFile::Make,
                                                       &CSubtitleFormat3File::Make};

}  // namespace

CSubtitleTextFile::CSubtitleTextFile(const char16_t* path, bool doNotOpen)
    : mLineFile(std::make_unique<CSubtitleLineFile>()), mName(u"def_subtitle") {
  if (!doNotOpen && mLineFile->Open(path) != CSubtitleLineFile::kModeClosed) DetectFormat();
  mTemplate = std::make_unique<MSubPic>();
}

CSubtitleTextFile::~CSubtitleTextFile() { mLineFile->Close(); }

bool CSubtitleTextFile::Reread() {
  // ReadRecordLines adds to a list that already exists, so without a new one the old records would
  // stay in front. Record pointers taken from the old list are invalid from here on.
  mRecords = std::make_unique<MSubPicList>();
  SeekBody();
  return ReadRecords();
}

bool CSubtitleTextFile::WriteSkeleton(const char16_t*, bool) { return false; }

// As 0 means success, a reader that keeps this default and uses ReadRecordLines gets one template
// copy for each significant line.
int CSubtitleTextFile::ParseRecordLine(const char16_t*) { return 0; }

std::unique_ptr<CSubtitleTextFile> CSubtitleTextFile::Create(const char16_t* path) {
  if (!path || !*path) return nullptr;
  subtitle_kind_t kind = kSubtitleUnknown;
  {
    // The probe only finds the kind. Its scope ends before the maker runs, so its file is closed
    // when the real reader opens the same path.
    CSubtitleTextFile probe(path, false);
    kind = probe.GetKind();
  }
  ReaderMaker maker = nullptr;
  {
    std::lock_guard<std::mutex> lock(sReadersLock);
    maker = sReaders[kind];
  }
  if (kind == kSubtitleUnknown || !maker) return nullptr;
  // Called after the lock is released, so a maker may itself call RegisterReader without a
  // deadlock.
  std::unique_ptr<CSubtitleTextFile> reader(maker(path));
  if (!reader || !reader->IsValid()) return nullptr;
  return reader;
}

CSubtitleTextFile::ReaderMaker CSubtitleTextFile::RegisterReader(subtitle_kind_t kind, ReaderMaker maker) {
  std::lock_guard<std::mutex> lock(sReadersLock);
  // The null given here looks the same as the answer for a slot that was empty.
  if (kind < 0 || kind >= static_cast<int>(sReaders.size())) return nullptr;
  ReaderMaker previous = sReaders[kind];
  sReaders[kind] = maker;
  return previous;
}

bool CSubtitleTextFile::IsValid() const {
  return mLineFile && mTemplate && mLineFile->GetMode() != CSubtitleLineFile::kModeClosed;
}

void CSubtitleTextFile::ReportError(const char16_t* text) { CMessageAction::Error(nullptr, text, 0); }

void CSubtitleTextFile::ReportErrors(MStringList& messages) {
  for (MString* line = messages.GetHead(); line; line = messages.GetNext()) ReportError(*line);
}

void CSubtitleTextFile::ReportLineError(const char16_t* text) {
  MString message;
  message.Format(u"%s(%d): %s", mLineFile->GetPath(), mLineFile->GetLineNumber(), text);
  ReportError(message);
}

const char16_t* CSubtitleTextFile::SignificantLine(const char16_t* line) {
  const char16_t* p = RuleLines::SkipBlanks(line);
  // p[1] is read only after a CR, so the test never passes the terminator.
  if (!p || *p == u'#' || *p == 0 || *p == u'\n' || (*p == u'\r' && p[1] == u'\n')) return nullptr;
  return p;
}

void CSubtitleTextFile::DetectFormat() {
  mKind = kSubtitleUnknown;
  if (mLineFile->Seek(0, SEEK_SET) != 0) return;
  while (const char16_t* line = mLineFile->ReadLine()) {
    const char16_t* p = SignificantLine(line);
    if (!p) continue;
    // StartsWithNoCase answers 0 for a match. Lines with neither word are passed over, and the
    // first marker found settles the kind, even when its number makes it unknown.
    if (RuleLines::StartsWithNoCase(p, u"st_format") == 0) {
      mKind = FormatLineKind(p);
      return;
    }
    if (RuleLines::StartsWithNoCase(p, u"EVC") == 0) {
      mKind = kSubtitleHouse;
      return;
    }
  }
}

subtitle_kind_t CSubtitleTextFile::FormatLineKind(const char16_t* line) {
  const char16_t* p = RuleLines::SkipBlanks(line);
  int i = 0;
  while (i < RuleLines::kMaxLine && p[i] && p[i] != u' ' && p[i] != u'\t' && p[i] != u'\r' && p[i] != u'\n')
    ++i;
  if (i >= RuleLines::kMaxLine) return kSubtitleUnknown;
  const char16_t* q = RuleLines::SkipBlanks(p + i);
  // q equal to p + i means no blank follows the word. "st_format 2" gives i = 9 and q at the 2,
  // but "st_format2" is all one word and stays unknown.
  if (q == p + i || *q < u'0' || *q > u'9') return kSubtitleUnknown;
  int number = 0;
  // Nine digits at most keep the number below 1,000,000,000, so the int cannot overflow. "03"
  // gives 0, then 0 * 10 + 3 = 3.
  for (int k = 0; k < 9 && q[k] >= u'0' && q[k] <= u'9'; ++k) number = number * 10 + (q[k] - u'0');
  if (number == 2) return kSubtitleFormat2;
  if (number == 3) return kSubtitleFormat3;
  return kSubtitleUnknown;
}

void CSubtitleTextFile::BeginRecords() {
  // Only the count restarts; records already in the list stay.
  mRecordCount = 0;
  if (!mRecords) mRecords = std::make_unique<MSubPicList>();
}

void CSubtitleTextFile::AppendTemplateCopy() {
  if (!mRecords) mRecords = std::make_unique<MSubPicList>();
  // A copy is needed because the next line is parsed into the same template.
  mRecords->Add(std::make_unique<MSubPic>(*mTemplate));
  ++mRecordCount;
}

bool CSubtitleTextFile::ReadRecordLines(bool bodyKeys) {
  BeginRecords();
  while (const char16_t* line = mLineFile->ReadLine()) {
    const char16_t* p = SignificantLine(line);
    if (!p) continue;
    // A key line affects only the records after it, as earlier ones are already separate copies.
    if (bodyKeys && ApplyBodyKey(p)) continue;
    // A line that fails to parse is skipped and the pass goes on, so the result is true even when
    // no record was added.
    if (ParseRecordLine(p) == 0) AppendTemplateCopy();
  }
  return true;
}

bool CSubtitleTextFile::ApplyBodyKey(const char16_t* line) {
  if (RuleLines::StartsWithNoCase(line, u"Directory") == 0) {
    mTemplate->ParseDirectoryLine(line);
  } else if (RuleLines::StartsWithNoCase(line, u"Color") == 0) {
    mTemplate->ParseColor(line);
  } else if (RuleLines::StartsWithNoCase(line, u"Contrast") == 0) {
    mTemplate->ParseContrast(line);
  } else {
    return false;
  }
  // True says that the keyword matched, not that its values could be read; the line is then not
  // tried as a record.
  return true;
}

// Nothing is added to the list, and the file is left after the first record line, so SeekBody must
// run again before the records are read.
bool CSubtitleTextFile::CheckFirstBodyRecord() {
  while (const char16_t* line = mLineFile->ReadLine()) {
    const char16_t* p = SignificantLine(line);
    if (!p || ApplyBodyKey(p)) continue;
    ParseRecordLine(p);
    const MString path = mTemplate->GetPath();
    MString message;
    if (!MFileSpecWin(path).FileExist()) {
      message.Format(u"Can't find first sub-picture image file.[%s]", path);
      ReportError(message);
      return false;
    }
    mTemplate->ReadImageSize();
    const MSubPicDisplay& display = mTemplate->GetDisplay();
    // A zero width or height is taken as an image that could not be read.
    if (display.imageWidth != 0 && display.imageHeight != 0) return true;
    message.Format(u"Can't open first sub-picture image file.[%s]", path);
    ReportError(message);
    return false;
  }
  return false;
}

int CSubtitleTextFile::ParseNamedRecord(const char16_t* line, subtitle_kind_t kind) {
  MSubPic& record = *mTemplate;
  // Kept so that a refused name does not stay in the template. Only the name is put back; other
  // values the line set remain.
  const MString before = record.GetFileName();
  if (record.ParseRecordLine(line, kind) != 0) return -1;
  if (!record.GetFileName().IsEmpty() && !record.IsPathInsideDirectory()) {
    MString message;
    message.Format(u"The file name leaves the subtitle folder.[%s]", record.GetFileName());
    ReportLineError(message);
    // Comes after the message, which shows the refused name. The -1 then keeps ReadRecordLines
    // from adding the record.
    record.SetFileName(before);
    return -1;
  }
  return 0;
}
