// The pieces the control script's writers share: the areas of a command
// and their checks, colour and contrast sets as the script reads them,
// and the lines themselves (each ending with one line feed).
#pragma once

#include "MString.h"
#include "Timecode.h"

class MStringList;
class ODisplayArea;
class OPixelArea;
class OSubPictureLevels;

namespace subpicscript {

// Display area (screen columns X1 to X2 and lines Y1 to Y2, inclusive) and
// the picture lines shown (top to bottom); zeros for a missing area.
struct SAreas {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int top = 0, bottom = 0;
};
SAreas ReadAreas(ODisplayArea* display, OPixelArea* pixels);

// The checks every command that shows the picture passes, in order; the
// first that fails is reported as "Subpicture encoder failed(<kind>). ..."
// and gives false. The bottom line's limit is that of the frame type: 480
// at 30 frames a second, 575 at 25, none at 24.
bool CheckAreas(const char16_t* kind, const SAreas& areas, frame_type_t type);

// Background, pattern, emphasis 1 and emphasis 2, each as a signed byte.
struct SLevels {
  int value[4] = {0, 0, 0, 0};
};
SLevels ReadLevels(const OSubPictureLevels* levels);

// An error on the default page, with no sender.
void Refuse(const char16_t* text);

// The line as it is, then a line feed.
void AddLine(MStringList& script, const char16_t* text);
// "cmd_exe_time = <time>", the time's own text.
void AddTime(MStringList& script, const CTimecode& time);
// "<keyword> = background,pattern,emphasis 1,emphasis 2".
void AddLevels(MStringList& script, const char16_t* keyword, const SLevels& levels);
// "set_darea = X1,Y1,X2,Y2".
void AddArea(MStringList& script, int x1, int y1, int x2, int y2);
// "set_dspxa = line".
void AddPixelAddress(MStringList& script, int line);

}  // namespace subpicscript
