#include "VerifyTrackThread.h"

#include "MessageAction.h"

#include "OAudio.h"
#include "OScene.h"
#include "OTrack.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "dmReach.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooList.h"

#include "Timecode.h"

#include <algorithm>

namespace {

using SVerifyLine = CVerifyTrackThread::SLine;

void VerifyInform(std::vector<SVerifyLine>& lines, const MString& text) { lines.push_back({false, text}); }
void VerifyError(std::vector<SVerifyLine>& lines, const MString& text) { lines.push_back({true, text}); }

MString Quoted(ooObj* object) { return u"\"" + dmNameOrEmpty(object) + u"\""; }

// The word of an audio type; null for an unknown type.
const char16_t* AudioTypeWord(int32_t type) {
  switch (type) {
    case 0:
      return u"AC-3";
    case 1:
      return u"MPEG1";
    case 2:
      return u"MPEG2";
    case 3:
      return u"PCM";
    case 4:
      return u"DTS";
    default:
      return nullptr;
  }
}

// "Main video bitrate" or "Video bitrate" of a video play (0 and "No
// video data" without an asset); answers the bit rate.
int32_t ReportVideoPlay(std::vector<SVerifyLine>& lines, const char16_t* format, ooObj* play) {
  auto* videoPlay = dynamic_cast<OVideoPlay*>(play);
  OVideo* video = videoPlay ? videoPlay->GetVideo() : nullptr;
  const int32_t bitRate = video ? video->GetBitRate() : 0;
  MString text;
  text.Format(format, bitRate);
  VerifyInform(lines, text + (video ? Quoted(video) : MString(u"No video data")));
  return bitRate;
}

// The audio report over a list of audio streams, numbered from 1: each
// play's line, and the sum of the streams' bit rates. A stream counts the
// bit rate of its last play that has an audio asset (0 when none has).
int32_t ReportAudio(std::vector<SVerifyLine>& lines, ooOrderedList* streams) {
  int32_t sum = 0;
  for (int32_t i = 0; streams && i < streams->GetCount(); ++i) {
    const int32_t number = i + 1;
    auto* stream = dynamic_cast<ODataStream*>(streams->GetObjectAt(i));
    MString noData;
    noData.Format(u"Audio stream ID = %d, No audio data", number);
    if (!stream || stream->GetPlayCount() == 0) {
      VerifyError(lines, noData);
      continue;
    }
    int32_t streamRate = 0;
    for (OPlayReference* play = stream->GetFirstPlay(); play; play = stream->GetPlayAfterPlay(play)) {
      auto* audio = dynamic_cast<OAudio*>(play->GetData());
      if (!audio) {
        VerifyError(lines, noData);
        continue;
      }
      streamRate = audio->GetBitRate();
      const char16_t* word = AudioTypeWord(audio->GetAudioType());
      MString text;
      text.Format(u"Audio stream ID = %d, bitrate = %d, type = ", number, streamRate);
      text += MString(word ? word : u"UNKOWN") + u", data = " + Quoted(audio);
      if (word)
        VerifyInform(lines, text);
      else
        VerifyError(lines, text);
    }
    sum += streamRate;
  }
  return sum;
}

// "Bitrate is too high." above the limit.
void CheckLimit(std::vector<SVerifyLine>& lines, int64_t total, int32_t limit) {
  if (total > limit) VerifyInform(lines, MString(u"Bitrate is too high."));
}

// The angle blocks of a video track: each scene with angle scenes and no
// story scenes. An angle scene without a video play reports as a play
// without an asset (bit rate 0, "No video data", no audio of its own).
void ReportAngles(std::vector<SVerifyLine>& lines, OVideoTrack* track) {
  ooOrderedList* scenes = track->GetSceneList();
  for (int32_t i = 0; scenes && i < scenes->GetCount(); ++i) {
    auto* scene = dynamic_cast<OScene*>(scenes->GetObjectAt(i));
    if (!scene) continue;
    ooOrderedList* angles = scene->GetAngleSceneList();
    ooOrderedList* stories = scene->GetStorySceneList();
    if (!angles || angles->GetCount() == 0 || (stories && stories->GetCount() > 0)) continue;
    const bool seamless = scene->GetAngleType() == 0;
    VerifyInform(lines, MString(seamless ? u"-- Seamless Angle --" : u"-- Non-Seamless Angle --"));
    MString start, end;
    scene->GetSceneTime().GetTime(start);
    scene->GetEndTime().GetTime(end);
    for (int32_t k = 1; k <= angles->GetCount(); ++k) {
      auto* angleScene = dynamic_cast<OVideoScene*>(angles->GetObjectAt(k - 1));
      ooObj* play = angleScene ? angleScene->GetVideoPlay() : nullptr;
      MString heading;
      heading.Format(u"-- Angle%d, timecode = [ %s ] - [ %s ] --", k, start, end);
      VerifyInform(lines, heading);
      const int32_t videoRate = ReportVideoPlay(lines, u"Video bitrate = %d, data = ", play);
      if (seamless) continue;
      auto* alternative = dynamic_cast<OAlternativeVideoPlay*>(play);
      const int32_t audioSum = alternative ? ReportAudio(lines, alternative->GetAudioStreamList()) : 0;
      const int64_t total = int64_t{videoRate} + audioSum;
      MString text;
      text.Format(u"Angle%d total bitrate = %d [ audio + video ]", k, total);
      VerifyInform(lines, text);
      CheckLimit(lines, total, kAngleTotalBitRateLimit);
    }
  }
}

// Steps after the track's own check, on the engine thread.
void ReportBitRates(std::vector<SVerifyLine>& lines, OTrack* track, ODataStream* main) {
  VerifyInform(lines, MString(u"-- Total bitrate --"));
  int32_t mainRate = 0;
  auto* videoTrack = dynamic_cast<OVideoTrack*>(track);
  if (videoTrack) {
    for (OPlayReference* play = main->GetFirstPlay(); play; play = main->GetPlayAfterPlay(play))
      mainRate = std::max(mainRate, ReportVideoPlay(lines, u"Main video bitrate = %d, data = ", play));
  } else {
    VerifyInform(lines, MString(u"Still track."));
  }
  const int32_t audioSum = ReportAudio(lines, track->GetAudioStreamList());
  MString text;
  text.Format(u"Sum of audio bitrate = %d.", audioSum);
  VerifyInform(lines, text);
  const int64_t total = int64_t{audioSum} + mainRate;
  text.Format(u"Total bitrate = %d [ audio + main video ]", total);
  VerifyInform(lines, text);
  CheckLimit(lines, total, kTrackTotalBitRateLimit);
  if (videoTrack) ReportAngles(lines, videoTrack);
}

void WriteLines(const std::vector<SVerifyLine>& lines) {
  for (const SVerifyLine& line : lines) {
    if (line.error)
      CMessageAction::Error(nullptr, line.text.c_str(), kMessageTargetDefault);
    else
      CMessageAction::Inform(nullptr, line.text.c_str(), kMessageTargetDefault);
  }
}

}  // namespace

