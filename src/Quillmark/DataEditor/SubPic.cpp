// The subtitle record: its geometry, the text forms of its fields and the
// checks of one record.
#include "SubPic.h"

#include "SubtitleTimeText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileSpec.h"
#include "Image.h"
#include "MessageAction.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "RuleLines.h"

namespace {

// The words of a text split at any of the separators.
std::vector<std::u16string> SplitWords(const std::u16string& text, std::u16string_view separators) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text) {
    if (separators.find(c) != std::u16string_view::npos) {
      // A run of separators closes one word and adds no empty ones, so positions in the result
      // count real words.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The words of a normalised line ("=" read as a blank).
std::vector<std::u16string> Words(const char16_t* line) {
  return SplitWords(RuleLines::NormaliseLine(RuleLines::SkipBlanks(line), true), u" ");
}

// A whole word as a decimal number.
bool ReadNumber(const std::u16string& word, int32_t& value) {
  if (word.empty() || word.size() > 10) return false;
  // A leading sign is stepped over, and a sign with nothing after it is refused. Unlike
  // HouseNumber, one stray character refuses the whole word: "12a" gives no number.
  size_t i = (word[0] == u'-' || word[0] == u'+') ? 1 : 0;
  if (i == word.size()) return false;
  int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < u'0' || word[i] > u'9') return false;
    v = v * 10 + (word[i] - u'0');
  }
  value = static_cast<int32_t>(word[0] == u'-' ? -v : v);
  return true;
}

// The key word, "(" and count numbers; false unless every number reads.
bool ReadValues(const char16_t* line, int count, int32_t* values) {
  const std::vector<std::u16string> words = Words(line);
  // Four values need at least six words: the key, the bracket and the numbers. The closing bracket
  // is not asked for.
  if (words.size() < static_cast<size_t>(count) + 2 || words[1] != u"(") return false;
  // Holds four numbers, the largest count a caller may pass. The caller's array is filled only
  // after every word has been read, so a bad line changes nothing.
  int32_t read[4] = {};
  for (int i = 0; i < count; ++i) {
    if (!ReadNumber(words[2 + i], read[i])) return false;
  }
  for (int i = 0; i < count; ++i) values[i] = read[i];
  return true;
}

std::u16string Slashed(const char16_t* text) {
  std::u16string s(text);
  for (char16_t& c : s) {
    if (c == u'\\') c = u'/';
  }
  return s;
}

// The folder and the name joined by "/" ("\\" in either read as "/").
MString JoinedPath(const MString& folder, const char16_t* name) {
  std::u16string path = Slashed(folder.c_str());
  // The separator is added just where it is missing, and an empty folder adds none, since a
  // leading "/" would turn the name into an absolute path. "subs\disc" and "a.bmp" give
  // "subs/disc/a.bmp".
  if (!path.empty() && path.back() != u'/') path += u'/';
  path += Slashed(name);
  return MString(path);
}

}  // namespace

void MSubPicDisplay::SetImageSize(int32_t width, int32_t height, int32_t frameType) {
  imageWidth = width;
  imageHeight = height;
  // Centres the picture on a 720 wide screen, with both edges inclusive: a width of 200 gives 260
  // to 459.
  x1 = 360 - width / 2;
  x2 = x1 + width - 1;
  // The last usable line, which also decides the case below. In each case the display area and the
  // pixel area span the same number of lines.
  const int32_t last = frameType == kFrameType30 ? 479 : 574;
  if (height < last) {
    // A smaller picture sits on the bottom of the screen and is shown whole. With 100 lines at
    // frame type 30, the display runs from 380 to 479 and the pixels from 0 to 99.
    y1 = last + 1 - height;
    y2 = last;
    top = 0;
    bottom = height - 1;
  } else if (height == last) {
    y1 = 2;
    y2 = last;
    top = 1;
    bottom = last - 1;
  } else {
    // A taller picture is shown by the lines that fall on the display itself, so both areas get
    // the same numbers, 2 to 479 at frame type 30.
    y1 = 2;
    y2 = last;
    top = 2;
    bottom = last;
  }
  if (y2 > last) y2 = last;
  if (y2 - y1 != bottom - top) bottom = top + (y2 - y1);
}

