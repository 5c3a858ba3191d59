// The track editor window's rules, kept apart from its widgets: the zoom
// table, the horizontal scroll range in five-second units (twelve to the
// minute) and its scroll codes, the time under a pixel of the time view,
// the command ids the window answers, and the track's answers to whether a
// command may run.
#pragma once

#include "CommandIds.h"
#include "Timecode.h"

#include <array>
#include <cstdint>

class OTrack;

namespace trackview {

// Pixels per second by zoom index; the editor opens at index 4.
inline constexpr std::array<double, 10> kZoomTable = {0.125, 0.25, 0.5, 1, 2, 4, 8, 15, 30, 60};
inline constexpr uint16_t kZoomIndexOnCreate = 4;
// A still-show track is drawn at this scale whatever the zoom.
inline constexpr double kStillShowScale = 60.0;

// The ids the window passes on to its time view.
inline constexpr std::array<uint32_t, 43> kForwardedCommands = {kCmdAlignBottom,
                                                                kCmdAlignLeft,
                                                                kCmdAlignTop,
                                                                kCmdAlignRight,
                                                                kCmdUnnamed33007,
                                                                kCmdGoDown,
                                                                kCmdGoLeft,
                                                                kCmdGoUp,
                                                                kCmdGoRight,
                                                                kCmdImportSubtitle,
                                                                kCmdLinkDown,
                                                                kCmdLinkLeft,
                                                                kCmdLinkRight,
                                                                kCmdLinkUp,
                                                                kCmdNewAngle,
                                                                kCmdNewAudioStream,
                                                                kCmdNewButton,
                                                                kCmdNewHighlight,
                                                                kCmdNewScene,
                                                                kCmdNewSubpictureStream,
                                                                kCmdNewStory,
                                                                kCmdSelectButton,
                                                                kCmdShowLeftLink,
                                                                kCmdMakeSameWidth,
                                                                kCmdMakeSameHeight,
                                                                kCmdShowAngles,
                                                                kCmdShowAudioStreams,
                                                                kCmdShowDownLink,
                                                                kCmdShowHighlightStreams,
                                                                kCmdShowMainStream,
                                                                kCmdShowRightLink,
                                                                kCmdShowStories,
                                                                kCmdShowSubpictureStreams,
                                                                kCmdShowUpLink,
                                                                kCmdSimulation,
                                                                kCmdDesignMode,
                                                                kCmdHardDecoder,
                                                                kCmdSoftDecoder,
                                                                kCmdVerifyTrack,
                                                                kCmdZoomIn,
                                                                kCmdZoomOut,
                                                                kCmdAlignHighlight,
                                                                kCmdImportChapter};
bool IsForwardedCommand(uint32_t id);

// Scroll units: (hours x 60 + minutes) x 12 + seconds / 5; frames ignored.
int32_t TimeToScrollUnits(const CTimecode& time);
// The seconds rounded down to a multiple of 5, the frames 0.
CTimecode RoundDownToFiveSeconds(const CTimecode& time);
// The time `units` five-second steps from zero, in the frame type.
CTimecode ScrollUnitsToTime(int32_t units, frame_type_t type);
// The position a scroll code (0 line left, 1 line right, 2 page left,
// 3 page right, 4 thumb position, 5 thumb track, 6 left end, 7 right end)
// leads to, kept within minimum and maximum. Thumb tracking stays put.
int32_t ScrolledPosition(int32_t code, int32_t thumb, int32_t position, int32_t minimum, int32_t maximum);

// The scroll range of a track: the start time (the earliest stream start
// rounded down to five seconds), the minimum and maximum in units, and
// the position (the track's start, or the left edge kept in range).
struct SScrollRange {
  CTimecode start;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t position = 0;
};
SScrollRange TrackScrollRange(OTrack* track, bool toTrackStart, const CTimecode& leftEdge);

// The time under x of a time view: the offset time plus the whole frames
// (x - label width) spans at the scale, counted at the offset time's own
// frame rate and in its frame type.
CTimecode XToTime(int32_t x, uint16_t labelWidth, double scale, const CTimecode& offset);

// Whether the track allows a command of the editor (false for none).
bool CanImportSubtitle(OTrack* track);
bool CanAddAngle(OTrack* track);
bool CanAddAudioStream(OTrack* track);
bool CanAddSubPicStream(OTrack* track);
bool CanAddHighlight(OTrack* track);
// True when the track has a scene.
bool CanAddScene(OTrack* track);
// True when the track has a highlight stream.
bool CanAlignHighlight(OTrack* track);

}  // namespace trackview
