// CSubPictureUnit: one DVD-Video sub-picture unit in memory (a 4-byte
// header, the pixel data of both fields, the display-control sequence
// table), its sequences as a list of CSP_Dcsq records, reading it from a
// unit file and writing it back, the two edits of the display-stop sequence
// (removing it, moving it), and drawing it through its CSPUDecode.
//
// Byte format (big-endian, addresses from the unit's start):
//   0  unit size          2  sequence table address
//   4  pixel data         table address: the sequences, each
//      start time (1024 ticks of 90 kHz), next sequence address (the last
//      points to itself), then its commands up to the next sequence (the
//      last: up to the unit size).
// A unit whose header or sequence chain points outside its bytes, or whose
// next addresses do not move forward, is refused by ReadFrom.
#pragma once

#include <cstdint>

#include "SPUDecode.h"

class CSP_Dcsq {
 public:
  CSP_Dcsq(int startTime, int commandSize, uint8_t* commands);

  // The length of a command, its code included: 1 for codes 0-2 and any
  // unknown code, 3 for SET_COLOR and SET_CONTR, 7 for SET_DAREA, 5 for
  // SET_DSPXA, and for CHG_COLCON the 16-bit size at p plus 1.
  static int GetCommandSize(unsigned code, const uint8_t* p);
  // The same, bounded by the remaining bytes (the code's included): a
  // CHG_COLCON without room for its size field takes what remains.
  static int GetCommandSize(unsigned code, const uint8_t* p, int remaining);
  // 1 when a command, walked command by command, has this code; else 0.
  int HasCommand(int code) const;
  int SetStartTime(int startTime);
  // Writes the sequence into image at address: start time, the next
  // sequence's address (its own for the last), the commands. 0.
  int DumpDcsq(int address, uint8_t* image) const;

  CSP_Dcsq* GetNext() const { return mNext; }
  void SetNext(CSP_Dcsq* next) { mNext = next; }
  int GetStartTime() const { return mStartTime; }
  int GetCommandSize() const { return mCommandSize; }
  uint8_t* GetCommands() const { return mCommands; }

 private:
  CSP_Dcsq* mNext = nullptr;
  int mStartTime = 0;
  int mCommandSize = 0;
  uint8_t* mCommands = nullptr;  // inside the unit's buffer; not owned
};

class CSubPictureUnit {
 public:
  static constexpr int kMaxUnitFileSize = 53220;

  // Takes ownership of bytes (allocated with new[]); null and 0 give an
  // empty unit.
  CSubPictureUnit(uint8_t* bytes = nullptr, int size = 0);
  CSubPictureUnit(const CSubPictureUnit&) = delete;
  CSubPictureUnit& operator=(const CSubPictureUnit&) = delete;
  virtual ~CSubPictureUnit();

  // Releases buffer and sequences, zeroes the sizes, resets the decoder.
  virtual void ResetAll();
  // Replaces the unit by the bytes (owned from now on, allocated with
  // new[]). 0; -1 when the bytes do not hold a sound unit (too short, or a
  // table, sequence or size outside them, or a chain that does not move
  // forward): the bytes are kept but the unit then has no sequences.
  int SetSubPictureUnit(uint8_t* bytes, int size);
  // Builds the sequence list from the table address; 0, or -1 when the
  // chain is unsound (the list then stays empty).
  int SetupDCSQ(int tableAddress, uint8_t* bytes, int size);
  void AddTo(CSP_Dcsq* sequence);
  // Drops the first sequence holding STP_DSP; the unit size shrinks by its
  // 4 + command bytes (and the table address becomes 0 when no sequence is
  // left). Always 0.
  int RemoveDisplayStopDcsq();
  // Moves the STP_DSP sequence to ticks (90 kHz) / 1024; -1 (nothing
  // changes) when that is 0xFFFF or more, else 0.
  int ModifyTimeOfDisplayStopDcsq(unsigned long ticks);
  // Reads a unit file of 1 to 53220 bytes; -1 when it cannot be read or
  // does not hold a sound unit (the unit then keeps what it held).
  int ReadFrom(const char16_t* path);
  // Writes the unit padded to a multiple of 4 bytes (the padding goes
  // before the sequence table; the unit keeps the new size and address).
  // -1 when the file cannot be written or the unit is empty.
  int WriteTo(const char16_t* path);

  uint8_t* GetReadBuffer() const { return mReadBuffer; }
  int GetReadBufferSize() const { return mReadBufferSize; }
  int GetDCSQAddr() const { return mDCSQAddr; }
  int GetSPUSize() const { return mSPUSize; }
  CSP_Dcsq* GetFirstDcsq() const { return mFirst; }
  CSPUDecode* GetDecoderPtr() { return &mDecoder; }

  int InitDecode();
  // Runs the due sequences (those before time ms; exactly one for time
  // <= 0) and draws the unit over target, a picture of targetLines lines.
  // For time > 0: 1 when the display is stopped and no sequence is left;
  // else 0.
  int DecodeAndOverlay(int time, uint8_t* target, int targetLines);

  void SetPGCColorPalette(const CColorArray& palette) { mDecoder.SetPGCColorPalette(palette); }
  _S_SPUPalette* GetPGCColorPalette() { return mDecoder.GetPGCColorPalette(); }
  void ClearButtonColor() { mDecoder.ClearButtonColor(); }
  void SetButtonColor(const CSP_AreaColor& area) { mDecoder.SetButtonColor(area); }
  void GetDisplayArea(int* left, int* top, int* width, int* height) const {
    mDecoder.GetDisplayArea(left, top, width, height);
  }
  void ResetDecodeStatus() { mDecoder.ResetDecodeStatus(); }
  int GetDecodeStatus() const { return mDecoder.GetDecodeStatus(); }
  int GetDisplayStatus() const { return mDecoder.GetDisplayStatus(); }
  void SetPixelFormat(int bytesPerPixel, const int* offsets) {
    mDecoder.SetPixelFormat(bytesPerPixel, offsets);
  }
  void SetHalfSize(bool half) { mDecoder.SetHalfSize(half); }

  // True when the bytes hold a unit whose header, table and chain of
  // sequences lie inside them and whose next addresses move forward.
  static bool IsSoundUnit(const uint8_t* bytes, int size);

 private:
  int RemoveFrom(CSP_Dcsq* sequence);
  CSP_Dcsq* FindDisplayStopDcsq() const;
  void DumpSPUH(uint8_t* image) const;
  void CopyPXD(int oldAddress, int newAddress, uint8_t* image) const;
  int DumpDcsqT(int address, uint8_t* image, int size) const;
  void AdjustSPUSize();
  void FreeSequences();
  void FreeBuffer();

  int mSPUSize = 0;
  int mDCSQAddr = 0;
  uint8_t* mReadBuffer = nullptr;
  int mReadBufferSize = 0;
  CSP_Dcsq* mFirst = nullptr;
  CSP_Dcsq* mLast = nullptr;
  CSPUDecode mDecoder;
};