namespace {

// The colour and contrast objects number the kinds from the background up;
// the display settings from emphasis 2 down.
int32_t LevelIndex(int displayIndex) { return 3 - displayIndex; }

}  // namespace

void MSubPicDisplay::FromDisplayStart(OSubPicDcsDisplayStart& command) {
  // Colours are numbered from 1 in the record and from 0 in the command, so 1 is added here and
  // taken off again in ToDisplayStart; contrasts are not shifted. A part the command lacks leaves
  // its fields as they were.
  if (OColor* color = command.GetColor())
    for (int i = 0; i < 4; ++i) colors[i] = static_cast<uint8_t>(color->GetIndex(LevelIndex(i)) + 1);
  if (OContrast* contrast = command.GetContrast())
    for (int i = 0; i < 4; ++i) contrasts[i] = static_cast<uint8_t>(contrast->GetContrast(LevelIndex(i)));
  forcedStart = command.IsForcedStart();
  if (ODisplayArea* display = command.GetDisplayArea()) {
    x1 = display->GetLeft();
    y1 = display->GetTop();
    // The record keeps inclusive edges where the command keeps sizes: left 100 and width 200 give
    // x2 299.
    x2 = display->GetLeft() + display->GetWidth() - 1;
    y2 = display->GetTop() + display->GetHeight() - 1;
  }
  // A sub-picture's screen size is OSubPic's own; its picture's size is the
  // image's.
  if (auto* subPic = dynamic_cast<OSubPic*>(command.FindParentOfClass(kOSubPicClassId))) {
    imageWidth = subPic->OImage::GetWidth();
    imageHeight = subPic->OImage::GetHeight();
  }
  if (OPixelArea* pixels = command.GetPixelArea()) {
    top = pixels->GetTop();
    bottom = pixels->GetBottom();
  }
}

void MSubPicDisplay::ToDisplayStart(OSubPicDcsDisplayStart& command) const {
  // The reverse of FromDisplayStart, with the same turned order of levels and the colours back to
  // counting from 0.
  if (OColor* color = command.GetColor())
    for (int i = 0; i < 4; ++i) color->SetIndex(LevelIndex(i), colors[i] - 1);
  if (OContrast* contrast = command.GetContrast())
    for (int i = 0; i < 4; ++i) contrast->SetContrast(LevelIndex(i), contrasts[i]);
  OPixelArea* pixels = command.GetPixelArea();
  // Stored as they are: checked one by one, the lines would be held to the
  // screen through an image area that is only placed below.
  if (pixels) pixels->SetLines(static_cast<int16_t>(top), static_cast<int16_t>(bottom));
  ODisplayArea* display = command.GetDisplayArea();
  const auto placeDisplay = [&] {
    if (!display) return;
    display->SetLeft(static_cast<int16_t>(x1), true);
    display->SetTop(static_cast<int16_t>(y1), true);
    // The width comes from the picture and not from x1 and x2. The two agree for a record that has
    // passed CheckImage.
    display->SetWidth(static_cast<int16_t>(imageWidth), true);
    display->SetHeight(static_cast<int16_t>(y2 - y1 + 1), true);
  };
  // The display must stand in its new place before the image area is worked out from it.
  placeDisplay();
  // The image area takes the picture's size and its place from the display
  // and pixel areas in one step: sized first on its own, it would hold the
  // pixel lines to the screen from where it stood before.
  if (OImageArea* image = command.GetImageArea()) {
    command.UpdateImageArea(display, pixels, image, static_cast<int16_t>(imageWidth),
                            static_cast<int16_t>(imageHeight));
  }
  // The display was handed to UpdateImageArea along with the others, so it is placed once more and
  // ends with the record's own values.
  placeDisplay();
  command.SetForcedStart(forcedStart);
}

