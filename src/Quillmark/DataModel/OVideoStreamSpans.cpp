// Video streams: whether a play's video carries Line21 closed captions,
// and the spans the main video stream gives its track.
#include "OVideoStream.h"

#include "OData.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "dmListReads.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "Duration.h"

// The first play whose asset has the field's switch on answers: the
// asset's own flag, or with fromFile what its video file's analysis says.
bool OVideoStream::HasLine21(bool fieldOne, bool fromFile) {
  for (int32_t i = 0, count = dmCount(this); i < count; ++i) {
    auto* play = dmAt<OVideoPlay>(this, i);
    OVideo* video = play ? play->GetVideo() : nullptr;
    if (!video) continue;
    const bool on = fromFile ? video->GetStreamLine21Switch(fieldOne ? 1 : 2)
                             : (fieldOne ? video->GetLine21Switch1() : video->GetLine21Switch2()) != 0;
    if (on) return true;
  }
  return false;
}

bool OMainVideoStream::GetValidDuration(CDuration& duration) {
  OPlayReference* first = GetFirstPlay();
  auto* data = dynamic_cast<OData*>(first ? first->GetData() : nullptr);
  if (!data) return false;
  duration = *data->GetDurationRecord();
  return true;
}

bool OMainVideoStream::GetTrackDuration(CDuration& duration) {
  OPlayReference* first = GetFirstPlay();
  if (!first) return false;
  duration = first->GetDurationRecord();
  duration.SetStartTime(first->GetStartTimeToVideo());
  return true;
}
