// The title set's streams: they are those of its reference title (the
// first title with the most streams of a kind) and of that title's
// reference program chain. From these come the stream counts, the
// reference streams of each number, the values the DVD file generator
// writes into the title set's audio and sub-picture attribute tables, and
// which per-stream rows may be edited. Workers call the getters under the
// global lock: none of them makes or changes anything.
#include "OVTS.h"

#include "OAudio.h"
#include "OPGCAbstract.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "DvdTables.h"
#include "MessageAction.h"

namespace {

// The display shapes asked of a program chain's sub-picture streams.
using enum OPGCAbstract::SubpictureShape;
// The title set's aspect ratios and the display mode that permits both.
constexpr int32_t kAspect4By3 = 0;
constexpr int32_t kAspectWide = 1;
constexpr int32_t kAspectPanScan = 2;
constexpr int32_t kBothPermitted = 0;
// The audio language types of the generator: not specified, a language,
// no such stream; the sub-picture types: none, a language.
constexpr int32_t kAudioLanguageNotSpecified = 0;
constexpr int32_t kAudioLanguageGiven = 1;
constexpr int32_t kAudioLanguageNone = 2;
constexpr int32_t kSubpictureLanguageNone = 1;
constexpr int32_t kSubpictureLanguageGiven = 2;
// The AC-3 channel modes a karaoke stream's channel assignment takes.
constexpr int32_t kLowestKaraokeChannel = 2;
constexpr int32_t kHighestKaraokeChannel = 7;
constexpr char16_t kNotSpecifiedCode[] = u"zz";

// The two-letter code of a language name; "zz" for a name the language
// table does not hold, so that the generator always writes a code.
const char16_t* CodeOf(const MString& language) {
  const char16_t* code = UDvdLanguage::GetLanguageSymbol(language.c_str());
  return code ? code : kNotSpecifiedCode;
}

// The code and its terminator.
void CopyCode(const char16_t* code, char16_t* buffer) {
  int32_t i = 0;
  for (; code[i] != 0; ++i) buffer[i] = code[i];
  buffer[i] = 0;
}

// The first present of the four reference streams (4:3, wide, letterbox,
// pan-scan).
OSubPicStream* FirstPresent(ooObj* normal, ooObj* wide, ooObj* letterbox, ooObj* panScan) {
  for (ooObj* stream : {normal, wide, letterbox, panScan})
    if (auto* present = dynamic_cast<OSubPicStream*>(stream)) return present;
  return nullptr;
}

}  // namespace

// ---- reference titles and program chains -------------------------------------------

OTitle* OVTS::GetReferenceTitle(int32_t kind) {
  return dmFirstWithMost<OTitle>(GetTitleList(),
                                 [kind](OTitle* title) { return title->GetStreamCount(kind); });
}

int32_t OVTS::GetStreamCount(int32_t kind) {
  OTitle* reference = GetReferenceTitle(kind);
  return reference ? reference->GetStreamCount(kind) : 0;
}

OAction* OVTS::GetReferencePGC(int32_t kind) {
  OTitle* reference = GetReferenceTitle(kind);
  return reference ? reference->GetReferencePGC(kind) : nullptr;
}

ooObj* OVTS::GetTitleTrackWithMostStreams(int32_t kind) {
  int32_t (OTrack::*count)() = nullptr;
  switch (kind) {
    case kStreamKindAudio:
      count = &OTrack::GetAudioStreamCount;
      break;
    case kStreamKindSubPicture:
      count = &OTrack::GetSubPicStreamCount;
      break;
    case kStreamKindSubPictureLanguage:
      count = &OTrack::GetSubPicLanguageCount;
      break;
    default:
      return nullptr;
  }
  return dmFirstWithMost<OTrack>(GetTitleTrackList(), [count](OTrack* track) { return (track->*count)(); });
}

// ---- reference streams -------------------------------------------------------------

bool OVTS::GetReferenceAudioStream(ooObj*& stream, int32_t number, bool check) {
  stream = nullptr;
  if (!dmIsTitleSetAudioStream(number)) return false;
  if (check && !CheckAudioStreamAttributes(kMessageTargetGeneral, number)) return false;
  if (auto* reference = dynamic_cast<OPGCAbstract*>(GetAudioReferencePGC()))
    stream = reference->GetAudioStream(number);
  return true;
}

bool OVTS::GetReferenceAudioData(ooObj*& data, int32_t number, bool check) {
  data = nullptr;
  ooObj* stream = nullptr;
  if (!GetReferenceAudioStream(stream, number, check)) return false;
  if (auto* audio = dynamic_cast<OAudioStream*>(stream)) data = audio->GetFirstAudioData();
  return true;
}

bool OVTS::GetReferenceSubpictureStreams(ooObj*& normal, ooObj*& wide, ooObj*& letterbox, ooObj*& panScan,
                                         int32_t number, bool) {
  GetSubpictureShapes(GetSubpictureReferencePGC(), number, normal, wide, letterbox, panScan);
  return true;
}