void MSubPicDisplay::FitToDisplayStart(OSubPicDcsDisplayStart& command, int32_t width, int32_t height,
                                       int32_t frameType) {
  // Lines that span no range mean the record was never placed, and a default placement is made
  // from the given size. Otherwise the record's own placement is kept and the size is not used. A
  // single line, with top equal to bottom, also counts as unplaced.
  if (top >= bottom || y1 >= y2) SetImageSize(width, height, frameType);
  ToDisplayStart(command);
}

void RuleFromConversionRule(CConversionRules& table, OConversionRule& rule) {
  for (int kind = 0; kind < CConversionRules::kRuleCount; ++kind) {
    OConversion* conversion = rule.GetConversion(kind);
    // A kind without a conversion leaves its entry in the table as it was, and one without a
    // colour still passes on its three compare settings.
    if (!conversion) continue;
    // The mask brings each component into 0 to 255, so one read as -1 becomes 255.
    if (ORGBColor* colour = conversion->GetRGBColor())
      table.SetValues(kind, colour->GetRed() & 0xFF, colour->GetGreen() & 0xFF, colour->GetBlue() & 0xFF);
    table.SetCompare(kind, conversion->GetRed(), conversion->GetGreen(), conversion->GetBlue());
  }
}

void RuleToConversionRule(const CConversionRules& table, OConversionRule& rule) {
  for (int kind = 0; kind < CConversionRules::kRuleCount; ++kind) {
    OConversion* conversion = rule.GetConversion(kind);
    if (!conversion) continue;
    const CConversionRules::SRule& entry = table.GetRule(kind);
    // Channels 0, 1 and 2 are red, green and blue, in the order SetValues and SetCompare are given
    // them above.
    conversion->SetRed(entry.Compare(0));
    conversion->SetGreen(entry.Compare(1));
    conversion->SetBlue(entry.Compare(2));
    if (ORGBColor* colour = conversion->GetRGBColor()) {
      colour->SetRed(entry.Value(0));
      colour->SetGreen(entry.Value(1));
      colour->SetBlue(entry.Value(2));
    }
  }
}

// Goes through the setter so that the frame type and the resolution agree from the start.
MSubPic::MSubPic() { SetFrameType(kFrameType30); }

// The broadcaster base starts fresh and the assignment below leaves it alone as well, so a copy
// takes over the record's values and not what the other's broadcaster holds.
MSubPic::MSubPic(const MSubPic& other) : LBroadcaster(), CDuration(other) { CopyFields(other); }

MSubPic& MSubPic::operator=(const MSubPic& other) {
  if (this != &other) {
    CDuration::operator=(other);
    CopyFields(other);
  }
  return *this;
}

MSubPic::~MSubPic() = default;

// Shared by the copy constructor and the assignment; the times come over with CDuration in both. A
// new member has to be added here, or copies will silently lack it.
void MSubPic::CopyFields(const MSubPic& other) {
  mBackgroundStart = other.mBackgroundStart;
  mKind = other.mKind;
  mFrameType = other.mFrameType;
  mFileName = other.mFileName;
  mDirectory = other.mDirectory;
  mDisplayStop = other.mDisplayStop;
  mRules = other.mRules;
  mDisplay = other.mDisplay;
  mText = other.mText;
}

void MSubPic::SetFrameType(int32_t frameType) {
  mFrameType = frameType;
  // The resolution follows the frame type, and any type other than kFrameType25 counts as NTSC.
  SetResolution(frameType == kFrameType25 ? kResolutionPAL : kResolutionNTSC);
}

MString MSubPic::GetPath() const { return JoinedPath(mDirectory, mFileName); }

bool MSubPic::IsPathInsideDirectory() const { return IsPathInsideDirectory(mFileName); }

