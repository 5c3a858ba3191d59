// Sub-picture units: the sequence list, the display-stop edits, reading and
// writing unit files, and drawing (see SubPictureUnit.h).
#include "SubPictureUnit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ByteFields.h"
#include "MFiles.h"

// Turns a unit's bytes into a linked list of sequences whose command pointers lead into the unit's
// own buffer, so list and buffer have to be replaced and freed together. Loading checks header and
// chain before it builds the list. The edits touch only the list, the unit size and the table
// address; the buffer stays as read until writing lays out a new image from both. Drawing starts
// with InitDecode, which hands the list's head to the decoder; later calls advance the decoder
// along the list and draw from the same buffer.
CSP_Dcsq::CSP_Dcsq(int startTime, int commandSize, uint8_t* commands)
    : mStartTime(startTime), mCommandSize(commandSize), mCommands(commands) {}

int CSP_Dcsq::GetCommandSize(unsigned code, const uint8_t* p) {
  switch (code) {
    case 0x03:
    case 0x04:
      return 3;
    case 0x05:
      return 7;
    case 0x06:
      return 5;
    case 0x07:
      // The size field counts itself and its data but not the code byte: a field of 16 gives a
      // command of 17 bytes.
      return GetInt16(p) + 1;
    default:
      return 1;
  }
}

// For a cut-off size field the result is one more than what remains, so a caller comparing the
// two, as HasCommand does, ends its walk.
int CSP_Dcsq::GetCommandSize(unsigned code, const uint8_t* p, int remaining) {
  // The CHG_COLCON size field itself must be there to be read.
  if (code == 0x07 && remaining < 3) return remaining + 1;
  return GetCommandSize(code, p);
}

int CSP_Dcsq::HasCommand(int code) const {
  int pos = 0;
  while (mCommands && pos < mCommandSize) {
    const unsigned current = mCommands[pos];
    // The code is compared before the length is checked, so a last command whose arguments are cut
    // short still counts as found.
    if (static_cast<int>(current) == code) return 1;
    const int remaining = mCommandSize - pos;
    const int length = GetCommandSize(current, mCommands + pos + 1, remaining);
    if (length > remaining) break;
    pos += length;
  }
  return 0;
}

int CSP_Dcsq::SetStartTime(int startTime) {
  mStartTime = startTime;
  return 0;
}

int CSP_Dcsq::DumpDcsq(int address, uint8_t* image) const {
  SetInt16(image + address, static_cast<uint32_t>(mStartTime));
  // Derived from the command size, because DumpDcsqT lays the sequences end to end: one at 100
  // with 10 command bytes names 114.
  const int next = mNext ? address + 4 + mCommandSize : address;
  SetInt16(image + address + 2, static_cast<uint32_t>(next));
  if (mCommandSize > 0) std::memcpy(image + address + 4, mCommands, mCommandSize);
  return 0;
}

CSubPictureUnit::CSubPictureUnit(uint8_t* bytes, int size) { SetSubPictureUnit(bytes, size); }

CSubPictureUnit::~CSubPictureUnit() {
  FreeSequences();
  FreeBuffer();
}

void CSubPictureUnit::FreeSequences() {
  while (mFirst) {
    CSP_Dcsq* next = mFirst->GetNext();
    delete mFirst;
    mFirst = next;
  }
  mLast = nullptr;
  // The decoder's current sequence was one of these.
  mDecoder.SetDCCCMD(nullptr);
}

void CSubPictureUnit::FreeBuffer() {
  delete[] mReadBuffer;
  mReadBuffer = nullptr;
}

void CSubPictureUnit::ResetAll() {
  FreeSequences();
  FreeBuffer();
  mSPUSize = 0;
  mDCSQAddr = 0;
  mReadBufferSize = 0;
  mDecoder.ResetAll();
}

bool CSubPictureUnit::IsSoundUnit(const uint8_t* bytes, int size) {
  if (!bytes || size < 4) return false;
  const int unitSize = GetInt16(bytes);
  const int table = GetInt16(bytes + 2);
  if (unitSize < 4 || unitSize > size) return false;
  // Address 0 stands for a unit without sequences; SetupDCSQ then leaves the list empty.
  if (table == 0) return true;
  if (table < 4 || table + 4 > unitSize) return false;
  // Each next address lies after the sequence head before it, so the walk
  // ends.
  for (int at = table;;) {
    const int next = GetInt16(bytes + at + 2);
    if (next == at) return true;
    // After a head at 100 in a unit of 200 bytes, the next may lie from 104 (no commands between)
    // to 196 (room for just its head).
    if (next < at + 4 || next + 4 > unitSize) return false;
    at = next;
  }
}

