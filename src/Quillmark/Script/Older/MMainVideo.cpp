// The main video and main still blocks of an older workstation script's
// tracks.
#include "MMainVideo.h"

#include "MScene.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "OScene.h"
#include "OTrack.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "ZuzSwizzler.h"

namespace {

// The element kind of a "Video" media block.
constexpr int32_t kSGIVideoElementKind = 2;
// The first format version whose scene fixes are reported.
constexpr int32_t kSGIFirstFixReportingVersion = 12;

// The format must take one text without second and two with it, as each branch passes just that
// many.
void ReportSGIMainError(const char16_t* format, const MString& first, const MString* second = nullptr) {
  MString text;
  if (second)
    text.Format(format, first, *second);
  else
    text.Format(format, first);
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

void ReportSGIMainWarning(const char16_t* format, const MString& first, const MString& second) {
  MString text;
  text.Format(format, first, second);
  CMessageAction::Warning(nullptr, text, kMessageTargetImport);
}

}  // namespace

MMainVideo::MMainVideo() : MVideo(1) {}

MMainVideo::MMainVideo(int32_t elementKind) : MVideo(elementKind) {}

MMainVideo::~MMainVideo() = default;

bool MMainVideo::Check() { return true; }

// The base class answers first and its 0 or 1 is final; -1 lets the block's own keywords be tried.
// The call goes to MElement, past MVideo, which is why a video block's media members are not
// accepted here.
int32_t MMainVideo::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  // NewScene is virtual, so a main still reads the same key into an MSlideScene without a reader
  // of its own.
  if (IsSGIKeyword(key, u"Scene")) return ReadScene(file, NewScene());
  if (IsSGIKeyword(key, u"SceneBlock")) return ReadSceneBlock(file);
  if (IsSGIKeyword(key, u"Video")) return file.ReadQuotedText(mVideoName) == 1 ? 1 : 0;
  return -1;
}

std::unique_ptr<MScene> MMainVideo::NewScene() const { return std::make_unique<MScene>(); }

int32_t MMainVideo::ReadScene(CSGIScriptFile& file, std::unique_ptr<MScene> scene) {
  // Scope and owner are set first, so they are in place while the members are read. A scene whose
  // block fails is dropped with its unique_ptr and does not reach the list.
  scene->SetScope(GetScopeCode(), &GetParentName());
  scene->SetOwner(this);
  if (scene->ReadBlock(file) != 1) return 0;
  // The start is copied out first: the by-value unique_ptr parameter of AddScene may be filled
  // before the other argument is evaluated, and scene would then be null.
  const CTimecode start = scene->GetDuration().GetStartTime();
  AddScene(start, std::move(scene));
  return 1;
}

int32_t MMainVideo::ReadSceneBlock(CSGIScriptFile& file) {
  auto block = std::make_unique<MSceneBlock>();
  block->SetScope(GetScopeCode(), &GetParentName());
  block->SetOwner(this);
  if (block->ReadBlock(file) != 1) return 0;
  // The block lasts as its first angle scene does.
  if (const MAngleScene* first = block->GetAngleScene(0)) block->GetDuration() = first->GetDuration();
  // Read after the copy above, so a block with angle scenes is listed at its first angle's start;
  // one without keeps the start of its own duration.
  const CTimecode start = block->GetDuration().GetStartTime();
  AddScene(start, std::move(block));
  return 1;
}

// A null scene is ignored, so every entry of mScenes holds an object and the passes use it without
// a test.
void MMainVideo::AddScene(const CTimecode& start, std::unique_ptr<MScene> scene) {
  if (scene) mScenes.push_back(STimedScene{start, std::move(scene)});
}

MScene* MMainVideo::GetFirstScene() const { return GetScene(0); }

MScene* MMainVideo::GetScene(int32_t index) const {
  return index >= 0 && index < GetSceneCount() ? mScenes[size_t(index)].scene.get() : nullptr;
}

// Unlike GetScene this tests no range: the index must lie from 0 to GetSceneCount() - 1.
const CTimecode& MMainVideo::GetSceneStart(int32_t index) const { return mScenes[size_t(index)].start; }

MScene* MMainVideo::FindScene(const MString& name) const {
  for (const STimedScene& timed : mScenes) {
    if (const auto* block = dynamic_cast<const MSceneBlock*>(timed.scene.get())) {
      for (int32_t i = 0; i < block->GetAngleSceneCount(); ++i)
        if (block->GetAngleScene(i)->GetName() == name) return block->GetAngleScene(i);
    }
    if (timed.scene->GetName() == name) return timed.scene.get();
  }
  return nullptr;
}