// Both paths are resolved and then compared part by part, not as text, so "/subs2/a.bmp" is not
// taken to lie in "/subs". In that folder "x/a.bmp" is accepted, while "../a.bmp" resolves to
// "/a.bmp" and is refused.
bool MSubPic::IsPathInsideDirectory(const char16_t* name) const {
  namespace fs = std::filesystem;
  // An empty folder is the current one. Both paths are made absolute
  // first: a relative path that does not exist would otherwise stay
  // relative and compare as text only.
  const MString folderText = mDirectory.IsEmpty() ? MString(u".") : mDirectory;
  auto resolved = [](const MString& text, fs::path& out) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(MString::ToUtf8(Slashed(text.c_str()).c_str())), error);
    // A path that cannot be resolved is treated as outside the folder.
    if (error) return false;
    out = fs::weakly_canonical(absolute, error);
    return !error;
  };
  fs::path folder;
  fs::path file;
  // The file as GetPath names it: without a folder, the name alone.
  if (!resolved(folderText, folder) || !resolved(JoinedPath(mDirectory, name), file)) return false;
  auto p = file.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    // The file must repeat every part of the folder in order; a shorter path or the first
    // different part settles it.
    if (p == file.end() || *p != part) return false;
    ++p;
  }
  // Something must be left after the folder's parts, so an empty name, which resolves to the
  // folder itself, is refused.
  return p != file.end() && !p->empty();
}

void MSubPic::ReadImageSize() {
  uint32_t width = 0;
  uint32_t height = 0;
  // An unreadable picture counts as 0 by 0, which clears any size left from an earlier file.
  if (!CImage::getDimensions(GetPath().c_str(), width, height)) width = height = 0;
  mDisplay.imageWidth = static_cast<int32_t>(width);
  mDisplay.imageHeight = static_cast<int32_t>(height);
}

bool MSubPic::ParseColor(const char16_t* line) {
  int32_t v[4];
  if (!ReadValues(line, 4, v)) return false;
  // Reached only when all four numbers were read, so a malformed line keeps the earlier colours.
  // The other value parsers below work the same way.
  for (int i = 0; i < 4; ++i) mDisplay.colors[i] = static_cast<uint8_t>(v[i]);
  return true;
}

bool MSubPic::ParseContrast(const char16_t* line) {
  int32_t v[4];
  if (!ReadValues(line, 4, v)) return false;
  for (int i = 0; i < 4; ++i) mDisplay.contrasts[i] = static_cast<uint8_t>(v[i]);
  return true;
}

bool MSubPic::ParseDisplayArea(const char16_t* line) {
  int32_t v[4];
  if (!ReadValues(line, 4, v)) return false;
  mDisplay.x1 = v[0];
  mDisplay.y1 = v[1];
  mDisplay.x2 = v[2];
  mDisplay.y2 = v[3];
  return true;
}

bool MSubPic::ParsePixelArea(const char16_t* line) {
  int32_t v[2];
  if (!ReadValues(line, 2, v)) return false;
  mDisplay.top = v[0];
  mDisplay.bottom = v[1];
  return true;
}

bool MSubPic::ParseDisplayStart(const char16_t* line) {
  const std::vector<std::u16string> words = Words(line);
  if (words.size() < 2) return false;
  // StartsWithNoCase answers 0 for a match. Any second word that does not start with "Forced"
  // clears the flag.
  mDisplay.forcedStart = RuleLines::StartsWithNoCase(words[1].c_str(), u"Forced") == 0;
  return true;
}

bool MSubPic::ParseDirectoryLine(const char16_t* line) {
  const char16_t* value = RuleLines::NextToken(RuleLines::SkipBlanks(line));
  if (!value) return false;
  // Taken to the end of the line and not to the next blank, so a folder name with blanks in it
  // stays whole.
  const std::u16string folder = RuleLines::CopyToken(value, 1);
  if (folder.empty()) return false;
  mDirectory = folder.c_str();
  return true;
}

