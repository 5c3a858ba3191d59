// The subtitle record: its geometry, the text forms of its fields and the
// checks of one record.
#include "SubPic.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FileSpec.h"
#include "Image.h"
#include "RuleLines.h"

namespace {

// The words of a normalised line ("=" read as a blank).
std::vector<std::u16string> Words(const char16_t* line) {
  const std::u16string text = RuleLines::NormaliseLine(RuleLines::SkipBlanks(line), true);
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text) {
    if (c == u' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A whole word as a decimal number.
bool ReadNumber(const std::u16string& word, int32_t& value) {
  if (word.empty() || word.size() > 10) return false;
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
  if (words.size() < static_cast<size_t>(count) + 2 || words[1] != u"(") return false;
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

MString TimeText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text;
}

}  // namespace

void MSubPicDisplay::SetImageSize(int32_t width, int32_t height, int32_t frameType) {
  imageWidth = width;
  imageHeight = height;
  x1 = 360 - width / 2;
  x2 = x1 + width - 1;
  const int32_t last = frameType == kFrameType30 ? 479 : 574;
  if (height < last) {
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
    y1 = 2;
    y2 = last;
    top = 2;
    bottom = last;
  }
  if (y2 > last) y2 = last;
  if (y2 - y1 != bottom - top) bottom = top + (y2 - y1);
}

MSubPic::MSubPic() { SetFrameType(kFrameType30); }

MSubPic::MSubPic(const MSubPic& other) : LBroadcaster(), CDuration(other) { CopyFields(other); }

MSubPic& MSubPic::operator=(const MSubPic& other) {
  if (this != &other) {
    CDuration::operator=(other);
    CopyFields(other);
  }
  return *this;
}

MSubPic::~MSubPic() = default;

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
  SetResolution(frameType == kFrameType25 ? kResolutionPAL : kResolutionNTSC);
}

MString MSubPic::GetPath() const {
  std::u16string path = Slashed(mDirectory.c_str());
  if (!path.empty() && path.back() != u'/') path += u'/';
  path += Slashed(mFileName.c_str());
  return MString(path);
}

bool MSubPic::IsPathInsideDirectory() const {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder =
      fs::weakly_canonical(fs::path(MString::ToUtf8(Slashed(mDirectory.c_str()).c_str())), error);
  if (error) return false;
  const fs::path file = fs::weakly_canonical(fs::path(GetPath().ToUtf8()), error);
  if (error) return false;
  auto f = folder.begin();
  auto p = file.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == file.end() || *f != *p) return false;
  }
  return p != file.end();
}

void MSubPic::ReadImageSize() {
  uint32_t width = 0;
  uint32_t height = 0;
  if (!CImage::getDimensions(GetPath().c_str(), width, height)) width = height = 0;
  mDisplay.imageWidth = static_cast<int32_t>(width);
  mDisplay.imageHeight = static_cast<int32_t>(height);
}

bool MSubPic::ParseColor(const char16_t* line) {
  int32_t v[4];
  if (!ReadValues(line, 4, v)) return false;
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
  mDisplay.forcedStart = RuleLines::StartsWithNoCase(words[1].c_str(), u"Forced") == 0;
  return true;
}

bool MSubPic::ParseDirectoryLine(const char16_t* line) {
  const char16_t* value = RuleLines::NextToken(RuleLines::SkipBlanks(line));
  if (!value) return false;
  const std::u16string folder = RuleLines::CopyToken(value, 1);
  if (folder.empty()) return false;
  mDirectory = folder.c_str();
  return true;
}

bool MSubPic::Check(MStringList& messages) {
  bool ok = true;
  CTimecode start = GetStartTime();
  CTimecode end = GetEndTime();
  const auto type = static_cast<frame_type_t>(mFrameType);
  start.SetFrameType(type);
  end.SetFrameType(type);
  if (start < mBackgroundStart) {
    messages.Add(u"The subtitle start timecode should be bigger than background video start.");
    ok = false;
  }
  if (mDisplayStop && start >= end) {
    messages.AddFormat(u"The start time should be smaller than end_time. [%s - %s]", TimeText(start),
                       TimeText(end));
    ok = false;
  }
  if (mFrameType == kFrameType25 && (start.GetFrame() >= 25 || end.GetFrame() >= 25)) {
    messages.AddFormat(u"This timecode is wrong value for PAL. [%s - %s]", TimeText(start), TimeText(end));
    ok = false;
  }
  if (mFrameType == kFrameType30 && (start.GetFrame() >= 30 || end.GetFrame() >= 30)) {
    messages.AddFormat(u"The timecode is wrong value [%s - %s]", TimeText(start), TimeText(end));
    ok = false;
  }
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
    return false;
  }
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
  if (d.imageHeight < d.GetPixelHeight()) {
    messages.AddFormat(u"The height of image size should smaller than %d(pixel area height). [%s]",
                       d.GetPixelHeight(), path);
    ok = false;
  }
  if (d.imageWidth > 720) {
    messages.AddFormat(
        u"This image size is too big [%s]. The width should be smaller than 720 pixel for Subtitle.", path);
    ok = false;
  }
  return ok;
}
