// The control script of a sub-picture: its header (television standard,
// colour conversions, input and output files), the display start, the
// effects in start-time order and the display stop.
#include "SubPicEncode.h"

#include "SubPicScriptLines.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "OConversion.h"
#include "ORGBColor.h"
#include "ooIterator.h"

#include "ConversionRules.h"

#include "FileSpec.h"
#include "MStringList.h"

#include <unistd.h>

#include <memory>

using namespace subpicscript;

namespace {

// Writes the block of one effect; the writer's answer is not needed: a
// refused effect has reported itself and added no line.
void WriteEffect(OSubPicDcs* command, MStringList& script) {
  if (auto* fade = dynamic_cast<OSubPicDcsFade*>(command))
    CSubPicEncode::WriteFade(fade, script);
  else if (auto* scroll = dynamic_cast<OSubPicDcsScroll*>(command))
    CSubPicEncode::WriteScroll(scroll, script);
  else if (auto* wipe = dynamic_cast<OSubPicDcsWipe*>(command))
    CSubPicEncode::WriteWipe(wipe, script);
}

// Has to name the same kinds as WriteEffect: one listed here alone would take up time in the
// overlap check yet write no block.
bool IsEffect(OSubPicDcs* command) {
  return command->IsInstanceOf(kOSubPicDcsFadeClassId) || command->IsInstanceOf(kOSubPicDcsScrollClassId) ||
         command->IsInstanceOf(kOSubPicDcsWipeClassId);
}

void RefuseOverlap() { Refuse(u"Subpicture encoder failed. The DCS timecode overlapped.\n"); }

}  // namespace

// Returns 0 when the script is complete and -1 when it stops early. Lines are added as the work
// goes on, so after -1 the list may hold a partial script that the caller must not use.
int CSubPicEncode::WriteScript(OSubPic* subPic, MStringList& script) {
  if (!subPic) return -1;
  // Text is rendered before the input file is looked for below.
  if (subPic->GetImageType() == kOSubPicImageTypeText) subPic->RenderTextToFile();

  const MString output = mOutputPath.IsEmpty() ? subPic->GetFilePath() : mOutputPath;
  // A path of exactly the limit still passes.
  if (output.GetLength() > kMaxOutputPathLength) {
    MString text;
    text.Format(u"Subpicture encoder failed. The output file path is longer than %d characters(%s).",
                kMaxOutputPathLength, output);
    Refuse(text.c_str());
    return -1;
  }
  // The old output goes before the remaining checks, so a failure further down doesn't leave an
  // earlier result in its place. The result of unlink is ignored, as the file may not exist yet.
  if (!output.IsEmpty()) ::unlink(output.ToUtf8().c_str());

  OSubPicDcsDisplayStart* start = subPic->GetDisplayStart();
  if (!start) return -1;
  // Any frame type other than 25 counts as 30, for the standard line and for the overlap check's
  // starting time.
  const frame_type_t type =
      start->GetStartTime().GetFrameType() == kFrameType25 ? kFrameType25 : kFrameType30;
  AddLine(script, type == kFrameType25 ? u"TV_standard = PAL" : u"TV_standard = NTSC");

  CConversionRules table;
  OConversionRule* rule = subPic->GetConversionRule();
  for (int kind = 0; kind < CConversionRules::kRuleCount; ++kind)
    WriteConversion(kind, rule ? rule->GetConversion(kind) : nullptr, table, script);

  // The qualified call runs ODataFile's own GetFilePath even if a derived class overrides it.
  const MString input =
      subPic->IsPlaceHolder() ? subPic->GetMediaFilePath() : subPic->ODataFile::GetFilePath();
  if (!MFileSpecWin(input).FileExist()) {
    MString text;
    text.Format(u"Can't open image file(%s)", input);
    Refuse(text.c_str());
    return -1;
  }
  script.AddFormat(u"input_file = \"%s\"\n", input);
  script.AddFormat(u"output_file = \"%s\"\n", output);

  if (WriteDisplayStart(start, script) != 0) return -1;

  // The effects in start-time order; each must start after the one before
  // has ended (the first after the sub-picture's first frame).
  CTimecode previousEnd(0, 0, 0, 0, type);
  std::unique_ptr<ooIterator> walk(subPic->NewCommandIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    auto* command = dynamic_cast<OSubPicDcs*>(found);
    // Other commands are passed over without moving previousEnd.
    if (!command || !IsEffect(command)) continue;
    // The comparison is strict: after an effect ending at 00:00:02:00, one starting at that same
    // time is refused, while 00:00:02:01 passes.
    if (!(previousEnd < command->GetStartTimeToVideo())) {
      RefuseOverlap();
      return -1;
    }
    // Taken before the block is written, so an effect that adds no line still occupies its span.
    previousEnd = command->GetEndTimeToVideo();
    WriteEffect(command, script);
  }

  // The stop must also fall strictly after the last effect's end or, without effects, after time
  // zero.
  if (subPic->HasDisplayStop()) {
    const CTimecode end = subPic->GetEndTime();
    if (!(previousEnd < end)) {
      RefuseOverlap();
      return -1;
    }
    WriteDisplayStop(end, script);
  }
  return 0;
}