bool MSubPic::Check(MStringList& messages) {
  // The tests do not stop at the first fault; each adds its own message, so one call reports all
  // that is wrong with the record.
  bool ok = true;
  CTimecode start = GetStartTime();
  CTimecode end = GetEndTime();
  const auto type = static_cast<frame_type_t>(mFrameType);
  // The frame type is set on copies, so checking leaves the record's own times alone.
  start.SetFrameType(type);
  end.SetFrameType(type);
  // A subtitle that starts exactly with the background video is accepted.
  if (start < mBackgroundStart) {
    messages.Add(u"The subtitle start timecode should be bigger than background video start.");
    ok = false;
  }
  // Without a display stop the end time is merely a stored zero, and comparing it would refuse a
  // valid record.
  if (mDisplayStop && start >= end) {
    messages.AddFormat(u"The start time should be smaller than end_time. [%s - %s]", SubtitleTimeText(start),
                       SubtitleTimeText(end));
    ok = false;
  }
  // Frames count from 0, so 24 is the last one at 25 frames a second, and 29 in the test for frame
  // type 30 below.
  if (mFrameType == kFrameType25 && (start.GetFrame() >= 25 || end.GetFrame() >= 25)) {
    messages.AddFormat(u"This timecode is wrong value for PAL. [%s - %s]", SubtitleTimeText(start),
                       SubtitleTimeText(end));
    ok = false;
  }
  if (mFrameType == kFrameType30 && (start.GetFrame() >= 30 || end.GetFrame() >= 30)) {
    messages.AddFormat(u"The timecode is wrong value [%s - %s]", SubtitleTimeText(start),
                       SubtitleTimeText(end));
    ok = false;
  }
  // A text record's file name is the bitmap it is to produce, so that file need not exist yet. The
  // drive test below covers both kinds.
  if (mKind != kKindText && !CheckImage(messages)) ok = false;
  const MString path = GetPath();
  if (MFileSpecWin::IsFileOnReadOnlyDrive(path)) {
    messages.AddFormat(
        u"%s is on a read-only drive. This is not supported. please copy it to a writable disk.", path);
    ok = false;
  }
  return ok;
}

bool MSubPic::CheckImage(MStringList& messages) {
  const MString path = GetPath();
  if (!MFileSpecWin(path).FileExist()) {
    messages.AddFormat(u"Can't find image file. [%s]", path);
    // The remaining tests measure the picture, so there is nothing more to check without it.
    return false;
  }
  // Must come before the comparisons: they use the sizes stored in mDisplay, which may still be
  // those of another picture.
  ReadImageSize();
  bool ok = true;
  const MSubPicDisplay& d = mDisplay;
  if (d.GetDisplayWidth() != d.imageWidth) {
    messages.AddFormat(u"The width of display area should be %d. [%s]", d.imageWidth, path);
    ok = false;
  }
  if (d.GetDisplayHeight() != d.GetPixelHeight()) {
    messages.AddFormat(u"The height of display area should be %d. [%s]", d.GetPixelHeight(), path);
    ok = false;
  }
  if (mFrameType == kFrameType30 && d.GetPixelHeight() >= 479) {
    messages.AddFormat(u"The height of pixel area should be smaller than 478(NTSC). [%s]", path);
    ok = false;
  } else if (mFrameType != kFrameType30 && d.GetPixelHeight() >= 574) {
    messages.AddFormat(u"The height of pixel area should be smaller than 573(PAL). [%s]", path);
    ok = false;
  }
  // The picture may be taller than its pixel area: 480 lines with the area 2 to 479 use 478 of
  // them. It must not be shorter, as the area would then name lines it does not have.
  if (d.imageHeight < d.GetPixelHeight()) {
    messages.AddFormat(u"The height of image size should smaller than %d(pixel area height). [%s]",
                       d.GetPixelHeight(), path);
    ok = false;
  }
  // A width of exactly 720 passes.
  if (d.imageWidth > 720) {
    messages.AddFormat(
        u"This image size is too big [%s]. The width should be smaller than 720 pixel for Subtitle.", path);
    ok = false;
  }
  return ok;
}

// ---- Record lines and format 3 blocks ----

