// A subtitle list read against the project's subtitle settings: the
// template record filled from them (and the list's header written back),
// the settings' areas checked against the frame, and the records checked
// against each other and against the plays already on their stream.
#include "SubtitleTextFile.h"

#include "SubtitleTimeText.h"

#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "OSubPicDcs.h"
#include "OSubTitle.h"
#include "OTrackDataStream.h"

#include "ScopeLocks.h"
#include "ThreadStatus.h"
#include "Timecode.h"

namespace {

// What the settings object stores of a folder.
constexpr int kMaxDirectoryPathLength = 255;

template <class... Args>
MString Formatted(const char16_t* format, const Args&... args) {
  MString text;
  text.Format(format, args...);
  return text;
}

// Every resolution but NTSC counts as 25 frames a second here, while CheckDimensions refuses one
// that is neither NTSC nor PAL.
int32_t FrameTypeOf(resolution_t resolution) {
  return resolution == kResolutionNTSC ? kFrameType30 : kFrameType25;
}

}  // namespace

// Values go both ways: the settings fill the template, the list's header overrides what it names,
// and the result is written back. A key the header lacks therefore keeps the settings' value. A
// false return does not undo what was already stored, such as the image size.
bool CSubtitleTextFile::InitFromSubTitle(OSubTitle& subTitle) {
  MSubPic& record = GetTemplate();
  MSubPicDisplay& display = record.GetDisplay();
  record.SetDirectory(subTitle.GetDirectoryPath().c_str());
  // The frame type first, so that a list that sizes its pictures by the
  // frame (text subtitles) sizes them for the settings' frame.
  const int32_t frameType = FrameTypeOf(subTitle.GetResolution());
  record.SetFrameType(frameType);
  // Called for the image size it leaves in the template, which the settings take below; its result
  // is not needed.
  CheckFirstRecord();
  record.SetFrameType(frameType);
  subTitle.SetWidth(static_cast<int16_t>(display.imageWidth));
  subTitle.SetHeight(static_cast<int16_t>(display.imageHeight));

  OSubPicDcsDisplayStart* command = subTitle.GetDisplayStart();
  if (command) {
    // Cleared before the header is read, so that a forced start comes from the list and not from
    // an earlier one.
    command->SetForcedStart(false);
    display.FromDisplayStart(*command);
    display.FitToDisplayStart(*command, display.imageWidth, display.imageHeight, frameType);
    // Read again to bring what the fit left in the command into the template.
    display.FromDisplayStart(*command);
  }
  OConversionRule* rule = subTitle.GetConversionRule();
  if (rule) RuleFromConversionRule(record.GetConversionRules(), *rule);
  // Set again because CheckFirstRecord may have changed it: format 2 applies the list's
  // "Directory" lines there. ReadHeader then starts from the settings' folder.
  record.SetDirectory(subTitle.GetDirectoryPath().c_str());

  if (!ReadHeader()) return false;
  subTitle.SetName(GetName().c_str(), false, true);
  if (command) {
    command->SetResolution(subTitle.GetResolution());
    display.ToDisplayStart(*command);
  }
  // The settings' own rule takes the list's four conversions.
  if (rule) RuleToConversionRule(record.GetConversionRules(), *rule);
  subTitle.SetFormat(GetKind());
  const MString& folder = record.GetDirectory();
  // A folder of 255 characters passes and one of 256 fails. The name, display start, rule and
  // format are already stored by then.
  if (folder.GetLength() > kMaxDirectoryPathLength) {
    ReportError(
        Formatted(u"The directory path is longer than %d characters.(%s)", kMaxDirectoryPathLength, folder));
    return false;
  }
  subTitle.SetDirectoryPath(folder);
  return true;
}

// Copies from the settings to the template only, the reverse of the last steps of
// InitFromSubTitle. The areas are checked first, so a failure leaves the template as it was.
bool CSubtitleTextFile::PrepareForEncoding(OSubTitle& subTitle, const CTimecode& backgroundStart) {
  if (!CheckDimensions(subTitle)) return false;
  MSubPic& record = GetTemplate();
  if (OSubPicDcsDisplayStart* command = subTitle.GetDisplayStart())
    record.GetDisplay().FromDisplayStart(*command);
  if (OConversionRule* rule = subTitle.GetConversionRule())
    RuleFromConversionRule(record.GetConversionRules(), *rule);
  record.SetDirectory(subTitle.GetDirectoryPath().c_str());
  record.SetBackgroundStart(backgroundStart);
  record.SetDropType(subTitle.GetDropType());
  if (subTitle.GetResolution() == kResolutionNTSC) {
    record.SetFrameType(kFrameType30);
  } else {
    // PAL has no drop-frame labels.
    record.SetFrameType(kFrameType25);
    // Replaces the drop type just taken from the settings, which themselves stay unchanged.
    record.SetDropType(kNonDrop);
  }
  return true;
}

