// The scheduler's end-of-VOB checks on what was multiplexed: the warning
// for a video whose last pack carries no padding packet, and the angles'
// durations in a multi-angle block.
#include <charconv>

#include "MessageAction.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"

int MuxScheduler::WarnLastPackPadding(const char16_t* track, const char16_t* file) {
  // A VOB that the next one continues has no last frame of its own.
  if (aborted || continuedByNext) return 0;
  if (!track) track = u"";
  if (!file) file = u"";
  WriteLogText(u"  Warning : The last pack in the last frame in the video doesn't have a padding packet.\n");
  WriteLogText(
      u"            Some player may not play that frame. To correct the problem, please re-encode the video "
      u"data.\n");
  MString text;
  text.Format(u"            Track : <%s> , file : <%s>\n", track, file);
  WriteLogText(text.c_str());
  WriteLogText(u"\n");
  if (!reporter) return 0;
  text.Format(u"The last pack in the last frame in the video doesn't have a padding packet. (%s)", file);
  return reporter->ReportWarning(text.c_str());
}

int MuxScheduler::CheckAngleDurations() {
  // Only the further angles of a multi-angle block are compared with the
  // main angle's end time.
  if (blockMode != 1 || angleNo <= 1 || nextVobStartTime == mainAngleEndTime) return 0;
  const double frame = pictureRate == 30 ? 3003 : 3600;
  const double mainFrames = (mainAngleEndTime - firstVideoTime) / frame;
  const double thisFrames = (nextVobStartTime - firstVideoTime) / frame;
  // The frame counts with one decimal, whatever the process locale.
  char counts[2][32] = {};
  std::to_chars(counts[0], counts[0] + 31, mainFrames, std::chars_format::fixed, 1);
  std::to_chars(counts[1], counts[1] + 31, thisFrames, std::chars_format::fixed, 1);
  MString text;
  text.Format(
      u"The duration between VOBs in the multi-angle block is not same. (Main:%s frames , Angle#%d:%s "
      u"frames)",
      MString::FromUtf8(counts[0]).c_str(), angleNo - 1, MString::FromUtf8(counts[1]).c_str());
  CMessageAction::Error(nullptr, text.c_str());
  CMessageAction::Error(nullptr, u"    Please check the video streams or the track editing.");
  return 57;
}