namespace {

// A time word at the frame type (read from the left as far as it goes).
CTimecode ListTime(const std::u16string& text, int32_t frameType) {
  CTimecode time;
  time.SetFrameType(static_cast<frame_type_t>(frameType));
  time.SetTimeWithType(text.c_str(), static_cast<frame_type_t>(frameType));
  return time;
}

// The words of a subtitling-house line (to its CR or line feed), split at
// blanks, tabs and "=".
std::vector<std::u16string> HouseWords(const char16_t* line) {
  return SplitWords(RuleLines::CopyToken(line, 1), u" \t=");
}

// The leading decimal digits of a word, held at 65535.
uint16_t HouseNumber(const std::u16string& word) {
  uint32_t value = 0;
  for (char16_t c : word) {
    if (c < u'0' || c > u'9') break;
    // Held at every digit and not at the end, so a long row of digits cannot overflow. "12a" gives
    // 12, and a word that starts with no digit gives 0.
    value = std::min<uint32_t>(value * 10 + (c - u'0'), 65535);
  }
  return static_cast<uint16_t>(value);
}

// A time from four numbers through the timecode's setters, which hold
// minutes and seconds at 59 and frames at the rate's last.
CTimecode HouseTime(const std::vector<std::u16string>& words, size_t first, int32_t frameType) {
  CTimecode time;
  time.SetFrameType(static_cast<frame_type_t>(frameType));
  // Reads four words from first on without a range test; the caller must have checked the number
  // of words.
  time.SetTime(HouseNumber(words[first]), HouseNumber(words[first + 1]), HouseNumber(words[first + 2]),
               HouseNumber(words[first + 3]));
  return time;
}

void ReportRecordError(const char16_t* format, const MString& path) {
  MString message;
  message.Format(format, path);
  CMessageAction::Error(nullptr, message, 0);
}

}  // namespace

// Everything is parsed into local values, and the record is changed only after the last test, so
// an answer of -1 leaves it as it was.
int MSubPic::ParseRecordLine(const char16_t* line, subtitle_kind_t kind) {
  if (!line) return -1;
  const char16_t* p = RuleLines::SkipBlanks(line);
  CTimecode start;
  CTimecode end;
  bool displayStop = true;
  std::u16string name;
  if (kind == kSubtitleHouse) {
    const std::vector<std::u16string> words = HouseWords(p);
    // Both forms start with one word that is not used, then the four numbers of the start time.
    // With 14 words the end time is in words 5 to 8. The name is the last word in both, so a blank
    // inside it changes the count and the line is refused.
    if (words.size() != 14 && words.size() != 7) return -1;
    start = HouseTime(words, 1, mFrameType);
    if (words.size() == 14) {
      end = HouseTime(words, 5, mFrameType);
    } else {
      // The short form has no end time, so a zero is stored and the display stop turned off, which
      // keeps Check from comparing the two times.
      end = ListTime(u"00:00:00:00", mFrameType);
      displayStop = false;
    }
    name = words.back();
  } else {
    // Number, start, end and the name to the line's end (blanks kept; it
    // may be empty when a blank follows the end).
    const char16_t* startField = RuleLines::NextToken(p);
    const char16_t* endField = RuleLines::NextToken(startField);
    const char16_t* nameField = RuleLines::NextToken(endField);
    if (!nameField) return -1;
    start = ListTime(RuleLines::CopyToken(startField, 0), mFrameType);
    const std::u16string endText = RuleLines::CopyToken(endField, 0);
    // An end field that starts with "-" says that the subtitle has no stop of its own.
    if (!endText.empty() && endText[0] == u'-') {
      end = ListTime(u"00:00:00:00", mFrameType);
      displayStop = false;
    } else {
      end = ListTime(endText, mFrameType);
    }
    name = RuleLines::CopyToken(nameField, 1);
  }
  // The standard is set before the two times are handed over.
  SetResolution(mFrameType == kFrameType30 ? kResolutionNTSC : kResolutionPAL);
  SetStartTime(start);
  SetEndTime(end);
  mDisplayStop = displayStop;
  mFileName = name.c_str();
  return 0;
}

