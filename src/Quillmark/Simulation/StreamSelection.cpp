// The shared stream and angle choices. See StreamSelection.h.
#include "StreamSelection.h"

#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

namespace {

// The Display Mode or Button Mode bit that serves the shape; 0 for normal
// and any other value.
int32_t ShapeBit(decoder_tv_shape_t shape) {
  // Wide gives 1, letterbox 2 and pan-scan 4, so one mask test serves both Display Mode and Button
  // Mode. Callers must handle 0 themselves, because no mode holds a bit of 0.
  switch (shape) {
    case kTvShapeWide:
      return 1;
    case kTvShapeLetterbox:
      return 2;
    case kTvShapePanScan:
      return 4;
    default:
      return 0;
  }
}

// Aspect ratio 0 of the video data: 4:3.
bool HasStandardVideo(OTrack* track) { return track->GetAspectRatio() == 0; }

}  // namespace

int32_t NextAudioStream(OTrack* track, int32_t n) {
  if (!track) return n + 1;
  return ClampAudioStream(track, n + 1);
}

int32_t ClampAudioStream(OTrack* track, int32_t n) {
  if (!track) return n;
  // With three audio streams, 4 becomes 1. Numbers below 1 pass through unchanged, since only the
  // upper end is checked.
  return n > track->GetAudioStreamCount() ? 1 : n;
}

int32_t NextSubPicStream(OTrack* track, decoder_tv_shape_t shape, int32_t n) {
  if (!track) return n;
  const int32_t count = track->GetSubPicStreamCount();
  const int32_t start = n > count ? 1 : n;
  // Tries each stream once, beginning with the start itself. With 4 streams and n 3 the order is
  // 3, 4, 1, 2, where step 2 gives 5 and wraps to 1.
  for (int32_t step = 0; step < count; ++step) {
    int32_t candidate = start + step;
    if (candidate > count) candidate -= count;
    if (SubPicSuitsShape(track, candidate, shape)) return candidate;
  }
  return start;
}

int32_t NextAngleIndex(OScene* scene, int32_t n) {
  if (!scene) return 0;
  int32_t angles = dmCount(scene->GetAngleSceneList());
  if (angles == 0) angles = dmCount(scene->GetStorySceneList());
  // With two angle scenes the steps run 0, 1, 2 and back to 0.
  return n + 1 <= angles ? n + 1 : 0;
}

bool SubPicSuitsShape(OTrack* track, int32_t stream, decoder_tv_shape_t shape) {
  if (!track) return false;
  // This answer comes before the range check, so on 4:3 video even a number past the stream count
  // suits.
  if (HasStandardVideo(track)) return true;
  // The range test comes before the cast, so only a number the track holds is narrowed to 16 bits.
  OSubPicStream* subPic = stream >= 1 && stream <= track->GetSubPicStreamCount()
                              ? track->GetSubPicStream(static_cast<int16_t>(stream))
                              : nullptr;
  return subPic && SubPicDisplayModeSuitsShape(subPic->GetDisplayMode(), shape);
}

bool SubPicDisplayModeSuitsShape(int32_t displayMode, decoder_tv_shape_t shape) {
  if (shape == kTvShapeNormal) return displayMode == 0;
  const int32_t bit = ShapeBit(shape);
  return bit != 0 && (displayMode & bit) != 0;
}

int32_t GetButtonGroupForShape(OHighlightPlay* highlight, decoder_tv_shape_t shape) {
  OTrack* track = highlight ? highlight->GetTrack() : nullptr;
  const int32_t bit = ShapeBit(shape);
  if (!track || bit == 0) return 0;
  // Must come before the loop, which would otherwise pick a later group that holds the wide bit.
  if (shape == kTvShapeWide && HasStandardVideo(track)) return 0;
  for (int32_t group = 0; group < 3; ++group)
    if ((highlight->GetButtonMode(group) & bit) != 0) return group;
  return 0;
}
