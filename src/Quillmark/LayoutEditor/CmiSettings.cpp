// The copy-management settings: the working copies, the CSS files, the
// checks of OK and the store back into the project.
#include "CmiSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "KeyFile.h"
#include "LayoutPageBoxes.h"
#include "OEncryptionInfo.h"
#include "OScenario.h"
#include "ooObj.h"

namespace {

constexpr char16_t kDiscKeyStrange[] = u"Disc Key(CMI Settings) include strange character";
constexpr char16_t kDiscKeyZero[] = u"Disc Key(CMI Settings) is 0";
constexpr char16_t kDiscKeyOver[] = u"Disc Key(CMI Settings) over 1,099,511,627,775";
constexpr char16_t kManagerKeyStrange[] = u"Title Key(CMI Settings) at VMG include strange character";
// CheckForOK puts IndexName and a reason after this, giving for example "Title Key(CMI Settings)
// at VTS#3 over 274,877,906,943". The reason texts therefore begin with a space.
constexpr char16_t kTitleKeyAt[] = u"Title Key(CMI Settings) at ";
constexpr char16_t kTitleKeyOver[] = u" over 274,877,906,943";
constexpr char16_t kCountsDiffer[] =
    u"Number of VTS in Title Number File<%d> is different from number of VTS in Title Key File<%d>.\n";
constexpr char16_t kScenarioCountDiffers[] =
    u"Number of VTS(CMI Settings)<%d> is different from number of VTS(From CSS)<%d>.\n";
constexpr char16_t kNumberFileMissing[] = u"error: Can't Find File(%s). \n";
constexpr char16_t kKeyFileMissing[] = u"error: File(%s) Can't Find. \n";
constexpr char16_t kCountFileOpenFailed[] = u"error: File(%s) Open Failed. \n";
// The keys themselves stay out of the report: the line names the key.
constexpr char16_t kDiscKeyDiffers[] = u"Disc Key is different from CSS Disc Key \n";
constexpr char16_t kTitleKeyDiffers[] = u"VTS#%d: Title Key is different from CSS Title Key. \n";
constexpr char16_t kCgmsDiffers[] = u"VTS#%d : CMI::CGMS(%s) is different from CSS::CGMS(%s),  \n";
constexpr char16_t kNotFound[] = u"Not Found\n";

// Keeps a file that cannot be opened apart from one that opens but has no first line, because
// ReadCssFiles words its message box differently for the two.
enum class ELine { kRead, kOpenFailed, kReadFailed };

// The error_code overload reports a failure as false instead of throwing, so a folder or an
// unreachable path counts as a missing file.
bool CssFileExists(const MString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), error);
}

// The first line of a text file without its line end.
ELine ReadFirstLine(const MString& path, std::string& line) {
  std::ifstream file(path.ToUtf8(), std::ios::binary);
  if (!file) return ELine::kOpenFailed;
  // An empty file fails here. A file that starts with a line feed succeeds with an empty line, so
  // callers still have to check the text.
  if (!std::getline(file, line)) return ELine::kReadFailed;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return ELine::kRead;
}

// The caller's text closes the angle bracket opened here, so it has to start with ">".
void FileBox(const MString& path, const char16_t* what) {
  MString text(u"error: File<");
  text += path;
  text += what;
  LayoutPageBoxes::Box(text.c_str());
}

// An empty text passes, which lets CheckForOK accept a key that was left blank.
bool AllDigits(const MString& text) {
  for (char16_t c : text.view())
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool AllZeros(const MString& text) {
  // A blank key is not a zero key: only "0", "00" and the like are refused as 0.
  if (text.IsEmpty()) return false;
  for (char16_t c : text.view())
    if (c != u'0') return false;
  return true;
}

// A decimal text's value (empty: 0), kept from running past the largest
// key so that any longer text counts as over.
int64_t DecimalValue(const MString& text) {
  int64_t value = 0;
  for (char16_t c : text.view()) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Stopping at the first value past the limit also prevents overflow: value is at most
    // kMaxDiscKey before each step, and ten times that fits easily in 64 bits. 1099511627776 and a
    // text of fifty nines both give kMaxDiscKey + 1.
    if (value > CCmiSettings::kMaxDiscKey) return CCmiSettings::kMaxDiscKey + 1;
  }
  return value;
}

MString DecimalText(uint64_t value) { return MString::FromUtf8(std::to_string(value)); }

