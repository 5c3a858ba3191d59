// The track conversion of an older workstation script: the track
// containers' conversion of their tracks into a track folder and their
// links to a video space's menus or a title set's titles, the audio plays
// of a track's streams, the angle plays of a multi-angle cell block and
// the sub-picture display modes of a linked track.
#include "SGITrackConversion.h"

#include <utility>
#include <vector>

#include "MDataFile.h"
#include "MMainVideo.h"
#include "MScene.h"
#include "MTrack.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "OAudio.h"
#include "OCell.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoSpace.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIObjectLists.h"
#include "ZuzSwizzler.h"
#include "ooDataModelFaces.h"
#include "ooList.h"

namespace {

// The element kinds of a track's first main block.
constexpr int32_t kSGIMainVideoBlockKind = 1;
constexpr int32_t kSGIMainStillBlockKind = 8;
// The sub-picture display bits: wide, letterbox, pan-scan.
constexpr uint8_t kSGIWideBit = 1;
constexpr uint8_t kSGILetterboxBit = 2;
constexpr uint8_t kSGIPanScanBit = 4;

void InformSGITrack(const char16_t* format, const MString& name) {
  MString text;
  text.Format(format, name);
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}

// A new project track of the kind the track's first main block asks for,
// filled by the track; false when the block is of another kind or the
// track's conversion fails.
bool ConvertSGITrackInto(MTrack& track, OTrackGroup* folder) {
  const MMainVideo* main = track.GetFirstMain();
  const int32_t kind = main ? main->GetElementKind() : 0;
  if (kind == kSGIMainVideoBlockKind) {
    TZuzSwizzler<OVideoTrack> made(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
    return made && track.ConvertVideoTrack(made.Get(), folder);
  }
  if (kind != kSGIMainStillBlockKind) return false;
  // The first slide scene chooses: a menu, a VOBU still or a slide show.
  const auto* slides = dynamic_cast<const MSlideScene*>(main->GetFirstScene());
  const int32_t classId = slides ? slides->GetStillTrackClassId() : kOSlideShowTrackClassId;
  TZuzSwizzler<OStillTrack> made(dynamic_cast<OStillTrack*>(ooObj::CreateHeld(classId)));
  return made && track.ConvertStillTrack(made.Get(), folder);
}

// The program chain of the first cell or cell block that plays the scene;
// none when no cell does.
OPGCAbstract* SGIChainPlaying(OScene* scene) {
  ooFlatList* dependents = scene ? scene->GetDependentsList() : nullptr;
  if (!dependents) return nullptr;
  for (int32_t i = 0, count = dependents->GetCount(); i < count; ++i) {
    ooObj* dependent = dependents->GetObjectAt(i);
    if (!dependent ||
        !(dependent->IsInstanceOf(kOCellClassId) || dependent->IsInstanceOf(kOCellBlockClassId)))
      continue;
    auto* cell = dynamic_cast<OCellAbstract*>(dependent);
    return cell ? dynamic_cast<OPGCAbstract*>(cell->GetPGC()) : nullptr;
  }
  return nullptr;
}

// The display bits of stream s by the first of the chain's sub-picture
// entries whose numbers that the setting uses name it; 0 when none does.
uint8_t SGIDisplayBitsOf(OPGCAbstract& chain, int32_t setting, int32_t s) {
  const bool letterbox = setting != 1;
  const bool panScan = setting != 2;
  for (int32_t n = 0; n < kOPGCSubpictureAttrCount; ++n) {
    OPGCSPAttr* entry = chain.GetSubpictureAttr(n);
    if (!entry) continue;
    const bool wideNames = entry->GetDecodingStreamNumberWide() == s;
    const bool letterboxNames = letterbox && entry->GetDecodingStreamNumberLetterBox() == s;
    const bool panScanNames = panScan && entry->GetDecodingStreamNumberPanScan() == s;
    if (!wideNames && !letterboxNames && !panScanNames) continue;
    return static_cast<uint8_t>((wideNames ? kSGIWideBit : 0) | (letterboxNames ? kSGILetterboxBit : 0) |
                                (panScanNames ? kSGIPanScanBit : 0));
  }
  return 0;
}

// Every shape a setting allows: wide, letterbox and pan-scan (0), wide
// and pan-scan (1), wide and letterbox (2).
uint8_t SGIAllowedDisplayBits(int32_t setting) {
  if (setting == 0) return kSGIWideBit | kSGILetterboxBit | kSGIPanScanBit;
  return setting == 1 ? kSGIWideBit | kSGIPanScanBit : kSGIWideBit | kSGILetterboxBit;
}

// A wide track with sub-picture streams takes the domain's display modes.
void AssignSGIDisplayModesWhereWide(OTrack* track, int32_t displayMode) {
  if (track && track->GetAspectRatio() != kAspect4x3 && track->GetSubPicStreamCount() > 0)
    AssignSubPictureDisplayModes(track, displayMode);
}

}  // namespace

// ---- audio lists ------------------------------------------------------------------------------------

bool ConvertAudioList(NameTimecodeList& list, OAudioStream* stream, const CTimecode& start) {
  if (!stream) return false;
  const MVolManager* root = GetSGIScriptRoot();
  std::vector<std::pair<CTimecode, MString>> items;
  CTimecode time;
  for (const MString* name = list.GetFirst(time); name; name = list.GetNext(time))
    items.emplace_back(time, *name);
  for (const auto& [offset, name] : items) {
    const MDataFile* media = root ? root->FindMedia(name) : nullptr;
    ooObj* audio = media ? FindConvertedObject(stream->GetDatabase(), *media, kOAudioClassId) : nullptr;
    if (!audio) return false;
    const CTimecode at = start + offset;
    TZuzSwizzler<OPlayReference> play(stream->InsertPlay(audio, at, true, true));
    if (!play && stream->GetSynchronization()) {
      // Audio that matches no part of the video goes where it is put.
      stream->SetSynchronization(0);
      play = stream->InsertPlay(audio, at, true, true);
    }
    if (!play) return false;
    play->SetDurationRecord(media->GetPlayDuration(), true);
    if (!stream->GetSynchronization()) play->SetStartTimeToVideo(at, false);
  }
  return true;
}

// ---- sub-picture display modes ----------------------------------------------------------------------

bool AssignSubPictureDisplayModes(OTrack* track, int32_t displayMode) {
  if (!track) return false;
  const int32_t setting = track->GetAspectRatio() == kAspect4x3Display540 ? (displayMode == 0 ? 0 : 1) : 2;
  track->SetDisplayMode(setting, false);
  OPGCAbstract* chain = SGIChainPlaying(track->GetFirstScene());
  for (int32_t s = 0, count = track->GetSubPicStreamCount(); s < count; ++s) {
    OSubPicStream* stream = track->GetSubPicStream(static_cast<int16_t>(s + 1));
    if (!stream) continue;
    // A stream no entry names keeps every shape the setting allows.
    const uint8_t named = chain ? SGIDisplayBitsOf(*chain, setting, s) : 0;
    stream->SetDisplayMode(named ? named : SGIAllowedDisplayBits(setting), true);
  }
  return true;
}

// ---- angle plays ---------------------------------------------------------------------------------------

bool ConvertAnglePlay(OVideoTrack* track, MScene* angleEntry) {
  MTrack* angleTrack = angleEntry ? angleEntry->GetOwnerTrack() : nullptr;
  const int32_t k = angleTrack ? angleTrack->GetAngleNumber() : -1;
  if (!track || k < 1) return false;
  const MMainVideo* main = angleTrack->GetFirstMain();
  const MVolManager* root = GetSGIScriptRoot();
  const MDataFile* media = main && root ? root->FindMedia(main->GetVideoName()) : nullptr;
  ooObj* video = media ? FindConvertedObject(track->GetDatabase(), *media, kOVideoClassId) : nullptr;
  if (!video) return false;
  // Angle k is the k-th angle stream: make the streams up to it, once.
  while (track->GetAngleCount() < k) {
    TZuzSwizzler<OAngle> made(track->CreateAngle());
    if (!made) return false;
  }
  OAngle* angle = track->GetAngle(k);
  TZuzSwizzler<OPlayReference> play(angle ? angle->InsertPlay(video, track->GetStartTime(), true, true)
                                          : nullptr);
  auto* anglePlay = dynamic_cast<OAlternativeVideoPlay*>(play.Get());
  return anglePlay && angleTrack->ConvertAngleTrack(anglePlay);
}

// ---- the track containers' passes ---------------------------------------------------------------------

bool MData::ConvertTracks(OTrackGroup* folder) {
  if (!folder) return false;
  CZuzDatabaseBase* database = folder->GetDatabase();
  bool anglesLeft = false;
  for (const std::unique_ptr<MTrack>& track : mTracks) {
    // A member's track becomes an angle of the block's track below.
    if (track->GetAngleNumber() >= 1) {
      anglesLeft = true;
    } else {
      InformSGITrack(u"Converting Track %s", track->GetName());
      if (!ConvertSGITrackInto(*track, folder)) return false;
    }
    ooObj::CommitDatabase(database);
  }
  if (!anglesLeft) return true;
  for (const std::unique_ptr<MTrack>& track : mTracks) {
    if (track->GetAngleNumber() != 0) continue;
    auto* project = dynamic_cast<OVideoTrack*>(FindConvertedObject(database, *track, kOTrackClassId));
    MScene* scene = track->GetFirstMain() ? track->GetFirstMain()->GetFirstScene() : nullptr;
    for (int32_t i = 0, count = scene ? scene->GetLinkedCellCount() : 0; i < count; ++i)
      if (!ConvertAnglePlay(project, scene->GetLinkedCell(i))) return false;
    ooObj::CommitDatabase(database);
  }
  return true;
}

bool MData::LinkMenuTracks(OVideoSpace* space, int32_t displayMode) {
  if (!space || !space->GetMenuTrackList()) return false;
  for (const std::unique_ptr<MTrack>& track : mTracks) {
    InformSGITrack(u"Linking Track %s", track->GetName());
    OTrack* project = track->GetProjectTrack();
    if (!space->AddMenuTrack(project, true)) InformSGITrack(u"Sorting Track %s failed", track->GetName());
    AssignSGIDisplayModesWhereWide(project, displayMode);
    ooObj::CommitDatabase(space->GetDatabase());
  }
  return true;
}

bool MData::LinkTitleTracks(OVTS* titleSet, int32_t displayMode) {
  if (!titleSet || !titleSet->GetTitleTrackList()) return false;
  CZuzDatabaseBase* database = titleSet->GetDatabase();
  for (const std::unique_ptr<MTrack>& track : mTracks) {
    if (track->GetAngleNumber() >= 1) continue;
    InformSGITrack(u"Linking Track %s", track->GetName());
    auto* project = dynamic_cast<OTrack*>(FindConvertedObject(database, *track, kOTrackClassId));
    if (!project) {
      MString text;
      text.Format(u"Cannot find Track(%s)", track->GetName());
      CMessageAction::Error(nullptr, text, kMessageTargetImport);
      return false;
    }
    if (!titleSet->AddTitleTrack(project, true)) InformSGITrack(u"Sorting Track %s failed", track->GetName());
    AssignSGIDisplayModesWhereWide(project, displayMode);
    ooObj::CommitDatabase(database);
  }
  return true;
}
