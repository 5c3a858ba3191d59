// The display-control commands of an older script's pictures.
#include "MSubPicDcs.h"

#include "ODcsStream.h"
#include "ORGBColor.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"

namespace {

int32_t ReadSGIDcsBytes(CSGIScriptFile& file, SGIByteQuad& bytes) {
  // Read into a local array so that a malformed value leaves the earlier bytes alone. Only the low
  // byte of each number is kept: 258 becomes 2 and -1 becomes 255.
  int32_t values[4] = {};
  if (file.ReadIntegerQuad(values) != 1) return 0;
  for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(values[i] & 0xFF);
  return 1;
}

// The numbers stay whole here, as coordinates can pass 255: 300 remains 300, where ReadSGIDcsBytes
// would keep 44.
int32_t ReadSGIDcsQuad(CSGIScriptFile& file, int32_t (&values)[4]) {
  return file.ReadIntegerQuad(values) == 1 ? 1 : 0;
}

int32_t ReadSGIDcsPair(CSGIScriptFile& file, int32_t (&values)[2]) {
  return file.ReadIntegerPair(values[0], values[1]) == 1 ? 1 : 0;
}

// The bytes as the signed numbers the project's setters are handed.
void SGIDcsTuple(const SGIByteQuad& bytes, int32_t (&tuple)[4]) {
  // Bytes up to 127 keep their value and higher ones turn negative: 15 stays 15, 200 becomes -56.
  for (int32_t i = 0; i < 4; ++i) tuple[i] = static_cast<int8_t>(bytes[i]);
}

void SetSGIDcsColor(const SGIByteQuad& bytes, OColor* color) {
  int32_t tuple[4] = {};
  // The tuple goes on with the script's own numbering; no 1 is taken off at this point.
  SGIDcsTuple(bytes, tuple);
  if (color) SetColorFromTuple(tuple, *color);
}

void SetSGIDcsContrast(const SGIByteQuad& bytes, OContrast* contrast) {
  int32_t tuple[4] = {};
  SGIDcsTuple(bytes, tuple);
  if (contrast) SetContrastFromTuple(tuple, *contrast);
}

// Only the area's left and top come from the script: its size is the
// picture's.
void SetSGIDcsDisplayArea(const int32_t (&values)[4], ODisplayArea* area) {
  // For (10, 20, 700, 400) only 10 and 20 are passed on; the last two numbers are read from the
  // script but have no effect.
  const int32_t origin[2] = {values[0], values[1]};
  if (area) SetDisplayAreaFromTuple(origin, *area);
}

void SetSGIDcsPixelArea(const int32_t (&values)[2], OPixelArea* area) {
  if (area) SetPixelAreaFromPair(values[0], values[1], *area);
}

}  // namespace

// ---- the command base -----------------------------------------------------------------

int32_t MSubPicDcs::ReadBlock(CSGIScriptFile& file) {
  // ReadMember is virtual, so this one loop serves all five commands, each answering for its own
  // keywords.
  return ReadSGISubBlock(file, nullptr,
                         [this](const MString& key, CSGIScriptFile& in) { return ReadMember(key, in); });
}

bool MSubPicDcs::ConvertStart(OPlayReference& command) const {
  command.SetStartTimeToVideo(mCmdStart, false);
  return true;
}

void MSubPicDcs::RetimeForPAL() {
  // Both times must change together, because ConvertEnd subtracts a start from mCmdEnd and the two
  // have to count at the same rate.
  RetimeTimecodeForPAL(mCmdStart);
  RetimeTimecodeForPAL(mCmdEnd);
}

int32_t MSubPicDcs::ReadCmdStart(const MString& key, CSGIScriptFile& file, bool both) {
  if (!IsSGIKeyword(key, u"CmdStart")) return -1;
  if (file.ReadTimecode(mCmdStart) != 1) return 0;
  // Display start and stop have no CmdEnd keyword, so their end follows the start and never keeps
  // an unset time.
  if (both) mCmdEnd = mCmdStart;
  return 1;
}