int CSubPictureUnit::SetSubPictureUnit(uint8_t* bytes, int size) {
  FreeSequences();
  FreeBuffer();
  mReadBuffer = bytes;
  mReadBufferSize = bytes ? std::max(size, 0) : 0;
  // Zeroed before the checks, so a refused unit has size 0: WriteTo rejects it and
  // DecodeAndOverlay passes a pixel data limit of 0.
  mSPUSize = 0;
  mDCSQAddr = 0;
  if (!bytes) return 0;
  if (!IsSoundUnit(bytes, mReadBufferSize)) return -1;
  mSPUSize = GetInt16(bytes);
  mDCSQAddr = GetInt16(bytes + 2);
  return SetupDCSQ(mDCSQAddr, bytes, mReadBufferSize);
}

int CSubPictureUnit::SetupDCSQ(int tableAddress, uint8_t* bytes, int size) {
  if (tableAddress <= 0) return 0;
  // Taken from the member, not from the arguments, so the caller must have set mSPUSize before
  // this call.
  const int unitSize = mSPUSize;
  if (!bytes || unitSize > size || tableAddress + 4 > unitSize) return -1;
  for (int at = tableAddress;;) {
    const int startTime = GetInt16(bytes + at);
    const int next = GetInt16(bytes + at + 2);
    const bool last = next == at;
    if (!last && (next < at + 4 || next + 4 > unitSize)) {
      FreeSequences();
      return -1;
    }
    // The commands fill the space between this 4-byte head and the next one. At 100 with the next
    // at 120 that is 16 bytes; a last sequence at 120 in a unit of 130 has 6.
    auto* sequence =
        new (std::nothrow) CSP_Dcsq(startTime, (last ? unitSize : next) - at - 4, bytes + at + 4);
    if (!sequence) {
      FreeSequences();
      return -1;
    }
    AddTo(sequence);
    if (last) return 0;
    at = next;
  }
}

// The list owns the sequence from here on. The unit size is not raised, as SetupDCSQ adds only
// sequences the header's size already counts.
void CSubPictureUnit::AddTo(CSP_Dcsq* sequence) {
  if (!sequence) return;
  sequence->SetNext(nullptr);
  if (mLast) {
    mLast->SetNext(sequence);
  } else {
    mFirst = sequence;
  }
  mLast = sequence;
}

int CSubPictureUnit::RemoveFrom(CSP_Dcsq* sequence) {
  if (!sequence) return -1;
  CSP_Dcsq* before = nullptr;
  CSP_Dcsq* at = mFirst;
  while (at && at != sequence) {
    before = at;
    at = at->GetNext();
  }
  if (!at) return -1;
  if (before) {
    before->SetNext(at->GetNext());
  } else {
    mFirst = at->GetNext();
  }
  if (mLast == at) mLast = before;
  // A decoder standing on the removed sequence goes on with its successor instead of keeping a
  // deleted pointer.
  if (mDecoder.GetDCCCMD() == at) mDecoder.SetDCCCMD(at->GetNext());
  // The buffer keeps the removed bytes; the gap closes when WriteTo lays out the remaining list. A
  // sequence with 2 command bytes takes 6 off the size.
  mSPUSize -= at->GetCommandSize() + 4;
  delete at;
  // Without sequences the unit has no table: its address would point at
  // the unit's end.
  if (!mFirst) mDCSQAddr = 0;
  return 0;
}

CSP_Dcsq* CSubPictureUnit::FindDisplayStopDcsq() const {
  for (CSP_Dcsq* at = mFirst; at; at = at->GetNext()) {
    if (at->HasCommand(0x02)) return at;
  }
  return nullptr;
}

int CSubPictureUnit::RemoveDisplayStopDcsq() {
  if (CSP_Dcsq* stop = FindDisplayStopDcsq()) RemoveFrom(stop);
  return 0;
}

int CSubPictureUnit::ModifyTimeOfDisplayStopDcsq(unsigned long ticks) {
  CSP_Dcsq* stop = FindDisplayStopDcsq();
  if (!stop) return 0;
  // Start times count steps of 1024 ticks, so the remainder is dropped: 450000 becomes 439. The
  // largest accepted value is 0x3FFFBFF ticks.
  const unsigned long startTime = ticks >> 10;
  if (startTime >= 0xFFFF) return -1;
  return stop->SetStartTime(static_cast<int>(startTime));
}

