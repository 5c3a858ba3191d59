// VOB sets, their address tables and VOB files (see VobSet.h).
#include "VobSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ByteFields.h"
#include "CellPiece.h"
#include "File.h"
#include "FileCopy.h"
#include "GenFsList.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "LList.h"
#include "LayoutPad.h"
#include "MFiles.h"
#include "ThreadStatus.h"
#include "VobList.h"
#include "VobUnit.h"

namespace {

constexpr int kFileSectorLimit = C_VobSet::kFileSectorLimit;
// The copy moves a unit (up to 2 GB) through one reused buffer of this
// many bytes, a whole number of sectors.
constexpr int32_t kCopyChunk = 4 << 20;

// Parses one out-list row; false when its seven leading fields do not scan.
bool ParseRow(const std::string& line, std::string& type, SVobUnitRecord& row) {
  char typeWord[32] = {};
  char cellWord[32] = {};
  int number = 0;
  if (std::sscanf(line.c_str(), "%31s %d %d %d %31s %d %d", typeWord, &number, &row.firstSector,
                  &row.lastSector, cellWord, &row.vobId, &row.cellId) != 7) {
    return false;
  }
  type = typeWord;
  row.vobuNumber = number;
  row.kind = std::strcmp(cellWord, "CEL") == 0 ? SVobUnitRecord::kCell : SVobUnitRecord::kInterleaved;
  // The two quoted names, then the stream and frame columns.
  size_t quotes[4] = {};
  size_t from = 0;
  int found = 0;
  for (; found < 4; ++found) {
    quotes[found] = line.find('"', from);
    if (quotes[found] == std::string::npos) break;
    from = quotes[found] + 1;
  }
  row.sceneName = found >= 2 ? line.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1) : "";
  row.secondName = found >= 4 ? line.substr(quotes[2] + 1, quotes[3] - quotes[2] - 1) : "";
  const size_t at = found >= 4 ? quotes[3] + 1 : found >= 2 ? quotes[1] + 1 : std::string::npos;
  row.stream = 0;
  row.frame = 0;
  if (at != std::string::npos && at < line.size()) {
    std::sscanf(line.c_str() + at, "%d %d", &row.stream, &row.frame);
  }
  return true;
}

const char* KindText(const int* isTitle) { return isTitle && *isTitle ? "Title" : "Menu"; }

}  // namespace

C_VobSet::C_VobSet(const std::string& name) : mName(name) {}

C_VobSet::~C_VobSet() {
  for (C_VobList* list = mListHead; list;) {
    C_VobList* next = list->Next();
    delete list;
    list = next;
  }
  for (C_VobUnit* unit = mUnitHead; unit;) {
    C_VobUnit* next = unit->Next();
    delete unit;
    unit = next;
  }
}

void C_VobSet::AddVobFile(const std::string& path) {
  mHasSourceList = true;
  if (!MFiles::IsQuillmarkMFiles(GenWide(path))) {
    mSourceFiles.push_back(path);
    return;
  }
  FILE* in = std::fopen(path.c_str(), "r");
  if (!in) {
    GenError(GenFormat("File<%s> open failed \n", path.c_str()));
    return;
  }
  std::string line;
  bool header = true;
  for (int c = std::fgetc(in);; c = std::fgetc(in)) {
    if (c != EOF && c != '\n') {
      if (c != '\r') line.push_back(static_cast<char>(c));
      continue;
    }
    if (!header && !line.empty() && line[0] != '#') mSourceFiles.push_back(line);
    header = false;
    line.clear();
    if (c == EOF) break;
  }
  std::fclose(in);
}

int C_VobSet::ReadOutList(const std::string& path, int* first, int* last) {
  int scratchFirst = 0;
  int scratchLast = 0;
  if (!first) first = &scratchFirst;
  if (!last) last = &scratchLast;
  *first = 0;
  *last = 0;
  std::string text;
  const int status = GenReadWhole(path, text, true);
  if (status < 0) {
    GenError(GenFormat("OutListFile \"%s\" read-open failed. st:%d \n", path.c_str(), status));
    return status;
  }
  return ReadRows(path, text, first, last);
}

