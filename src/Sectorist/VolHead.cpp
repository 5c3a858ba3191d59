// VolHead and CheckCharUtil: see VolHead.h.
//
// Volume header file "vhead.lst" (8-bit text): one "key:value" line per
// field, in the order System, Volume Name, Volume Set, Publisher,
// Preparer, Copyright, Abstract, Bibliograph, Creation, Modification,
// Expiration, Effective, CDIapplication. A reader takes the value after
// the key and any run of tabs, blanks and colons; "System" is not read.
#include "VolHead.h"

#include <time.h>

#include <charconv>
#include <cstdio>
#include <fstream>

#include "DiscInfoFiles.h"
#include "MessageAction.h"
#include "TextCodec.h"
#include "LayoutMessages.h"

namespace {

MString Wide(const std::string& text) { return MString(TextCodec::FromWindows1252(text)); }

bool IsDChar(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsD2Char(unsigned char c) { return IsDChar(c) || c == '.' || c == ';'; }
bool IsAChar(unsigned char c) {
  if (c < 32 || c > 95) return false;
  return c != '#' && c != '$' && c != '@' && c != '[' && c != '\\' && c != ']' && c != '^';
}

bool IsNoDate(const std::string& text, const char* word) {
  if (text.size() != std::char_traits<char>::length(word)) return false;
  for (size_t k = 0; k < text.size(); ++k) {
    if ((text[k] | 0x20) != word[k]) return false;
  }
  return true;
}

// Reads text the way the C library's scanf reads a format of %d, %f,
// literal characters and blanks (any run of white space), in the C locale.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : mText(text) {}
  void Blanks() {
    while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
  }
  bool Literal(char c) {
    if (mPos < mText.size() && mText[mPos] == c) {
      ++mPos;
      return true;
    }
    return false;
  }
  bool Int(int& value) {
    Blanks();
    size_t p = mPos;
    if (p < mText.size() && mText[p] == '+') ++p;
    const auto [last, error] = std::from_chars(mText.data() + p, mText.data() + mText.size(), value);
    if (error != std::errc()) return false;
    mPos = static_cast<size_t>(last - mText.data());
    return true;
  }
  bool Real(double& value) {
    Blanks();
    size_t p = mPos;
    if (p < mText.size() && mText[p] == '+') ++p;
    const auto [last, error] =
        std::from_chars(mText.data() + p, mText.data() + mText.size(), value, std::chars_format::fixed);
    if (error != std::errc()) return false;
    mPos = static_cast<size_t>(last - mText.data());
    return true;
  }

 private:
  const std::string& mText;
  size_t mPos = 0;
};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeap(year) ? 29 : 28;
    default:
      return 31;
  }
}

// What follows the last path separator.
std::string FileNamePart(const std::string& text) {
  const size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

size_t CopyOut(const std::string& form, char* buffer, size_t size) {
  const size_t n = std::min(form.size(), size);
  if (buffer) form.copy(buffer, n);
  return n;
}

MString TooLong(const char* fieldName, size_t limit) {
  MString text;
  text.Format(u"VolHead: The value of %s is longer than %d characters.", MString::FromUtf8(fieldName),
              static_cast<int32_t>(limit));
  return text;
}

}  // namespace

// CheckCharUtil

CheckCharUtil::CheckCharUtil(const char* text) {
  if (text) mText = text;
}

CheckCharUtil::~CheckCharUtil() = default;

int CheckCharUtil::FirstOutside(bool (*allowed)(unsigned char)) const {
  if (!mText) return 0;
  for (char c : *mText) {
    if (!allowed(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  }
  return 0;
}

int CheckCharUtil::check_A_char() const { return FirstOutside(IsAChar); }
int CheckCharUtil::check_D_char() const { return FirstOutside(IsDChar); }
int CheckCharUtil::check_D2_char() const { return FirstOutside(IsD2Char); }

bool CheckCharUtil::check_83_char() const {
  if (!mText) return false;
  const std::string& text = *mText;
  if (text.empty() || text[0] == '.') return true;
  const MString shown = Wide(text);
  size_t dot = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '.') {
      if (dot != std::string::npos) return false;
      if (i > 8) {
        MString message;
        message.Format(u"long file name. (File:%s [%d])", shown, static_cast<int32_t>(i));
        LayoutError(message);
        return false;
      }
      dot = i;
    } else if (!IsDChar(c)) {
      MString message;
      message.Format(u"bad character. (File:%s [%d])", shown, static_cast<int32_t>(i));
      LayoutError(message);
      return false;
    }
  }
  if (dot == std::string::npos) return text.size() <= 8;
  const size_t extension = text.size() - dot - 1;
  if (extension >= 4) {
    MString message;
    message.Format(u"long suffix name. (File:%s[%d], %d)", shown, static_cast<int32_t>(text.size()),
                   static_cast<int32_t>(extension));
    LayoutError(message);
    return false;
  }
  return true;
}

