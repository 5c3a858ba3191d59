// Subtitle lists: the line reader-writer (8-bit Windows-1252 or UTF-16LE
// text), the record list, and the base of the three list readers with the
// detection of a list's kind and the factory that returns its reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "MString.h"
#include "MStringList.h"
#include "SubPic.h"

class CTimecode;
class OSubPicStream;
class OSubTitle;

class CSubtitleLineFile {
 public:
  enum { kModeClosed = 0, kModeEightBit = 1, kModeUtf16 = 2 };
  // The line buffer's size in UTF-16 characters (the terminator included).
  static constexpr int kLineSize = 2048;

  CSubtitleLineFile() = default;
  CSubtitleLineFile(const CSubtitleLineFile&) = delete;
  CSubtitleLineFile& operator=(const CSubtitleLineFile&) = delete;
  ~CSubtitleLineFile() { Close(); }

  // Opens the file for reading and reads its first line: mode 2 when the
  // file begins with the bytes FF FE, else 1; 0 when it cannot be opened
  // or is empty.
  int Open(const char16_t* path);
  // Moves to a byte offset; in UTF-16 mode an offset from the start counts
  // from the first character after FF FE. 0, or -1 when nothing is open
  // or the move fails.
  int Seek(int64_t offset, int origin);
  // The next line up to and including its line feed (at most 2047
  // characters; a longer line goes on in the next read), or null at the
  // end of the file or when nothing is open.
  const char16_t* ReadLine();
  // The number of the line ReadLine gave last, counted from 1 (from the
  // start of the file or from the last Seek to its start).
  int GetLineNumber() const { return mLineNumber; }

  // Creates the file for 8-bit text; each line feed is written as CR LF.
  // An empty path leaves nothing open.
  bool Create(const char16_t* path);
  // The text in Windows-1252, each line feed as CR LF.
  bool WriteLine(const char16_t* text);
  // Every line followed by CR LF; false at the first that fails.
  bool WriteLines(MStringList& lines);
  void Close();

  int GetMode() const { return mMode; }
  const MString& GetPath() const { return mPath; }

 private:
  std::FILE* mFile = nullptr;
  int mMode = kModeClosed;
  int mLineNumber = 0;
  MString mPath;
  char16_t mLine[kLineSize] = {};
};

// The records of a list in order; it owns them.
class MSubPicList {
 public:
  // Appends the record. When the last record ends where this one starts,
  // the last record loses its display stop.
  void Add(std::unique_ptr<MSubPic> record);
  int GetCount() const { return mCount; }
  int GetSize() const { return static_cast<int>(mRecords.size()); }
  MSubPic* GetAt(int i) const { return i >= 0 && i < GetSize() ? mRecords[i].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<MSubPic>> mRecords;
  int mCount = 0;
};

class CSubtitleTextFile {
 public:
  // Makes a reader of one kind on a path (null when it cannot be made).
  using ReaderMaker = CSubtitleTextFile* (*)(const char16_t* path);

  // Opens the path (unless doNotOpen) and detects its kind.
  CSubtitleTextFile(const char16_t* path, bool doNotOpen);
  CSubtitleTextFile(const CSubtitleTextFile&) = delete;
  CSubtitleTextFile& operator=(const CSubtitleTextFile&) = delete;
  virtual ~CSubtitleTextFile();
  virtual bool CheckFirstRecord() { return false; }
  virtual bool ReadRecords() { return true; }
  // A new empty record list, SeekBody, then ReadRecords.
  virtual bool Reread();
  virtual bool WriteSkeleton(const char16_t* path, bool flag);
  virtual bool ReadHeader() { return true; }
  virtual bool SeekBody() { return true; }
  // 0 when the line was read into the template record, -1 otherwise.
  virtual int ParseRecordLine(const char16_t* line);

  // The reader of the path's kind, or null (an empty path, a file that
  // cannot be opened, a kind without a reader, a reader that is not valid).
  static std::unique_ptr<CSubtitleTextFile> Create(const char16_t* path);
  // Installs the reader of a kind (null removes it); answers the previous.
  static ReaderMaker RegisterReader(subtitle_kind_t kind, ReaderMaker maker);

  bool IsValid() const;
  subtitle_kind_t GetKind() const { return mKind; }
  MSubPicList* GetRecordList() { return mRecords.get(); }
  int GetRecordCount() const { return mRecordCount; }
  MSubPic& GetTemplate() { return *mTemplate; }
  const MString& GetName() const { return mName; }
  void SetName(const char16_t* name) { mName = name; }
  CSubtitleLineFile& GetLineFile() { return *mLineFile; }

  static void ReportError(const char16_t* text);
  static void ReportErrors(MStringList& messages);
  // "<path>(<line>): <text>" for the line read last.
  void ReportLineError(const char16_t* text);

  // The kind from the file's first significant line.
  void DetectFormat();

  // Fills the template record from the subtitle settings, reads the first
  // record and the header and, when a header was read, writes it back to
  // the settings (name, display start, conversion rule, format, folder).
  // True when the header was read; a folder longer than the settings
  // store is refused with an error and gives false.
  bool InitFromSubTitle(OSubTitle& subTitle);
  // The settings' dimensions checked, then the template filled for
  // reading the records to encode; false when the dimensions fail.
  bool PrepareForEncoding(OSubTitle& subTitle, const CTimecode& backgroundStart);
  // The display start's areas against the picture size and the frame of
  // the settings' resolution; every fault reported, then the values.
  bool CheckDimensions(OSubTitle& subTitle);
  // Every record checked in list order against its neighbours and the
  // plays already on the stream; every fault reported.
  bool CheckRecords(OSubPicStream& stream);

 protected:
  // The reading loop of the line-oriented readers: from where the file
  // stands, every record line is parsed into the template record and, when
  // it reads, a copy of the template is appended. With bodyKeys,
  // "Directory", "Color" and "Contrast" lines change the template instead.
  bool ReadRecordLines(bool bodyKeys = false);
  // A reading pass begins: the record count is 0 (the list made if none).
  void BeginRecords();
  // A copy of the template record appended to the list and counted.
  void AppendTemplateCopy();
  // Applies a "Directory", "Color" or "Contrast" line to the template;
  // false for any other line.
  bool ApplyBodyKey(const char16_t* line);
  // From where the file stands, body keys applied, the first record line
  // is parsed and its image tested and measured; false, with the error
  // reported, when it cannot be found or read, and false without a
  // message when no record line comes.
  bool CheckFirstBodyRecord();
  // A record line of the kind into the template; a file name that leaves
  // the template's folder is refused with an error naming the line.
  int ParseNamedRecord(const char16_t* line, subtitle_kind_t kind);
  // The kind an "st_format" line names (a word, blanks, a decimal number).
  static subtitle_kind_t FormatLineKind(const char16_t* line);
  void SetKind(subtitle_kind_t kind) { mKind = kind; }
  // Whether no record has been read.
  bool HasNoRecords() const { return !mRecords || mRecords->GetSize() == 0; }
  // Leading blanks skipped; null for a comment or an empty line.
  static const char16_t* SignificantLine(const char16_t* line);

 private:
  std::unique_ptr<CSubtitleLineFile> mLineFile;
  std::unique_ptr<MSubPicList> mRecords;
  std::unique_ptr<MSubPic> mTemplate;
  subtitle_kind_t mKind = kSubtitleUnknown;
  int mRecordCount = 0;
  MString mName;
};