int C_VobSet::ReadRows(const std::string& path, const std::string& text, int* first, int* last) {
  int rows = 0;
  int largestVobId = 0;
  int lastShifted = -1;
  size_t at = 0;
  int lineNumber = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string type;
    SVobUnitRecord row;
    if (!ParseRow(line, type, row)) {
      GenError(GenFormat("OutListFile \"%s\": line %d is not an out-list row. \n", path.c_str(), lineNumber));
      return -1;
    }
    if (rows++ == 0) *first = row.firstSector;
    *last = row.lastSector;
    lastShifted = row.lastSector + mNextStartSector;
    if (type != "VOBU") continue;
    row.vobuNumber += mVobuOffset;
    row.firstSector += mNextStartSector;
    row.lastSector += mNextStartSector;
    if (row.vobId > largestVobId) largestVobId = row.vobId;
    const int added = AddUnit(row);
    if (added < 0) return added;
  }
  if (rows == 0) return -1;
  if (largestVobId + 1 > mNextVobId) mNextVobId = largestVobId + 1;
  mVobuOffset = mVobuCount;
  mNextStartSector = lastShifted + 1;
  return 0;
}

int C_VobSet::AddUnit(const SVobUnitRecord& row) {
  C_VobList* list = FindVobList(row.vobId);
  if (!list) {
    list = new C_VobList;
    list->CopyCommon(*this);
    if (mListTail) {
      mListTail->SetNext(list);
    } else {
      mListHead = list;
    }
    mListTail = list;
    ++mVobIdCount;
  }
  const int status = list->UploadFrom(row, mName);
  if (status < 0) return status;
  auto* unit = new C_VobUnit(row);
  unit->CopyCommon(*this);
  if (mUnitTail) {
    mUnitTail->SetNext(unit);
  } else {
    mUnitHead = unit;
  }
  mUnitTail = unit;
  ++mVobuCount;
  return 0;
}

int C_VobSet::GetTotalSectors() const { return mUnitTail ? mUnitTail->GetLastSector() + 1 : 0; }

int C_VobSet::GetCAdtSize() const {
  int size = 8;
  for (C_VobList* list = mListHead; list; list = list->Next()) size += list->GetSize();
  return size;
}

int C_VobSet::GetVobuAdmapSize() const { return 4 + 4 * mVobuCount; }

