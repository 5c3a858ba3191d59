// The base of every record of a DDP 2.00, DDP 2.10 or DDV 1.00 premaster
// set, and the lead-in entry.
//
// CddpType links the records of a set in tape order (the set, not the
// record, owns the list), says which kind each one is and declares the five
// operations the set assembly calls on every record. A record with bytes of
// its own keeps them in a record file "<folder>/ddp_<number>.dat"; the
// separator is always put between, also after a folder that ends in one.
// Record bytes are fixed-width 8-bit ASCII fields, left-justified and
// blank-filled, never terminated.
//
// Cddp_leadin names the lead-in data file made by the lead-in step,
// measures it and gives its dump-list line; it writes no record file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MString.h"

// Overlap-safe byte move; a count below 1 moves nothing.
void MoveBytes(void* destination, const void* source, int32_t count);

// The record file of a record: "<folder>/ddp_<number>.dat".
MString MakeDdpRecordFileName(const MString& folder, int32_t number);

class CddpType {
 public:
  // Record kind codes, kept in m_kind.
  enum : int32_t {
    kFileMark = 1,
    kVol1 = 2,
    kHdr1 = 3,
    kHdr2 = 4,
    kEof1 = 5,
    kEof2 = 6,
    kDdpId = 7,
    kMapStream = 8,
    kLeadin = 9,
    kDiscImage = 10,
    kDdvText = 11,
    kVobTable = 12,
  };
  // A dump-list buffer holds at least this many characters; a line that
  // would not fit is refused (-1, nothing written).
  static constexpr int32_t kListLineCapacity = 4096;

  CddpType() = default;
  CddpType(const CddpType&) = delete;
  CddpType& operator=(const CddpType&) = delete;
  virtual ~CddpType() = default;

  // Prints the record's fields on standard output. Base: nothing.
  virtual void Print();
  // Writes the record file; the bytes written or a negative status.
  // Base: nothing, 0.
  virtual int32_t WriteRecordFile(const MString& folder, int32_t number);
  // Reads up to size bytes of the file into buffer: the read's result, or
  // -1 after "Error: Open DDP file failed. (File: %s)\n" on standard
  // output when it does not open (the buffer is then untouched).
  virtual int32_t ReadRecordFile(const MString& path, char* buffer, int32_t size);
  // Reads the record file back into the record. Base: 0.
  virtual int32_t ReadBack(const MString& folder, int32_t number);
  // Writes the record's dump-list line(s) into buffer (kListLineCapacity
  // characters); the length in characters or a negative status. Base: 0.
  virtual int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number);

  // One line on standard output: the label alone for null bytes, else the
  // label, one blank and the first length bytes (at most 255 are shown),
  // cut at the first zero byte.
  static void PrintField(const char* label, const char* bytes, int32_t length);

  CddpType* m_next = nullptr;
  int32_t m_kind = 0;

 protected:
  // Puts text into the dump-list buffer: its length, or -1 (nothing
  // written) when it does not fit.
  static int32_t PutListLine(char16_t* buffer, const MString& text);
  // Field helpers on a record's bytes. BlankField fills width blanks.
  // CopyField moves at most width characters of a non-empty text (never
  // past its end); a null or empty text changes nothing. FormatField
  // formats value with a printf format and moves at most width characters
  // of the result.
  static void BlankField(char* field, int32_t width);
  static void CopyField(char* field, int32_t width, const char* text);
  static void FormatField(char* field, int32_t width, const char* format, int32_t value);
  // One labelled field of a record for Print.
  struct SFieldLabel {
    const char* label;
    int32_t offset;
    int32_t width;
  };
  // The title alone, then every field through PrintField.
  static void PrintRecord(const char* title, const char* data, const SFieldLabel* fields, size_t count);
  // The shared parts of a record with a file of its own: writes size bytes
  // to the record file (size, the open's negative status with nothing
  // written, or the write's); reads them back after zeroing them; the
  // line "<word>  0  \"<record file>\"  <size>  <size>\n".
  static int32_t WriteRecordBytes(const MString& folder, int32_t number, const char* data, int32_t size);
  int32_t ReadBackRecordBytes(const MString& folder, int32_t number, char* data, int32_t size);
  static int32_t MakeRecordListLine(char16_t* buffer, const char16_t* word, const MString& folder,
                                    int32_t number, int32_t size);
};

class Cddp_leadin : public CddpType {
 public:
  int32_t SetFileName(const MString& path);
  // The low 32 bits of the file's size, or the negative status after
  // "Stat Failed, st<%d>, file<%s> \n" to the information window.
  int32_t GetFileSize();
  int32_t GetBlockLength() { return GetFileSize(); }
  int32_t GetRecordLength();

  int32_t WriteRecordFile(const MString& folder, int32_t number) override;
  // "LEADIN  0  \"<path>\"  <size>  <size>\n"; a file that cannot be
  // measured gives its negative status and no line.
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;

 private:
  MString m_fileName;
};
