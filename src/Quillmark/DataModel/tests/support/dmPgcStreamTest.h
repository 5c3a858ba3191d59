// A fixture for program chains whose cells play tracks with streams: the
// project's title and title-set menu language, tracks of a given aspect
// ratio with numbered audio and sub-picture streams (language, display
// mode), and program chains with one program per track whose cell plays
// the track's scene.
#pragma once

#include "PgcBuilders.h"
#include "dmTrackTest.h"

#include "OPGC.h"
#include "OPGCAttr.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OTrackDataStream.h"
#include "OVTS.h"

#include "ooList.h"

#include <cstdint>
#include <string>
#include <vector>

struct dmSubPicSpec {
  int16_t number;
  std::u16string language;
  uint8_t displayMode;
};

inline constexpr uint32_t kdmTitleAudioPolicyId = 0x5AC05C9E;
inline constexpr uint32_t kdmTitleSubPicPolicyId = 0x5AC05CA8;

class dmPgcStreamTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
    auto* titleSet = dynamic_cast<OVTS*>(scenario->GetVTSList()->GetObjectAt(0));
    ASSERT_NE(titleSet, nullptr);
    title = Keep(dynamic_cast<OTitle*>(titleSet->GetTitleList()->GetObjectAt(0)));
    menus = Keep(dynamic_cast<ODomain*>(titleSet->GetLanguageList()->GetObjectAt(0)));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(menus, nullptr);
  }

  // A track whose main data is a video of the aspect ratio, with audio
  // streams numbered as given (language "Audio n") and the sub-picture
  // streams; it holds one scene at 00:00:00:00.
  OTrack* StreamTrack(int32_t aspectRatio, const std::vector<int16_t>& audio = {},
                      const std::vector<dmSubPicSpec>& subpictures = {}) {
    const CTimecode zero(0, 0, 0, 0, kFrameType30);
    const CTimecode minute(0, 1, 0, 0, kFrameType30);
    dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Feature"));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, aspectRatio, zero, minute);
    Play(track->picture, kOPlayReferenceClassId, zero, video, zero, minute);
    for (const int16_t number : audio) {
      OAudioStream* stream = Keep(dmAddAudioStream(track, number));
      dmPokeText(stream, kOAudioStreamLanguageId, u"Audio " + std::u16string(1, char16_t(u'0' + number)));
    }
    for (const dmSubPicSpec& spec : subpictures) {
      OSubPicStream* stream = Keep(dmAddSubPicStream(track, spec.number));
      dmPokeText(stream, kOSubPicStreamLanguageId, spec.language);
      dmPokeMember(stream, kOSubPicStreamDisplayModeId, spec.displayMode);
    }
    Keep(dmAddScene(track, zero, u"Scene"));
    return track;
  }

  // A program chain in the domain with one program per track, whose one
  // cell plays the track's first scene (no scene for a null track).
  OPGC* Chain(ODomain* domain, const std::vector<OTrack*>& programs) {
    OPGC* chain = Keep(dmAppendPGC(domain->GetPGCList(), u"PGC"));
    for (OTrack* track : programs) {
      OProgram* program = Keep(dmAppendProgram(chain, u"PGC-pg"));
      Keep(dmAppendCell(program->GetCellList(), u"PGC-cell", track ? track->GetFirstScene() : nullptr));
    }
    return chain;
  }

  OTitle* title = nullptr;
  ODomain* menus = nullptr;
};
