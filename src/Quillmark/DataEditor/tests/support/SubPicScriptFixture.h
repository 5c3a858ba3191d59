// What the control script's tests share: a project with sub-pictures on
// pictures in the encoder's built-in rule colours, display-control commands
// placed at frames with areas set as they come, and a script as its lines.
#pragma once

#include "dmAssetTest.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "OPoint.h"
#include "ORGBColor.h"

#include "MStringList.h"
#include "OverlexTestSupport.h"

#include <string>
#include <vector>

// A display area (screen columns and lines, inclusive) and the picture
// lines shown.
struct SpsAreas {
  int x1, y1, x2, y2, top, bottom;
};

// The script's lines, each with its line feed.
inline std::vector<std::string> SpsLines(MStringList& script) {
  std::vector<std::string> lines;
  for (MString* line = script.GetHead(); line; line = script.GetNext()) lines.push_back(line->ToUtf8());
  return lines;
}

// The lines each with a line feed added: golden lists are written without
// them, one line of the script to an entry.
inline std::vector<std::string> SpsWithFeeds(const std::vector<std::string>& lines) {
  std::vector<std::string> fed;
  for (const std::string& line : lines) fed.push_back(line + "\n");
  return fed;
}

// Sets the areas as they come: no rule of the data model moves them.
inline void SpsSetAreas(OSubPicDcs& command, const SpsAreas& a) {
  ODisplayArea* display = command.GetDisplayArea();
  display->SetLeft(int16_t(a.x1), false);
  display->SetTop(int16_t(a.y1), false);
  display->SetWidth(int16_t(a.x2 - a.x1 + 1), false);
  display->SetHeight(int16_t(a.y2 - a.y1 + 1), false);
  command.GetPixelArea()->SetLines(int16_t(a.top), int16_t(a.bottom));
}

inline void SpsSetLevels(OSubPictureLevels* levels, std::initializer_list<int> values) {
  int i = 0;
  for (int v : values) levels->SetLevel(i++, v);
}

// The timecode of frame offset n (0 is 00:00:00:00) at the frame type.
inline CTimecode SpsFrame(int n, frame_type_t type) {
  return CTimecode::FromFrameNumber(CTimecode(0, 0, 0, 0, type), n + 1);
}

// Its text, as the script writes it.
inline std::string SpsTimeText(int n, frame_type_t type = kFrameType30) {
  MString text;
  SpsFrame(n, type).GetTime(text);
  return text.ToUtf8();
}

class SpsFixture : public dmAssetTest {
 protected:
  static frame_type_t TypeOf(resolution_t resolution) {
    return resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
  }
  // A picture file in the project's folder: the codes drawn in the
  // built-in rule colours (all background when none are given).
  std::string Picture(const std::string& name, int width, int height, std::vector<int> codes = {}) {
    if (codes.empty()) codes.assign(size_t(width) * size_t(height), 0);
    const std::string path = folder.Path(name);
    EXPECT_TRUE(overlextest::WriteBmp(path, overlextest::FromCodes(width, height, codes)));
    return path;
  }

  // A sub-picture of the resolution in the project showing the picture.
  OSubPic* SubPicture(const char16_t* name, resolution_t resolution, const std::string& picture) {
    OSubPic* s = Keep(OSubPic::Create(resolution));
    root->AddData(s);
    s->SetName(name, false, false);
    EXPECT_TRUE(s->SetFilePath(MString::FromUtf8(picture)));
    return s;
  }

  // A command of the class from frame offset start lasting frames, at the
  // frame type; stored as it is (not added to a sub-picture).
  template <class Command>
  Command* Timed(int32_t classId, int start, int frames, frame_type_t type = kFrameType30) {
    auto* command = Keep(dynamic_cast<Command*>(ooObj::CreateHeld(classId)));
    CDuration record = command->GetDurationRecord();
    record.SetFrameType(type);
    record.SetDuration(CTimecode(0, 0, 0, 0, type) + frames);
    command->SetDurationRecord(record, false);
    // The effects never start at 00:00:00:00 through their own setter.
    command->OPlayReference::SetStartTimeToVideo(SpsFrame(start, type), false);
    return command;
  }

  // The same, added to the sub-picture where it starts (no start moved).
  template <class Command>
  Command* AddTimed(OSubPic* s, int32_t classId, int start, int frames) {
    Command* command = Timed<Command>(classId, start, frames, TypeOf(s->GetResolution()));
    EXPECT_TRUE(s->AddCommand(command, false));
    return command;
  }
};