// The title-set count of the title number file: its first line as a
// decimal number of at most two digits; false when it cannot be read.
bool ReadTitleNumber(const MString& path, int32_t& count) {
  std::string line;
  if (ReadFirstLine(path, line) != ELine::kRead) return false;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  // Two digits cap the count at 99, which is kMaxTitleSets, so a count read here can index the
  // per-title-set arrays.
  if (line.empty() || line.size() > 2) return false;
  count = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    // "07" gives 7. A bad character after a digit leaves a partial count behind, so callers must
    // go by the return value.
    count = count * 10 + (c - '0');
  }
  return true;
}

const char16_t* CgmsName(int32_t cgms) {
  switch (cgms) {
    case 2:
      return u"One generation";
    case 3:
      return u"No copying";
    default:
      return u"Permitted";
  }
}

}  // namespace

// Fills the working copies from the project. Assigning a fresh object first drops everything of
// the project loaded before, including the CSS values, so the early return below leaves defaults
// and no stale keys.
void CCmiSettings::Load(CZuzDatabaseBase* database) {
  *this = CCmiSettings();
  OScenario* scenario = database ? OScenario::GetScenario(database, false) : nullptr;
  // Capped so that index n stays within the arrays of kMaxTitleSets + 1 entries, whatever the
  // scenario counts.
  titleSets = scenario ? std::min(scenario->CountVTS(), kMaxTitleSets) : 0;
  OEncryptionInfo* info = database ? OEncryptionInfo::GetEncryptionInfo(database) : nullptr;
  if (!info) return;
  // A record the project lacks leaves the zeros of the fresh object in place.
  const auto take = [](OCmi* from, SCmi& to) {
    if (from) to = SCmi{from->GetCPM(), from->GetCP_SEC(), from->GetCGMS(), from->GetAPS()};
  };
  if (OEncryptKey* key = info->GetDiscKey()) discKey = key->GetEncryptKey();
  take(info->GetVideoManagerCMI(), cmi[0]);
  if (OEncryptKey* key = info->GetVideoManagerKey()) titleKeys[0] = key->GetEncryptKey();
  for (int32_t n = 1; n <= titleSets; ++n) {
    // The encryption information numbers title sets from 0, while here 0 is the video manager.
    // Title set 1 is thus asked for as 0; Store uses the same shift.
    take(info->GetTitleCMI(uint16_t(n - 1)), cmi[n]);
    if (OEncryptKey* key = info->GetTitleKey(uint16_t(n - 1))) titleKeys[n] = key->GetEncryptKey();
  }
  cssDirectory = info->GetCSSDirectory();
}

MString CCmiSettings::IndexName(int32_t index) {
  if (index == 0) return MString(u"VMG");
  MString name;
  name.Format(u"VTS#%d", index);
  return name;
}

CCmiSettings::SEnabled CCmiSettings::EnabledStates(int32_t index) const {
  SEnabled enabled;
  // An index out of range is clamped, so an unusual selection reads the nearest record and not
  // memory outside the array.
  const SCmi& values = cmi[size_t(std::clamp(index, 0, kMaxTitleSets))];
  // With CPM off, the three dependent values stay disabled. With it on, the video manager (index
  // 0) still gets no CP_SEC, and APS opens only while CGMS is 3.
  if (values.cpm == 1) {
    enabled.cpSec = index > 0;
    enabled.cgms = true;
    enabled.aps = values.cgms == 3;
  }
  enabled.titleKey = index > 0;
  return enabled;
}

void CCmiSettings::ClearCss() {
  cssDiscKey = MString();
  for (MString& key : cssTitleKeys) key = MString();
  cssCgms.fill(0);
  cssTitleSets = 0;
}

MString CCmiSettings::CssPath(const char16_t* name) const {
  MString path = cssDirectory;
  const std::u16string_view text = path.view();
  // Accepts a directory with or without its final separator, in either style, as Store saves it
  // without one. An empty directory yields the bare file name.
  if (!text.empty() && text.back() != u'/' && text.back() != u'\\') path += u"/";
  path += name;
  return path;
}

// Writes the result only on success, so a failed call leaves the caller's text alone. "1F" goes 1,
// then 1 * 16 + 15 = 31. There is no overflow check: callers cut the text to the key's length
// first.
bool CCmiSettings::HexToDecimal(std::u16string_view hex, MString& decimal) {
  if (hex.empty()) return false;
  uint64_t value = 0;
  for (char16_t c : hex) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return false;
    value = value * 16 + uint64_t(digit);
  }
  decimal = DecimalText(value);
  return true;
}

