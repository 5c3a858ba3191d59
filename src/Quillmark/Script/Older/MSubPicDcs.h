// The display-control commands of a picture of an older workstation
// script: the nameless "DisplayStart", "DisplayStop", "Fade", "Scroll" and
// "Wipe" blocks inside a "SubPic" block (MSgiSubPic.h). Each command keeps
// the time it takes effect at (and, for the timed ones, the time it ends),
// counted from the start of its picture, reads only its own keywords, and
// fills the project command of its kind.
//
// Four-number values (colours, contrasts) keep the low byte of each number
// in the order written: emphasis 2, emphasis 1, pattern, background. The
// bytes are handed to the project as signed 8-bit numbers, colours less 1
// (the script counts palette colours from 1, the project from 0).
#pragma once

#include <cstdint>

#include "MObj.h"
#include "Timecode.h"

class CSGIScriptFile;
class OPlayReference;
class OSubPicDcsDisplayStart;
class OSubPicDcsDisplayStop;
class OSubPicDcsFade;
class OSubPicDcsScroll;
class OSubPicDcsWipe;

// Four numbers kept as their low bytes, in the order written.
using SGIByteQuad = uint8_t[4];

class MSubPicDcs : public MObj {
 public:
  // The command types, as the project's commands number them.
  enum : int32_t { kDisplayStart = 1, kDisplayStop = 2, kFade = 3, kScroll = 4, kWipe = 5 };

  explicit MSubPicDcs(int32_t commandType) : mCommandType(commandType) {}

  // A nameless block: blanks and comments are skipped (a "{" passed over,
  // so a missing one is tolerated), then the members up to "}" with the
  // block procedure's reports. 1, or 0 after a report.
  int32_t ReadBlock(CSGIScriptFile& file) override;

  int32_t GetCommandType() const { return mCommandType; }
  const CTimecode& GetCmdStart() const { return mCmdStart; }
  const CTimecode& GetCmdEnd() const { return mCmdEnd; }

  // Starts the project command at cmdStart in its sub-picture, without
  // validation; true.
  bool ConvertStart(OPlayReference& command) const;
  // cmdStart and cmdEnd keep their digits and count 25 frames a second.
  void RetimeForPAL();

 protected:
  // "CmdStart" into cmdStart (and cmdEnd too when both), "CmdEnd" into
  // cmdEnd: 1, 0 or -1 as ReadMember.
  int32_t ReadCmdStart(const MString& key, CSGIScriptFile& file, bool both);
  int32_t ReadCmdStartAndEnd(const MString& key, CSGIScriptFile& file);
  // Ends a timed command at cmdEnd less its start in the sub-picture (the
  // difference stops at 00:00:00:00), with validation.
  bool ConvertEnd(OPlayReference& command) const;

 private:
  int32_t mCommandType;
  CTimecode mCmdStart;
  CTimecode mCmdEnd;
};

class MSubPicDispStart : public MSubPicDcs {
 public:
  MSubPicDispStart() : MSubPicDcs(kDisplayStart) {}
  // "CmdStart", "Color", "Contrast", "DisplayArea", "PixelArea",
  // "ForcedStart".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Start, forced start, colours, contrasts, the display area's top and
  // left, the pixel area; true. An area the block does not give keeps the
  // place the sub-picture's picture gave it: zeros would put the picture
  // above the lines a sub-picture may show.
  bool Convert(OSubPicDcsDisplayStart& command) const;

 private:
  bool mForcedStart = false;
  SGIByteQuad mColor = {};
  SGIByteQuad mContrast = {};
  int32_t mDisplayArea[4] = {};
  int32_t mPixelArea[2] = {};
  bool mHasDisplayArea = false;
  bool mHasPixelArea = false;
};

class MSubPicDispStop : public MSubPicDcs {
 public:
  MSubPicDispStop() : MSubPicDcs(kDisplayStop) {}
  // "CmdStart" only.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // The start only (its length is the picture's to give); true.
  bool Convert(OSubPicDcsDisplayStop& command) const;
};

class MSubPicFade : public MSubPicDcs {
 public:
  MSubPicFade() : MSubPicDcs(kFade) {}
  // "CmdStart", "CmdEnd", "StartContrast", "EndContrast".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  bool Convert(OSubPicDcsFade& command) const;

 private:
  SGIByteQuad mStartContrast = {};
  SGIByteQuad mEndContrast = {};
};

class MSubPicScroll : public MSubPicDcs {
 public:
  MSubPicScroll() : MSubPicDcs(kScroll) {}
  // "CmdStart", "CmdEnd", "Contrast", "DisplayArea", "ScrollType",
  // "PixelArea".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  bool Convert(OSubPicDcsScroll& command) const;

 private:
  int32_t mScrollType = 1;  // "DownIn"
  int32_t mPixelArea[2] = {};
  int32_t mDisplayArea[4] = {};
  SGIByteQuad mContrast = {};
};

class MSubPicWipe : public MSubPicDcs {
 public:
  MSubPicWipe() : MSubPicDcs(kWipe) {}
  // "CmdStart", "CmdEnd", "WipeType", "Contrast", "Color", "PixelArea",
  // "DisplayArea", "WipePixelAreaY", "WipeAreaInitContrast",
  // "WipeAreaInitColor", "WipeAreaChangeContrast", "WipeAreaChangeColor".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  bool Convert(OSubPicDcsWipe& command) const;

 private:
  int32_t mWipeType = 1;  // "LeftToRight"
  int32_t mPixelArea[2] = {};
  int32_t mDisplayArea[4] = {};
  SGIByteQuad mColor = {};
  SGIByteQuad mContrast = {};
  int32_t mWipePixelArea[2] = {};
  SGIByteQuad mInitColor = {};
  SGIByteQuad mInitContrast = {};
  SGIByteQuad mChangeColor = {};
  SGIByteQuad mChangeContrast = {};
};