CVerifyTrackThread::CVerifyTrackThread(OTrack* track) : CQuillmarkThread(true), mTrack(track) {
  mWorker = true;
  mSingleRun = true;
  mThreadType = kVerifyTrackThreadType;
  SetDescription(u"Verify track");
}

CVerifyTrackThread::~CVerifyTrackThread() {
  if (mTrack.Get()) dmRunOnEngineThread([this] { mTrack = nullptr; });
}

void CVerifyTrackThread::RunSelf() {
  ODataStream* main = nullptr;
  MString name;
  dmRunOnEngineThread([&] {
    if (!mTrack) return;
    main = mTrack->GetMainStream();
    name = dmNameOrEmpty(mTrack.Get());
  });
  if (!main) {
    CMessageAction::Error(nullptr, u"Can't get track video.\n", kMessageTargetDefault);
    return;
  }
  MString heading;
  heading.Format(u"=== Verification %s ===", name);
  CMessageAction::Inform(nullptr, heading.c_str(), kMessageTargetDefault);
  // The track's own check writes its findings itself; it may correct
  // scene times, so it runs on the engine thread.
  dmRunOnEngineThread([this] { mTrack->CheckValidity(kMessageTargetDefault); });
  std::vector<SLine> lines;
  dmRunOnEngineThread([&] { ReportBitRates(lines, mTrack.Get(), main); });
  WriteLines(lines);
  CMessageAction::Inform(nullptr, u"=== Finish.[Verification] ===", kMessageTargetDefault);
}