int CSubPictureUnit::ReadFrom(const char16_t* path) {
  if (!path || !*path) return -1;
  MFiles file;
  if (file.FOpen(path, MFile::kReadBinary) < 0) return -1;
  const int64_t size = file.FGetFileSize();
  if (size <= 0 || size > kMaxUnitFileSize) {
    file.FClose();
    return -1;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  const int32_t count = static_cast<int32_t>(size);
  if (!buffer || file.FRead(reinterpret_cast<char*>(buffer.get()), count) != count) {
    file.FClose();
    return -1;
  }
  file.FClose();
  // Checked here as well because SetSubPictureUnit frees the old unit before it looks at the new
  // bytes.
  if (!IsSoundUnit(buffer.get(), count)) return -1;
  return SetSubPictureUnit(buffer.release(), count) < 0 ? -1 : 0;
}

void CSubPictureUnit::DumpSPUH(uint8_t* image) const {
  SetInt16(image, static_cast<uint32_t>(mSPUSize));
  SetInt16(image + 2, static_cast<uint32_t>(mDCSQAddr));
}

// Starts at offset 4, as DumpSPUH writes the header, and zeroes the gap that padding opens before
// the table.
void CSubPictureUnit::CopyPXD(int oldAddress, int newAddress, uint8_t* image) const {
  if (oldAddress > 4) std::memcpy(image + 4, mReadBuffer + 4, oldAddress - 4);
  if (newAddress > oldAddress) std::memset(image + oldAddress, 0, newAddress - oldAddress);
}

int CSubPictureUnit::DumpDcsqT(int address, uint8_t* image, int size) const {
  for (const CSP_Dcsq* at = mFirst; at; at = at->GetNext()) {
    if (address + 4 + at->GetCommandSize() > size) return -1;
    at->DumpDcsq(address, image);
    address += 4 + at->GetCommandSize();
  }
  return 0;
}

void CSubPictureUnit::AdjustSPUSize() {
  // The outer remainder turns a pad of 4 into 0. A unit of 130 bytes with its table at 100 becomes
  // 132 with the table at 102.
  const int pad = (4 - mSPUSize % 4) % 4;
  mSPUSize += pad;
  if (mDCSQAddr > 0) mDCSQAddr += pad;
}

int CSubPictureUnit::WriteTo(const char16_t* path) {
  if (!path || !*path || !mReadBuffer || mSPUSize < 4) return -1;
  // The padded size must still fit the 16-bit header.
  if (mSPUSize + (4 - mSPUSize % 4) % 4 > 0xFFFF) return -1;
  // Both old values are needed for the copy below, and AdjustSPUSize overwrites them.
  const int oldAddress = mDCSQAddr;
  const int oldSize = mSPUSize;
  AdjustSPUSize();
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[mSPUSize]());
  if (!image) return -1;
  DumpSPUH(image.get());
  if (oldAddress > 0) {
    CopyPXD(oldAddress, mDCSQAddr, image.get());
    if (DumpDcsqT(mDCSQAddr, image.get(), mSPUSize) < 0) return -1;
  } else {
    // No sequence table: everything after the header is pixel data, and the
    // padding goes at the end.
    CopyPXD(std::min(oldSize, mReadBufferSize), mSPUSize, image.get());
  }
  MFiles file;
  // Opened only once the image is complete, so a failed layout leaves an existing file untouched.
  if (file.FOpen(path, MFile::kCreateBinaryToo) < 0) return -1;
  const int32_t written = file.FWrite(reinterpret_cast<const char*>(image.get()), mSPUSize);
  file.FClose();
  return written == mSPUSize ? 0 : -1;
}

// Rewinds to the first sequence. Loading leaves the decoder without one, so no commands run until
// this is called.
int CSubPictureUnit::InitDecode() {
  mDecoder.SetDCCCMD(mFirst);
  return 0;
}

int CSubPictureUnit::DecodeAndOverlay(int time, uint8_t* target, int targetLines) {
  // The comparison is strict: a sequence with start time 88 is due at 1001 ms and runs from 1002
  // on. Sequences already run are not repeated, so going back in time needs InitDecode.
  if (time > 0) {
    while (mDecoder.GetDCCCMD() && mDecoder.GetTime() < time) mDecoder.DoDecodeDCCCMD();
  } else {
    mDecoder.DoDecodeDCCCMD();
  }
  // Pixel data runs up to the sequence table (up to the unit's end when it
  // has none); both lie within the bytes read.
  const int limit = mDCSQAddr > 0 ? mDCSQAddr : mSPUSize;
  if (mReadBuffer) mDecoder.DrawArea(mReadBuffer, limit, target, targetLines);
  if (time <= 0) return 0;
  return mDecoder.GetDisplayStatus() == 0 && !mDecoder.GetDCCCMD() ? 1 : 0;
}
