// The track blocks of an older workstation script.
#include "MTrack.h"

#include <algorithm>
#include <string_view>

#include "DvdTables.h"
#include "MMainVideo.h"
#include "MScene.h"
#include "MStringList.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGISubtitleConversion.h"
#include "SGITrackConversion.h"
#include "SGIVocabulary.h"

namespace {

// The scope code of a title set's title domain: its tracks' streams take
// the title set's languages.
constexpr int32_t kSGITitleDomainScope = 3;
// The element kind of a main still block.
constexpr int32_t kSGIMainStillKind = 8;
// The stream types that carry a language: audio "LanguageIncluded",
// sub-picture "LanguageSP".
constexpr int32_t kSGIAudioWithLanguage = 1;
constexpr int32_t kSGISubPicWithLanguage = 2;
// The longest language name a stream takes.
constexpr size_t kSGIMaxLanguageName = 255;

void ReportSGITrackError(const MString& text) { CMessageAction::Error(nullptr, text, kMessageTargetImport); }

// The language name of a stream's two-letter code; empty for no code or
// one the language table lacks.
MString SGILanguageNameOf(const char16_t* code) {
  if (!code || !*code) return MString();
  const char16_t* name = UDvdLanguage::GetLanguageName(code);
  if (!name) return MString();
  const std::u16string_view view(name);
  return MString(view.substr(0, std::min(view.size(), kSGIMaxLanguageName)));
}

}  // namespace

MTrack::MTrack() : MElement(25) {}

MTrack::~MTrack() = default;

int32_t MTrack::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  // Order in the script matters: a main block takes the standard time read so far, so StandardTime
  // has to stand before the MainVideo or MainStill it applies to.
  if (IsSGIKeyword(key, u"StandardTime")) return file.ReadTimecode(mStandardTime) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"MainVideo")) return ReadMain(file, std::make_unique<MMainVideo>());
  if (IsSGIKeyword(key, u"MainStill")) return ReadMain(file, std::make_unique<MMainStill>());
  if (IsSGIKeyword(key, u"SubTitleList")) {
    // The pairs are read into local lists first, so a list that fails halfway adds nothing to the
    // track.
    MStringList names;
    CTimecodeList times;
    if (file.ReadTimedNameList(names, times) != 1) return 0;
    mSubtitles.AddAll(times, names);
    return 1;
  }
  if (IsSGIKeyword(key, u"Resolution"))
    return ReadSGIEnumWord(file, SGIVocabulary::kVideoStandard, mResolution);
  if (IsSGIKeyword(key, u"Divx")) return file.ReadBoolean(mDivx) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"DivxInterval")) return file.ReadInteger(mDivxInterval) == 1 ? 1 : 0;
  // The keyword's number counts from 1 and the array from 0: AudioStream1 fills mAudioStreams[0].
  // A result of 0 means another keyword.
  if (const int32_t n = SGINumberedKey(key, u"AudioStream", 1, kAudioStreams)) {
    MStringList names;
    CTimecodeList times;
    if (file.ReadTimedNameList(names, times) != 1) return 0;
    mAudioStreams[n - 1].AddAll(times, names);
    return 1;
  }
  if (const int32_t n = SGINumberedKey(key, u"AudioStreamAdjust", 1, kAudioStreams))
    return file.ReadBoolean(mAudioAdjust[n - 1]) == 1 ? 1 : 0;
  return -1;
}

int32_t MTrack::ReadMain(CSGIScriptFile& file, std::unique_ptr<MMainVideo> main) {
  // Scope, parent name and track are handed over before ReadBlock so that they are in place while
  // the block's members are read.
  main->SetScope(GetScopeCode(), &GetParentName());
  main->SetTrack(this);
  if (main->ReadBlock(file) != 1) return 0;
  // The block stands at the standard time in force where it is written.
  main->SetStartTime(mStandardTime);
  // The time is now held twice, in the list and in the main block. RetimeForPAL changes the list's
  // copy itself and leaves the block's times to the block.
  mMains.push_back(STimedMain{mStandardTime, std::move(main)});
  return 1;
}

// Turns the script's times into times counted from the standard time. With a standard time of
// 00:00:10:00, an entry at 00:00:12:00 becomes 00:00:02:00 and one at 00:00:09:00 is an error. PAL
// re-timing comes first, so that both sides of the subtraction count at one rate. The times change
// in place: a second call would subtract again.
bool MTrack::Check() {
  if (mResolution == kResolutionPAL) RetimeForPAL();
  for (int32_t n = 0; n < kAudioStreams; ++n)
    if (!MakeListRelative(mAudioStreams[n], u"Audio Stream %d timecode error(%s)", n + 1)) return false;
  // The subtitles have no stream number: each shows its place in the list.
  if (!MakeListRelative(mSubtitles, u"Subtitle Stream %d timecode error(%s)", 0)) return false;
  for (STimedMain& timed : mMains) {
    // mStandardTime is by now the last one read. A main block written under an earlier, smaller
    // standard time fails here; one written under the last gives zero.
    if (timed.time < mStandardTime) {
      MString text;
      text.Format(u"Main Video or Still timecode error(%s)", GetName());
      ReportSGITrackError(text);
      return false;
    }
    timed.time = timed.time - mStandardTime;
  }
  for (const STimedMain& timed : mMains)
    if (!timed.main->CheckTimes(mStandardTime)) return false;
  return true;
}