bool MSubPic::ParseFormat3Block(MStringList& lines) {
  // Lines of text and the display stop start afresh for each block. Fonts, colours and areas that
  // the block does not name keep the values the record already holds.
  mKind = kKindText;
  mText.ClearLines();
  mDisplayStop = false;
  // GetNext moves the list's own position, so nothing called in this loop may walk the same list.
  for (MString* entry = lines.GetHead(); entry; entry = lines.GetNext()) {
    const char16_t* line = entry->c_str();
    const std::vector<std::u16string> words = Words(line);
    const std::u16string value = words.size() > 1 ? words[1] : std::u16string();
    // Keys are matched by how the line begins, so the longer keys that start with "Text" must be
    // tested before plain "Text", which would otherwise take their lines.
    auto is = [line](const char16_t* key) { return RuleLines::StartsWithNoCase(line, key) == 0; };
    if (is(u"StartTime")) {
      SetResolution(mFrameType == kFrameType30 ? kResolutionNTSC : kResolutionPAL);
      SetStartTime(ListTime(value, mFrameType));
    } else if (is(u"EndTime")) {
      // Only a value starting with "-" turns the stop off; an EndTime line without a value keeps
      // it on.
      mDisplayStop = value.empty() || value[0] != u'-';
      SetEndTime(ListTime(mDisplayStop ? value : u"00:00:00:00", mFrameType));
    } else if (is(u"Color")) {
      ParseColor(line);
    } else if (is(u"Contrast")) {
      ParseContrast(line);
    } else if (is(u"FontName")) {
      mText.SetFontName(MString(RuleLines::GetQuoted(line)));
    } else if (is(u"FontSize")) {
      // Read and not used: the text is drawn at the size its object gives.
    } else if (is(u"FontStyle")) {
      // NORMAL wins over any other style word on the same line. Otherwise the three styles can be
      // combined.
      if (RuleLines::ContainsWord(line, u"NORMAL")) {
        mText.SetFontStyle(false, false, false);
      } else {
        mText.SetFontStyle(RuleLines::ContainsWord(line, u"BOLD"), RuleLines::ContainsWord(line, u"ITALIC"),
                           RuleLines::ContainsWord(line, u"UNDERLINE"));
      }
    } else if (is(u"OutLineWidth")) {
      // Read and not used.
    } else if (is(u"TextAlignmentType")) {
      const char16_t* v = value.c_str();
      // Any word not matched below, or none at all, leaves the alignment at 0.
      int32_t alignment = 0;
      if (RuleLines::StartsWithNoCase(v, u"CENTER") == 0) alignment = 2;
      if (RuleLines::StartsWithNoCase(v, u"RIGHT") == 0) alignment = 1;
      if (RuleLines::StartsWithNoCase(v, u"JUSTIFIED") == 0) alignment = 3;
      mText.SetAlignment(alignment);
    } else if (is(u"TextAreaRect")) {
      int32_t v[4];
      // A malformed rectangle is passed over, and the earlier text area stays.
      if (ReadValues(line, 4, v)) mText.SetTextArea(v[0], v[1], v[2], v[3], mFrameType);
    } else if (is(u"TextBodyPixelType") || is(u"TextOutLinePixelType")) {
      // Read and not used.
    } else if (is(u"RtfTextFile")) {
      const MString name(RuleLines::GetQuoted(line));
      // Tested before the path is stored, because GenerateRtf may write to that file. A name
      // outside the folder ends the block, and what was read before it stays in the record.
      if (!IsPathInsideDirectory(name)) {
        ReportRecordError(u"The file name leaves the subtitle folder.[%s]", name);
        return false;
      }
      mText.SetRtfPath(JoinedPath(mDirectory, name));
    } else if (is(u"BitmapOutFile")) {
      const MString name(RuleLines::GetQuoted(line));
      if (!IsPathInsideDirectory(name)) {
        ReportRecordError(u"The file name leaves the subtitle folder.[%s]", name);
        return false;
      }
      // Stored as the name alone, since GetPath adds the folder, whereas the RTF path above is
      // stored already joined.
      mFileName = name;
    } else if (is(u"Text")) {
      mText.AddLine(MString(RuleLines::GetQuoted(line)));
    } else if (is(u"DisplayStartType")) {
      ParseDisplayStart(line);
    } else if (is(u"BitmapImageSizeType")) {
      mText.SetImageSizeKind(RuleLines::StartsWithNoCase(value.c_str(), u"FULL_SCREEN") == 0
                                 ? MSubPicText::kImageSizeFullFrame
                                 : MSubPicText::kImageSizeTextArea);
    }
  }
  // Waits until all lines are read, since the size type and the text area may come in either
  // order.
  ApplyFormat3ImageSize();
  // Without an RTF file named there is nothing to write: the check below
  // reports the empty path.
  if (mText.HasLines() && !mText.GetRtfPath().IsEmpty() && !mText.GenerateRtf()) return false;
  // Covers both sources of the RTF file: one just generated from the text lines, and one that the
  // block names without giving any text, which must already exist.
  if (mText.GetRtfPath().IsEmpty() || !MFileSpecWin(mText.GetRtfPath()).FileExist()) {
    ReportRecordError(u"Can't find sub-picture rtf file.[%s]", mText.GetRtfPath());
    return false;
  }
  return true;
}

