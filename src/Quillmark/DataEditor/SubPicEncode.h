// CSubPicEncode: the sub-picture encoder's control script written from a
// sub-picture asset. The encoder (Overlex's subpic_cmp) never reads the
// project: it is handed a list of text lines naming the television
// standard, the four colour conversions, the input picture, the output
// unit and every display-control command with the time it executes at.
// Each line ends with one line feed; numbers are decimal, several of them
// separated by commas without blanks; times are timecode texts.
//
//   TV_standard = NTSC                     (or PAL)
//   BG ( 255 255 255   = = = )             (then PA, E1, E2)
//   input_file = "<picture>"
//   output_file = "<unit>"
//   cmd_exe_time = 00:00:00:00             the display start's block:
//   sta_dsp                                (fsta_dsp when forced)
//   set_color = 0,1,2,3                    background, pattern, E1, E2
//   set_contr = 0,15,15,15
//   set_darea = X1,Y1,X2,Y2                screen area, edges inclusive
//   set_dspxa = T                          picture line on the area's top
//   cmd_end
//   ...                                    fade, scroll and wipe blocks
//   cmd_exe_time = <end> / stp_dsp / cmd_end
//
// A wipe's blocks change colours and contrasts along lines and columns:
// "chg_colcon", "ln_ctli = first,count,last", "px_ctli = column, four
// colours, four contrasts" (count of them), "end_chg_colcon".
//
// Encode runs the encoder on the script at once, on the calling thread,
// through the entry the program links; EncodeInTask writes the script
// here and hands it to a CEncodeSubPicThread, whose worker calls the same
// entry bound at run time from the encoder library. The outcome is the
// sub-picture's Is Encoded flag and its notifications (kSubPicEncodeBegin,
// kSubPicEncodeEnd, kSubPicEncodeFailed); the encoder's status is
// reported with its text.
//
// Every refusal is reported as an error on the default page with no
// sender. A refused fade, scroll or wipe adds no line and the script goes
// on; a refused script (-1) leaves the lines already added, and the caller
// discards the list and does not run the encoder. A run whose script was
// refused says which sub-picture failed ("Failed to encode subpicture
// %s." with its name), so the message reads the same wherever the run
// was started (the design view, the data module, the track module).
#pragma once

#include "MString.h"

#include <list>

class CConversionRules;
class CTimecode;
class MStringList;
class OConversion;
class OSubPic;
class OSubPicDcsDisplayStart;
class OSubPicDcsFade;
class OSubPicDcsScroll;
class OSubPicDcsWipe;

// The points of a fade's contrast ramp: per channel (0 emphasis 2,
// 1 emphasis 1, 2 pattern, 3 background) the value it takes at a frame
// offset. A point goes before the first point whose offset is not
// smaller, so of two points for one frame and channel the later one is
// found.
class CFadePointList {
 public:
  void Add(int frame, int channel, int value);
  // The ramp of one channel from one value to another over the offsets 0
  // to last: a point where the value moves on by one, the step between
  // them (last + 1) / |to - from| frames summed in double precision; the
  // channel ends with the last value at the last offset, or with 0 or 15
  // when the value leaves that range on the way.
  void AddRamp(int channel, int from, int to, int last);
  // The value of the first point from the head with that frame and
  // channel; -1 when there is none.
  int Find(int frame, int channel) const;
  void RemoveAll() { mPoints.clear(); }

 private:
  struct SPoint {
    int frame;
    int channel;
    int value;
  };
  std::list<SPoint> mPoints;
};

class CSubPicEncode {
 public:
  CSubPicEncode() = default;
  virtual ~CSubPicEncode() = default;

  // The encoder entry an immediate run calls (the linked subpic_cmp
  // unless another was set).
  using EncoderEntry = int (*)(MStringList* script);

  // Encodes the sub-picture now into outputPath (null: its encoded file).
  // -1 without a sub-picture or when the script is refused; else 0, also
  // when the encoder failed (the outcome is in Is Encoded and the
  // notifications).
  int Encode(OSubPic* subPic, const char16_t* outputPath);
  // Writes the script now and starts a task that encodes it on its own
  // thread. 0 without a sub-picture (nothing done) or once the task was
  // started; -1 when the script is refused.
  int EncodeInTask(OSubPic* subPic, const char16_t* outputPath);
  // Makes the task for the script and executes it.
  static void StartEncodeTask(MStringList& script, OSubPic* subPic);
  // The first part of a run for callers that run the encoder themselves
  // (the track module writes the script on the engine thread and encodes
  // on its worker): "Encoding subpicture" on the "Build" page, the output
  // path, the script. 0, or -1 when it is refused (reported, the
  // sub-picture named).
  int PrepareScript(OSubPic* subPic, const char16_t* outputPath, MStringList& script);
  // The encoder's status for the script, from the entry immediate runs
  // call; nothing is reported. Touches no project object.
  static int CallEncoder(MStringList& script);
  // The text of an encoder status 1 to 7; null for 0 and any other.
  static const char16_t* GetResultText(int status);
  // A status with a text becomes an error on the default page, with no
  // sender.
  static void ReportResult(int status);

  // Replaces the entry immediate runs call (tests force a status this
  // way); null brings back the linked one. Answers the one before.
  static EncoderEntry SetEncoderEntry(EncoderEntry entry);

  // The unit the script names instead of the sub-picture's encoded file
  // (its name in the project's encoded-data folder with ".sp"); empty for
  // none.
  void SetOutputPath(const MString& path) { mOutputPath = path; }
  const MString& GetOutputPath() const { return mOutputPath; }

  // Appends the whole script for the sub-picture: 0, or -1 when it is
  // refused (reported). A text sub-picture renders its text into its
  // picture first; an existing file at the output path is deleted.
  int WriteScript(OSubPic* subPic, MStringList& script);

  // One colour-conversion line for the pixel kind (0 background, 1
  // pattern, 2 emphasis 1, 3 emphasis 2) through the rule table: the
  // conversion's colour (each component's low byte) and its three
  // comparison codes. The result of setting the codes.
  static bool WriteConversion(int kind, OConversion* conversion, CConversionRules& table,
                              MStringList& script);
  // The display start's block after the checks of its display and pixel
  // areas; 0 or -1.
  static int WriteDisplayStart(OSubPicDcsDisplayStart* start, MStringList& script);
  // The display stop's block at the time; 0.
  static int WriteDisplayStop(const CTimecode& time, MStringList& script);

  // The effects, each as blocks at the frames it changes: a contrast ramp
  // (always 0), a display area and picture line that move two lines a
  // step, a column of changed colours that moves across the area (0, or
  // -1 when refused).
  static int WriteFade(OSubPicDcsFade* fade, MStringList& script);
  static int WriteScroll(OSubPicDcsScroll* scroll, MStringList& script);
  static int WriteWipe(OSubPicDcsWipe* wipe, MStringList& script);

  // The longest output path a script names.
  static constexpr int kMaxOutputPathLength = 255;

 private:
  MString mOutputPath;
};
