// The scenes of the older script's main blocks.
#include "MScene.h"

#include "MImpose.h"
#include "MMainVideo.h"
#include "MSubPicSet.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "OScene.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "ZuzSwizzler.h"
#include "ooDataModelFaces.h"

namespace {

void ReportSGISceneError(const char16_t* format, const MString& name) {
  MString text;
  text.Format(format, name);
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

// A text of "hh:mm:ss:ff" as a timecode at the rate.
CTimecode SGISceneTimeOf(const MString& text, double rate) {
  CTimecode time;
  time.SetTime(text.c_str(), rate);
  return time;
}

// The span from its start and inclusive end as texts at the rate.
void SetSGISceneSpan(CDuration& span, const MString& startText, const MString& endText, double rate) {
  // An inclusive end counts its own frame: 01:00:00:00 to 01:00:09:29 at 30 frames a second is a
  // scene of ten seconds, not one frame less. Both texts must be read at the same rate, as the
  // length comes from the two together.
  span.SetStartTime(SGISceneTimeOf(startText, rate));
  span.SetEndTime(SGISceneTimeOf(endText, rate));
}

// The overlays of a scene live in the action domain of its data domain:
// the video manager's, a title set's titles', a title set's menus'.
int32_t SGIOverlayScopeOf(int32_t dataScope) {
  // Data domains 1, 3 and 5 map to 2, 4 and 6; other codes pass through unchanged, so a code that
  // already names an action domain stays as it is.
  return dataScope == 1 || dataScope == 3 || dataScope == 5 ? dataScope + 1 : dataScope;
}

// The list's spans rebuilt by change, which may alter each (name, span,
// whether it is the last).
template <typename Change>
void ChangeSGISpans(NameDurationList& list, const Change& change) {
  // Names and spans are copied out before the list is emptied, because GetFirst and GetNext hand
  // out pointers into the list. Adding the changed entries back in walk order keeps the order of
  // the names.
  std::vector<std::pair<CDuration, MString>> entries;
  CDuration span;
  for (const MString* name = list.GetFirst(span); name; name = list.GetNext(span))
    entries.emplace_back(span, *name);
  list.RemoveAll();
  for (size_t i = 0; i < entries.size(); ++i) {
    change(entries[i].first, i + 1 == entries.size());
    list.Add(entries[i].first, entries[i].second);
  }
}

}  // namespace

OScene* SplitSGITrackScene(OTrack& track, const CTimecode& start) {
  // The start is first turned into a track time, then counted back from the data start, as
  // AddSceneAt expects. With a video offset of 10 s, a data start of 2 s and a start of 5 s, the
  // track is asked for 13 s.
  const CTimecode onTrack = track.GetVideoOffset() + start;
  return track.AddSceneAt(onTrack - track.GetDataStartTime(), false);
}

// ---- scene ------------------------------------------------------------------------------

int32_t MScene::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The result has three meanings throughout these readers: 1 for a member read, 0 for a known
  // keyword whose value failed, -1 for a keyword not handled here. A base result of 0 or 1 is
  // therefore final, and only -1 lets the derived class try its own keywords.
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"Duration")) {
    if (file.ReadDurationTexts(mDurationStartText, mDurationEndText) != 1) return 0;
    SetSGISceneSpan(mDuration, mDurationStartText, mDurationEndText, 30.0);
    return 1;
  }
  if (IsSGIKeyword(key, u"VOBUStill")) return file.ReadBoolean(mVobuStill) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"SubpicList")) {
    MStringList names;
    CTimecodeList times;
    // Both lists are local, so a failed read leaves the scene's own entries untouched.
    if (file.ReadTimedNameList(names, times) != 1) return 0;
    mSubPictures.AddAll(times, names);
    return 1;
  }
  if (IsSGIKeyword(key, u"ImposeList")) {
    MStringList names;
    if (file.ReadNameList(names) != 1) return 0;
    mImposeNames = names;
    return 1;
  }
  return -1;
}

