// The tape labels of a premaster set and its file marks. A set goes to
// tape as a volume label (VOL1), then one file after the other, each framed
// by header labels (HDR1, HDR2) and end-of-file labels (EOF1, EOF2), with
// file marks between the groups.
//
// Every label is 80 bytes of 8-bit ASCII, left-justified and blank-filled,
// kept in its own record file. HDR1 and EOF1 share one layout (the file's
// name, place in the set, dates and block count), as do HDR2 and EOF2 (the
// record format, block length and record length). A file mark holds no
// bytes and stands only as a line of the dump list.
//
// Text setters that blank first leave the field blank for a null or empty
// text; the others then keep the old content. A text moves at most the
// field's width and never past its own end. Numeric setters write the
// number zero-filled to the field's width (a wider number keeps its first
// characters). Setters return 0 unless they say otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "DdpRecord.h"

// The shared part of the 80-byte labels: the bytes, the record file and
// the dump-list line "<LID>  0  \"<record file>\"  80  80\n".
class CddpLabel : public CddpType {
 public:
  static constexpr int32_t kSize = 80;

  // 80, or -1 when the record file cannot be made or written.
  int32_t WriteRecordFile(const MString& folder, int32_t number) override;
  // The bytes read, or -1 (the record is then all zero bytes).
  int32_t ReadBack(const MString& folder, int32_t number) override;
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;

  const char* GetData() const { return m_data.data(); }

 protected:
  // All blanks, with the four-character label identifier in front.
  explicit CddpLabel(const char* identifier);
  char* Field(int32_t offset) { return &m_data[static_cast<size_t>(offset)]; }
  // The setters' moves (see CddpType's field helpers); each returns 0.
  int32_t SetText(int32_t offset, int32_t width, const char* text, bool blankFirst);
  int32_t SetNumber(int32_t offset, int32_t width, const char* format, int32_t value);
  // The heading of Print: the label identifier, two blanks and ": ".
  const char* Title() const { return m_title; }

  std::array<char, kSize> m_data{};

 private:
  char16_t m_word[5] = {};
  char m_title[9] = {};
};

class Cddp_vol1 : public CddpLabel {
 public:
  Cddp_vol1();

  // Reel identifier, blanked first, at most 6.
  int32_t SetRID(const char* text);

  void Print() override;
  // The label identifier, reel identifier, accessibility, owner identifier
  // and label standard version as lower-case hexadecimal bytes.
  void PrintHex(std::FILE* stream) const;
};

// HDR1 and EOF1.
class CddpFileLabel1 : public CddpLabel {
 public:
  // File identifier, blanked first: at most length characters (and 17);
  // nothing for a null or empty text or a length below 1.
  int32_t SetFID(const char* text, int32_t length);
  int32_t SetFSN(int32_t number);
  int32_t SetFSQN(int32_t number);
  int32_t SetGN(int32_t number);
  int32_t SetGVN(int32_t number);
  // Creation and expiration dates, as SetFID (at most 6).
  int32_t SetCD(const char* text, int32_t length);
  int32_t SetED(const char* text, int32_t length);

 protected:
  explicit CddpFileLabel1(const char* identifier);
  void PrintFields(const char* lastLabel);
  int32_t SetCounted(int32_t offset, int32_t width, const char* text, int32_t length);
};

class Cddp_hdr1 : public CddpFileLabel1 {
 public:
  Cddp_hdr1();

  // File set identifier, blanked first, at most 6.
  int32_t SetFSID(const char* text);
  // Accessibility, blanked first, 1.
  int32_t SetACC(const char* text);
  // Block count as text, at most 6.
  int32_t SetBC(const char* text);
  // System code, at most 13.
  int32_t SetSC(const char* text);

  void Print() override;
};

class Cddp_eof1 : public CddpFileLabel1 {
 public:
  Cddp_eof1();

  // Block count, "%06d".
  int32_t SetBC(int32_t count);

  void Print() override;
};

// HDR2 and EOF2.
class CddpFileLabel2 : public CddpLabel {
 public:
  // Block length: at most 5 characters of a text, or "%5.5d".
  int32_t SetBS(const char* text);
  int32_t SetBS(int32_t length);
  // Record length: at most 5 characters of a text, or "%05d".
  int32_t SetRS(const char* text);
  int32_t SetRS(int32_t length);

  void Print() override;

 protected:
  explicit CddpFileLabel2(const char* identifier);
};

class Cddp_hdr2 : public CddpFileLabel2 {
 public:
  Cddp_hdr2();

  // Record format: the text's first character, 'F' or 'D'. Any other gives
  // "Error: DDP_HDR2: Record Format must be 'F'(0x46) or 'D'(0x44).  (0x%x)\n"
  // on standard error and -1, the field unchanged.
  int32_t SetRF(const char* text);
  // Buffer offset length, at most 2.
  int32_t SetBOL(const char* text);
};

class Cddp_eof2 : public CddpFileLabel2 {
 public:
  Cddp_eof2();
};

// A tape file mark: no bytes, no record file, the dump-list line
// "FM  0  \"-\"  0  0\n".
class Cddp_fm : public CddpType {
 public:
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;
};
