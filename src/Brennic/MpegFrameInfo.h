// Frame information functions: look-ups in an MPEG video stream's
// information file (format in MpegVideoInfo.h) by path, for callers that
// hold no analyser. Frame n (from 1) covers fields 2n - 1 and 2n; a look-up
// at a field takes the first picture that starts at or after it (coded
// order), or for the "previous unit" modes the picture that holds it.
//
// Diagnostics are lines on the standard output; the system's error texts
// go to the standard error output.
#pragma once

#include <cstdint>

struct mpegVideoInfo;

// get_gop_offset modes: which record answers for frame n.
enum gop_offset_mode_t : int32_t {
  kGopOffsetPicture = 1,        // the picture at the frame
  kGopOffsetUnitStart = 2,      // the start of the frame's GOP unit
  kGopOffsetUnitLast = 3,       // the last picture of the frame's unit
  kGopOffsetNextUnitStart = 4,  // the start of the next unit
  kGopOffsetNextUnitLast = 5,   // the last picture of the next unit
  kGopOffsetPreviousStart = 6,  // the start of the previous unit
  kGopOffsetPreviousLast = 7,   // the last picture of the previous unit
  kGopOffsetNextFrame = 8,      // the picture at frame n + 1
};

// The record of frame n in the given mode into info: 0; -2 when the end of
// the file was reached (info holds the record the mode falls back to);
// -1 on failure (frame 0, no file, a read error, an unknown mode).
int get_gop_offset(const char16_t* infoPath, uint32_t frame, mpegVideoInfo* info, int mode);

// The record of the picture at frame n (mode 1); for other modes its field
// number in unit is adjusted for the open GOP's leading B pictures. With
// makeFirst the information file is made (or brought up to date) first:
// infoPath is then the information file itself (a name without ".vif"
// gets ".vif" appended). 0 or -1.
int GetFrameInfo(const char16_t* videoPath, const char16_t* infoPath, uint32_t frame, mpegVideoInfo* info,
                 int mode, bool makeFirst);

// Analyses the video and writes its information file at infoPath followed
// by ".vif" when missing or stale; the frame rate of its frame_rate_code
// and its number of frames (outputs may be null). 0 or -1.
int MakeFrameInfoFile(const char16_t* videoPath, const char16_t* infoPath, float* frameRate,
                      uint32_t* totalFrames);

// The leading B pictures (in frames) of the open GOP unit that holds frame
// n, or of the unit before it; 0 for a closed GOP and on every failure.
int get_current_B_frameLen(const char16_t* infoPath, const char16_t* videoPath, uint32_t frame);
int get_before_B_frameLen(const char16_t* infoPath, const char16_t* videoPath, uint32_t frame);

// "hh:mm:ss:ff" of picture p (from 1) at the rate, non-drop (29.97 counts
// as 30, 23.976 as 24, 59.94 as 60), into text, which must hold 32 bytes.
// A rate below 1 writes nothing.
void picture_to_time_str(uint32_t picture, float rate, char* text);
