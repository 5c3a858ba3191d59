// The settings file form: reading, finding, setting and writing settings;
// saving files through a temporary file.
#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TextCodec.h"
#include "UStringUtils.h"

namespace {

// A CR left at a line's end (a line ended "\r\r\n") is a blank too, so that
// it never becomes part of a name or a value.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (TextCodec::Fold(a[i]) != TextCodec::Fold(b[i])) return false;
  }
  return true;
}

bool HasLineBreak(std::u16string_view text) {
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// A name survives the file form when it is not empty, has no blank edges
// and no line break.
bool IsPlainName(std::u16string_view name) {
  return !name.empty() && Trim(name).size() == name.size() && !HasLineBreak(name);
}

bool NeedsQuotes(std::u16string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  return value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
}

std::u16string Unquote(std::u16string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::u16string(value);
}

std::u16string Decode(std::string_view bytes) {
  // Every leading byte-order mark goes (editors have been known to add a
  // second one), so the first section is found however many there are.
  while (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::u16string text = TextCodec::FromUtf8(bytes);
  // Bytes that do not read back the same are not UTF-8: the ANSI code page.
  if (TextCodec::ToUtf8(text) != bytes) text = TextCodec::FromWindows1252(bytes);
  return text;
}

}  // namespace

CIniFile::SLine CIniFile::ParseLine(std::u16string_view text) {
  SLine line;
  line.text = std::u16string(text);
  const std::u16string_view trimmed = Trim(text);
  if (trimmed.empty() || trimmed.front() == u';' || trimmed.front() == u'#') return line;
  if (trimmed.front() == u'[') {
    const size_t close = trimmed.find(u']');
    if (close != std::u16string_view::npos) {
      line.kind = SLine::kSection;
      line.name = std::u16string(Trim(trimmed.substr(1, close - 1)));
    }
    return line;
  }
  const size_t equals = trimmed.find(u'=');
  if (equals == std::u16string_view::npos) return line;
  line.kind = SLine::kKey;
  line.name = std::u16string(Trim(trimmed.substr(0, equals)));
  line.value = Unquote(trimmed.substr(equals + 1));
  return line;
}

void CIniFile::Parse(std::string_view bytes) {
  mLines.clear();
  const std::u16string text = Decode(bytes);
  std::u16string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find(u'\n');
    std::u16string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    mLines.push_back(ParseLine(line));
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

std::string CIniFile::Format() const {
  std::u16string text;
  for (const SLine& line : mLines) {
    text += line.text;
    // Reading takes one CR off a line's end: a line that ends in a CR of
    // its own gets one more, so it reads back as it was.
    if (!line.text.empty() && line.text.back() == u'\r') text += u'\r';
    text += u'\n';
  }
  return TextCodec::ToUtf8(text);
}

bool CIniFile::Load(const MString& path) {
  mLines.clear();
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string bytes;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (n < 0) return false;
  Parse(bytes);
  return true;
}

bool CIniFile::Save(const MString& path) const {
  MString folder = DirName(path);
  MakeFolders(folder);
  return WriteFileReplacing(path, Format());
}

long CIniFile::FindSection(std::u16string_view section) const {
  for (size_t i = 0; i < mLines.size(); ++i) {
    if (mLines[i].kind == SLine::kSection && SameName(mLines[i].name, section)) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

long CIniFile::FindKey(long sectionLine, std::u16string_view key) const {
  for (size_t i = static_cast<size_t>(sectionLine) + 1; i < mLines.size(); ++i) {
    if (mLines[i].kind == SLine::kSection) break;
    if (mLines[i].kind == SLine::kKey && SameName(mLines[i].name, key)) return static_cast<long>(i);
  }
  return -1;
}

bool CIniFile::Find(const char16_t* section, const char16_t* key, MString& value) const {
  if (!section || !key) return false;
  const long header = FindSection(Trim(section));
  if (header < 0) return false;
  const long line = FindKey(header, Trim(key));
  if (line < 0) return false;
  value = MString(std::u16string_view(mLines[static_cast<size_t>(line)].value));
  return true;
}

bool CIniFile::Set(const char16_t* section, const char16_t* key, const char16_t* value) {
  if (!section || !key || !value) return false;
  const std::u16string_view s(section), k(key), v(value);
  if (!IsPlainName(s) || s.find(u']') != std::u16string_view::npos) return false;
  if (!IsPlainName(k) || k.find(u'=') != std::u16string_view::npos) return false;
  if (k.front() == u'[' || k.front() == u';' || k.front() == u'#' || HasLineBreak(v)) return false;

  long header = FindSection(s);
  if (header < 0) {
    if (!mLines.empty() && !Trim(mLines.back().text).empty()) mLines.push_back(SLine());
    SLine sectionLine;
    sectionLine.kind = SLine::kSection;
    sectionLine.name = std::u16string(s);
    sectionLine.text = u'[' + sectionLine.name + u']';
    mLines.push_back(sectionLine);
    header = static_cast<long>(mLines.size()) - 1;
  }
  // A key that is there keeps its own spelling.
  const long existing = FindKey(header, k);
  SLine line;
  line.kind = SLine::kKey;
  line.name = existing >= 0 ? mLines[static_cast<size_t>(existing)].name : std::u16string(k);
  line.value = std::u16string(v);
  line.text = line.name + u'=' + (NeedsQuotes(v) ? u'"' + line.value + u'"' : line.value);
  if (existing >= 0) {
    mLines[static_cast<size_t>(existing)] = line;
    return true;
  }
  // After the last setting or comment of the section, before blank lines.
  size_t at = static_cast<size_t>(header) + 1;
  for (size_t i = at; i < mLines.size() && mLines[i].kind != SLine::kSection; ++i) {
    if (!Trim(mLines[i].text).empty()) at = i + 1;
  }
  mLines.insert(mLines.begin() + static_cast<long>(at), line);
  return true;
}

bool MakeFolders(const MString& path, unsigned int mode) {
  const std::string native = path.ToUtf8();
  if (native.empty()) return false;
  for (size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
    const std::string part = native.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileReplacing(const MString& path, std::string_view bytes) {
  const std::string target = path.ToUtf8();
  if (target.empty()) return false;
  std::string pattern = target + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(name.data(), target.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}
