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

// A move that fails (also one that would replace a file under the new
// name) leaves that file under the old name, unreported. A track that is
// only entering a project (a paste given a free name) has no files yet:
// the old name is another track's, whose files stay.
void OTrack::NameChanged(const char16_t* oldName) {
  OTrackAbstract::NameChanged(oldName);
  if (!IsMultiplexedStored() || !oldName || mEntering) return;
  for (const char16_t* extension : {u".vob", u".vof", u".olt"})
    RenameNoReplace(MultiplexFile(*this, oldName, extension).c_str(),
                    MultiplexFile(*this, nullptr, extension).c_str());
}

void OTrack::AddToDatabase(CZuzDatabaseBase& database) {
  mEntering = true;
  OTrackAbstract::AddToDatabase(database);
  mEntering = false;
}