void OVTS::GetSubpictureShapes(ooObj* reference, int32_t number, ooObj*& normal, ooObj*& wide,
                               ooObj*& letterbox, ooObj*& panScan) {
  normal = wide = letterbox = panScan = nullptr;
  auto* chain = dynamic_cast<OPGCAbstract*>(reference);
  if (!chain) return;
  switch (GetTitleAspectRatio()) {
    case kAspect4By3:
      normal = chain->GetSubPicStream(number, kShape4By3);
      break;
    case kAspectWide:
      wide = chain->GetSubPicStream(number, kShapeWide);
      letterbox = chain->GetSubPicStream(number, kShapeLetterbox);
      break;
    case kAspectPanScan:
      wide = chain->GetSubPicStream(number, kShapeWide);
      panScan = chain->GetSubPicStream(number, kShapePanScan);
      if (GetTitleDisplayMode() == kBothPermitted)
        letterbox = chain->GetSubPicStream(number, kShapeLetterbox);
      break;
    default:
      break;
  }
}

ooObj* OVTS::GetTitleTrackAudioData(int32_t number) {
  if (!dmIsTitleSetAudioStream(number)) return nullptr;
  auto* first = dynamic_cast<OTrack*>(GetTitleTrackAt(0));
  OAudioStream* stream = first ? first->GetAudioStream(int16_t(number + 1)) : nullptr;
  return stream ? stream->GetFirstAudioData() : nullptr;
}

bool OVTS::AudioStreamHasData(int32_t number) {
  if (!dmIsTitleSetAudioStream(number)) return false;
  OTrack* carrying = nullptr;
  dmForEach(GetTitleTrackList(), [&](ooObj* object) {
    auto* track = dynamic_cast<OTrack*>(object);
    if (!carrying && track && track->GetAudioStreamCount() > 0) carrying = track;
  });
  OAudioStream* stream = carrying ? carrying->GetAudioStream(int16_t(number + 1)) : nullptr;
  return stream && stream->GetFirstPlay();
}

// ---- values of the title set's attribute tables --------------------------------------

void OVTS::GetAudioLanguageCode(int32_t number, char16_t* buffer) {
  ooObj* stream = nullptr;
  if (!buffer || !GetReferenceAudioStream(stream, number, false)) return;
  auto* audio = dynamic_cast<OAudioStream*>(stream);
  CopyCode(audio ? CodeOf(audio->GetLanguage()) : kNotSpecifiedCode, buffer);
}

int32_t OVTS::GetAudioLanguageType(int32_t number) {
  if (!dmIsTitleSetAudioStream(number)) return kAudioLanguageNone;
  auto* track = dynamic_cast<OTrack*>(GetTitleTrackWithMostAudioStreams());
  OAudioStream* stream = track ? track->GetAudioStream(int16_t(number + 1)) : nullptr;
  if (!stream) return kAudioLanguageNone;
  return UDvdLanguage::IsNotSpecified(stream->GetLanguage().c_str()) ? kAudioLanguageNotSpecified
                                                                     : kAudioLanguageGiven;
}

void OVTS::GetSubpictureLanguageCode(int32_t number, char16_t* buffer) {
  ooObj *normal = nullptr, *wide = nullptr, *letterbox = nullptr, *panScan = nullptr;
  GetReferenceSubpictureStreams(normal, wide, letterbox, panScan, number, false);
  OSubPicStream* stream = FirstPresent(normal, wide, letterbox, panScan);
  if (buffer && stream) CopyCode(CodeOf(stream->GetLanguage()), buffer);
}

int32_t OVTS::GetSubpictureLanguageType(int32_t number) {
  ooObj *normal = nullptr, *wide = nullptr, *letterbox = nullptr, *panScan = nullptr;
  GetReferenceSubpictureStreams(normal, wide, letterbox, panScan, number, false);
  OSubPicStream* stream = FirstPresent(normal, wide, letterbox, panScan);
  return stream && stream->HasLanguage() ? kSubpictureLanguageGiven : kSubpictureLanguageNone;
}

int32_t OVTS::GetKaraokeChannelAssignment(int32_t number) {
  auto* ac3 = dynamic_cast<OAC3Audio*>(GetTitleTrackAudioData(number));
  const int32_t channel = ac3 ? ac3->GetChannel() : 0;
  return channel >= kLowestKaraokeChannel && channel <= kHighestKaraokeChannel ? channel : 0;
}

// ---- which per-stream rows may be edited ------------------------------------------

bool OVTS::CanEditAudioApplicationMode(int32_t number) {
  const int32_t count = GetAudioStreamCount();
  OTrack* carrying = nullptr;
  dmForEach(GetTitleTrackList(), [&](ooObj* object) {
    auto* track = dynamic_cast<OTrack*>(object);
    if (!carrying && track && track->GetAudioStreamCount() == count) carrying = track;
  });
  OAudioStream* stream = carrying ? carrying->GetAudioStream(int16_t(number + 1)) : nullptr;
  return stream && stream->GetFirstAudioData();
}

bool OVTS::CanEditAudioLanguageExtension(int32_t number) {
  OTitle* title = GetTitleWithMostAudioStreams();
  return title && number < title->GetAudioStreamCount();
}

bool OVTS::CanEditAudioApplicationInfo(int32_t number) { return CanEditAudioLanguageExtension(number); }

bool OVTS::CanEditSubpictureLanguageExtension(int32_t number) {
  OTitle* title = GetTitleWithMostSubpictureStreams();
  if (!title) return false;
  switch (title->GetSubpictureAvailabilityFlagPolicy()) {
    case 0:
      return number < title->GetTitleSubpictureStreamCount();
    case 1:
      return title->IsSubpictureStreamAvailable(number);
    default:
      return false;
  }
}
