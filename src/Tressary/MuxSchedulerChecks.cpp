// The scheduler's end-of-VOB checks on what was multiplexed: the warning
// for a video whose last pack carries no padding packet.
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
