// Video assets: the Line 21 (closed caption) switches and caption files of
// the two fields, which the multiplexer list writer reads.
#include "OVideo.h"

#include "OTrack.h"
#include "OVideoPlay.h"
#include "dmText.h"

#include "FileSpec.h"
#include "MpegVideoData.h"

#include <mutex>

namespace {

// The common shape of the switch setters: a changed value is stored, the
// hook runs, the switch and its field's file are notified.
template <class Hook>
bool StoreLine21Switch(ooObj* video, uint8_t& field, uint8_t value, uint32_t switchId, uint32_t fileId,
                       Hook changed) {
  if (value == field) return false;
  field = value;
  changed();
  video->Notify(int32_t(switchId), 0, 0);
  video->Notify(int32_t(fileId), 0, 0);
  video->MakeDirty(switchId);
  return true;
}

template <class Hook>
bool StoreLine21File(ooObj* video, char16_t* field, const MString& path, uint32_t fileId, Hook changed) {
  if (path == dmReadText(field)) return false;
  dmStoreText(field, path.c_str(), kdmTextLongest);
  changed();
  video->Notify(int32_t(fileId), 0, 0);
  video->MakeDirty(fileId);
  return true;
}

}  // namespace

MString OVideo::GetLine21File1() const { return dmReadText(mLine21File1); }
MString OVideo::GetLine21File2() const { return dmReadText(mLine21File2); }

bool OVideo::SetLine21Switch1(uint8_t value) {
  return StoreLine21Switch(this, mLine21Switch1, ValidateLine21Switch1(value), kOVideoLine21Switch1Id,
                           kOVideoLine21File1Id, [this] { Line21Switch1Changed(); });
}

bool OVideo::SetLine21Switch2(uint8_t value) {
  return StoreLine21Switch(this, mLine21Switch2, ValidateLine21Switch2(value), kOVideoLine21Switch2Id,
                           kOVideoLine21File2Id, [this] { Line21Switch2Changed(); });
}

// The length is checked before the validator sees the path.
bool OVideo::SetLine21File1(const MString& path) {
  return FitsStoredText(path) && StoreLine21File(this, mLine21File1, ValidateLine21File1(path),
                                                 kOVideoLine21File1Id, [this] { Line21File1Changed(); });
}

bool OVideo::SetLine21File2(const MString& path) {
  return FitsStoredText(path) && StoreLine21File(this, mLine21File2, ValidateLine21File2(path),
                                                 kOVideoLine21File2Id, [this] { Line21File2Changed(); });
}

void OVideo::Line21Switch1Changed() { MarkPlayTracksNotMultiplexed(); }
void OVideo::Line21Switch2Changed() { MarkPlayTracksNotMultiplexed(); }

void OVideo::MarkPlayTracksNotMultiplexed() {
  ForEachTrackOfPlays({kOVideoPlayClassId}, [](OTrack* track) { track->SetMultiplexed(false); });
}

bool OVideo::GetStreamLine21Switch(int32_t field) {
  const std::unique_lock<std::recursive_mutex> lock = LockVideoReader();
  MpegVideoData& reader = *GetVideoReader();
  if (!reader.IsFileOpened()) {
    MFileSpecWin spec(ODataFile::GetFilePath());
    reader.SetFile(spec);
  }
  return field == 1 ? reader.GetLine21Switch1() : reader.GetLine21Switch2();
}