// Reads the disc key, then the title keys, each with its own message box on failure. CheckForOK
// compares against these members without reading the key values itself, so this has to run after
// the directory changes.
void CCmiSettings::ReadCssFiles() {
  cssCgms[0] = 0;
  cssTitleKeys[0] = MString();
  cssDiscKey = MString();
  const MString discPath = CssPath(kDiscKeyFile);
  if (CssFileExists(discPath)) {
    std::string line;
    const ELine read = ReadFirstLine(discPath, line);
    MString decimal;
    // Ten hexadecimal digits are the 40 bits of a disc key; whatever follows on the line is
    // ignored.
    const MString hex = MString::FromUtf8(line.substr(0, 10));
    if (read == ELine::kOpenFailed) {
      FileBox(discPath, u"> Open Failed. \n");
    } else if (read == ELine::kReadFailed || !HexToDecimal(hex.view(), decimal)) {
      FileBox(discPath, u"> Read Failed. \n");
    } else {
      cssDiscKey = decimal;
    }
  }

  int32_t numbered = 0;
  CKeyFile keys;
  const MString keyPath = CssPath(kTitleKeyFile);
  const bool keysRead = CssFileExists(keyPath) && keys.Read(keyPath) == 0;
  const bool numberRead = ReadTitleNumber(CssPath(kTitleNumberFile), numbered);
  // The title keys are used only when both files are readable and agree on the count. Otherwise
  // the count is 0 and the loop below reads none; CheckCounts is what reports the disagreement.
  cssTitleSets = keysRead && numberRead && numbered == keys.GetCount() ? numbered : 0;

  // A missing title key file raises no box here; CheckCounts names it in its report.
  if (!CssFileExists(keyPath)) return;
  if (!keysRead) {
    FileBox(keyPath, u"> Open Failed. \n");
    return;
  }
  bool damaged = false;
  for (int32_t n = 1; n <= cssTitleSets; ++n) {
    MString text;
    keys.GetKeyText(n, text);
    MString unused;
    // Only tests that the entry is proper hexadecimal; the decimal result is dropped because the
    // top two bits must be split off first.
    if (!HexToDecimal(text.view().substr(0, 2 * CKeyFile::kKeySize), unused)) {
      // One bad entry does not stop the others, and the flag makes a single box after the loop
      // cover them all.
      damaged = true;
      continue;
    }
    uint8_t bytes[CKeyFile::kKeySize] = {};
    keys.GetKey(n, bytes);
    // The top two bits of the first byte carry the copy state and the rest is the key. A first
    // byte of 0xC1 gives CGMS 3 and starts the key at 0x01; a following 0x02 makes it 1 * 256 + 2
    // = 258.
    cssCgms[size_t(n)] = (bytes[0] & 0xC0) == 0xC0 ? 3 : 0;
    uint64_t value = bytes[0] & 0x3F;
    for (int i = 1; i < CKeyFile::kKeySize; ++i) value = value << 8 | bytes[i];
    cssTitleKeys[size_t(n)] = DecimalText(value);
  }
  if (damaged) FileBox(keyPath, u"> Read Failed. \n");
}

// Reads both files afresh instead of using cssTitleSets, so it also works for a folder that
// ReadCssFiles has not read yet.
MString CCmiSettings::CheckCounts() const {
  MString report;
  MString line;
  const MString numberPath = CssPath(kTitleNumberFile);
  const MString keyPath = CssPath(kTitleKeyFile);
  int32_t numbered = 0;
  bool numberRead = false;
  if (!CssFileExists(numberPath)) {
    line.Format(kNumberFileMissing, numberPath);
    report += line;
  } else if (!(numberRead = ReadTitleNumber(numberPath, numbered))) {
    line.Format(kCountFileOpenFailed, numberPath);
    report += line;
  }
  CKeyFile keys;
  bool keysRead = false;
  if (!CssFileExists(keyPath)) {
    line.Format(kKeyFileMissing, keyPath);
    report += line;
  } else if (!(keysRead = keys.Read(keyPath) == 0)) {
    line.Format(kCountFileOpenFailed, keyPath);
    report += line;
  }
  // Counts are compared only when both were read, so an unreadable file is reported once and not
  // also as a false mismatch.
  if (numberRead && keysRead) {
    if (numbered != keys.GetCount()) {
      line.Format(kCountsDiffer, numbered, keys.GetCount());
      report += line;
    }
    if (numbered != titleSets) {
      line.Format(kScenarioCountDiffers, titleSets, numbered);
      report += line;
    }
  }
  return report;
}