void MSubPic::ApplyFormat3ImageSize() {
  MSubPicDisplay& d = mDisplay;
  if (mText.GetImageSizeKind() == MSubPicText::kImageSizeFullFrame) {
    // For any other frame type the display keeps what it held.
    if (mFrameType != kFrameType30 && mFrameType != kFrameType25) return;
    const int32_t last = mFrameType == kFrameType30 ? 479 : 574;
    d.x1 = 0;
    d.y1 = 2;
    // The full frame is 720 by 480 or 576, yet its shown lines start at 2, so at frame type 30 the
    // display and pixel areas both run from 2 to 479.
    d.x2 = 719;
    d.y2 = last;
    d.top = 2;
    d.bottom = last;
    d.imageWidth = 720;
    d.imageHeight = mFrameType == kFrameType30 ? 480 : 576;
    return;
  }
  // A list that never gave a text area takes the display area the record
  // holds (the stream's subtitle object's): a stored text area never
  // starts above line 2.
  if (mText.GetY1() < 2) mText.SetTextArea(d.x1, d.y1, d.x2, d.y2, mFrameType);
  d.x1 = mText.GetX1();
  d.y1 = mText.GetY1();
  d.x2 = mText.GetX2();
  d.y2 = mText.GetY2();
  d.top = 0;
  d.bottom = d.y2 - d.y1;
  d.imageWidth = mText.GetTextAreaWidth();
  d.imageHeight = mText.GetTextAreaHeight();
}

void MSubPic::ApplyTo(OSubPic& subPic) {
  subPic.SetType(mKind);
  subPic.SetDropType(GetDropType());
  const auto type = static_cast<frame_type_t>(mFrameType);
  // Copies, because the conversion below must not alter the record's own times.
  CTimecode start = GetStartTime();
  CTimecode end = GetEndTime();
  start.SetFrameType(type);
  end.SetFrameType(type);
  // Both ends are converted against the same background start before they are subtracted, so the
  // span is counted in non-drop time.
  if (GetDropType() == kDropFrame) {
    start.Drop2Nondrop(mBackgroundStart);
    end.Drop2Nondrop(mBackgroundStart);
  }
  // The stop command is timed from the subtitle's start and not from the video's: 00:00:10:00 to
  // 00:00:12:15 gives 00:00:02:15.
  const CTimecode span = end - start;
  subPic.SetImageFile(GetPath(), static_cast<int16_t>(mDisplay.imageWidth),
                      static_cast<int16_t>(mDisplay.imageHeight));
  if (OSubPicDcsDisplayStart* command = subPic.GetDisplayStart()) {
    // The standard is set before the areas, whose setters hold them to the screen.
    command->SetResolution(GetResolution());
    mDisplay.ToDisplayStart(*command);
    command->SetDropType(GetDropType());
  }
  mText.ApplyTo(subPic);
  // Text records have no use for the conversion rules, so the object's own rules are left alone
  // for them.
  if (mKind != kKindText)
    if (OConversionRule* rule = subPic.GetConversionRule()) RuleToConversionRule(mRules, *rule);
  // Without a display stop no command is added, and the span worked out above goes unused.
  if (mDisplayStop) {
    if (OSubPicDcsDisplayStop* stop = OSubPicDcsDisplayStop::Create()) {
      stop->SetResolution(GetResolution());
      stop->SetStartTimeToVideo(span, true);
      // The stop command itself lasts one second, whatever the length of the subtitle.
      stop->SetDuration(CTimecode(0, 0, 1, 0, type), false);
      subPic.AddCommand(stop, false);
    }
  }
}
