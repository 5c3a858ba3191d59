// The stream control entries of a program chain read against the tracks
// its cells play: the texts of the streams to choose from, the sub-picture
// entries re-derived from a track, and the colour palette of the program
// chain.
#include "OPGCAbstract.h"

#include "OCell.h"
#include "OPGCAttr.h"
#include "OScene.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"

#include "OColorPalette.h"
#include "ooIterator.h"
#include "ooKey.h"

#include "MString.h"
#include "MStringList.h"

#include <memory>

namespace {

OTrack* TrackOf(OCellAbstract* cell) { return cell ? dynamic_cast<OTrack*>(cell->GetTrack()) : nullptr; }

// The first cell, by number, whose track carries `count` streams of the
// kind.
OCellAbstract* FindCellCarrying(OPGCAbstract* chain, int32_t count, int32_t (OTrack::*streams)()) {
  for (int32_t n = 1, cells = chain->GetCellCount(); n <= cells; ++n) {
    OCellAbstract* cell = chain->GetCellByNumber(n);
    OTrack* track = TrackOf(cell);
    if (track && (track->*streams)() == count) return cell;
  }
  return nullptr;
}

}  // namespace

OCellAbstract* OPGCAbstract::FindCellWithAudioStreamCount() {
  return FindCellCarrying(this, GetAudioStreamCount(), &OTrack::GetAudioStreamCount);
}

OCellAbstract* OPGCAbstract::FindCellWithSubPicStreamCount() {
  return FindCellCarrying(this, GetSubPicStreamCount(), &OTrack::GetSubPicStreamCount);
}

bool OPGCAbstract::GetAudioStreamText(int32_t n, MString& text) {
  text = MString();
  OTrack* track = TrackOf(FindCellWithAudioStreamCount());
  return track && track->GetAudioListingText(n, text);
}

bool OPGCAbstract::GetSubPicStreamText(int32_t n, int32_t displayModes, MString& text) {
  text = MString();
  OTrack* track = TrackOf(FindCellWithSubPicStreamCount());
  return track && track->GetSubPicListingText(n, displayModes, text);
}

void OPGCAbstract::UpdateStreamAttributes(ooObj* track) { ResetSubPicAttributes(track); }

// The numbers follow the track: the shapes its aspect ratio cannot show
// are cleared, then a title numbers its entries after the track's streams
// (4:3) or languages (the other shapes), and any other program chain its
// entry 0 after the track's first stream. Everything is set unchecked.
void OPGCAbstract::ResetSubPicAttributes(ooObj* trackObject) {
  auto* track = dynamic_cast<OTrack*>(trackObject);
  if (!track) return;
  const int32_t aspect = track->GetAspectRatio();
  for (int32_t n = 0; n < kOPGCSubpictureAttrCount; ++n) {
    OPGCSPAttr* entry = GetSubpictureAttr(n);
    if (!entry) continue;
    if (aspect == 0) {
      entry->SetDecodingStreamNumberWide(0, false);
      entry->SetDecodingStreamNumberLetterBox(0, false);
      entry->SetDecodingStreamNumberPanScan(0, false);
    } else if (aspect == 1) {
      entry->SetDecodingStreamNumber4By3(0, false);
      entry->SetDecodingStreamNumberPanScan(0, false);
    } else if (aspect == 2) {
      entry->SetDecodingStreamNumber4By3(0, false);
      entry->SetDecodingStreamNumberLetterBox(0, false);
    }
  }

  if (IsTitlePGC()) {
    auto* title = dynamic_cast<OTitle*>(GetDomain());
    if (title && title->GetSubpictureAvailabilityFlagPolicy() != 0) return;
    if (aspect == 0) {
      for (int32_t n = 0, count = track->GetSubPicStreamCount(); n < count && n < kOPGCSubpictureAttrCount;
           ++n)
        if (OPGCSPAttr* entry = GetSubpictureAttr(n)) entry->SetDecodingStreamNumber4By3(int16_t(n), false);
      return;
    }
    MStringList languages;
    track->CollectSubPicLanguages(languages);
    for (int32_t n = 0; n < languages.GetSize() && n < kOPGCSubpictureAttrCount; ++n)
      if (MString* language = languages.GetAt(n)) AssignSubPicStreamsByLanguage(n, track, *language);
    return;
  }

  OPGCSPAttr* first = GetSubpictureAttr(0);
  if (!first) return;
  if (track->GetSubPicStreamCount() == 0) {
    first->SetDecodingStreamNumberWide(0, false);
    first->SetDecodingStreamNumberLetterBox(0, false);
    first->SetDecodingStreamNumberPanScan(0, false);
  } else if (aspect == 0) {
    first->SetDecodingStreamNumber4By3(0, false);
  } else if (OSubPicStream* stream = track->GetSubPicStream(1)) {
    AssignSubPicStreamsByLanguage(0, track, stream->GetLanguage());
  }
}

// Entry n takes, of the track's streams in that language, the first wide
// one as its Wide number, the first letterbox one as its Letter Box
// number and, on a pan-scan track, the first pan-scan one as its Pan-scan
// number.
void OPGCAbstract::AssignSubPicStreamsByLanguage(int32_t n, ooObj* trackObject, const MString& language) {
  auto* track = dynamic_cast<OTrack*>(trackObject);
  OPGCSPAttr* entry = GetSubpictureAttr(n);
  if (!track || !entry) return;
  const bool panScan = track->GetAspectRatio() == 2;
  bool wide = false, letterBox = false, panned = false;
  ooStringKey key(kOSubPicStreamLanguageId, language.view());
  std::unique_ptr<ooIterator> walk(track->GetSubPicStreamIterator(&key, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    auto* stream = dynamic_cast<OSubPicStream*>(found);
    if (!stream) continue;
    const int32_t mode = stream->GetDisplayMode();
    const auto number = int16_t(stream->GetStreamNumber() - 1);
    if (!wide && (mode & 1)) {
      entry->SetDecodingStreamNumberWide(number, false);
      wide = true;
    }
    if (!letterBox && (mode & 2)) {
      entry->SetDecodingStreamNumberLetterBox(number, false);
      letterBox = true;
    }
    if (panScan && !panned && (mode & 4)) {
      entry->SetDecodingStreamNumberPanScan(number, false);
      panned = true;
    }
  }
}

OColorPalette* OPGCAbstract::GetColorPalette() {
  OCellAbstract* cell = GetCellByNumber(1);
  OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr;
  if (OColorPalette* palette = scene ? scene->GetColorPalette() : nullptr) return palette;
  return OColorPalette::GetDefaultPalette(GetDatabase());
}
