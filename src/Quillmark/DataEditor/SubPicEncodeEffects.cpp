// The effects of a sub-picture as control-script blocks. The encoder only
// knows single commands at single times, so an effect that lasts many
// frames becomes a series of blocks: a contrast ramp for a fade, a display
// area and picture line that move two lines a step for a scroll, and a
// column of changed colours and contrasts moving across the area for a
// wipe. Times are frame numbers counted from the effect's start S, written
// as timecodes of the start's frame type.
#include "SubPicEncode.h"

#include "SubPicScriptLines.h"

#include "ODcsStream.h"
#include "OSubPicDcsEffect.h"

#include "ORGBColor.h"

#include "MStringList.h"

#include <cstdlib>

using namespace subpicscript;

namespace {

// The fade's channels (0 emphasis 2 ... 3 background) are the levels'
// indexes the other way round.
int LevelOfChannel(int channel) { return 3 - channel; }

// An effect that cannot move (it lasts no frame): nothing to write.
void RefuseNoLength(const char16_t* kind, const char16_t* name, const CTimecode& start) {
  MString time;
  start.GetTime(time);
  MString text;
  text.Format(u"Subpicture encoder failed(%s). The %s at %s has no length.", kind, name, time);
  Refuse(text.c_str());
}

void RefuseType(const char16_t* kind, const char16_t* name, int type) {
  MString text;
  text.Format(u"Subpicture encoder failed(%s). The %s type %d is unknown.", kind, name, type);
  Refuse(text.c_str());
}

// A scroll's rules by type: how an odd line count becomes even, how far
// the count and the position go, and where the area and picture line are.
struct SScrollShape {
  int type;
  int x1, x2, y1, y2, top, bottom, height;  // after the parity rules; height before
  bool In() const { return type == kDcsScrollDownIn || type == kDcsScrollUpIn; }
  int Even(int n) const {
    switch (type) {
      case kDcsScrollDownIn:
      case kDcsScrollUpOut:
        return n <= 1 ? n + 1 : n - 1;
      case kDcsScrollDownOut:
        return n < 1 ? n + 1 : n - 1;
      default:
        return n + 1;
    }
  }
  int Bound() const { return type == kDcsScrollDownIn ? bottom - top : height; }
  int Limit() const { return type == kDcsScrollDownIn || type == kDcsScrollDownOut ? bottom - top : height; }
  int Value(int n) const {
    return type == kDcsScrollDownIn || type == kDcsScrollDownOut ? y1 + n : y1 + height - n;
  }
};

// The block of n lines moved; the scroll-in types show the contrast with
// their first block.
void AddScrollBlock(MStringList& script, const SScrollShape& s, int n, const SLevels& contrast,
                    bool& contrastWritten) {
  if (s.In() && !contrastWritten) {
    AddLevels(script, u"set_contr", contrast);
    contrastWritten = true;
  }
  switch (s.type) {
    case kDcsScrollDownIn:
      AddArea(script, s.x1, s.y1, s.x2, s.y1 + n);
      AddPixelAddress(script, s.bottom - n);
      break;
    case kDcsScrollDownOut:
      AddArea(script, s.x1, s.y1 + n, s.x2, s.y1 + s.height);
      AddPixelAddress(script, s.top);
      break;
    case kDcsScrollUpIn:
      AddArea(script, s.x1, s.y1 + s.height - n, s.x2, s.y1 + s.height);
      AddPixelAddress(script, s.top);
      break;
    default:
      AddArea(script, s.x1, s.y1, s.x2, s.y1 + s.height - n);
      AddPixelAddress(script, s.top + n);
      break;
  }
  AddLine(script, u"cmd_end");
}

// At the end a scroll-in shows the whole area, a scroll-out nothing.
void AddScrollEnd(MStringList& script, const SScrollShape& s, const SLevels& contrast, bool contrastWritten) {
  if (s.In()) {
    if (!contrastWritten) AddLevels(script, u"set_contr", contrast);
    AddArea(script, s.x1, s.y1, s.x2, s.y2);
    AddPixelAddress(script, s.top);
  } else {
    AddLevels(script, u"set_contr", SLevels());
  }
  AddLine(script, u"cmd_end");
}

void AddPixelControl(MStringList& script, int column, const SLevels& colour, const SLevels& contrast) {
  script.AddFormat(u"px_ctli = %d,%d,%d,%d,%d,%d,%d,%d,%d\n", column, colour.value[0], colour.value[1],
                   colour.value[2], colour.value[3], contrast.value[0], contrast.value[1], contrast.value[2],
                   contrast.value[3]);
}

}  // namespace

void CFadePointList::Add(int frame, int channel, int value) {
  auto at = mPoints.begin();
  while (at != mPoints.end() && at->frame < frame) ++at;
  mPoints.insert(at, SPoint{frame, channel, value});
}