int32_t MSubPicDcs::ReadCmdStartAndEnd(const MString& key, CSGIScriptFile& file) {
  // Passing false leaves mCmdEnd alone, so a block may give CmdEnd before CmdStart without losing
  // it. A 1 or 0 from the start is final, and only -1 goes on to try CmdEnd.
  const int32_t start = ReadCmdStart(key, file, false);
  if (start >= 0) return start;
  if (!IsSGIKeyword(key, u"CmdEnd")) return -1;
  return file.ReadTimecode(mCmdEnd) == 1 ? 1 : 0;
}

bool MSubPicDcs::ConvertEnd(OPlayReference& command) const {
  // ConvertStart has to run first, since the start is read back from the project command. The end
  // is thus relative to the command: a start of 00:00:01:00 and a CmdEnd of 00:00:03:00 give
  // 00:00:02:00.
  command.SetEndTime(mCmdEnd - command.GetStartTimeToVideo(), true);
  return true;
}

// ---- display start and stop ---------------------------------------------------------------

int32_t MSubPicDispStart::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t start = ReadCmdStart(key, file, true);
  if (start >= 0) return start;
  if (IsSGIKeyword(key, u"Color")) return ReadSGIDcsBytes(file, mColor);
  if (IsSGIKeyword(key, u"Contrast")) return ReadSGIDcsBytes(file, mContrast);
  if (IsSGIKeyword(key, u"DisplayArea")) {
    // The flag, not the numbers, tells Convert that the area was given, so an area written as
    // zeros is still applied.
    mHasDisplayArea = true;
    return ReadSGIDcsQuad(file, mDisplayArea);
  }
  if (IsSGIKeyword(key, u"PixelArea")) {
    mHasPixelArea = true;
    return ReadSGIDcsPair(file, mPixelArea);
  }
  if (IsSGIKeyword(key, u"ForcedStart")) return file.ReadBoolean(mForcedStart) == 1 ? 1 : 0;
  return -1;
}

bool MSubPicDispStart::Convert(OSubPicDcsDisplayStart& command) const {
  // No end is set here: a display start gives the project only its start time.
  ConvertStart(command);
  command.SetForcedStart(mForcedStart);
  SetSGIDcsColor(mColor, command.GetColor());
  SetSGIDcsContrast(mContrast, command.GetContrast());
  if (mHasDisplayArea) SetSGIDcsDisplayArea(mDisplayArea, command.GetDisplayArea());
  if (mHasPixelArea) SetSGIDcsPixelArea(mPixelArea, command.GetPixelArea());
  return true;
}

int32_t MSubPicDispStop::ReadMember(const MString& key, CSGIScriptFile& file) {
  return ReadCmdStart(key, file, true);
}

// MSgiSubPic::ConvertCommand sets the stop's length to zero later, once the stream has accepted
// it.
bool MSubPicDispStop::Convert(OSubPicDcsDisplayStop& command) const { return ConvertStart(command); }

// ---- the timed effects ----------------------------------------------------------------------

int32_t MSubPicFade::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The shared time keywords are tried first; -1 from them means the keyword may be one of the
  // effect's own.
  const int32_t time = ReadCmdStartAndEnd(key, file);
  if (time >= 0) return time;
  if (IsSGIKeyword(key, u"StartContrast")) return ReadSGIDcsBytes(file, mStartContrast);
  if (IsSGIKeyword(key, u"EndContrast")) return ReadSGIDcsBytes(file, mEndContrast);
  return -1;
}

bool MSubPicFade::Convert(OSubPicDcsFade& command) const {
  // The order of these two calls matters, as ConvertEnd reads the start just set. Their answers
  // are not tested because both return true; a command with unfit times is refused when it is
  // added to the stream.
  ConvertStart(command);
  ConvertEnd(command);
  // A contrast missing from the block goes over as four zeros, the value its bytes start with.
  SetSGIDcsContrast(mStartContrast, command.GetStartContrast());
  SetSGIDcsContrast(mEndContrast, command.GetStopContrast());
  return true;
}

