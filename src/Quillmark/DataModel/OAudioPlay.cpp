// Audio plays: the audio assets they take, starts moved by their stream
// (an unsynchronised stream moves as one, a synchronised one keeps each
// play on its asset's own timecode), plays cut to a shorter new file, the
// size estimate and the place after a paste.
#include "OAudio.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "dmMemberChain.h"

#include "ODataStream.h"

ooClassRegistration OAudioPlay::sClass(kOAudioPlayClassId, kOTrackPlayClassId, "OAudioPlay", "Audio Play",
                                       OAudioPlay::New);

DM_DEFINE_PERSISTENT(OAudioPlay, OTrackPlay, kOAudioPlayClassId)

CZuzRecordMember* OAudioPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackPlay>(sClass, nullptr, members, classId);
}

namespace {

// The audio stream that holds the play; null when none.
OAudioStream* AudioStreamOf(OPlayReference* play) {
  return dynamic_cast<OAudioStream*>(play->GetDataStream());
}

}  // namespace

bool OAudioPlay::StoreStartTime(const CTimecode& time) {
  mStartTimeToVideo = time;
  UpdateDuration();
  Notify(int32_t(kOPlayStartTimeToVideoId), 0, 0);
  Notify(int32_t(kOPlayStartInTrackKeyId), 0, 0);
  MakeDirty(kOPlayStartInTrackKeyId);
  return true;
}

ooObj* OAudioPlay::CheckData(ooObj* data) { return TakeDataOfClass(data, kOAudioClassId); }

bool OAudioPlay::CanOverlap() { return false; }

bool OAudioPlay::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  const CTimecode c = validate ? ValidateStartTimeToVideo(time) : time;
  if (c == mStartTimeToVideo) return false;
  ODataStream* stream = validate ? GetDataStream() : nullptr;
  if (stream)
    stream->SetPlayStart(this, c);
  else
    mStartTimeToVideo = c;
  UpdateDuration();
  Notify(int32_t(kOPlayStartTimeToVideoId), 0, 0);
  MakeDirty(kOPlayStartTimeToVideoId);
  return true;
}

CTimecode OAudioPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  CTimecode t = OTrackPlay::ValidateStartTimeToVideo(time);
  OAudioStream* stream = AudioStreamOf(this);
  if (!stream) return t;
  const CTimecode current = GetStartTimeToVideo();
  if (!stream->GetSynchronization()) {
    // The stream moves as one: a move to the left stops where its first
    // play reaches 00:00:00:00.
    OPlayReference* first = stream->GetFirstPlay();
    if (first && current > t && first->GetStartTimeToVideo() < current - t)
      t = current - first->GetStartTimeToVideo();
  } else if (GetData()) {
    const CTimecode dataStart = GetDataStartTime();
    if (t < dataStart) t = dataStart;
  }
  return t;
}

void OAudioPlay::UpdateDuration() {
  OTrackPlay::UpdateDuration();
  OAudioStream* stream = AudioStreamOf(this);
  auto* data = dynamic_cast<OData*>(GetData());
  if (!stream || !stream->GetSynchronization() || !data || data->GetStartTime().IsZero()) return;
  // The part of the asset heard at a time of the video is the part whose
  // own timecode is that time.
  const CTimecode at = GetStartTimeToVideoUI();
  const CTimecode dataStart = data->GetStartTimeUI();
  if (at > dataStart) SetStartTimeUI(at - dataStart, true);
}

// The start within the data counts from the data's start timecode, so the
// play is compared with the data's length, not with its end timecode.
void OAudioPlay::FitToData(bool placeHolder, ooObj* object) {
  if (placeHolder) return;
  ODataFace* data = ooFaceOf<ODataFace>(object ? object : GetData(), kODataFileClassId);
  if (!data) return;
  CDuration record = GetDurationRecord();
  const CTimecode length = data->GetDuration();
  const CTimecode from = record.GetStartTime();
  if (!(from + record.GetDuration() > length)) return;
  CTimecode cut = length - from;
  if (cut.IsZero()) cut.IncreaseFrame(1);
  record.SetDuration(cut);
  SetDurationRecord(record, false);
}

int32_t OAudioPlay::GetPlaySize() {
  auto* audio = dynamic_cast<OAudio*>(GetData());
  if (!audio) return 0;
  bool kind = false;
  for (const int32_t classId : {kOAC3AudioClassId, kOPcmAudioClassId, kOMpegAudioClassId, kODtsAudioClassId})
    kind = kind || audio->IsInstanceOf(classId);
  if (!kind) return 0;
  return audio->GetBitRate() / 1000 / 8 * int32_t(GetDuration().GetTotalSecond());
}

bool OAudioPlay::CheckPasted() {
  ODataStream* stream = GetDataStream();
  if (!stream) return false;
  if (SharesStartInStream(stream)) StoreStartTime(GetTimeBehindStream(stream));
  return true;
}
