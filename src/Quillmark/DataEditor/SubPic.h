// MSubPic: one entry of a subtitle list. When a sub-picture is shown and
// hidden (the duration base), which image shows it or which text is
// rendered into it, and how it is shown (MSubPicDisplay: colours,
// contrasts, display and pixel areas, forced start; the colour-conversion
// rules). The list readers parse lines into a template record and copy it
// for every entry.
#pragma once

#include <cstdint>

#include "ConversionRules.h"
#include "Duration.h"
#include "MString.h"
#include "MStringList.h"
#include "SubPicText.h"
#include "Timecode.h"

class OConversionRule;
class OSubPic;
class OSubPicDcsDisplayStart;

// The kinds of subtitle list, numbered as the subtitle objects store them.
enum subtitle_kind_t : int32_t {
  kSubtitleUnknown = 0,
  kSubtitleFormat2 = 2,
  // The subtitling house's list ("VideoTron" in the windows).
  kSubtitleHouse = 3,
  // "Quillmark Format 3": text subtitles.
  kSubtitleFormat3 = 4,
};

class MSubPicDisplay {
 public:
  // Positions in the colour and contrast arrays.
  enum { kEmphasis2 = 0, kEmphasis1 = 1, kPattern = 2, kBackground = 3 };

  bool forcedStart = false;
  int32_t imageHeight = 0;
  int32_t imageWidth = 0;
  // Palette entries counted from 1 (1 to 16), in the order E2, E1, PA, BG.
  uint8_t colors[4] = {1, 1, 1, 1};
  // 0 to 15, same order.
  uint8_t contrasts[4] = {5, 5, 5, 5};
  // Inclusive screen pixels.
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  // Inclusive image lines shown.
  int32_t top = 0;
  int32_t bottom = 0;

  int32_t GetDisplayWidth() const { return x2 - x1 + 1; }
  int32_t GetDisplayHeight() const { return y2 - y1 + 1; }
  int32_t GetPixelHeight() const { return bottom - top + 1; }

  // Centres an image of that size on the frame, standing on its last line
  // (479 at 30 frames a second, 574 otherwise); lines 0 and 1 stay unused.
  void SetImageSize(int32_t width, int32_t height, int32_t frameType);

  // These settings from a display-start command: colours (counted from 1),
  // contrasts, forced start, display area and pixel area; a command under
  // a sub-picture gives that sub-picture's image size too.
  void FromDisplayStart(OSubPicDcsDisplayStart& command);
  // These settings into the command: colours, contrasts, pixel area,
  // display area, image area (the command then lines its areas up and the
  // display area is written again) and forced start.
  void ToDisplayStart(OSubPicDcsDisplayStart& command) const;
  // As ToDisplayStart; empty or inverted areas are first derived from the
  // image size.
  void FitToDisplayStart(OSubPicDcsDisplayStart& command, int32_t width, int32_t height, int32_t frameType);
};

// The colour values and operators of a rule object's four conversions into
// the rule table's entries of the same pixel kind, and back (missing
// conversions are created).
void RuleFromConversionRule(CConversionRules& table, OConversionRule& rule);
void RuleToConversionRule(const CConversionRules& table, OConversionRule& rule);

class MSubPic : public CDuration {
 public:
  enum { kKindImage = 1, kKindText = 2 };

  MSubPic();
  MSubPic(const MSubPic& other);
  MSubPic& operator=(const MSubPic& other);
  ~MSubPic() override;

  const CTimecode& GetBackgroundStart() const { return mBackgroundStart; }
  void SetBackgroundStart(const CTimecode& start) { mBackgroundStart = start; }
  int32_t GetKind() const { return mKind; }
  void SetKind(int32_t kind) { mKind = kind; }
  // 3 (30 frames a second, NTSC) or 1 (25, PAL); the resolution follows.
  int32_t GetFrameType() const { return mFrameType; }
  void SetFrameType(int32_t frameType);
  const MString& GetFileName() const { return mFileName; }
  void SetFileName(const char16_t* name) { mFileName = name; }
  const MString& GetDirectory() const { return mDirectory; }
  void SetDirectory(const char16_t* folder) { mDirectory = folder; }
  bool GetDisplayStop() const { return mDisplayStop; }
  void SetDisplayStop(bool displayStop) { mDisplayStop = displayStop; }
  CConversionRules& GetConversionRules() { return mRules; }
  MSubPicDisplay& GetDisplay() { return mDisplay; }
  const MSubPicDisplay& GetDisplay() const { return mDisplay; }
  MSubPicText& GetText() { return mText; }

  // The folder and the file name joined by "/" (a "\" in either read as
  // "/").
  MString GetPath() const;
  // Whether the file name, joined to the folder, stays inside the folder
  // once "." and ".." are resolved (an empty folder is the current one).
  bool IsPathInsideDirectory() const;
  // The same for another name under the record's folder.
  bool IsPathInsideDirectory(const char16_t* name) const;
  // 480 at 30 frames a second, else 576.
  int32_t GetFrameHeight() const { return mFrameType == kFrameType30 ? 480 : 576; }
  // The image's width and height from its file into the display settings
  // (0 and 0 when it cannot be read).
  void ReadImageSize();

  // The field parsers: each takes a whole line, normalised before it is
  // read, and stores its values only when all of them read (false
  // otherwise, the earlier values kept).
  bool ParseColor(const char16_t* line);
  bool ParseContrast(const char16_t* line);
  bool ParseDisplayArea(const char16_t* line);
  bool ParsePixelArea(const char16_t* line);
  bool ParseDisplayStart(const char16_t* line);
  bool ParseDirectoryLine(const char16_t* line);

  // A record line of a format 2 or subtitling-house list into this record:
  // its times at the record's frame type, its display stop and its file
  // name. 0, or -1 (nothing changed) for a line of other fields.
  int ParseRecordLine(const char16_t* line, subtitle_kind_t kind);
  // The lines of one format 3 block (blanks at their starts removed) into
  // this text record, its RTF file written from its "Text" lines. False,
  // with the error reported, when the RTF file cannot be written or found
  // or a name leaves the record's folder.
  bool ParseFormat3Block(MStringList& lines);

  // Checks the record's times (and its image, for an image subtitle),
  // adding one text to messages per fault; true when there was none.
  bool Check(MStringList& messages);

  // Makes the sub-picture show this record: its kind, drop type, picture,
  // display start, text, colour rules and, with a display stop, a stop
  // command at the record's span (drop-frame times taken as non-drop from
  // the background start). The play is the caller's.
  void ApplyTo(OSubPic& subPic);
  bool CheckImage(MStringList& messages);

 private:
  void CopyFields(const MSubPic& other);
  // The areas and image size of a text record by its text part's
  // image-size kind.
  void ApplyFormat3ImageSize();

  CTimecode mBackgroundStart;
  int32_t mKind = kKindImage;
  int32_t mFrameType = kFrameType30;
  MString mFileName;
  MString mDirectory;
  bool mDisplayStop = true;
  CConversionRules mRules;
  MSubPicDisplay mDisplay;
  MSubPicText mText;
};
