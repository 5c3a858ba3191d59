// Tracks and their multiplexer files: the names of the VOB, ".vof" and
// out-list files, whether the VOB still matches the track, the track's
// data size, and the files following a new track name.
#include "OTrack.h"

#include "OTrackDataStream.h"
#include "dmMultiplexPath.h"

#include "ooIterator.h"
#include "ooList.h"

#include "File.h"
#include "FileSpec.h"
#include "MFiles.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The track's file of the extension, named with the given name or, when
// there is none, with the track's Name.
MString MultiplexFile(OTrack& track, const char16_t* name, const char16_t* extension) {
  char16_t own[256];
  return dmMultiplexPath(&track, name ? name : track.GetName(own), u"_t", extension);
}

// The sum of the streams' own estimates of a list of the track.
template <class Stream>
int32_t SumOfEstimates(ooIterator* walk) {
  std::unique_ptr<ooIterator> owned(walk);
  int32_t sum = 0;
  for (ooObj* found = ooIterator::SafeCurrent(walk); found; found = ooIterator::SafeNext(walk))
    if (auto* stream = dynamic_cast<Stream*>(found)) sum += stream->GetDataSize();
  return sum;
}

// The parts of a VOB multiplexed in parts, listed at newVob (moved there
// from oldVob): each part named after the old VOB ("<old>.cfx.<n>") moves
// to the new name in the same way, never over another file, and the list
// is written anew with where the parts now lie.
void MoveVobParts(const MString& oldVob, const MString& newVob) {
  if (!MFiles::IsQuillmarkMFiles(newVob)) return;
  MFiles list;
  if (list.FOpen(newVob, MFile::kReadBinary) < 0) return;
  std::vector<MString> parts;
  for (int32_t i = 1; i <= list.GetFileNum(); ++i) {
    void* item = nullptr;
    if (list.GetFileNames().FetchItemAt(i, &item) && item)
      parts.push_back(static_cast<MFileSpecWin*>(item)->GetFilePath());
  }
  list.FClose();
  const std::u16string oldPrefix = std::u16string(oldVob.view()) + u".cfx.";
  bool moved = false;
  for (MString& part : parts) {
    const std::u16string_view path = part.view();
    if (path.size() <= oldPrefix.size() || path.substr(0, oldPrefix.size()) != oldPrefix) continue;
    const MString target = newVob + MString(path.substr(oldPrefix.size() - 5));
    if (RenameNoReplace(part.c_str(), target.c_str()) != 0) continue;
    part = target;
    moved = true;
  }
  if (!moved) return;
  MFiles rewritten;
  if (rewritten.NewInfo(MFileSpecWin(newVob)) != 0) return;
  for (const MString& part : parts) rewritten.AddToInfoFile(MFileSpecWin(part));
}

}  // namespace

MString OTrack::GetMultiplexBaseName(const char16_t* name) { return MultiplexFile(*this, name, u""); }

void OTrack::GetVobFileSpec(MFileSpecWin& spec, const char16_t* name) {
  spec.SetFilePath(MultiplexFile(*this, name, u".vob"));
}

void OTrack::GetVofFileSpec(MFileSpecWin& spec, const char16_t* name) {
  spec.SetFilePath(MultiplexFile(*this, name, u".vof"));
}

void OTrack::GetOltFileName(MString& path, const char16_t* name) {
  path = MultiplexFile(*this, name, u".olt");
}

bool OTrack::IsMultiplexed() {
  if (!IsMultiplexedStored()) return false;
  MFileSpecWin vob;
  GetVobFileSpec(vob);
  return MFile::FileExist(vob.GetFilePath());
}

int32_t OTrack::GetDataSize() {
  if (IsMultiplexed()) {
    MFileSpecWin vob;
    GetVobFileSpec(vob);
    // A VOB multiplexed in parts is the sum of its parts.
    MFiles file;
    const int64_t size = file.FOpen(vob.GetFilePath(), MFile::kReadBinary) >= 0 ? file.GetSize() : -1;
    file.FClose();
    if (size >= 0) return int32_t(size / 1000 + 1);
  }
  return SumOfEstimates<OAudioStream>(GetAudioStreamIterator(nullptr, true, -1)) +
         SumOfEstimates<OSubPicStream>(GetSubPicStreamIterator(nullptr, true, -1));
}

int64_t OTrack::GetProgressTotal() { return int64_t(GetRequiredDiskSpace()); }

// A move that fails (also one that would replace a file under the new
// name) leaves that file under the old name, unreported. A track that is
// only entering a project (a paste given a free name) has no files yet:
// the old name is another track's, whose files stay.
void OTrack::NameChanged(const char16_t* oldName) {
  OTrackAbstract::NameChanged(oldName);
  if (!IsMultiplexedStored() || !oldName || mEntering) return;
  for (const char16_t* extension : {u".vob", u".vof", u".olt"}) {
    const MString from = MultiplexFile(*this, oldName, extension);
    const MString to = MultiplexFile(*this, nullptr, extension);
    // The parts of a VOB in parts follow their list.
    if (RenameNoReplace(from.c_str(), to.c_str()) == 0 &&
        std::u16string_view(extension) == std::u16string_view(u".vob"))
      MoveVobParts(from, to);
  }
}

void OTrack::AddToDatabase(CZuzDatabaseBase& database) {
  mEntering = true;
  OTrackAbstract::AddToDatabase(database);
  mEntering = false;
}