MScene* MScene::GetLinkedCell(int32_t index) const {
  // The range test must come before the cast, since a negative index would become a huge size_t.
  return index >= 0 && index < GetLinkedCellCount() ? mLinkedCells[size_t(index)] : nullptr;
}

void MScene::AddLinkedImpose(MImpose* overlay) { mLinkedImposes.Append(overlay); }

MTrack* MScene::GetOwnerTrack() const { return mOwner ? mOwner->GetTrack() : nullptr; }

void MScene::RetimeForPAL() {
  mSubPictures.ChangeTimes([](CTimecode& time, const MString&) {
    RetimeTimecodeForPAL(time);
    return true;
  });
  // The digits are taken from the span as it stands, not from the texts kept by ReadMember.
  // Reading them again at 25 changes the real length: ten seconds are 300 frames before and 250
  // after.
  MString startText;
  MString endText;
  mDuration.GetStartTime().GetTime(startText);
  mDuration.GetEndTime().GetTime(endText);
  SetSGISceneSpan(mDuration, startText, endText, 25.0);
  mDuration.SetResolution(kResolutionPAL);
}

bool MScene::CheckTimes(const CTimecode& mainStart) {
  // The entries are shifted while the scene's start is still on the script's clock; after the next
  // statement it would be the wrong origin. With a main start of 01:00:00:00, a scene at
  // 01:00:10:00 and an entry at 01:00:12:00, the entry becomes 2 s and the scene 10 s. A second
  // call would subtract again, so this runs once per scene.
  if (!mSubPictures.ShiftEarlier(mDuration.GetStartTime())) return false;
  mDuration.SetStartTime(mDuration.GetStartTime() - mainStart);
  return true;
}

// The position in mLinkedImposes is what PlaceSubPictures later uses to pair overlays with
// sub-picture entries. Stopping at a missing overlay, rather than skipping it, keeps the later
// ones from moving up to the wrong entry. The list is not cleared first, so linking twice would
// append the overlays again.
bool MScene::LinkImposes(MVolManager& root) {
  const int32_t scope = SGIOverlayScopeOf(GetScopeCode());
  int32_t index = 0;
  for (MString* name = mImposeNames.GetHead(); name; name = mImposeNames.GetNext(), ++index) {
    MImpose* overlay = root.FindOverlay(scope, GetParentName(), *name);
    if (!overlay) {
      ReportSGISceneError(u"Linked Impose(%s) does not exist.\n", *name);
      return false;
    }
    AddLinkedImpose(overlay);
    // Overlays pair with the sub-picture entries in order; one beyond the
    // last entry would make no highlight, and its buttons would be lost
    // without a word.
    if (index >= mSubPictures.GetCount()) {
      MString text;
      text.Format(u"Impose(%s) has no sub-picture set in Scene(%s).", *name, GetName());
      CMessageAction::Warning(nullptr, text, kMessageTargetImport);
    }
  }
  return true;
}