int CheckCharUtil::check_DATE_char() const {
  if (!mText || mText->empty() || IsNoDate(*mText, "now") || IsNoDate(*mText, "x")) return kDateValid;
  Scanner scan(*mText);
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, zone = 0;
  double second = 0;
  const bool whole = scan.Int(month) && scan.Literal('/') && scan.Int(day) && scan.Literal('/') &&
                     scan.Int(year) && (scan.Blanks(), scan.Int(hour)) && scan.Literal(':') &&
                     scan.Int(minute) && scan.Literal(':') && scan.Real(second) &&
                     (scan.Blanks(), scan.Int(zone));
  if (!whole) return kBadForm;
  if (month < 1 || month > 12) return kBadMonth;
  if (day < 1 || day > DaysIn(month, year)) return kBadDay;
  if (year < 1970) return kBadYear;
  if (hour < 0 || hour > 23) return kBadHour;
  if (minute < 0 || minute > 59) return kBadMinute;
  if (!(second >= 0 && second <= 59.99)) return kBadSecond;
  if (zone < -48 || zone > 58) return kBadZone;
  return kDateValid;
}

// VolHead

VolHead::VolHead() = default;
VolHead::~VolHead() = default;

int VolHead::SetChecked(std::string& field, const char16_t* text, int (CheckCharUtil::*check)() const,
                        const char* fieldName, const char16_t* message) {
  if (!text) return 0;
  field.clear();
  const std::string eightBit = TextCodec::ToEightBit(std::u16string_view(text), false);
  if (eightBit.size() > kTextLimit) {
    LayoutError(TooLong(fieldName, kTextLimit));
    return -1;
  }
  const CheckCharUtil checker(eightBit.c_str());
  if (const int bad = (checker.*check)()) {
    MString shown;
    shown.Format(message,
                 MString(std::u16string(1, TextCodec::FromWindows1252(std::string(1, char(bad)))[0])));
    LayoutError(shown);
    return -1;
  }
  field = eightBit;
  return 0;
}

int VolHead::SetVolumeName(const char16_t* text) {
  return SetChecked(mVolumeName, text, &CheckCharUtil::check_D_char, "Volume Name",
                    u"VolumeName contains an illegal character. ('%s')");
}

int VolHead::SetVolumeSet(const char16_t* text) {
  return SetChecked(mVolumeSet, text, &CheckCharUtil::check_D_char, "Volume Set",
                    u"Wrong character in 'VolumeSet'. ('%s')");
}

int VolHead::SetPublisher(const char16_t* text) {
  return SetChecked(mPublisher, text, &CheckCharUtil::check_A_char, "Publisher",
                    u"Wrong character in 'Publisher'. ('%s')");
}

int VolHead::SetPreparer(const char16_t* text) {
  return SetChecked(mPreparer, text, &CheckCharUtil::check_A_char, "Preparer",
                    u"Wrong character in 'Preparer'. ('%s')");
}

int VolHead::SetIdentifier(std::string& field, const char* text, const char* fieldName,
                           const char16_t* message, bool rule83) {
  if (!text) return 0;
  field.clear();
  std::string name = FileNamePart(text);
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  if (name.empty()) return 0;
  if (name.size() > kTextLimit) {
    LayoutError(TooLong(fieldName, kTextLimit));
    return -1;
  }
  const CheckCharUtil checker(name.c_str());
  if (const int bad = checker.check_D2_char()) {
    MString shown;
    shown.Format(message,
                 MString(std::u16string(1, TextCodec::FromWindows1252(std::string(1, char(bad)))[0])));
    LayoutError(shown);
    return -1;
  }
  if (rule83 && !checker.check_83_char()) return -1;
  field = name;
  return 0;
}

int VolHead::SetCopyright(const char* text) {
  return SetIdentifier(mCopyright, text, "Copyright", u"Wrong character in 'Copyright'. ('%s')", true);
}

int VolHead::SetAbstract(const char* text) {
  return SetIdentifier(mAbstract, text, "Abstract", u"Wrong character in 'Abstract'. ('%s')", false);
}

