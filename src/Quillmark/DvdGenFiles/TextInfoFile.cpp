// The text data file reader (see TextInfoFile.h).
#include "TextInfoFile.h"

#include <cstring>

#include "GenFormat.h"
#include "TextElement.h"

namespace {

// Reads a text data file into the text identifier and a list of language trees. ReadFrom loads the
// whole file, checks its header line and sends each keyword line to Dispatch, stopping at the
// first negative status. Dispatch keeps the identifier itself and passes other lines to the newest
// language. One tokenizer serves all levels, so its delimiter is set before the first line is
// dispatched.
constexpr char kTextInfoHeader[] = "#DVD_TEXT_INFO";

// The next line from at (without its line feed and a carriage return
// before it); at moves past it.
std::string NextLine(const std::string& text, size_t& at) {
  // Without a last line feed, at ends one past the size, which ends the caller's loop: "ab\r\ncd"
  // gives "ab" with at 4, then "cd" with at 7. On entry at must not exceed the size, or substr
  // throws.
  size_t end = text.find('\n', at);
  if (end == std::string::npos) end = text.size();
  std::string line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

CTextInfoFile::CTextInfoFile() = default;

CTextInfoFile::~CTextInfoFile() = default;

int CTextInfoFile::SetInfoFilePath(const char* path) {
  if (!path) {
    GenError("filepath is NULL!! (CTextInfoFile::SetInfoFilePath()) \n");
    return -1;
  }
  m_infoFilePath = path;
  return 0;
}

int CTextInfoFile::Read() {
  if (m_infoFilePath.empty()) {
    GenError("Text Info File Path(m_infoFilePath) is not set!! (CTextInfoFile::Read()");
    return -1;
  }
  return ReadFrom(m_infoFilePath.c_str());
}

int CTextInfoFile::ReadFrom(const char* path) {
  if (!path) {
    GenError("filepath is NULL!! (CTextInfoFile::ReadFrom())");
    return -1;
  }
  std::string text;
  const int opened = GenReadWhole(path, text);
  if (opened < 0) {
    GenError(GenFormat("Text Info File<%s> Open(Read Mode) Failed \n", path));
    return opened;
  }
  size_t at = 0;
  const std::string header = NextLine(text, at);
  // Only the start of the line is compared, so further text after the header is accepted; an empty
  // file fails here.
  if (header.compare(0, std::strlen(kTextInfoHeader), kTextInfoHeader) != 0) {
    GenError(GenFormat("This File<%s> is not a text info file for Quillmark. \n", path));
    return -1;
  }
  mToken.SetDelimiter("=");
  while (at < text.size()) {
    const std::string line = NextLine(text, at);
    if (!IsTextKeywordLine(line.c_str())) continue;
    const int status = Dispatch(line.c_str());
    if (status < 0) return status;
  }
  return 0;
}

int CTextInfoFile::Dispatch(const char* line) {
  std::string keyword;
  if (mToken.SetBuf(line) < 0) return -1;
  const int status = mToken.GetKeyword(keyword);
  if (status < 0) return status;
  if (TextSameKeyword(keyword, "TextID")) {
    std::string value;
    TextTokenGetValue(mToken, value);
    if (static_cast<int>(value.size()) > kTextIdLimit) {
      GenError(GenFormat("The lenght of Text Data Identifier<%d> is over than %d \n",
                         static_cast<int>(value.size()), kTextIdLimit));
      return -1;
    }
    mTextId = value;
    return 0;
  }
  if (TextSameKeyword(keyword, "Lang")) {
    // Added before the line is passed on, so the new language receives its own "Lang" line and
    // takes its name from it.
    mLangs.items.push_back(std::make_unique<CTextLang>());
  }
  // Reached when a keyword line other than the identifier comes before the first "Lang" line;
  // reading stops there.
  if (mLangs.items.empty()) {
    GenError("pTextLang is NULL \n");
    return -1;
  }
  return mLangs.items.back()->UplaodFromLine(mToken, line);
}

CTextLang* CTextInfoFile::GetFirstLang() { return mLangs.First(); }

CTextLang* CTextInfoFile::GetNextLang() { return mLangs.Next(); }
