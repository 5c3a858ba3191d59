// CPMIDFile and its kinds: the file entries of a MID premaster's dump list.
// Each holds a path and a 64-bit size, computes its size from the file
// system and writes its own dump-list lines (type word, number, quoted
// path, size, block size 8192):
//   - CPMIDFile, "MID": the MID info file;
//   - CLeadinFile, "LEADIN": the lead-in file;
//   - CDiscFile, "DISC1": the disc image, stored as up to 512 part files,
//     one line per part; the first line carries the image's start and end
//     sector for the tape transfer;
//   - CPaddingFile, "PADDING": the padding file.
// An entry whose file cannot be examined writes no line and answers its
// negative status.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class CPMIDFile {
 public:
  CPMIDFile() = default;
  virtual ~CPMIDFile();

  virtual void SetPath(const char16_t* path) { m_path = path ? path : u""; }
  virtual const char16_t* GetPath() const { return m_path.c_str(); }
  virtual void SetSize(int64_t size) { m_size = size; }
  virtual int64_t GetSize() const { return m_size; }
  virtual int32_t GetBlockSize() const { return 8192; }
  // The file's size into the stored size: 0, or -1 with "File not found.".
  virtual int ComputeSize(int64_t& size);
  // Appends the entry's lines to text: their length, or a negative status
  // (nothing appended).
  virtual int WriteDumpList(MString& text);

 protected:
  virtual const char16_t* TypeWord() const { return u"MID"; }
  // "%s  %d  \"%s\"  %s  %d" with the type word, number, path, size and
  // block size.
  MString Line(int32_t number, const MString& path, int64_t size) const;
  // Computes the size and appends the one line with its ending.
  int WriteOneLine(MString& text, const char16_t* ending);

  MString m_path;
  int64_t m_size = 0;
};

class CLeadinFile : public CPMIDFile {
 protected:
  const char16_t* TypeWord() const override { return u"LEADIN"; }
};

class CDiscFile : public CPMIDFile {
 public:
  static constexpr int kMaxParts = 512;

  // A non-empty path is added as the next part; an empty (or null) one
  // empties the path and the part list.
  void SetPath(const char16_t* path) override;
  // The sum of the parts' sizes: 0, or -1 when a part cannot be examined
  // (the stored size is then kept).
  int ComputeSize(int64_t& size) override;
  int WriteDumpList(MString& text) override;

  virtual void SetStartSector(int32_t sector) { m_startSector = sector; }
  virtual int32_t GetStartSector() const { return m_startSector; }
  virtual void SetEndSector(int32_t sector) { m_endSector = sector; }
  virtual int32_t GetEndSector() const { return m_endSector; }
  // false when 512 parts are held already.
  virtual bool AddPart(const MString& path);
  int32_t GetPartCount() const { return static_cast<int32_t>(m_parts.size()); }

 protected:
  const char16_t* TypeWord() const override { return u"DISC1"; }

 private:
  std::vector<MString> m_parts;
  int32_t m_startSector = 0;
  int32_t m_endSector = 0;
};

class CPaddingFile : public CPMIDFile {
 public:
  int WriteDumpList(MString& text) override;

 protected:
  const char16_t* TypeWord() const override { return u"PADDING"; }
};