int CFadePointList::Find(int frame, int channel) const {
  for (const SPoint& point : mPoints)
    if (point.frame == frame && point.channel == channel) return point.value;
  return -1;
}

void CFadePointList::AddRamp(int channel, int from, int to, int last) {
  const int difference = to - from;
  if (difference == 0) {
    Add(0, channel, from);
    Add(last, channel, to);
    return;
  }
  const double step = static_cast<double>(last + 1) / std::abs(difference);
  double position = 0.0;
  for (int value = from;; value += difference > 0 ? 1 : -1, position += step) {
    const int frame = static_cast<int>(position);
    if (frame == 0) {
      Add(0, channel, from);
    } else if (frame >= last) {
      Add(last, channel, to);
      return;
    } else if (value < 0) {
      Add(last, channel, 0);
      return;
    } else if (value > 15) {
      Add(last, channel, 15);
      return;
    } else {
      Add(frame, channel, value);
    }
  }
}

int CSubPicEncode::WriteFade(OSubPicDcsFade* fade, MStringList& script) {
  if (!fade) return 0;
  const CTimecode start = fade->GetStartTimeToVideo();
  const int first = start.GetTotalFrame();
  const int last = fade->GetEndTimeToVideo().GetTotalFrame() - first;
  const SLevels from = ReadLevels(fade->GetStartContrast());
  const SLevels to = ReadLevels(fade->GetStopContrast());
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && from.value[i] == to.value[i];
  if (same || last == 0) {
    AddTime(script, start);
    AddLevels(script, u"set_contr", from);
    AddLine(script, u"cmd_end");
    return 0;
  }
  // An end before the start has no frame to write (and a ramp over no
  // frame would never move on).
  if (last < 0) return 0;

  CFadePointList points;
  for (int channel = 0; channel < 4; ++channel) {
    const int level = LevelOfChannel(channel);
    points.AddRamp(channel, from.value[level], to.value[level], last);
  }
  SLevels current = from;
  for (int offset = 0; offset <= last; ++offset) {
    bool moved = false;
    for (int channel = 0; channel < 4; ++channel) {
      const int value = points.Find(offset, channel);
      if (value == -1) continue;
      current.value[LevelOfChannel(channel)] = value;
      moved = true;
    }
    if (!moved) continue;
    AddTime(script, CTimecode::FromFrameNumber(start, first + offset));
    AddLevels(script, u"set_contr", current);
    AddLine(script, u"cmd_end");
  }
  return 0;
}

int CSubPicEncode::WriteScroll(OSubPicDcsScroll* scroll, MStringList& script) {
  if (!scroll) return -1;
  const CTimecode start = scroll->GetStartTimeToVideo();
  const int first = start.GetTotalFrame();
  const int end = scroll->GetEndTimeToVideo().GetTotalFrame();
  const int frames = end - first + 1;
  const SAreas areas = ReadAreas(scroll->GetDisplayArea(), scroll->GetPixelArea());
  if (!CheckAreas(u"SCROLL", areas, start.GetFrameType())) return -1;
  const int type = scroll->GetType();
  if (type < kDcsScrollDownIn || type > kDcsScrollUpOut) {
    RefuseType(u"SCROLL", u"scroll", type);
    return -1;
  }
  SScrollShape s{type,     areas.x1,  areas.x2,     areas.y1,
                 areas.y2, areas.top, areas.bottom, areas.bottom - areas.top};
  const SLevels contrast = s.In() ? ReadLevels(scroll->GetContrast()) : SLevels();
  // Two lines a step.
  const double rate = 2.0 * frames / s.height;
  const double lineStep = rate * s.height / frames;
  if (rate == 0.0 || lineStep == 0.0) {
    RefuseNoLength(u"SCROLL", u"scroll", start);
    return -1;
  }
  // Both fields start on even lines; the downward types end on one too.
  s.top += s.top & 1;
  s.y1 += s.y1 & 1;
  if ((type == kDcsScrollDownIn || type == kDcsScrollDownOut) && (s.bottom & 1)) --s.bottom;

  double position = 0.0;
  double time = 0.0;
  int previousValue = 0;
  int previousFrame = 0;
  bool contrastWritten = false;
  for (;;) {
    if (position != 0.0) {
      const int frame = first + static_cast<int>(time);
      int n = static_cast<int>(position);
      if (n & 1) n = s.Even(n);
      if (n <= s.Bound()) {
        const int value = s.Value(n);
        if (value != previousValue && frame != previousFrame) {
          AddTime(script, CTimecode::FromFrameNumber(start, frame));
          if (frame == end) {
            AddScrollEnd(script, s, contrast, contrastWritten);
            return 0;
          }
          AddScrollBlock(script, s, n, contrast, contrastWritten);
        }
        if (n == s.Bound()) return 0;
        previousValue = value;
      }
    }
    previousFrame = first + static_cast<int>(time);
    time += rate;
    if (time >= frames) break;
    position += lineStep;
    if (position > s.Limit()) break;
  }
  return 0;
}