int VolHead::SetBibliograph(const char* text) {
  return SetIdentifier(mBibliograph, text, "Bibliograph", u"Wrong character in 'Bibliography'. ('%s')",
                       false);
}

int VolHead::SetDate(std::string& field, const char* text, const char16_t* warning) {
  if (!text) return 0;
  field.clear();
  const std::string date = text;
  if (date.empty()) return 0;
  if (date.size() > kShortLimit || CheckCharUtil(text).check_DATE_char() != CheckCharUtil::kDateValid) {
    LayoutWarning(warning);
    return -1;
  }
  field = date;
  return 0;
}

int VolHead::SetCreation(const char* text) { return SetDate(mCreation, text, u"Invalid creation date"); }
int VolHead::SetModification(const char* text) {
  return SetDate(mModification, text, u"Invalid modification date");
}
int VolHead::SetExpiration(const char* text) {
  return SetDate(mExpiration, text, u"Invalid expiration date");
}
int VolHead::SetEffective(const char* text) { return SetDate(mEffective, text, u"Invalid effective date"); }

int VolHead::SetVolSystem(const char* text) {
  if (!text || !*text) return 0;
  if (std::char_traits<char>::length(text) > kTextLimit) {
    mSystem.clear();
    LayoutError(TooLong("System", kTextLimit));
    return -1;
  }
  mSystem = text;
  return 0;
}

int VolHead::SetCDIApp(const char* text) {
  if (!text) return 0;
  mCdiApplication.clear();
  if (std::char_traits<char>::length(text) > kShortLimit) {
    LayoutError(TooLong("CDIapplication", kShortLimit));
    return -1;
  }
  mCdiApplication = text;
  return 0;
}

void VolHead::SetDefault(const char* cdiApplication) {
  const int32_t status = mStatus;
  *this = VolHead();
  mStatus = status;
  mCreation = "now";
  mModification = mExpiration = mEffective = "x";
  if (cdiApplication && *cdiApplication) SetCDIApp(cdiApplication);
}

int VolHead::WriteToFile(const MString& path) const {
  auto orDefault = [](const std::string& value, const char* fallback) {
    return value.empty() ? fallback : value;
  };
  const std::pair<const char*, std::string> lines[] = {
      {"System", mSystem},
      {"Volume Name", mVolumeName},
      {"Volume Set", mVolumeSet},
      {"Publisher", mPublisher},
      {"Preparer", mPreparer},
      {"Copyright", mCopyright},
      {"Abstract", mAbstract},
      {"Bibliograph", mBibliograph},
      {"Creation", orDefault(mCreation, "now")},
      {"Modification", orDefault(mModification, "x")},
      {"Expiration", orDefault(mExpiration, "x")},
      {"Effective", orDefault(mEffective, "x")},
      {"CDIapplication", mCdiApplication},
  };
  discinfofiles::ReplacingFile file;
  if (file.Create(path, 0644) != 0) {
    MString text;
    text.Format(u"VolHead: Can't open vhead.(%s)", path);
    LayoutError(text);
    return -1;
  }
  for (const auto& [key, value] : lines) file.Write(std::string(key) + ":" + value + "\n");
  if (file.Commit() != 0) {
    MString text;
    text.Format(u"VolHead: Can't write vhead.(%s)", path);
    LayoutError(text);
    return -1;
  }
  return 0;
}

int VolHead::UploadFromFile(const MString& path, int report) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in.is_open()) {
    if (report) {
      MString text;
      text.Format(u"vol_editor:uploadFromFile: Can't open %s.", path);
      LayoutError(text);
    }
    return -1;
  }
  struct Key {
    const char* key;
    std::string* field;
    size_t limit;
  };
  const Key keys[] = {
      {"Volume Name", &mVolumeName, kTextLimit},     {"Volume Set", &mVolumeSet, kTextLimit},
      {"Publisher", &mPublisher, kTextLimit},        {"Preparer", &mPreparer, kTextLimit},
      {"Copyright", &mCopyright, kTextLimit},        {"Abstract", &mAbstract, kTextLimit},
      {"Bibliograph", &mBibliograph, kTextLimit},    {"Creation", &mCreation, kShortLimit},
      {"Modification", &mModification, kShortLimit}, {"Expiration", &mExpiration, kShortLimit},
      {"Effective", &mEffective, kShortLimit},       {"CDIapplication", &mCdiApplication, kShortLimit},
  };
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (const Key& key : keys) {
      if (line.compare(0, std::char_traits<char>::length(key.key), key.key) != 0) continue;
      size_t p = std::char_traits<char>::length(key.key);
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == ':')) ++p;
      const std::string value = line.substr(p);
      if (value.size() > key.limit) {
        LayoutError(TooLong(key.key, key.limit));
      } else {
        *key.field = value;
      }
      break;
    }
  }
  return 0;
}