// With the block at 01:00:00:00, scenes at 01:00:00:00 and 01:00:10:00 get the starts 00:00:00:00
// and 00:00:10:00, and a standard time of 01:00:00:00 then brings the block itself to zero. The
// members are changed in place, so a second call would subtract again.
bool MMainVideo::CheckTimes(const CTimecode& standardTime) {
  for (STimedScene& timed : mScenes) {
    if (timed.start < mStartTime) {
      ReportSGIMainError(u"scene timecode error in (%s)", GetName());
      return false;
    }
    timed.start = timed.start - mStartTime;
  }
  for (const STimedScene& timed : mScenes) {
    MScene& scene = *timed.scene;
    // A scene block reports its own faults.
    if (dynamic_cast<MSceneBlock*>(&scene)) {
      if (!scene.CheckTimes(mStartTime)) return false;
    } else if (!scene.CheckTimes(mStartTime)) {
      ReportSGIMainError(u"Offset error at scene(%s)", scene.GetName());
      return false;
    }
  }
  // This must stay last: both loops above need the block's start before it is shifted.
  mStartTime = mStartTime - standardTime;
  return true;
}

void MMainVideo::RetimeForPAL() {
  MDataFile::RetimeForPAL();
  RetimeTimecodeForPAL(mStartTime);
  for (STimedScene& timed : mScenes) RetimeTimecodeForPAL(timed.start);
  for (const STimedScene& timed : mScenes) {
    timed.scene->RetimeForPAL();
    if (const auto* block = dynamic_cast<const MSceneBlock*>(timed.scene.get()))
      for (int32_t i = 0; i < block->GetAngleSceneCount(); ++i) block->GetAngleScene(i)->RetimeForPAL();
  }
}

bool MMainVideo::Link(MVolManager& root) {
  // The public constructor sets kind 1 and the main still kind 8. A still block has no video to
  // look up, so its scenes go straight to their overlays.
  const bool mainVideo = GetElementKind() == 1;
  CDuration video;
  if (mainVideo) {
    const MString name = GetName();
    const MDataFile* media = root.FindMedia(mVideoName);
    if (!media) {
      ReportSGIMainError(u"Video(%s) is NULL in MainVideo(%s)", mVideoName, &name);
      return false;
    }
    if (media->GetElementKind() != kSGIVideoElementKind) {
      ReportSGIMainError(u"%s is not video in MainVideo(%s)", mVideoName, &name);
      return false;
    }
    video = media->GetPlayDuration();
  }
  for (size_t i = 0; i < mScenes.size(); ++i) {
    MScene& scene = *mScenes[i].scene;
    const bool block = dynamic_cast<MSceneBlock*>(&scene) != nullptr;
    // A scene block is not measured, so when one stands last no scene is stretched to the video's
    // end. The overlays are linked after the fit, when the scene has its final span.
    if (mainVideo && !block && !FitSceneToVideo(scene, i + 1 == mScenes.size(), video, root.GetVersion()))
      return false;
    if (!scene.LinkImposes(root)) return false;
  }
  return true;
}

// The span is corrected for every format version; the version decides only whether a warning tells
// of it, so 11 is silent and 12 warns.
bool MMainVideo::FitSceneToVideo(MScene& scene, bool last, const CDuration& video, int32_t version) const {
  CDuration& span = scene.GetDuration();
  const CTimecode videoEnd = video.GetEndTime();
  const bool report = version >= kSGIFirstFixReportingVersion;
  if (span.GetEndTime() > videoEnd) {
    if (span.GetStartTime() > videoEnd) {
      ReportSGIMainError(u"Scene(%s) is longer than video(%s)", scene.GetName(), &mVideoName);
      return false;
    }
    span.SetEndTime(videoEnd);
    if (report)
      ReportSGIMainWarning(u"Scene(%s) is longer than video(%s). Fixed", scene.GetName(), mVideoName);
  } else if (last && span.GetEndTime() < videoEnd) {
    // The scene's start counts from the start of the video here: with a video of 60 seconds and a
    // last scene starting at 50, the scene is given 10 seconds.
    span.SetDuration(video.GetDuration() - span.GetStartTime());
    if (report)
      ReportSGIMainWarning(u"Scene(%s) is shorter than video(%s). Fixed", scene.GetName(), mVideoName);
  }
  return true;
}

bool MMainVideo::ConvertScenes(OTrack* track) {
  if (mScenes.empty()) return true;
  OScene* first = track ? track->GetFirstScene() : nullptr;
  MScene& head = *mScenes.front().scene;
  // A scene block in front makes the whole track one multi-angle scene.
  if (dynamic_cast<MSceneBlock*>(&head)) return head.Convert(first);
  if (!head.Convert(first)) return false;
  // The first scene has taken over the scene the track already had; each later one gets a scene
  // split off at its start, in list order. The starts must be relative to the block by now, as
  // CheckTimes leaves them.
  for (size_t i = 1; i < mScenes.size(); ++i) {
    TZuzSwizzler<OScene> made(track ? SplitSGITrackScene(*track, mScenes[i].start) : nullptr);
    if (!made || !mScenes[i].scene->Convert(made.Get())) return false;
  }
  return true;
}

bool MMainVideo::ConvertAngleScenes(OAlternativeVideoPlay* anglePlay) {
  for (const STimedScene& timed : mScenes)
    if (!timed.scene->ConvertAngleScene(anglePlay)) return false;
  return true;
}

// ---- main still -------------------------------------------------------------------------

MMainStill::MMainStill() : MMainVideo(8) {}

std::unique_ptr<MScene> MMainStill::NewScene() const { return std::make_unique<MSlideScene>(); }
