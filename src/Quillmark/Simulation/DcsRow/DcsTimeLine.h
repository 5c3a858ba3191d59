// The rules of the display-control row of a sub-picture (the "DCS" row of
// the Advanced Effects page), kept apart from its widget so they run
// without a display: the tool modes, adding a command where a drag on the
// row began and ended, moving one edge of the selected command, the
// label a command's bar shows, and the page's scroll position, which
// every panel shares for the program's life.
#pragma once

#include "Timecode.h"

#include <cstdint>
#include <string>

class ODataStream;
class OSubPic;
class OSubPicDcs;

namespace dcsrow {

// The row's tool modes: select, then the command a drag adds.
inline constexpr int32_t kModeSelect = 0;
inline constexpr int32_t kModeStop = 1;
inline constexpr int32_t kModeFade = 2;
inline constexpr int32_t kModeScroll = 3;
inline constexpr int32_t kModeWipe = 4;

// The tool mode changed (the row is the parameter).
inline constexpr int32_t kMessageDcsModeChanged = 35223;
// The selected command changed (the row is the parameter).
inline constexpr int32_t kMessageDcsSelectionChanged = 35224;

// 00:00:01:00 at 25 frames a second for a PAL sub-picture, else at 30.
CTimecode OneSecond(OSubPic* subPicture);

// Adds the mode's command (1 to 4) to the sub-picture, starting at the
// time where the drag began and lasting to the drop time, or one second
// for a display stop and for a drop not later than the start. The
// command must end within the display-control time limit and be taken
// by the sub-picture, which fits it to its neighbours; a refused command
// leaves the sub-picture as it was (errors go to the user). A display
// stop also ends the sub-picture at its start: a second stop, or a stop
// where the sub-picture already ends, is refused. The project database is
// committed after a successful add. The added command, or null.
OSubPicDcs* AddCommand(OSubPic* subPicture, int32_t mode, const CTimecode& start, const CTimecode& drop);

// The single selected command of the stream moves its start (its end
// staying) or its end (its start staying) to the time, stopping one
// frame short of a neighbour; a move that inverts or does not change the
// span is ignored. Committed; true when the command changed.
bool MoveCommandStart(ODataStream* stream, const CTimecode& time);
bool MoveCommandEnd(ODataStream* stream, const CTimecode& time);

// The text on a command's bar: "Fade", "Scroll", "Wipe" or "Stop"; empty
// for a display start (and for anything else).
std::u16string CommandLabel(OSubPicDcs* command);

// The Advanced Effects page's horizontal scroll position, 0 to 100, one
// for every panel for the program's life.
class CDcsScrollPosition {
 public:
  static int32_t Get();
  // Clamped to 0..100; the position kept.
  static int32_t Set(int32_t position);
  // A line moves by 1, a page by 10 (negative: left).
  static int32_t Lines(int32_t count) { return Set(Get() + count); }
  static int32_t Pages(int32_t count) { return Set(Get() + 10 * count); }
  // A scroll bar's message: the first since the program started sets the
  // position to the message's thumb first; then lines and pages move it,
  // a thumb position (a drag's end) sets it and anything else (a thumb
  // being dragged) leaves it. The position kept.
  enum class Code { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumbPosition, kOther };
  static int32_t Scroll(Code code, int32_t thumb);
  // As at the program's start: no scroll message yet, position 0 (tests).
  static void Restart();
  // The first frame the row shows for a sub-picture ending at the frame:
  // ((end - 1) * position) / 100 + 1.
  static int32_t FirstFrame(int32_t endFrame, int32_t position);
};

}  // namespace dcsrow
