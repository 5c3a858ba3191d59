// The control script's shared pieces: area checks, level sets and lines.
#include "SubPicScriptLines.h"

#include "ODcsStream.h"

#include "OPoint.h"
#include "ORGBColor.h"

#include "MStringList.h"
#include "MessageAction.h"

#include <cstdint>

namespace subpicscript {

// A null area leaves its fields at the defaults of SAreas, and CheckAreas then judges those like
// any others.
SAreas ReadAreas(ODisplayArea* display, OPixelArea* pixels) {
  SAreas areas;
  if (display) {
    areas.x1 = display->GetLeft();
    areas.y1 = display->GetTop();
    areas.x2 = display->GetRight();
    areas.y2 = display->GetBottom();
  }
  if (pixels) {
    areas.top = pixels->GetTop();
    areas.bottom = pixels->GetBottom();
  }
  return areas;
}

// The first failed test decides the message, so one refusal names one fault. Edges are inclusive:
// X2 = 719 passes and 720 is refused; at kFrameType25 Y2 = 574 passes and 575 is refused. The
// error is already reported when this returns false, so callers just give up.
bool CheckAreas(const char16_t* kind, const SAreas& a, frame_type_t type) {
  const char16_t* fault = nullptr;
  const char16_t* area = u"display";
  if (a.x1 < 0)
    fault = u"X1 should be bigger than 0 , or equals 0.";
  else if (a.x2 >= 720)
    fault = u"X2 should be smaller than 720.";
  else if (a.y1 < 2)
    fault = u"Y1 should be bigger than 2, or equals 2.";
  else if (type == kFrameType30 && a.y2 >= 480)
    fault = u"Y2 should be smaller than 480.(NTSC)";
  else if (type == kFrameType25 && a.y2 >= 575)
    fault = u"Y2 should be smaller than 575.(PAL)";
  else if (a.x1 >= a.x2)
    fault = u"X1 should be smaller than X2.";
  else if (a.y1 >= a.y2)
    fault = u"Y1 should be smaller than Y2.";
  else if (a.top >= a.bottom) {
    fault = u"Top should be smaller than bottom.";
    area = u"pixel";
  }
  if (!fault) return true;
  MString text;
  text.Format(u"Subpicture encoder failed(%s). The %s area is wrong. %s", kind, area, fault);
  Refuse(text.c_str());
  return false;
}

SLevels ReadLevels(const OSubPictureLevels* levels) {
  SLevels out;
  // The cast keeps the low byte as a signed number: 15 stays 15, but 255 becomes -1.
  if (levels)
    for (int i = 0; i < 4; ++i) out.value[i] = static_cast<int8_t>(levels->GetLevel(i));
  return out;
}

void Refuse(const char16_t* text) { CMessageAction::Error(nullptr, text); }

// The text goes in as an argument, not as the format, so a percent sign in it stays literal.
void AddLine(MStringList& script, const char16_t* text) { script.AddFormat(u"%s\n", text); }

// Opens a block; the caller adds the commands and closes it with cmd_end.
void AddTime(MStringList& script, const CTimecode& time) {
  MString text;
  time.GetTime(text);
  script.AddFormat(u"cmd_exe_time = %s\n", text);
}

void AddLevels(MStringList& script, const char16_t* keyword, const SLevels& l) {
  script.AddFormat(u"%s = %d,%d,%d,%d\n", keyword, l.value[0], l.value[1], l.value[2], l.value[3]);
}

// Writes the edges unchecked; a scroll passes moved edges here after CheckAreas saw only the
// original area.
void AddArea(MStringList& script, int x1, int y1, int x2, int y2) {
  script.AddFormat(u"set_darea = %d,%d,%d,%d\n", x1, y1, x2, y2);
}

void AddPixelAddress(MStringList& script, int line) { script.AddFormat(u"set_dspxa = %d\n", line); }

}  // namespace subpicscript
