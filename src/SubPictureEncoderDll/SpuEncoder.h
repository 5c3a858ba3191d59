// CSpuEncoder: one call of the sub-picture encoder. It reads the control
// script line by line (television standard, conversion rules, input and
// output files, display-control sequences and their commands), then
// assembles the sub-picture unit and writes it. subpic_cmp is the
// library's entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MString;
class MStringList;
class CPixelMap;
class CRunLengthEncoder;

// Result codes of subpic_cmp.
enum {
  kSpuOk = 0,
  kSpuBadInput = 2,       // picture missing, unloadable, or not (yet) given
  kSpuBadOutput = 3,      // output file not created, empty path, or not given
  kSpuWriteFailed = 4,    // short write, or the written size differs
  kSpuLineTooLong = 5,    // a coded line longer than 180 bytes
  kSpuTooLarge = 6,       // table above 26610 bytes or unit above 53220
  kSpuTableTooLarge = 7,  // table more than half of the unit
  kSpuBadScript = 8,      // malformed or out-of-order command, or a delay beyond 16 bits
};

extern "C" int subpic_cmp(MStringList* script);

class CSpuEncoder {
 public:
  static constexpr int kMaxTableBytes = 26610;
  static constexpr int kMaxUnitBytes = 53220;
  static constexpr int kMaxLineChars = 2048;

  CSpuEncoder();
  ~CSpuEncoder();  // removes the temporary file of an unfinished unit
  CSpuEncoder(const CSpuEncoder&) = delete;
  CSpuEncoder& operator=(const CSpuEncoder&) = delete;

  // Runs the whole script; on success the unit replaces the output file.
  int Run(MStringList* script);
  // One line of the script; 0 or the failure code.
  int ProcessLine(const char16_t* line);
  // After the last line: assembles and writes the unit, then renames it
  // over the output path.
  int Finish();

  // The delay of a time code "hh:mm:ss:ff" in 1024/90000 s units; false
  // when it does not fit in 16 bits.
  static bool DelayOf(const char16_t* text, bool pal, uint16_t& delay);

  bool IsPal() const { return mPal; }
  const std::vector<uint8_t>& GetTable() const { return mTable; }
  const std::vector<uint8_t>& GetUnit() const { return mUnit; }

 private:
  int Dispatch(const std::u16string& keyword, const char16_t* value, const char16_t* lineStart);
  int OpenOutput(const char16_t* line);
  int LoadInput(const char16_t* line);
  int StartSequence(const char16_t* value);
  int AppendCommand(const std::vector<uint8_t>& bytes);
  void CloseOutput();
  void RemoveTemporary();
  void Put16(size_t at, int value);

  int mFd = -1;                // the temporary output file
  std::string mOutputName;     // the target path (UTF-8)
  std::string mTemporaryName;  // where the unit is written first
  uint8_t mHeader[4] = {0, 0, 0, 0};
  std::vector<uint8_t> mUnit;
  std::vector<uint8_t> mTable;  // the display control sequence table
  int mPadding = 0;
  int mUnitSize = 0;
  std::unique_ptr<CPixelMap> mPixelMap;
  std::unique_ptr<CRunLengthEncoder> mEncoder;

  bool mPal = false;
  int mSequenceOffset = -1;  // unit offset of the current sequence; -1 before the first
  size_t mSequenceAt = 0;    // its position in the table
  int mSequenceSize = 0;
  long mColconAt = -1;  // table position of an open "chg_colcon", -1 when none
  int mColconSize = 0;
};
