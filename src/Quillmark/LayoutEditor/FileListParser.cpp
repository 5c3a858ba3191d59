// Reading the input file list: its summary line or the whole list.
#include "FileListParser.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "InputFileListFormat.h"

namespace {

constexpr int kSummaryBytes = 100;

// NUL counts as blank because ReadSummaryLine pads its buffer with it when the file is shorter
// than the tail.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0; }

// Cuts the next word off the front of the text; at the end of the text it returns an empty word,
// which NumberOf turns into 0.
std::u16string_view NextWord(std::u16string_view& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::u16string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

// A decimal number of the summary; 0 when the word is none.
int64_t NumberOf(std::u16string_view word) {
  std::string digits(word.begin(), word.end());
  int64_t value = 0;
  // The result code is not needed: from_chars leaves value at 0 when there is no number or it is
  // too large for 64 bits.
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The text up to the next double quote (all of it when there is none); the
// view then starts at that quote.
std::u16string_view UpToQuote(std::u16string_view& rest) {
  const size_t quote = rest.find(u'"');
  const std::u16string_view field = rest.substr(0, quote);
  rest.remove_prefix(quote == std::u16string_view::npos ? rest.size() : quote);
  return field;
}

// Removing more than a view holds is undefined, so a line cut short ends in empty fields instead.
void DropPrefix(std::u16string_view& rest, size_t count) { rest.remove_prefix(std::min(count, rest.size())); }

MString WithBackslashes(std::u16string_view path) {
  std::u16string text(path);
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
  return MString(text);
}

// The length in kilobytes of a listed source, opened in host form; false
// when it cannot be measured.
bool MeasureSource(const MString& source, uint32_t& kilobytes) {
  // Listed paths carry backslashes, see WithBackslashes; stat needs them turned back into slashes.
  std::u16string host(source.view());
  for (char16_t& c : host)
    if (c == u'\\') c = u'/';
  struct stat st {};
  if (::stat(MString(host).ToUtf8().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  kilobytes = static_cast<uint32_t>(InputFileList::Kilobytes(st.st_size));
  return true;
}

}  // namespace

CFileListException::CFileListException(int cause, const MString& path)
    : std::runtime_error("cannot open " + path.ToUtf8() + ": " + std::strerror(cause)),
      mCause(cause),
      mPath(path) {}

// Without a path, the list is looked for under its fixed name in the current directory.
CFileListParser::CFileListParser(const MString& listPath)
    : mListPath(listPath.IsEmpty() ? MString(u"input_fslist.lst") : listPath) {}

CFileListParser::~CFileListParser() = default;

int32_t CFileListParser::GetTotalSize() {
  // Only Parse sets mParsed, so until then each call reads the summary again and sees a list
  // rewritten meanwhile. A list without a summary in its tail is parsed in full, once. Opening the
  // list may throw CFileListException.
  if (!mParsed && !ReadSummaryLine()) Parse();
  return mTotal;
}

int32_t CFileListParser::GetLayer0Size() {
  if (!mParsed && !ReadSummaryLine()) Parse();
  return mLayer0;
}

int32_t CFileListParser::GetLayer1Size() {
  if (!mParsed && !ReadSummaryLine()) Parse();
  return mLayer1;
}

std::string CFileListParser::ReadBytes(bool tailOnly) {
  FILE* file = std::fopen(mListPath.ToUtf8().c_str(), "rb");
  if (!file) throw CFileListException(errno, mListPath);
  std::string bytes;
  if (tailOnly) {
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    // The tail length is even, so in a file of whole UTF-16 units the tail starts on a unit. A
    // file of 250 bytes is read from byte 150; one of 100 or less from its start.
    const long start = length > kSummaryBytes ? length - kSummaryBytes : 0;
    std::fseek(file, start, SEEK_SET);
  }
  char block[65536];
  size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
  std::fclose(file);
  return bytes;
}

// Takes the sizes from the summary at the end of the list without going through the entries.
// Returns false, leaving the sizes as they were, when the tail holds no '#'.
bool CFileListParser::ReadSummaryLine() {
  const std::string bytes = ReadBytes(true);
  std::u16string tail(kSummaryBytes / 2, u'\0');
  std::memcpy(tail.data(), bytes.data(), std::min<size_t>(bytes.size(), kSummaryBytes));
  const size_t used = (bytes.size() + 1) / 2;
  size_t hash = 0;
  // Searches backwards from the last unit for the last '#'. Position 0 is not tested, since a hash
  // of 0 stands for not found; the caller then falls back on Parse.
  for (size_t i = used; i-- > 1;) {
    if (tail[i] == u'#') {
      hash = i;
      break;
    }
  }
  if (hash == 0) return false;
  std::u16string_view rest(tail.data() + hash, tail.size() - hash);
  // Drops the word that starts with '#'. From "# 700 300" the two numbers then give layers of 700
  // and 300 and a total of 1000.
  NextWord(rest);
  const int64_t layer0 = NumberOf(NextWord(rest));
  const int64_t layer1 = NumberOf(NextWord(rest));
  mLayer0 = static_cast<int32_t>(layer0);
  mLayer1 = static_cast<int32_t>(layer1);
  mTotal = static_cast<int32_t>(layer0 + layer1);
  return true;
}

int32_t CFileListParser::Parse() {
  std::string bytes = ReadBytes(false);
  // Lists from version 200 on begin with a header that must go before the bytes are read as text.
  if (InputFileList::GetVersion(mListPath) >= 200) bytes.erase(0, InputFileList::kHeaderSize);
  // Halving drops an odd last byte. The copy takes the bytes in the host's order, so it relies on
  // a little-endian host.
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  mFileEntries = 0;
  mFolderEntries = 0;
  int64_t layer0 = 0;
  int64_t layer1 = 0;
  TreeItem parent = nullptr;
  // Layer and parent live across the lines: ParseLine changes them for every entry that follows.
  int layer = 0;
  std::u16string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find(u'\n');
    std::u16string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!line.empty()) ParseLine(line, parent, layer, layer0, layer1);
  }
  // Adds a tenth of a kilobyte per entry, rounded down, to layer 0: 25 entries add 2.
  layer0 += (mFileEntries + mFolderEntries) / 10;
  mLayer0 = static_cast<int32_t>(layer0);
  mLayer1 = static_cast<int32_t>(layer1);
  mTotal = static_cast<int32_t>(layer0 + layer1);
  mParsed = true;
  return mTotal;
}

// Handles one line, which must not be empty. Lines starting with '#' are skipped, so Parse works
// out the sizes itself and ignores the summary.
void CFileListParser::ParseLine(std::u16string_view line, TreeItem& parent, int& layer, int64_t& layer0,
                                int64_t& layer1) {
  if (line[0] == u'#') return;
  auto entry = std::make_unique<FileListItem>();
  entry->kind = line[0];
  std::u16string_view rest = line;
  // The fields sit at fixed distances: the source path starts after six characters. UpToQuote
  // stops at the closing quote, so the six and the four dropped further down include that quote.
  DropPrefix(rest, 6);
  entry->sourcePath = WithBackslashes(UpToQuote(rest));
  DropPrefix(rest, 6);
  entry->discPath = WithBackslashes(UpToQuote(rest));
  DropPrefix(rest, 4);
  entry->attributes = MString(rest);
  const std::u16string_view disc = entry->discPath.view();
  const size_t slash = disc.rfind(u'\\');
  entry->name = MString(slash == std::u16string_view::npos ? disc : disc.substr(slash + 1));
  // The break mark becomes an ordinary file with a flag. The layer changes before the size is
  // added, so the marked file itself is the first on layer 1.
  if (entry->kind == u'b') {
    entry->kind = u'f';
    entry->layerBreak = true;
    layer = 1;
  }
  // The "." and ".." entries count as folders of 2 kilobytes each but never reach the tree.
  const bool dots = entry->kind == u'd' && (entry->name == MString(u".") || entry->name == MString(u".."));
  if (dots) {
    layer0 += 2;
    ++mFolderEntries;
    return;
  }
  // The disc view points into the entry's own path, so it may only be used before the entry is
  // moved away below.
  const MString folder(slash == std::u16string_view::npos ? std::u16string_view() : disc.substr(0, slash));
  parent = FindParentFrom(folder, parent);
  if (entry->kind == u'f') {
    // A source that cannot be measured is left out of the sizes, the counts and the tree. If it
    // carried the layer break, the break still holds for the lines after it.
    if (!MeasureSource(entry->sourcePath, entry->size)) return;
    (layer == 0 ? layer0 : layer1) += entry->size;
  }
  // The 2 kilobytes per entry go to layer 0 even for files behind the break, as FiguresOf also
  // reckons.
  layer0 += 2;
  if (entry->kind == u'd') {
    ++mFolderEntries;
    parent = AddDirectory(std::move(entry), parent);
  } else {
    ++mFileEntries;
    AddFile(std::move(entry), parent);
  }
}

// These four keep no tree: they return null, and an entry handed over is freed when the call ends.
// Parsing with them yields only sizes and counts.
CFileListParser::TreeItem CFileListParser::FindParentFrom(const MString&, TreeItem) { return nullptr; }
CFileListParser::TreeItem CFileListParser::FindParent(const MString&, TreeItem) { return nullptr; }
CFileListParser::TreeItem CFileListParser::AddDirectory(std::unique_ptr<FileListItem>, TreeItem) {
  return nullptr;
}
CFileListParser::TreeItem CFileListParser::AddFile(std::unique_ptr<FileListItem>, TreeItem) {
  return nullptr;
}

namespace {

// Visits the tree depth first, each folder before its contents. Layer and mark are shared by the
// whole recursion, so once a marked item is met, everything visited later counts on layer 1.
struct TreeWalk {
  const IFileListTree& tree;
  std::string bytes;
  int64_t layerKilobytes[2] = {0, 0};
  bool writeLines = true;
  int layer = 0;
  bool marked = false;

  void Walk(IFileListTree::Item item) {
    for (; item; item = tree.NextSibling(item)) {
      const FileListItem& entry = tree.EntryOf(item);
      const bool isBreak = tree.IsMarked(item);
      if (isBreak) {
        marked = true;
        layer = 1;
      }
      const char16_t kind = isBreak ? u'b' : entry.kind;
      if (writeLines)
        InputFileList::AppendUtf16le(
            bytes, InputFileList::EntryLine(kind, entry.sourcePath.view(), entry.discPath.view()));
      if (entry.kind == u'd') {
        // Each folder is followed by its "." and ".." lines, which ParseLine counts as folders
        // when the list is read back.
        for (const char16_t* dots : {u"\\.", u"\\.."}) {
          if (!writeLines) break;
          const std::u16string source = std::u16string(entry.sourcePath.view()) + dots;
          const std::u16string disc = std::u16string(entry.discPath.view()) + dots;
          InputFileList::AppendUtf16le(bytes, InputFileList::EntryLine(u'd', source, disc));
        }
      } else {
        layerKilobytes[layer] += entry.size;
      }
      Walk(tree.FirstChild(item));
    }
  }
};

}  // namespace

// The sizes come from the tree but the entry counts from the members, so these must already match
// the tree. With 25 entries, layer 0 gets 2 + 50 kilobytes besides its files and the fixed base.
CFileListParser::SFigures CFileListParser::FiguresOf(const IFileListTree& tree) const {
  TreeWalk walk{tree, std::string()};
  walk.writeLines = false;
  walk.Walk(tree.FirstRoot());
  const int64_t entries = mFileEntries + mFolderEntries;
  SFigures figures;
  figures.layer0 = entries / 10 + walk.layerKilobytes[0] + 2 * entries + InputFileList::kBaseKilobytes;
  figures.layer1 = walk.layerKilobytes[1];
  figures.dual = walk.marked;
  return figures;
}

bool CFileListParser::WriteFileList(const IFileListTree& tree) {
  TreeWalk walk{tree, InputFileList::kHeader};
  walk.Walk(tree.FirstRoot());
  const SFigures figures = FiguresOf(tree);
  // The summary has to be the last thing written, because ReadSummaryLine looks for it only in the
  // file's tail.
  InputFileList::AppendUtf16le(
      walk.bytes,
      InputFileList::SummaryLine(figures.dual, figures.layer0, figures.layer1, mFolderEntries, mFileEntries));
  // Opening empties an existing list at once, so after a failed write the old list is gone.
  FILE* file = std::fopen(mListPath.ToUtf8().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(walk.bytes.data(), 1, walk.bytes.size(), file) == walk.bytes.size();
  // fclose stands first so that the file is closed even after a short write; its result also
  // reveals errors in flushing the buffer.
  return std::fclose(file) == 0 && written;
}