bool MTrack::MakeListRelative(NameTimecodeList& list, const char16_t* format, int32_t number) {
  int32_t place = 0;
  return list.ChangeTimes([&](CTimecode& time, const MString& name) {
    // Counted before the test, so places run from 1: with number 0, an early third subtitle is
    // reported as 3.
    ++place;
    if (time < mStandardTime) {
      MString text;
      text.Format(format, number > 0 ? number : place, name);
      ReportSGITrackError(text);
      return false;
    }
    time = time - mStandardTime;
    return true;
  });
}

void MTrack::RetimeForPAL() {
  RetimeTimecodeForPAL(mStandardTime);
  for (STimedMain& timed : mMains) RetimeTimecodeForPAL(timed.time);
  const auto retime = [](CTimecode& time, const MString&) {
    RetimeTimecodeForPAL(time);
    return true;
  };
  for (NameTimecodeList& list : mAudioStreams) list.ChangeTimes(retime);
  mSubtitles.ChangeTimes(retime);
  for (const STimedMain& timed : mMains) timed.main->RetimeForPAL();
}

MMainVideo* MTrack::GetFirstMain() const { return GetMain(0); }

MMainVideo* MTrack::GetMain(int32_t index) const {
  return index >= 0 && index < GetMainCount() ? mMains[size_t(index)].main.get() : nullptr;
}

MScene* MTrack::FindScene(const MString& name) {
  // Blocks are searched in script order: when two hold a scene of the same name, the earlier
  // block's is found.
  for (const STimedMain& timed : mMains)
    if (MScene* scene = timed.main->FindScene(name)) return scene;
  return nullptr;
}

int32_t MTrack::GetAngleNumber() const {
  const MMainVideo* main = GetFirstMain();
  // -1 is the answer when there is no angle to tell: no main block, a still, or a video without
  // scenes.
  if (!main || main->GetElementKind() == kSGIMainStillKind) return -1;
  const MScene* scene = main->GetFirstScene();
  return scene ? scene->GetAngleNumber() : -1;
}

bool MTrack::LinkMains(MVolManager& root) {
  for (const STimedMain& timed : mMains)
    if (!timed.main->Link(root)) return false;
  return true;
}

bool MTrack::IsAudioAdjusted(int32_t index) const {
  // The range test has to come first: an index outside the array counts as not adjusted instead of
  // being read.
  return index >= 0 && index < kAudioStreams && mAudioAdjust[index];
}

// Set as the last step of ConvertStreams, so a track whose streams failed is not recorded;
// ConvertAngleTrack does not set it.
OTrack* MTrack::GetProjectTrack() const { return mProjectTrack.Get(); }

// ---- conversion --------------------------------------------------------------------------

void MTrack::EnterFolderAndNameMap(OTrack* track, OTrackGroup* folder) {
  // In the folder first: the project makes the name unique there (a
  // media file or menu of the same name is common), and the name map must
  // learn the name the track keeps.
  if (folder) folder->AddTrack(track);
  EnterNameMap(track);
}

bool MTrack::ConvertVideoTrack(OVideoTrack* track, OTrackGroup* folder) {
  if (!track) return false;
  EnterFolderAndNameMap(track, folder);
  const MMainVideo* main = GetFirstMain();
  const MVolManager* root = GetSGIScriptRoot();
  const MDataFile* media = main && root ? root->FindMedia(main->GetVideoName()) : nullptr;
  CZuzDatabaseBase* database = folder ? folder->GetDatabase() : track->GetDatabase();
  ooObj* video = media ? FindConvertedObject(database, *media, kOVideoClassId) : nullptr;
  ODataStream* stream = video ? track->GetMainStream() : nullptr;
  TZuzSwizzler<OPlayReference> play(stream ? stream->InsertPlay(video, CTimecode(), true, true) : nullptr);
  // One test covers the whole chain: the first main block's video name, its media in the script,
  // the converted video, the main stream and the play. A missing link passes null on to here. By
  // then the track has already entered the folder and the name map.
  if (!play) return false;
  // media cannot be null here: without it there is no video, and so no play.
  play->SetDurationRecord(media->GetPlayDuration(), true);
  track->SetDivx(mDivx ? 1 : 0);
  track->SetDivxInterval(static_cast<uint32_t>(mDivxInterval));
  return ConvertStreams(track);
}

bool MTrack::ConvertStillTrack(OStillTrack* track, OTrackGroup* folder) {
  if (!track) return false;
  EnterFolderAndNameMap(track, folder);
  const MMainVideo* main = GetFirstMain();
  // The cast turns down a first scene that is not a slide scene; a missing main block or scene
  // gives null as well, and the conversion fails.
  auto* slides = dynamic_cast<MSlideScene*>(main ? main->GetFirstScene() : nullptr);
  if (!slides || !slides->ConvertInto(track->GetStillStream())) return false;
  return ConvertStreams(track);
}

