// The pre-layout file list: format_fslist.lst, which the layout library
// reads, assembled from the generator's lists and the PC files' list.
//
// Bytes: the 25-byte 8-bit header "# DVD_FORMAT_FSLIST 0200\n", then UTF-16LE
// lines: the two root lines ("\." and "\.." of the disc root), then by the
// disc's format kind the generator's "fslist.lst" (without its header line
// from version 200 on), the jacket pictures' "jacket_fslist.lst" when there
// are jacket pictures, and the body of "input_fslist.lst".
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "AskUser.h"
#include "GenFsList.h"
#include "InputFileListFormat.h"
#include "LayoutBuildFiles.h"
#include "LayoutThread.h"
#include "SectoristParams.h"
#include "UStringUtils.h"

namespace {

constexpr char kFormatHeader[] = "# DVD_FORMAT_FSLIST 0200\n";
constexpr size_t kCopyUnits = 65536;  // two-byte units a block
constexpr int kHeaderLineLimit = 256;

int TellCantOpen(const MString& path, int result) {
  MString text;
  text.Format(u"Can't open \"%s\"", path);
  CAskUser::Message(text, kAskIconExclamation);
  return result;
}

// An open list (null when it could not be opened, with its result).
struct OpenList {
  FILE* file = nullptr;
  int result = 0;
  OpenList() = default;
  OpenList(const OpenList&) = delete;
  OpenList& operator=(const OpenList&) = delete;
  ~OpenList() {
    if (file) std::fclose(file);
  }
  bool Open(const MString& path, const char* mode) {
    file = std::fopen(path.ToUtf8().c_str(), mode);
    result = file ? 0 : -(errno ? errno : 1);
    return file != nullptr;
  }
};

bool Exists(const MString& path) { return ::access(path.ToUtf8().c_str(), F_OK) == 0; }

void SkipHeaderLine(FILE* file) {
  for (int n = 0; n < kHeaderLineLimit; ++n) {
    const int c = std::fgetc(file);
    if (c == EOF || c == '\n') return;
  }
}

void CopyRest(FILE* from, FILE* to) {
  std::vector<char> block(kCopyUnits * 2);
  size_t count;
  while ((count = std::fread(block.data(), 1, block.size(), from)) > 0)
    std::fwrite(block.data(), 1, count, to);
}

void WriteRootLines(FILE* to, const MString& root) {
  std::string bytes;
  for (const char16_t* dots : {u"\\.", u"\\.."}) {
    const std::u16string path = std::u16string(root.view()) + dots;
    InputFileList::AppendUtf16le(bytes, InputFileList::EntryLine(u'd', path, dots));
  }
  std::fwrite(bytes.data(), 1, bytes.size(), to);
}

}  // namespace

int CLayoutThread::WritePreLayoutList() {
  using namespace LayoutBuildFiles;
  const MString target(mSettings.targetDirectory);
  const MString fsList = PathIn(target, kFileList);
  const MString inputList = PathIn(target, kInputFileList);
  const MString jacketList = PathIn(target, kJacketFileList);
  const MString output = PathIn(target, kFormatFileList);
  const uint32_t kind = mSettings.formatKind;
  const bool withFsList = kind == SLayoutSettings::kDvdVideo || kind == SLayoutSettings::kEnhancedDvd;
  const bool withInput = kind == SLayoutSettings::kDvdRom || kind == SLayoutSettings::kEnhancedDvd;

  OpenList out;
  if (!out.Open(output, "wb")) return TellCantOpen(output, out.result);
  std::fwrite(kFormatHeader, 1, sizeof kFormatHeader - 1, out.file);
  if (!withFsList && !withInput) return 0;
  if (withFsList && !Exists(fsList)) return TellCantOpen(fsList, -1);
  if (withInput && !Exists(inputList)) return TellCantOpen(inputList, -1);
  OpenList fs, input;
  if (withFsList && !fs.Open(fsList, "rb")) return TellCantOpen(fsList, fs.result);
  if (withInput && !input.Open(inputList, "rb")) return TellCantOpen(inputList, input.result);
  // The disc root: the DVD root, or for a DVD-ROM the folder part of the PC
  // files folder (the folder itself when it ends in a separator).
  MString pcFolder;
  {
    std::lock_guard lock(mMutex);
    if (mLayout) pcFolder = mLayout->m_secondFolder;
  }
  WriteRootLines(out.file, withFsList ? MString(mSettings.dvdRootDirectory) : DirName(pcFolder));
  if (withFsList) {
    if (C_FsList::GetVersion(fsList.ToUtf8()) >= 200) SkipHeaderLine(fs.file);
    CopyRest(fs.file, out.file);
    if (mSettings.jacketPictures) {
      OpenList jacket;
      if (!jacket.Open(jacketList, "rb")) return TellCantOpen(jacketList, jacket.result);
      CopyRest(jacket.file, out.file);
    }
  }
  if (withInput) {
    if (InputFileList::GetVersion(inputList) >= 200) SkipHeaderLine(input.file);
    CopyRest(input.file, out.file);
  }
  return std::fclose(std::exchange(out.file, nullptr)) == 0 ? 0 : TellCantOpen(output, -1);
}