int C_VobSet::WriteAddressTables(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  unsigned char header[8] = {};
  SetShort(header, static_cast<int16_t>(mVobIdCount));
  SetLong(header + 4, GetCAdtSize() - 1);
  int32_t status = file.FWrite(reinterpret_cast<const char*>(header), sizeof header);
  WriteLayoutLog(
      log, GenFormat("Cell Address Table: VOB=%d, size=%d, total_size=%d\n", mVobIdCount, 8, GetCAdtSize()));
  if (status != static_cast<int32_t>(sizeof header)) {
    GenError(GenFormat("Write failed. (C_ADT, st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  WriteLayoutLog(log, "  VOB_ID CELL_ID       Start Address          End Addres\n");
  for (C_VobList* list = mListHead; list; list = list->Next()) {
    status = list->Write(file);
    if (status < 0) return status;
  }
  status = LayoutPutPad(file, GetCAdtSize());
  if (status < 0) return status;
  WriteLayoutLog(log, "\n");

  unsigned char end[4] = {};
  SetLong(end, GetVobuAdmapSize() - 1);
  status = file.FWrite(reinterpret_cast<const char*>(end), sizeof end);
  WriteLayoutLog(log, GenFormat("Video Object Unit Address Map: num=%d, size=4, total_size=%d\n", mVobuCount,
                                GetVobuAdmapSize()));
  if (status != static_cast<int32_t>(sizeof end)) {
    GenError(GenFormat("Write failed. (VOBU_ADMAPI, st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  WriteLayoutLog(log, "       num          Address            type : name\n");
  int number = 0;
  // The map's lines go to the log as one text: one line per VOBU.
  std::string lines;
  for (C_VobUnit* unit = mUnitHead; unit; unit = unit->Next()) {
    const SVobUnitRecord& row = unit->record;
    unsigned char entry[4] = {};
    SetLong(entry, row.firstSector);
    status = file.FWrite(reinterpret_cast<const char*>(entry), sizeof entry);
    lines += GenFormat("    %5d :  %8d (0x%08x)    [ %s : %s ]\n", ++number, row.firstSector,
                       static_cast<unsigned>(row.firstSector),
                       row.kind == SVobUnitRecord::kCell ? "CEL" : "ILV", row.sceneName.c_str());
    if (status != static_cast<int32_t>(sizeof entry)) {
      WriteLayoutLog(log, lines);
      GenError(GenFormat("Write failed. (VOBU_ADMAP, st=%d)\n", status));
      return status < 0 ? status : -1;
    }
  }
  WriteLayoutLog(log, lines);
  status = LayoutPutPad(file, GetVobuAdmapSize());
  return status < 0 ? status : 0;
}

namespace {

// The file name of a file index: nameFormat holds one integer conversion
// ("VTS_01_%d.VOB"), or no conversion for a set kept in one file
// ("VIDEO_TS.VOB", its first file only); empty when it holds anything else.
std::string FileName(const std::string& nameFormat, int index) {
  const size_t percent = nameFormat.find('%');
  if (percent == std::string::npos) return index == 1 ? nameFormat : std::string();
  if (nameFormat.find('%', percent + 1) != std::string::npos) {
    return std::string();
  }
  size_t at = percent + 1;
  while (at < nameFormat.size() && nameFormat[at] >= '0' && nameFormat[at] <= '9') ++at;
  if (at >= nameFormat.size() || nameFormat[at] != 'd') return std::string();
  const int width = std::atoi(nameFormat.substr(percent + 1, at - percent - 1).c_str());
  const bool zeros = at > percent + 1 && nameFormat[percent + 1] == '0';
  std::string number = GenFormat("%d", index);
  while (static_cast<int>(number.size()) < width) number.insert(0, 1, zeros ? '0' : ' ');
  return nameFormat.substr(0, percent) + number + nameFormat.substr(at + 1);
}

// The copy's open files; closed on every way out (a cancelled or failed
// copy leaves the partial output on disk).
struct SVobCopyFiles {
  MFiles source;
  MFileUniv output;
  bool outputOpen = false;
  ~SVobCopyFiles() {
    if (outputOpen) output.FClose();
    source.FClose();
  }
};

// True when the bytes are all zero (a hole of a sparse source); a VOB
// pack starts with a non-zero byte within its first four, so real data
// leaves at once.
bool AllZero(const char* data, size_t size) {
  return size > 0 && data[0] == 0 && std::memcmp(data, data + 1, size - 1) == 0;
}

// Copies one unit of bytes bytes from source to output in pieces of the
// buffer's size, reporting each piece's bytes as progress. Zero pieces are
// skipped over in the output (which is grown to cover them), so a sparse
// source makes a sparse copy with the same bytes. copied takes the bytes
// read (fewer when the sources end first); 0 or a negative status, the
// error already reported.
int CopyUnit(MFiles& source, MFileUniv& output, long long bytes, std::vector<char>& buffer,
             long long& copied) {
  copied = 0;
  while (copied < bytes) {
    const int32_t want = static_cast<int32_t>(std::min<long long>(bytes - copied, buffer.size()));
    const int32_t got = source.FRead(buffer.data(), want);
    if (got < 0) {
      GenError("Read VOB failed.");
      return got;
    }
    if (got == 0) break;
    int32_t put = got;
    if (AllZero(buffer.data(), static_cast<size_t>(got))) {
      const int64_t at = output.FSeek64(0, MFile::kSeekCurrent);
      if (at < 0 || output.FSetFileSize(at + got) < 0 || output.FSeek64(at + got, MFile::kSeekStart) < 0) {
        put = -1;
      }
    } else {
      put = output.FWrite(buffer.data(), got);
    }
    if (put != got) {
      GenError("Write VOB failed. Please check permission or disk space.");
      return put < 0 ? put : -1;
    }
    CThreadStatus::AdvancePosition(put);
    copied += got;
    if (got < want) break;
  }
  return 0;
}

// The sectors of each file the units fill (split as WriteVobFiles splits),
// when they follow each other from sector 0; empty otherwise.
std::vector<int> FileSectors(const C_VobUnit* head) {
  std::vector<int> files;
  int fileBase = -524288;
  int next = 0;
  for (const C_VobUnit* unit = head; unit; unit = unit->Next()) {
    const SVobUnitRecord& row = unit->record;
    if (row.firstSector != next || row.lastSector < next) return {};
    if (row.lastSector >= fileBase + kFileSectorLimit) {
      fileBase = next;
      files.push_back(0);
    }
    files.back() += row.lastSector - next + 1;
    next = row.lastSector + 1;
  }
  return files;
}

// Whether the set's sources are its VOB files unchanged: one source a
// file, each exactly as long as the units the split puts in that file.
bool SourcesAreTheFiles(const std::vector<std::string>& sources, const C_VobUnit* head) {
  const std::vector<int> files = FileSectors(head);
  if (files.empty() || files.size() != sources.size()) return false;
  for (size_t k = 0; k < files.size(); ++k) {
    struct stat st {};
    if (::stat(sources[k].c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != static_cast<off_t>(files[k]) * 2048)
      return false;
  }
  return true;
}

// Places the multiplexed file as the disc's VOB without writing its bytes
// again: a hard link (the multiplex file stays for a later remake), else a
// copy in the kernel; false when neither could, for the plain copy.
bool PlaceWholeSource(const std::string& source, const std::string& target) {
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return false;
  return ::link(source.c_str(), target.c_str()) == 0 || CopyFileInKernel(source, target);
}

// Places each source as the file of its index; false (nothing placed left
// behind) when one cannot be.
bool PlaceSources(const std::vector<std::string>& sources, const std::string& dir,
                  const std::string& nameFormat) {
  for (size_t k = 0; k < sources.size(); ++k) {
    const std::string name = FileName(nameFormat, static_cast<int>(k) + 1);
    if (!name.empty() && PlaceWholeSource(sources[k], dir + "/" + name)) continue;
    for (size_t placed = 0; placed < k; ++placed)
      ::unlink((dir + "/" + FileName(nameFormat, static_cast<int>(placed) + 1)).c_str());
    return false;
  }
  return true;
}

}  // namespace

int C_VobSet::WriteVobFiles(const std::string& dir, const std::string& nameFormat, const int* isTitle,
                            const std::string& copyField, const std::string& layerScene) {
  if (!mHasSourceList) return 0;
  if (mSourceFiles.empty()) {
    GenInform(GenFormat("No files in VOB (%s)", KindText(isTitle)));
    return 0;
  }
  C_FsList* fsList = GetRun() ? &GetRun()->fsList : nullptr;
  SVobCopyFiles files;
  std::vector<std::unique_ptr<MFileSpecWin>> specs;
  LList parts;
  for (const std::string& path : mSourceFiles) {
    specs.push_back(std::make_unique<MFileSpecWin>(GenWide(path)));
    void* item = specs.back().get();
    parts.InsertItemsAt(1, LArray::kLastIndex, &item);
  }
  int status = files.source.FOpen(parts, MFile::kReadBinary);
  if (status < 0) {
    GenError(GenFormat("Open failed while reading VOB. (%s)", KindText(isTitle)));
    return status;
  }
  const auto addEntry = [&](const std::string& name, const std::string& extra) {
    return fsList ? LayoutFAddEntry(*fsList, "VIDEO_TS\\" + name, 'f', copyField, extra) : 0;
  };
  std::string pendingScene = layerScene;
  bool deferred = false;
  int fileIndex = 0;
  int fileBase = -524288;
  int written = 0;
  std::string name;
  // A set whose VOB files are its multiplexed files (or parts) unchanged
  // is placed whole; the units then only name the files and count their
  // sectors.
  const bool placed =
      SourcesAreTheFiles(mSourceFiles, mUnitHead) && PlaceSources(mSourceFiles, dir, nameFormat);
  std::vector<char> buffer(placed ? 0 : kCopyChunk);
  for (C_VobUnit* unit = mUnitHead; unit; unit = unit->Next()) {
    const SVobUnitRecord& row = unit->record;
    if (row.lastSector >= fileBase + kFileSectorLimit) {
      fileBase = written;
      if (files.outputOpen) {
        files.output.FClose();
        files.outputOpen = false;
      }
      if (fileIndex > 0 && deferred) {
        deferred = false;
        if (addEntry(name, std::string()) < 0) return -1;
      }
      ++fileIndex;
      name = FileName(nameFormat, fileIndex);
      const std::string path = dir + "/" + name;
      // A file left from an earlier build may be a link to a multiplexed
      // file: the copy makes a file of its own rather than write into it.
      if (!placed && !name.empty()) ::unlink(path.c_str());
      status = name.empty() ? -1 : placed ? 0 : files.output.FOpen(GenWide(path), MFile::kCreateBinary);
      if (status < 0) {
        GenError(GenFormat("File<%s> Open failed while writing VOB. (%s)", path.c_str(),
                           isTitle && *isTitle ? "Title" : "Language"));
        return status;
      }
      files.outputOpen = !placed;
      if (pendingScene.empty()) {
        if (addEntry(name, std::string()) < 0) return -1;
      } else {
        deferred = true;
      }
    }
    if (!pendingScene.empty() && deferred && row.sceneName == pendingScene) {
      const int rel = written - fileBase;
      GenInform(GenFormat("Layer1 starts at %d sectors in %s. [scene:%s]", rel, name.c_str(),
                          pendingScene.c_str()));
      if (addEntry(name, GenFormat(":%d", rel)) < 0) return -1;
      pendingScene.clear();
      deferred = false;
    }
    const long long bytes = (static_cast<long long>(row.lastSector) - row.firstSector + 1) * 2048;
    if (bytes <= 0 || bytes > 0x7FFFF800LL) {
      GenError("Read VOB failed.");
      return -1;
    }
    long long unitBytes = bytes;
    if (placed) {
      CThreadStatus::AdvancePosition(bytes);
    } else {
      status = CopyUnit(files.source, files.output, bytes, buffer, unitBytes);
      if (status < 0) return status;
    }
    written += static_cast<int>((unitBytes + 2047) / 2048);
    if (IsStop()) {
      GenInform("Cancel accepted");
      return kCancelled;
    }
  }
  if (deferred && addEntry(name, std::string()) < 0) return -1;
  mFilesWritten = fileIndex;
  return written;
}

C_VobUnit* C_VobSet::FindUnitByScene(const std::string& scene) const {
  for (C_VobUnit* unit = mUnitHead; unit; unit = unit->Next()) {
    if (unit->record.sceneName == scene) return unit;
  }
  return nullptr;
}

C_VobUnit* C_VobSet::FindUnitBySceneAndStream(const std::string& scene, int stream) const {
  for (C_VobUnit* unit = mUnitHead; unit; unit = unit->Next()) {
    if (unit->record.sceneName == scene && unit->record.stream == stream) return unit;
  }
  return nullptr;
}

C_VobList* C_VobSet::FindVobList(int vobId) const {
  for (C_VobList* list = mListHead; list; list = list->Next()) {
    if (list->IsVobId(vobId)) return list;
  }
  return nullptr;
}

C_VobList* C_VobSet::FindVobListByScene(const std::string& scene) const {
  for (C_VobList* list = mListHead; list; list = list->Next()) {
    if (list->FindByScene(scene)) return list;
  }
  return nullptr;
}