bool MTrack::ConvertStreams(OTrack* track) {
  if (!track) return false;
  const CTimecode start = track->GetStartTime();
  // Streams are numbered as they are made: a stream without material
  // leaves no gap.
  for (int32_t n = 0; n < kAudioStreams; ++n) {
    // With lists 1 and 3 filled, list 3 becomes the second audio stream made here; its
    // synchronization still comes from mAudioAdjust[2], by its number in the script.
    if (mAudioStreams[n].GetCount() == 0) continue;
    TZuzSwizzler<OAudioStream> stream(track->CreateAudioStream());
    if (!stream) return false;
    stream->SetSynchronization(mAudioAdjust[n] ? 1 : 0);
    if (!ConvertAudioList(mAudioStreams[n], stream.Get(), start)) return false;
  }
  for (const STimedMain& timed : mMains)
    if (!timed.main->ConvertScenes(track)) return false;
  if (!ConvertSubtitleList(mSubtitles, track)) return false;
  // Languages come last because they go by the stream counts as they stand once audio, scenes and
  // subtitles have been converted.
  NameStreamLanguages(
      track->GetAudioStreamCount(), track->GetSubPicStreamCount(),
      [track](int32_t n) { return track->GetAudioStream(static_cast<int16_t>(n)); },
      [track](int32_t n) { return track->GetSubPicStream(static_cast<int16_t>(n)); });
  mProjectTrack = track;
  return true;
}

bool MTrack::ConvertAngleTrack(OAlternativeVideoPlay* anglePlay) {
  if (!anglePlay) return false;
  // An angle play has its own start within the track, and the list conversions get that where
  // ConvertStreams passes the track's.
  const CTimecode start = anglePlay->GetStartTimeInTrack();
  for (int32_t n = 0; n < kAudioStreams; ++n) {
    if (mAudioStreams[n].GetCount() == 0) continue;
    // Here the script's number is kept, unlike in ConvertStreams: lists 1 and 3 go to streams 1
    // and 3.
    auto* stream = dynamic_cast<OAudioStream*>(anglePlay->GetAudioStream(n + 1, true));
    if (!stream) return false;
    stream->SetSynchronization(mAudioAdjust[n] ? 1 : 0);
    if (!ConvertAudioList(mAudioStreams[n], stream, start)) return false;
  }
  for (const STimedMain& timed : mMains)
    if (!timed.main->ConvertAngleScenes(anglePlay)) return false;
  if (!ConvertAngleSubtitleList(mSubtitles, anglePlay)) return false;
  NameStreamLanguages(
      anglePlay->GetAudioStreamCount(), anglePlay->GetSubPicStreamCount(),
      [anglePlay](int32_t n) { return dynamic_cast<OAudioStream*>(anglePlay->GetAudioStream(n, true)); },
      [anglePlay](int32_t n) { return dynamic_cast<OSubPicStream*>(anglePlay->GetSubPicStream(n, true)); });
  return true;
}

// Runs for tracks and angle plays alike, with callbacks that fetch a stream by its number from 1.
// Outside a title domain, or when the parent's title set is not found, the streams are left as
// they are.
template <typename AudioAt, typename SubPicAt>
void MTrack::NameStreamLanguages(int32_t audioCount, int32_t subPicCount, AudioAt audioAt,
                                 SubPicAt subPicAt) const {
  if (GetScopeCode() != kSGITitleDomainScope) return;
  const MVolManager* root = GetSGIScriptRoot();
  MVTS* titleSet = root ? root->FindTitleSet(GetParentName()) : nullptr;
  if (!titleSet) return;
  const CVTSAttr attributes = titleSet->GetAttributes();
  char16_t code[3] = {};
  for (int32_t i = 1; i <= audioCount; ++i) {
    // Streams count from 1, attributes from 0: stream 2 goes by attribute 1. A stream whose
    // attribute carries no language is passed over.
    if (attributes.GetAudioType(i - 1) != kSGIAudioWithLanguage) continue;
    attributes.GetLangCode_Audio(i - 1, code);
    const MString name = SGILanguageNameOf(code);
    if (OAudioStream* stream = name.IsEmpty() ? nullptr : audioAt(i)) stream->SetLanguage(name, false, true);
  }
  for (int32_t j = 1; j <= subPicCount; ++j) {
    if (attributes.GetSubpictType(j - 1) != kSGISubPicWithLanguage) continue;
    attributes.GetLangCode_Subpict(j - 1, code);
    const MString name = SGILanguageNameOf(code);
    // The stream is asked for once a name is found. A null from the callback, such as a failed
    // cast, skips that stream without ending the loop.
    if (OSubPicStream* stream = name.IsEmpty() ? nullptr : subPicAt(j))
      stream->SetLanguage(name, false, true);
  }
}
