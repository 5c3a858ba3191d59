// File-format descriptions (CZuzFormat) and the format manager that hands
// them out (CZuzFormatMgr). Streams consult a read format and a write format:
// the format version decides the class numbering of key headers and the mark
// size decides how wide a stored mark is.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class CZuzDatabaseBase;
class CZuzStream;

inline constexpr uint32_t kZuzFormatVersion400 = 0x400;
inline constexpr uint32_t kZuzFormatVersion500 = 0x500;
inline constexpr uint32_t kZuzFormatVersion501 = 0x501;
inline constexpr uint32_t kZuzFormatVersion600 = 0x600;
// The first version with the current class numbering and member tags.
inline constexpr uint32_t kZuzFirstCurrentFormat = kZuzFormatVersion600;
// Whether a header's format version is one the engine wrote at some time
// (0x301, 0x400, 0x500, 0x501, 0x600): a file whose header holds any other
// is no database of this engine, whatever its base mark says.
inline constexpr bool ZuzIsKnownFormatVersion(uint32_t version) {
  return version == 0x301 || version == kZuzFormatVersion400 || version == kZuzFormatVersion500 ||
         version == kZuzFormatVersion501 || version == kZuzFormatVersion600;
}

class CZuzFormat {
 public:
  CZuzFormat(uint32_t baseMark, uint32_t version, bool versionFlag, bool flag2, bool flag3, bool flag4,
             int32_t width3, int16_t nodeEntryCount, uint32_t markSize, int32_t width1, int32_t width2);
  virtual ~CZuzFormat() = default;

  // The trailer of the extended header: header size, version flag, node
  // entry count, widths 1, 2 and 3, flags 2, 3 and 4. Reading takes the
  // values into this description (flags 2 and 4 as 4-byte values, non-zero
  // true, when this description's version is below 0x600); writing always
  // uses the one-byte form.
  virtual void ReadTrailer(CZuzStream& stream);
  virtual void WriteTrailer(CZuzStream& stream);
  // 2 when version and base mark are both equal; 1 when this one's are
  // both at most the other's; 6 otherwise.
  virtual int32_t Compare(const CZuzFormat& other) const;
  // Whether object records differ between the formats: 2 (they do not)
  // for every pair.
  virtual int32_t CompareObjects(const CZuzFormat& other) const;

  uint32_t GetBaseMark() const { return m_baseMark; }
  uint32_t GetVersion() const { return m_version; }
  bool HasVersionFlag() const { return m_versionFlag; }
  bool GetFlag2() const { return m_flag2; }
  bool GetFlag3() const { return m_flag3; }
  bool GetFlag4() const { return m_flag4; }
  int32_t GetWidth1() const { return m_width1; }
  int32_t GetWidth2() const { return m_width2; }
  int32_t GetWidth3() const { return m_width3; }
  // The number of member tags a tag list holds, and the fixed word
  // compared when a file is converted; neither is stored in the file.
  int32_t GetFixedWordA() const { return m_fixedWordA; }
  int32_t GetFixedWordB() const { return m_fixedWordB; }
  int16_t GetNodeEntryCount() const { return m_nodeEntryCount; }
  uint32_t GetMarkSize() const { return m_markSize; }
  uint32_t GetHeaderSize() const { return m_headerSize; }
  void SetVersion(uint32_t version) { m_version = version; }

 protected:
  uint32_t m_baseMark;
  uint32_t m_version;
  bool m_versionFlag;
  bool m_flag2;
  bool m_flag3;
  bool m_flag4;
  int32_t m_width3;
  int16_t m_nodeEntryCount;
  uint32_t m_markSize;
  int32_t m_width1;
  int32_t m_width2;
  int32_t m_fixedWordA = 4;
  int32_t m_fixedWordB = 32;
  uint32_t m_headerSize = 256;
};

// The message shown when a file names a format family the program does not
// know (a later program wrote it).
inline constexpr const char* kZuzLaterVersionMessage =
    "This scenario was modified by a later version of Quillmark.";

// What the program tells the engine about its own data formats. The program
// installs one at start-up (ZuzSetApplicationFormats); tests install their
// own. While one is installed the format manager follows the program's
// rules: new files carry the program's data-format version as their base
// mark; base mark 0 and the base marks from 3 up to the data-format version
// are known families (the latter share one family, made with the data-
// format version); any other base mark is a later program's, for which the
// message is shown and no format answered.
class IZuzApplicationFormats {
 public:
  virtual ~IZuzApplicationFormats();
  // The program's data-format version (4 in this program).
  virtual int16_t GetDataFormatVersion() = 0;
  // Shows the text to the user.
  virtual void ShowMessage(const char* text) = 0;
};

// Installs the program's formats (null removes them).
void ZuzSetApplicationFormats(IZuzApplicationFormats* formats);
IZuzApplicationFormats* ZuzGetApplicationFormats();

class CZuzFormatMgr {
 public:
  CZuzFormatMgr(int32_t level, int32_t newFileMark);
  virtual ~CZuzFormatMgr();
  CZuzFormatMgr(const CZuzFormatMgr&) = delete;
  CZuzFormatMgr& operator=(const CZuzFormatMgr&) = delete;

  // The description of a version (0x400, 0x500, 0x501, 0x600), made on
  // first request with the requested base mark; null for other versions.
  // With the program's formats installed: the description of the family
  // and version, made on first request with the version asked for and the
  // parameters of 0x600; null (after the message) for an unknown family.
  // Each version keeps a description of its own, so a file read in an old
  // version never shares its description with a file being written.
  virtual CZuzFormat* GetFormat(CZuzStream* stream, bool forWriting, uint32_t version, uint32_t baseMark);
  // The base mark new files carry (the program's data-format version,
  // sign-extended, while its formats are installed).
  virtual int32_t GetNewFileMark(CZuzDatabaseBase* database);

  int32_t GetLevel() const { return m_level; }
  void SetNewFileMark(int32_t mark) { m_newFileMark = mark; }

 protected:
  // Takes the other manager's new-file mark and descriptions; the
  // descriptions are shared, so streams that hold one keep it.
  void CopyFormatSettings(const CZuzFormatMgr& other);

 private:
  int32_t m_level;
  int32_t m_newFileMark;
  // The program's families: the description of (family, version).
  CZuzFormat* GetApplicationFormat(IZuzApplicationFormats& formats, uint32_t version, uint32_t baseMark);

  std::shared_ptr<CZuzFormat> m_slots[4];
  std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<CZuzFormat>> m_applicationFormats;
};
