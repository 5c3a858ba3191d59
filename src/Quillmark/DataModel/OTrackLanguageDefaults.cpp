// Tracks and the project's stream language defaults: the track's stream
// languages stored as the defaults of its aspect ratio, and those
// defaults given back to the track's streams.
#include "OTrack.h"

#include "OTrackDataStream.h"
#include "OTrackLanguage.h"

#include "ooIterator.h"

#include "MString.h"

#include <cstdint>
#include <memory>

namespace {

// The project's defaults for the aspect ratio (0 4:3, 1 16:9, 2 4:3
// pan-scan); none for another ratio or without a database.
OTrackLanguage* DefaultsOf(OTrack* track) {
  CZuzDatabaseBase* database = track->GetDatabase();
  switch (track->GetAspectRatio()) {
    case 0:
      return OTrackLanguage::Get4By3LanguageSettings(database);
    case 1:
      return OTrackLanguage::Get16By9LanguageSettings(database);
    case 2:
      return OTrackLanguage::Get4By3PanscanLanguageSettings(database);
    default:
      return nullptr;
  }
}

// Runs give(n, setting) for the settings of the walk in order, n from 1.
template <class Give>
void ForEachSetting(ooIterator* walk, Give give) {
  std::unique_ptr<ooIterator> owned(walk);
  int16_t number = 1;
  for (ooObj* at = ooIterator::SafeCurrent(walk); at; at = ooIterator::SafeNext(walk), ++number)
    if (auto* setting = dynamic_cast<OLanguageSetting*>(at)) give(number, setting);
}

// Stream n of the track, made and numbered n when missing; null when the
// track refuses a new stream (it has told the user why).
template <class Stream, class Find, class Make>
Stream* StreamNumbered(int16_t number, Find find, Make make) {
  if (Stream* present = find(number)) return present;
  Stream* made = make();
  if (made) made->SetStreamNumber(number);
  return made;
}

}  // namespace

void OTrack::SaveLanguageSettings() {
  OTrackLanguage* defaults = DefaultsOf(this);
  if (!defaults) return;
  defaults->ClearAudioStreams();
  for (int16_t number = 1; number <= GetAudioStreamCount(); ++number)
    if (OAudioStream* stream = GetAudioStream(number)) defaults->AddAudioStream(stream->GetLanguage().view());
  SaveSubPicLanguageSettings();
}

void OTrack::SaveSubPicLanguageSettings() {
  OTrackLanguage* defaults = DefaultsOf(this);
  if (!defaults) return;
  defaults->ClearSubpictureStreams();
  for (int16_t number = 1; number <= GetSubPicStreamCount(); ++number) {
    OSubPicStream* stream = GetSubPicStream(number);
    if (!stream) continue;
    if (OLanguageSetting* setting = defaults->AddSubpictureStream(stream->GetLanguage().view()))
      setting->SetDisplayMode(stream->GetDisplayMode());
  }
}

// Streams beyond the defaults stay as they are.
void OTrack::ApplyLanguageSettings() {
  OTrackLanguage* defaults = DefaultsOf(this);
  if (!defaults) return;
  ForEachSetting(defaults->NewAudioStreamIterator(), [this](int16_t number, OLanguageSetting* setting) {
    auto* stream = StreamNumbered<OAudioStream>(
        number, [this](int16_t n) { return GetAudioStream(n); }, [this] { return CreateAudioStream(); });
    if (stream) stream->SetLanguage(setting->GetLanguage(), false, true);
  });
  ApplySubPicLanguageSettings();
}

void OTrack::ApplySubPicLanguageSettings() {
  OTrackLanguage* defaults = DefaultsOf(this);
  if (!defaults) return;
  ForEachSetting(defaults->NewSubpictureStreamIterator(), [this](int16_t number, OLanguageSetting* setting) {
    auto* stream = StreamNumbered<OSubPicStream>(
        number, [this](int16_t n) { return GetSubPicStream(n); }, [this] { return CreateSubPicStream(); });
    if (!stream) return;
    stream->SetLanguage(setting->GetLanguage(), false, true);
    stream->SetDisplayMode(setting->GetDisplayMode(), false, true);
  });
}