std::string VolHead::ToDescriptorIdentifier(const std::string& text, size_t cut) {
  if (text.empty() || text[0] == ' ' || text[0] == '\n' || text[0] == '\r') return std::string();
  std::string name = FileNamePart(text).substr(0, cut);
  if (name.find('.') == std::string::npos) name += '.';
  return name + ";1";
}

void VolHead::ToDescriptorDate(const std::string& text, char buffer[17]) {
  for (int k = 0; k < 16; ++k) buffer[k] = '0';
  buffer[16] = 0;
  if (text.empty() || text[0] == '\n' || text[0] == '\r' || text[0] == 'x' || text[0] == 'X') return;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zone = 0;
  if (text.size() >= 3 && IsNoDate(text.substr(0, 3), "now")) {
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::tzset();
    ::localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    zone = -4 * static_cast<int>(::timezone / 3600);
  } else if (text[0] >= '0' && text[0] <= '9') {
    Scanner scan(text);
    (void)(scan.Int(month) && scan.Literal('/') && scan.Int(day) && scan.Literal('/') && scan.Int(year) &&
           (scan.Blanks(), scan.Int(hour)) && scan.Literal(':') && scan.Int(minute) && scan.Literal(':') &&
           scan.Int(second) && scan.Literal('.') && scan.Literal('0') && scan.Literal('0') &&
           (scan.Blanks(), scan.Int(zone)));
  } else {
    year = -1;
  }
  // A value that does not fit its digits (or a text of no date form) gives
  // no date: nothing is written past the sixteen digits.
  const bool fits = year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 &&
                    hour >= 0 && hour <= 99 && minute >= 0 && minute <= 99 && second >= 0 && second <= 99 &&
                    zone >= -128 && zone <= 127;
  if (!fits) {
    MString message;
    message.Format(u"VolHead:::copyTimeToPVD: Invalid time. (%d)\n",
                   static_cast<int32_t>(static_cast<unsigned char>(text[0])));
    LayoutError(message);
    return;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d00", year, month, day, hour, minute, second);
  for (int k = 0; k < 16; ++k) buffer[k] = digits[k];
  buffer[16] = static_cast<char>(static_cast<int8_t>(zone));
}

size_t VolHead::GetPVDSystem(char* buffer, size_t size) const { return CopyOut(mSystem, buffer, size); }
size_t VolHead::GetPVDVolumeName(char* buffer, size_t size) const {
  return CopyOut(mVolumeName, buffer, size);
}
size_t VolHead::GetPVDVolumeSet(char* buffer, size_t size) const { return CopyOut(mVolumeSet, buffer, size); }
size_t VolHead::GetPVDPublisher(char* buffer, size_t size) const { return CopyOut(mPublisher, buffer, size); }
size_t VolHead::GetPVDPreparer(char* buffer, size_t size) const { return CopyOut(mPreparer, buffer, size); }
size_t VolHead::GetPVDCopyright(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mCopyright, 34), buffer, size);
}
size_t VolHead::GetPVDAbstract(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mAbstract, 34), buffer, size);
}
size_t VolHead::GetPVDBibliograph(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mBibliograph, 34), buffer, size);
}
size_t VolHead::GetSVDCopyright(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mCopyright, 15), buffer, size);
}
size_t VolHead::GetSVDAbstract(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mAbstract, 15), buffer, size);
}
size_t VolHead::GetSVDBibliograph(char* buffer, size_t size) const {
  return CopyOut(ToDescriptorIdentifier(mBibliograph, 15), buffer, size);
}
size_t VolHead::GetPVDCDIApplication(char* buffer, size_t size) const {
  return CopyOut("CDI/" + ToDescriptorIdentifier(mCdiApplication, 34), buffer, size);
}
void VolHead::GetPVDCreation(char buffer[17]) const { ToDescriptorDate(mCreation, buffer); }
void VolHead::GetPVDModification(char buffer[17]) const { ToDescriptorDate(mModification, buffer); }
void VolHead::GetPVDExpiration(char buffer[17]) const { ToDescriptorDate(mExpiration, buffer); }
void VolHead::GetPVDEffective(char buffer[17]) const { ToDescriptorDate(mEffective, buffer); }
