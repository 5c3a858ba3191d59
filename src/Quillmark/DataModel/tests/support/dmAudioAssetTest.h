// A fixture for the audio assets: new assets of a kind in the root data
// folder, named and made place holders when asked, an audio play of an
// asset on a track's audio stream, the texts of
// captured messages and of encode-list entries, and a recorder of the rows
// and choices an asset offers.
#pragma once

#include "dmAssetTest.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OTrackGroup.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"

#include "PropertyEntry.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

// The "key=value" lines of a judge's output (ffprobe's default writer
// without section names); a later key replaces an earlier one.
inline std::map<std::string, std::string> dmKeyValues(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// A group entry that records the rows and the choices it is given.
class dmAudioRowRecorder : public CPropertyEntry {
 public:
  CPropertyEntry* AddEntry(CPropertyObject*, uint32_t id, uint32_t kind, bool) override {
    kinds[id] = kind;
    return nullptr;
  }
  void AddEnum(int32_t value, const char16_t* text) override { choices[value] = MString(text).ToUtf8(); }
  std::map<uint32_t, uint32_t> kinds;
  std::map<int32_t, std::string> choices;
};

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
  OMpegAudio* NewMpeg(const std::u16string& name, bool placeHolder = true) {
    return NewAudio<OMpegAudio>(kOMpegAudioClassId, name, placeHolder);
  }
  OPcmAudio* NewPcm(const std::u16string& name, bool placeHolder = true) {
    return NewAudio<OPcmAudio>(kOPcmAudioClassId, name, placeHolder);
  }
  // An audio play of the asset on audio stream 1 of a new video track.
  OPlayReference* PlayOnTrack(ooObj* asset) {
    OTrackGroup* tracks = OTrackGroup::GetRoot(database.Get());
    if (!tracks) return nullptr;
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Main"));
    OAudioStream* stream = Keep(dmAddAudioStream(track, 1));
    return Keep(dmAddPlay(stream, kOAudioPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30), asset));
  }
  // The choices the object offers for the row.
  static std::map<int32_t, std::string> Choices(ooObj* object, uint32_t id) {
    dmAudioRowRecorder row;
    row.SetTag(id);
    object->AddEnum(&row);
    return row.choices;
  }
  // Encode-list entries written one after another.
  static std::string BlockText(const std::vector<MString>& lines) {
    std::string text;
    for (const MString& line : lines) text += line.ToUtf8();
    return text;
  }
  // The texts of the captured messages of the kind (error 0, warning 1).
  static std::vector<std::string> Texts(const dmMessageCapture& capture, int32_t kind) {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages)
      if (message.kind == kind) texts.push_back(message.text);
    return texts;
  }
};