// Both conversions share this walk: they differ only in the base time and in the object the two
// hooks place on. Entry times must already be relative to the scene, because each is added to
// base.
template <typename Place, typename Highlight>
bool MScene::PlaceSubPictures(const CTimecode& base, const Place& place, const Highlight& highlight) {
  const MVolManager* root = GetSGIScriptRoot();
  // The entries are copied so that the loop can look ahead to the next entry's time when it works
  // out a highlight's length.
  std::vector<std::pair<CTimecode, MString>> entries;
  CTimecode time;
  for (const MString* name = mSubPictures.GetFirst(time); name; name = mSubPictures.GetNext(time))
    entries.emplace_back(time, *name);
  uint32_t progress = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CTimecode& t = entries[i].first;
    // A missing root, an unknown name and media of another kind all end as a null set here and
    // give the same error.
    auto* set = dynamic_cast<MSubPicSet*>(root ? root->FindMedia(entries[i].second) : nullptr);
    if (!set) {
      ReportSGISceneError(u"SubPicSet(%s) does not exist.", entries[i].second);
      return false;
    }
    if (!place(*set, base + t)) return false;
    if (auto* overlay = dynamic_cast<MImpose*>(mLinkedImposes.GetAt(static_cast<int32_t>(i)))) {
      CDuration span;
      span.SetResolution(mDuration.GetResolution());
      span.SetStartTime(base + t);
      // A set of one frame (or none) shows until the next entry, the last
      // until the scene's end.
      const CTimecode own = set->GetDataDuration().GetDuration();
      // In a scene of 10 s, one-frame sets at 2 s and 5 s get highlights of 3 s (up to the next
      // entry) and 5 s (up to the end). A set with a longer duration of its own keeps it. The
      // subtractions use scene-relative times, so base plays no part in the length.
      if (set->HasDataDuration() && own.GetTotalFrame() > 1)
        span.SetDuration(own);
      else if (i + 1 < entries.size())
        span.SetDuration(entries[i + 1].first - t);
      else
        span.SetDuration(mDuration.GetDuration() - t);
      if (!highlight(*set, *overlay, span)) return false;
    }
    StepProgress(progress);
  }
  EndProgress(progress);
  return true;
}

bool MScene::Convert(OScene* scene) {
  MString text;
  text.Format(u"Converting Scene %s", GetName());
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
  if (!scene || !EnterNameMap(scene)) return false;
  OTrack* track = dynamic_cast<OTrack*>(scene->GetTrack());
  const bool placed = PlaceSubPictures(
      scene->GetSceneTime(),
      [track](MSubPicSet& set, const CTimecode& at) { return set.PlaceOnTrack(track, at); },
      [track](MSubPicSet& set, MImpose& overlay, const CDuration& span) {
        return set.AddOverlayHighlight(track, overlay, span);
      });
  if (!placed) return false;
  // The default -1 and the member angles 1, 2, ... leave the angle type alone; only the number 0
  // given by a cell block's check sets it, and only once placing has succeeded.
  if (mAngleNumber == 0) scene->SetAngleType(1, false);
  return true;
}

bool MScene::ConvertAngleScene(OAlternativeVideoPlay* anglePlay) {
  if (!anglePlay) return false;
  // The scene's start counts from its main block after CheckTimes, so the play's offset into the
  // video is added before the change to track time. An entry at 2 s then lands 2 s after this
  // base.
  const CTimecode base = anglePlay->ToTrackTime(mDuration.GetStartTime() + anglePlay->GetStartTimeToVideo());
  return PlaceSubPictures(
      base, [anglePlay](MSubPicSet& set, const CTimecode& at) { return set.PlaceOnAnglePlay(anglePlay, at); },
      [anglePlay](MSubPicSet& set, MImpose& overlay, const CDuration& span) {
        return set.AddAngleOverlayHighlight(anglePlay, overlay, span);
      });
}

// ---- angle scene ------------------------------------------------------------------------

int32_t MAngleScene::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t scene = MScene::ReadMember(key, file);
  if (scene >= 0) return scene;
  if (IsSGIKeyword(key, u"Interval")) return file.ReadInteger(mInterval) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"SeamlessType"))
    return ReadSGIEnumWord(file, SGIVocabulary::kAngleSeamlessType, mSeamlessType);
  if (IsSGIKeyword(key, u"EncodeFile")) return file.ReadQuotedText(mEncodeFile) == 1 ? 1 : 0;
  return -1;
}

// ---- scene block --------------------------------------------------------------------------

MSceneBlock::~MSceneBlock() = default;