MString CCmiSettings::CheckCssFolder() const {
  MString report;
  for (const char16_t* name : kCssFiles) {
    const MString path = CssPath(name);
    if (CssFileExists(path)) continue;
    report += path;
    report += kNotFound;
  }
  // CheckCounts reports missing files too, so an absent title number or title key file appears
  // twice in the report.
  report += CheckCounts();
  return report;
}

MString CCmiSettings::CheckForOK() const {
  // The digit test has to come before the range test, since DecimalValue gives 0 for a text with
  // other characters and would let it through.
  if (!AllDigits(discKey)) return MString(kDiscKeyStrange);
  if (AllZeros(discKey)) return MString(kDiscKeyZero);
  if (DecimalValue(discKey) > kMaxDiscKey) return MString(kDiscKeyOver);
  if (!AllDigits(titleKeys[0])) return MString(kManagerKeyStrange);
  for (int32_t n = 1; n <= titleSets; ++n) {
    const MString& key = titleKeys[size_t(n)];
    MString message(kTitleKeyAt);
    message += IndexName(n);
    if (!AllDigits(key)) {
      message += u" include strange character";
      return message;
    }
    if (DecimalValue(key) > kMaxTitleKey) {
      message += kTitleKeyOver;
      return message;
    }
    if (AllZeros(key)) {
      message += u" is 0";
      return message;
    }
  }
  // Without a CSS directory there is nothing to compare with, and the settings pass on their own
  // checks.
  if (cssDirectory.IsEmpty()) return MString();

  MString report = CheckCounts();
  // Keys are compared by value, so "007" matches "7", and a blank key matches a blank CSS value.
  if (DecimalValue(discKey) != DecimalValue(cssDiscKey)) report += kDiscKeyDiffers;
  MString line;
  for (int32_t n = 1; n <= titleSets; ++n) {
    if (DecimalValue(titleKeys[size_t(n)]) == DecimalValue(cssTitleKeys[size_t(n)])) continue;
    line.Format(kTitleKeyDiffers, n);
    report += line;
    // Only the first differing title set is named; the CGMS loop below stops in the same way.
    break;
  }
  for (int32_t n = 1; n <= titleSets; ++n) {
    if (cmi[size_t(n)].cgms == cssCgms[size_t(n)]) continue;
    line.Format(kCgmsDiffers, n, CgmsName(cmi[size_t(n)].cgms), CgmsName(cssCgms[size_t(n)]));
    report += line;
    break;
  }
  return report;
}

// Writes only into records the project already has and skips the others. The checks of CheckForOK
// are not repeated, so the caller must run them first.
bool CCmiSettings::Store(CZuzDatabaseBase* database) const {
  OEncryptionInfo* info = database ? OEncryptionInfo::GetEncryptionInfo(database) : nullptr;
  if (!info) return false;
  const auto put = [](const SCmi& from, OCmi* to) {
    if (!to) return;
    to->SetCPM(from.cpm);
    to->SetCP_SEC(from.cpSec);
    to->SetCGMS(from.cgms);
    to->SetAPS(from.aps);
  };
  if (OEncryptKey* key = info->GetDiscKey()) key->SetEncryptKey(discKey.view());
  put(cmi[0], info->GetVideoManagerCMI());
  if (OEncryptKey* key = info->GetVideoManagerKey()) key->SetEncryptKey(titleKeys[0].view());
  for (int32_t n = 1; n <= titleSets; ++n) {
    put(cmi[size_t(n)], info->GetTitleCMI(uint16_t(n - 1)));
    if (OEncryptKey* key = info->GetTitleKey(uint16_t(n - 1)))
      key->SetEncryptKey(titleKeys[size_t(n)].view());
  }
  std::u16string folder(cssDirectory.view());
  while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
  // A directory made only of separators would be stripped to nothing and read as no directory, so
  // it is kept as "/".
  if (folder.empty() && !cssDirectory.IsEmpty()) folder = u"/";
  info->SetCSSDirectory(folder);
  return ooObj::CommitDatabase(database);
}