// An unknown resolution or a missing area gives false without a message. Otherwise every test
// runs, so that one call reports all that is wrong.
bool CSubtitleTextFile::CheckDimensions(OSubTitle& subTitle) {
  int32_t maxHeight = 0;
  int32_t lastLine = 0;
  const char16_t* standard = nullptr;
  switch (subTitle.GetResolution()) {
    case kResolutionNTSC:
      maxHeight = 480, lastLine = 479, standard = u"NTSC";
      break;
    case kResolutionPAL:
      maxHeight = 576, lastLine = 574, standard = u"PAL";
      break;
    default:
      return false;
  }
  OSubPicDcsDisplayStart* command = subTitle.GetDisplayStart();
  ODisplayArea* area = command ? command->GetDisplayArea() : nullptr;
  OPixelArea* pixels = command ? command->GetPixelArea() : nullptr;
  if (!area || !pixels) return false;
  const int32_t x1 = area->GetLeft();
  const int32_t y1 = area->GetTop();
  // Right and bottom are inclusive: left 0 with width 720 gives 719, the highest value allowed.
  const int32_t x2 = area->GetLeft() + area->GetWidth() - 1;
  const int32_t y2 = area->GetTop() + area->GetHeight() - 1;
  const int32_t top = pixels->GetTop();
  const int32_t bottom = pixels->GetBottom();
  const int32_t width = subTitle.OImage::GetWidth();
  const int32_t height = subTitle.OImage::GetHeight();

  bool ok = true;
  MString message;
  auto fail = [&](const MString& text) {
    ReportError(text);
    ok = false;
  };
  if (y1 < 2) fail(u"The display area(vertical) should be equal to 2 or bigger than 2.");
  if (y2 > lastLine) fail(Formatted(u"The display area height should be smaller or equal to %d", lastLine));
  if (width > 720 || height > maxHeight)
    fail(Formatted(u"This image size is too big. [maximum=%dx%d(%s)]", 720, maxHeight, standard));
  if (x2 > 719) fail(Formatted(u"The display area width should be smaller or equal to %d", 719));
  if (x1 < 0) fail(u"The display area(horizontal) should be larger or equal to 0");
  // An area one column or one line wide fails here too, because equal edges count as inverted.
  if (x2 <= x1 || y2 <= y1) fail(u"The display area rectangle is inverted.");
  if (bottom <= top) fail(u"This pixel area top should be smaller than the bottom.");
  if (y2 - y1 != bottom - top) fail(u"The display area does not match the pixel area.");
  if (y2 - y1 > height - 1)
    fail(Formatted(u"The display area (Y2) should be smaller than %d.", y1 + height - 1));
  if (bottom > height - 1)
    fail(Formatted(u"The pixel area (bottom) should be smaller or equal to %d.", height - 1));
  if (top < 0) fail(u"The pixel area (top) should be larger or equal to 0.");
  // The width must match exactly, whereas the height may be less than the image's, so an area can
  // show some of the lines but must show all columns.
  if (width != x2 - x1 + 1) fail(u"The width of the display area should be equal to image file width.");
  if (!ok) {
    message.Format(
        u"Dimensions dump:\r\nDisplayArea: X1=%d, Y1=%d, X2=%d, Y2=%d\r\nPixelArea: Top=%d, "
        u"Bottom=%d\r\nSubTitleImage: Width=%d, Height=%d\r\n",
        x1, y1, x2, y2, top, bottom, width, height);
    ReportError(message);
  }
  return ok;
}

// Goes through the whole list even after a failure, so each bad record is reported. A missing or
// empty list passes. The background start and drop type of the first record serve for all.
bool CSubtitleTextFile::CheckRecords(OSubPicStream& stream) {
  MSubPicList* list = GetRecordList();
  MSubPic* first = list ? list->GetAt(0) : nullptr;
  if (!first) return true;
  const CTimecode backgroundStart = first->GetBackgroundStart();
  const bool drop = first->GetDropType() == kDropFrame;
  bool ok = true;
  const MSubPic* previous = nullptr;
  for (int i = 0; i < list->GetSize(); ++i) {
    MSubPic& record = *list->GetAt(i);
    const auto type = static_cast<frame_type_t>(record.GetFrameType());
    CTimecode start = record.GetStartTime();
    CTimecode end = record.GetEndTime();
    // The frame type is set on the local copies; the record's own times stay as they are.
    start.SetFrameType(type);
    end.SetFrameType(type);

    MStringList messages;
    if (!record.Check(messages)) {
      ReportErrors(messages);
      ok = false;
    }
    // Only the first record is tested against the background start.
    if (i == 0 && start < backgroundStart) {
      ReportError(u"The subtitle start timecode should be bigger than background video start.");
      ok = false;
    }
    // A start equal to the previous end already overlaps. A previous record without display stop
    // has no end to test.
    if (previous && previous->GetDisplayStop() && previous->GetEndTime() >= start) {
      ReportError(Formatted(u"Timecode is overlapping at this sub-picture. [%s - %s]",
                            SubtitleTimeText(start), SubtitleTimeText(end)));
      ok = false;
    }
    if (record.GetDisplayStop() && start >= end) {
      ReportError(Formatted(u"The start time should be smaller than end_time. [%s - %s]",
                            SubtitleTimeText(start), SubtitleTimeText(end)));
      ok = false;
    }
    CTimecode spanStart = start;
    // Without a display stop the span shrinks to its start, so only that time is looked up in the
    // stream.
    CTimecode spanEnd = record.GetDisplayStop() ? end : start;
    if (drop) {
      // Drop-frame times are converted relative to the background start before they are compared
      // with the stream's plays; the messages still show the unconverted times.
      spanStart.Drop2Nondrop(backgroundStart);
      spanEnd.Drop2Nondrop(backgroundStart);
    }
    bool covered = false;
    {
      // The encoding task checks on its worker, which reads the stream's
      // plays under the global lock.
      StGlobalLock global;
      // Finds clashes with plays already on the stream, which the comparison with the previous
      // record cannot see.
      covered = stream.CoversEitherTime(spanStart, spanEnd);
    }
    if (covered) {
      ReportError(Formatted(u"The timecode is overlapping. [%s - %s]", SubtitleTimeText(start),
                            SubtitleTimeText(end)));
      ok = false;
    }
    CThreadStatus::SetStatus(Formatted(u"%d Checking now.", i + 1));
    previous = &record;
  }
  return ok;
}