int32_t MSceneBlock::ReadMember(const MString& key, CSGIScriptFile& file) {
  // MElement's reader is called directly, passing over MScene's, so "Duration" or "SubpicList"
  // falls through to -1 in a scene block.
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"AngleVideoList")) {
    MStringList names;
    if (file.ReadNameList(names) != 1) return 0;
    mAngleVideos = names;
    return 1;
  }
  if (IsSGIKeyword(key, u"AngleScene")) {
    auto scene = std::make_unique<MAngleScene>();
    // The angle scene takes over the block's scope and parent name because LinkImposes looks up
    // its overlays by them.
    scene->SetScope(GetScopeCode(), &GetParentName());
    scene->SetOwner(GetOwner());
    if (scene->ReadBlock(file) != 1) return 0;
    // The start is copied out before the scene is moved; read within the same call, it could be
    // reached through a pointer already emptied.
    const CTimecode start = scene->GetDuration().GetStartTime();
    AddAngleScene(start, std::move(scene));
    return 1;
  }
  return -1;
}

bool MSceneBlock::Check() {
  if (!mAngleScenes.empty()) return true;
  MString text;
  text.Format(u"SceneBlock(%s) has no angle scene.", GetName());
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
  return false;
}

void MSceneBlock::AddAngleScene(const CTimecode& start, std::unique_ptr<MAngleScene> scene) {
  // Dropping a null scene here lets the loops over mAngleScenes use each scene pointer without a
  // test.
  if (scene) mAngleScenes.push_back(STimedAngleScene{start, std::move(scene)});
}

MAngleScene* MSceneBlock::GetAngleScene(int32_t index) const {
  return index >= 0 && index < GetAngleSceneCount() ? mAngleScenes[size_t(index)].scene.get() : nullptr;
}

void MSceneBlock::RetimeForPAL() {
  MScene::RetimeForPAL();
  for (STimedAngleScene& timed : mAngleScenes) RetimeTimecodeForPAL(timed.start);
}

bool MSceneBlock::CheckTimes(const CTimecode& mainStart) {
  if (!MScene::CheckTimes(mainStart) || mAngleScenes.empty()) return false;
  // This must be a copy: the loop's first pass sets the front entry's own start to zero, and a
  // reference would leave the later ones unshifted. Starts of 60 s, 70 s and 80 s become 0, 10 s
  // and 20 s.
  const CTimecode first = mAngleScenes.front().start;
  for (STimedAngleScene& timed : mAngleScenes) {
    if (timed.start < first) return false;
    timed.start = timed.start - first;
  }
  for (const STimedAngleScene& timed : mAngleScenes)
    if (!timed.scene->CheckTimes(first)) return false;
  return true;
}

bool MSceneBlock::LinkImposes(MVolManager& root) {
  for (const STimedAngleScene& timed : mAngleScenes)
    if (!timed.scene->LinkImposes(root)) return false;
  return true;
}

bool MSceneBlock::Convert(OScene* scene) {
  OTrack* track = dynamic_cast<OTrack*>(scene ? scene->GetTrack() : nullptr);
  // The first angle scene uses the project scene passed in, so only the later ones need a split.
  // Their starts must already be relative to the first, as CheckTimes leaves them.
  if (!track || mAngleScenes.empty() || !mAngleScenes.front().scene->Convert(scene)) return false;
  for (size_t i = 1; i < mAngleScenes.size(); ++i) {
    TZuzSwizzler<OScene> made(SplitSGITrackScene(*track, mAngleScenes[i].start));
    if (!made || !mAngleScenes[i].scene->Convert(made.Get())) return false;
  }
  auto* videoTrack = dynamic_cast<OVideoTrack*>(track);
  const MVolManager* root = GetSGIScriptRoot();
  for (MString* name = mAngleVideos.GetHead(); name; name = mAngleVideos.GetNext()) {
    const MDataFile* media = root ? root->FindMedia(*name) : nullptr;
    // The angle videos must have been converted before this block, since only their existing
    // project objects are looked up. The track's type is tested inside the loop, so a block
    // without angle videos does not need a video track.
    ooObj* video = media ? FindConvertedObject(scene->GetDatabase(), *media, kOVideoClassId) : nullptr;
    if (!video || !videoTrack) return false;
    // Each video takes the angle made for it: angle k for the k-th name.
    TZuzSwizzler<OAngle> angle(videoTrack->CreateAngle());
    if (!angle) return false;
    TZuzSwizzler<OPlayReference> play(angle->InsertPlay(video, track->GetStartTime(), true, true));
    if (!play) return false;
  }
  return true;
}