int32_t MSubPicScroll::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t time = ReadCmdStartAndEnd(key, file);
  if (time >= 0) return time;
  if (IsSGIKeyword(key, u"Contrast")) return ReadSGIDcsBytes(file, mContrast);
  if (IsSGIKeyword(key, u"DisplayArea")) return ReadSGIDcsQuad(file, mDisplayArea);
  // Without this keyword the scroll keeps type 1, set in the header.
  if (IsSGIKeyword(key, u"ScrollType")) return ReadSGIEnumWord(file, SGIVocabulary::kScrollType, mScrollType);
  if (IsSGIKeyword(key, u"PixelArea")) return ReadSGIDcsPair(file, mPixelArea);
  return -1;
}

bool MSubPicScroll::Convert(OSubPicDcsScroll& command) const {
  ConvertStart(command);
  ConvertEnd(command);
  command.SetType(mScrollType);
  SetSGIDcsContrast(mContrast, command.GetContrast());
  SetSGIDcsDisplayArea(mDisplayArea, command.GetDisplayArea());
  SetSGIDcsPixelArea(mPixelArea, command.GetPixelArea());
  return true;
}

int32_t MSubPicWipe::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t time = ReadCmdStartAndEnd(key, file);
  if (time >= 0) return time;
  if (IsSGIKeyword(key, u"WipeType")) return ReadSGIEnumWord(file, SGIVocabulary::kWipeType, mWipeType);
  if (IsSGIKeyword(key, u"Contrast")) return ReadSGIDcsBytes(file, mContrast);
  if (IsSGIKeyword(key, u"Color")) return ReadSGIDcsBytes(file, mColor);
  if (IsSGIKeyword(key, u"PixelArea")) return ReadSGIDcsPair(file, mPixelArea);
  if (IsSGIKeyword(key, u"DisplayArea")) return ReadSGIDcsQuad(file, mDisplayArea);
  // This pair is separate from "PixelArea": it lands in mWipePixelArea, and Convert hands each to
  // its own area of the project command.
  if (IsSGIKeyword(key, u"WipePixelAreaY")) return ReadSGIDcsPair(file, mWipePixelArea);
  if (IsSGIKeyword(key, u"WipeAreaInitContrast")) return ReadSGIDcsBytes(file, mInitContrast);
  if (IsSGIKeyword(key, u"WipeAreaInitColor")) return ReadSGIDcsBytes(file, mInitColor);
  if (IsSGIKeyword(key, u"WipeAreaChangeContrast")) return ReadSGIDcsBytes(file, mChangeContrast);
  if (IsSGIKeyword(key, u"WipeAreaChangeColor")) return ReadSGIDcsBytes(file, mChangeColor);
  return -1;
}

bool MSubPicWipe::Convert(OSubPicDcsWipe& command) const {
  ConvertStart(command);
  ConvertEnd(command);
  // Types 3 and 4 (top to bottom, bottom to top) go over as they are.
  command.SetType(mWipeType);
  SetSGIDcsDisplayArea(mDisplayArea, command.GetDisplayArea());
  SetSGIDcsColor(mColor, command.GetColor());
  SetSGIDcsContrast(mContrast, command.GetContrast());
  SetSGIDcsPixelArea(mPixelArea, command.GetPixelArea());
  SetSGIDcsPixelArea(mWipePixelArea, command.GetWipePixelArea());
  // Colours and contrasts share the type SGIByteQuad, so the compiler would not notice if contrast
  // bytes were handed to a colour setter. Keep each member with its own setter: the plain, initial
  // and change pairs each hold one of both.
  SetSGIDcsColor(mInitColor, command.GetInitialColor());
  SetSGIDcsContrast(mInitContrast, command.GetInitialContrast());
  SetSGIDcsColor(mChangeColor, command.GetChangeColor());
  SetSGIDcsContrast(mChangeContrast, command.GetChangeContrast());
  return true;
}