int CSubPicEncode::WriteWipe(OSubPicDcsWipe* wipe, MStringList& script) {
  if (!wipe) return -1;
  const CTimecode start = wipe->GetStartTimeToVideo();
  const CTimecode end = wipe->GetEndTimeToVideo();
  const int first = start.GetTotalFrame();
  const int frames = end.GetTotalFrame() - first + 1;
  const SAreas a = ReadAreas(wipe->GetDisplayArea(), wipe->GetPixelArea());
  if (!CheckAreas(u"WIPE", a, start.GetFrameType())) return -1;
  OPixelArea* wipeLines = wipe->GetWipePixelArea();
  const int wipeTop = wipeLines ? wipeLines->GetTop() : 0;
  const int wipeBottom = wipeLines ? wipeLines->GetBottom() : 0;
  if (wipeTop >= wipeBottom) {
    Refuse(u"Subpicture encoder failed(WIPE). The wipe area is wrong. Top should be smaller than bottom.");
    return -1;
  }
  const int type = wipe->GetType();
  if (type < 1 || type > 4) {
    RefuseType(u"WIPE", u"wipe", type);
    return -1;
  }
  const bool across = type == kDcsWipeLeft || type == kDcsWipeRight;
  const int extent = across ? a.x2 - a.x1 : wipeBottom - wipeTop;
  double pixelStep = 1.0;
  double frameStep = 1.0;
  if (frames < extent)
    frameStep = static_cast<double>(frames) / extent;
  else
    pixelStep = static_cast<double>(extent) / frames;
  if (pixelStep == 0.0 || frameStep == 0.0) {
    RefuseNoLength(u"WIPE", u"wipe", start);
    return -1;
  }
  const int y1 = ((a.y1 ^ a.top) & 1) != 0 ? a.y1 + 1 : a.y1;
  const int firstLine = wipeTop + (y1 - a.top);
  const int lastLine = wipeBottom + (y1 - a.top);
  const SLevels initialColour = ReadLevels(wipe->GetInitialColor());
  const SLevels initialContrast = ReadLevels(wipe->GetInitialContrast());
  const SLevels changeColour = ReadLevels(wipe->GetChangeColor());
  const SLevels changeContrast = ReadLevels(wipe->GetChangeContrast());

  AddTime(script, start);
  AddLevels(script, u"set_color", ReadLevels(wipe->GetColor()));
  AddLevels(script, u"set_contr", ReadLevels(wipe->GetContrast()));
  AddArea(script, a.x1, y1, a.x2, a.y2);
  AddPixelAddress(script, a.top);
  AddLine(script, u"chg_colcon");
  script.AddFormat(u"ln_ctli = %d,1,%d\n", firstLine, lastLine);
  AddPixelControl(script, a.x1, initialColour, initialContrast);
  AddLine(script, u"end_chg_colcon");
  AddLine(script, u"cmd_end");
  if (!across) return 0;

  // The column where the change begins: from the right edge leftward, or
  // from the left edge rightward.
  const bool right = type == kDcsWipeRight;
  const int farEdge = right ? a.x1 : a.x2;
  const double lastPosition = right ? a.x2 - a.x1 + 1 : a.x2;
  double position = right ? 0.0 : a.x1;
  double time = 0.0;
  int previousColumn = 0;
  int previousFrame = first;
  do {
    const int frame = first + static_cast<int>(time);
    const int column = right ? a.x2 - static_cast<int>(position) + 1 : static_cast<int>(position);
    if (right ? column < a.x1 : column > a.x2) {
      // Outside the area: nothing to show yet.
    } else if (column == previousColumn || !(previousFrame < frame)) {
      previousColumn = column;
    } else if (static_cast<int>(time) >= frames - 1 || column == farEdge) {
      AddTime(script, end);
      AddLine(script, u"chg_colcon");
      script.AddFormat(u"ln_ctli = %d,1,%d\n", firstLine, lastLine);
      AddPixelControl(script, a.x1, changeColour, changeContrast);
      AddLine(script, u"end_chg_colcon");
      AddLine(script, u"cmd_end");
      return 0;
    } else {
      AddTime(script, CTimecode::FromFrameNumber(start, frame));
      AddLine(script, u"chg_colcon");
      script.AddFormat(u"ln_ctli = %d,2,%d\n", firstLine, lastLine);
      if (right) {
        AddPixelControl(script, a.x1, initialColour, initialContrast);
        AddPixelControl(script, column, changeColour, changeContrast);
      } else {
        AddPixelControl(script, a.x1, changeColour, changeContrast);
        AddPixelControl(script, column, initialColour, initialContrast);
      }
      AddLine(script, u"end_chg_colcon");
      AddLine(script, u"cmd_end");
      previousColumn = column;
    }
    time += frameStep;
    previousFrame = frame;
    position += pixelStep;
  } while (position <= lastPosition);
  return 0;
}