// ---- slide scene --------------------------------------------------------------------------

int32_t MSlideScene::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t scene = MScene::ReadMember(key, file);
  if (scene >= 0) return scene;
  if (IsSGIKeyword(key, u"MenuFlag")) return file.ReadBoolean(mMenuFlag) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"StillList")) {
    MStringList names;
    CDurationList spans;
    if (file.ReadTimedNameDurations(names, spans) != 1) return 0;
    mStills.AddAll(spans, names);
    return 1;
  }
  return -1;
}

bool MSlideScene::Check() {
  CDuration last;
  // A scene without stills has nothing to show.
  if (!mStills.GetLast(last)) return false;
  const CTimecode length = GetDuration().GetDuration();
  // A last still that starts exactly at the scene's end passes and gets a span of zero; only a
  // later start is refused.
  if (length < last.GetStartTime()) return false;
  // Only the last span is changed. In a scene of 10 s with stills at 0, 4 s and 7 s, the last one
  // gets 3 s.
  ChangeSGISpans(mStills, [&length](CDuration& span, bool isLast) {
    if (isLast) span.SetDuration(length - span.GetStartTime());
  });
  return true;
}

void MSlideScene::RetimeForPAL() {
  MScene::RetimeForPAL();
  // The last span was measured to the scene's end at 30 frames a second
  // when the block closed; kept digits would carry a borrowed second of 30
  // frames into a PAL span and run past the end. It is measured again at
  // 25.
  const CTimecode length = GetDuration().GetDuration();
  // The base class has to retime the scene first, as the length is taken from its new span. For a
  // length of 10 s and a last start of 3 s 10 frames, the rest is 6 s 20 frames at 30 but 6 s 15
  // frames at 25. A start that now lies past the end gives a zero span instead of a negative one.
  ChangeSGISpans(mStills, [&length](CDuration& span, bool isLast) {
    RetimeDurationForPAL(span);
    if (isLast)
      span.SetDuration(length < span.GetStartTime() ? CTimecode(0, 0, 0, 0, kFrameType25)
                                                    : length - span.GetStartTime());
  });
}

bool MSlideScene::ConvertInto(OStillStream* stream) {
  if (!stream) return false;
  const MVolManager* root = GetSGIScriptRoot();
  CDuration span;
  std::vector<std::pair<CDuration, MString>> stills;
  for (const MString* name = mStills.GetFirst(span); name; name = mStills.GetNext(span))
    stills.emplace_back(span, *name);
  // Plays are inserted in list order, and the first failure ends the walk; plays inserted before
  // it are not taken back here.
  for (const auto& [still, name] : stills) {
    const MDataFile* media = root ? root->FindMedia(name) : nullptr;
    ooObj* picture = media ? FindConvertedObject(stream->GetDatabase(), *media, kOStillClassId) : nullptr;
    if (!picture) return false;
    TZuzSwizzler<OPlayReference> play(stream->InsertPlay(picture, still.GetStartTime(), true, true));
    if (!play) return false;
    play->SetDurationRecord(still, true);
  }
  return true;
}

int32_t MSlideScene::GetStillTrackClassId() const {
  // The menu flag is tested first, so a scene with both flags set becomes a menu track.
  if (mMenuFlag) return kOStillMenuTrackClassId;
  return IsVobuStill() ? kOStillShowTrackClassId : kOSlideShowTrackClassId;
}
