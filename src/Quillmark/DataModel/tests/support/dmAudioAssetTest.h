// A fixture for the audio assets: new assets of a kind in the root data
// folder, named and made place holders when asked, an audio play of an
// asset on a track's audio stream, and the texts of captured messages.
#pragma once

#include "dmAssetTest.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OTrackGroup.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"

#include <string>
#include <vector>

class dmAudioAssetTest : public dmAssetTest {
 protected:
  // A new asset of the audio class, in the root folder.
  template <class Audio>
  Audio* NewAudio(int32_t classId, const std::u16string& name, bool placeHolder) {
    auto* audio = Keep(dynamic_cast<Audio*>(ooObj::CreateHeld(classId)));
    if (!audio) return nullptr;
    root->AddData(audio);
    audio->SetName(name, true, false);
    if (placeHolder) audio->SetPlaceHolder(true, false);
    return audio;
  }
  OAC3Audio* NewAc3(const std::u16string& name, bool placeHolder = true) {
    return NewAudio<OAC3Audio>(kOAC3AudioClassId, name, placeHolder);
  }
  ODtsAudio* NewDts(const std::u16string& name, bool placeHolder = true) {
    return NewAudio<ODtsAudio>(kODtsAudioClassId, name, placeHolder);
  }
  // An audio play of the asset on audio stream 1 of a new video track.
  OPlayReference* PlayOnTrack(ooObj* asset) {
    OTrackGroup* tracks = OTrackGroup::GetRoot(database.Get());
    if (!tracks) return nullptr;
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Main"));
    OAudioStream* stream = Keep(dmAddAudioStream(track, 1));
    return Keep(dmAddPlay(stream, kOAudioPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30), asset));
  }
  // The texts of the captured messages of the kind (error 0, warning 1).
  static std::vector<std::string> Texts(const dmMessageCapture& capture, int32_t kind) {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages)
      if (message.kind == kind) texts.push_back(message.text);
    return texts;
  }
};