// A missing conversion is handled as all zeros, and a missing colour leaves just the values at
// zero. The result is SetCompare's answer; the line is attempted either way and added only when
// FormatRule gives 0.
bool CSubPicEncode::WriteConversion(int kind, OConversion* conversion, CConversionRules& table,
                                    MStringList& script) {
  int values[3] = {0, 0, 0};
  int codes[3] = {0, 0, 0};
  if (conversion) {
    if (ORGBColor* colour = conversion->GetRGBColor()) {
      // Keeps the low eight bits, so 255 stays 255 and 256 would become 0.
      values[0] = colour->GetRed() & 0xFF;
      values[1] = colour->GetGreen() & 0xFF;
      values[2] = colour->GetBlue() & 0xFF;
    }
    codes[0] = conversion->GetRed();
    codes[1] = conversion->GetGreen();
    codes[2] = conversion->GetBlue();
  }
  table.SetValues(kind, values[0], values[1], values[2]);
  const bool set = table.SetCompare(kind, codes[0], codes[1], codes[2]);
  MString line;
  if (table.FormatRule(kind, line) == 0) AddLine(script, line.c_str());
  return set;
}

int CSubPicEncode::WriteDisplayStart(OSubPicDcsDisplayStart* start, MStringList& script) {
  if (!start) return -1;
  const CTimecode time = start->GetStartTime();
  const SAreas areas = ReadAreas(start->GetDisplayArea(), start->GetPixelArea());
  // Checked before the first line is added, so refused areas leave the script untouched.
  if (!CheckAreas(u"DISPLAY_START", areas, time.GetFrameType())) return -1;
  // The first line shown has the parity of the picture's top line.
  const int y1 = ((areas.y1 ^ areas.top) & 1) != 0 ? areas.y1 + 1 : areas.y1;
  AddTime(script, time);
  AddLine(script, start->IsForcedStart() ? u"fsta_dsp" : u"sta_dsp");
  AddLevels(script, u"set_color", ReadLevels(start->GetColor()));
  AddLevels(script, u"set_contr", ReadLevels(start->GetContrast()));
  // With areas.y1 100 and top 3 the parities differ and y1 becomes 101; with top 2 it stays 100.
  // The bottom edge doesn't move, so the shifted area is one line shorter.
  AddArea(script, areas.x1, y1, areas.x2, areas.y2);
  AddPixelAddress(script, areas.top);
  AddLine(script, u"cmd_end");
  return 0;
}

// Doesn't check the time; WriteScript compares it with the last effect first.
int CSubPicEncode::WriteDisplayStop(const CTimecode& time, MStringList& script) {
  AddTime(script, time);
  AddLine(script, u"stp_dsp");
  AddLine(script, u"cmd_end");
  return 0;
}
