// MFiles: one logical byte stream stored as an ordered set of part files,
// named in an info file. Opened on a plain file it is that one file, so it
// can stand wherever a stream may have been split. Writing splits the
// stream at a part size limit, and seeking from the start beyond the end
// extends the set with zero-filled parts.
//
// The info file is 8-bit text (ANSI code page) with CR LF line ends:
//   "# Quillmark c_files " (one more space when started by AddVideoFile)
//   one part path per line, in stream order
// Lines that begin with "#" are skipped; at most 2048 parts. Parts that
// the set makes itself are named <info path>.cfx.<n>; a plain file X that
// grows into a set becomes X.cfx.0 and X becomes the info file. FDelete
// removes only such parts (and the info file): parts named from elsewhere
// (imported info files) are read but never deleted.
#pragma once

#include <cstdint>

#include "File.h"
#include "LList.h"

class MStringList;

class MFiles : public MFile {
 public:
  static constexpr int32_t kMaxParts = 2048;
  static constexpr int64_t kNoPartLimit = 0x3FFFFFFFFFFFFFFF;
  // FReadOverlapped's result at the end of the last part.
  static constexpr int32_t kEndOfFile = 38;

  MFiles();
  ~MFiles() override;

  int32_t FCreate() override { return 0; }
  int32_t FDelete() override;
  using MFile::FOpen;
  int32_t FOpen(file_open_t mode) override;
  virtual int32_t FOpen(const char16_t* path, file_open_t mode);
  int32_t FOpen(const MString& path, file_open_t mode) { return FOpen(path.c_str(), mode); }
  // Opens copies of the given path holders (MFileSpecWin pointers) as parts.
  int32_t FOpen(LList& parts, file_open_t mode);
  // Reads the part list of the info file at path and opens no part, so
  // that ChangeAllFilesDirectory can rewrite an info file whose parts are
  // named relative to a folder other than the current one. -1 when path
  // is no info file, names no part or its list is refused.
  int32_t OpenInfoOnly(const char16_t* path);
  void FClose() override;

  int32_t FRead(char* buffer, int32_t count) override;
  int32_t FWrite(const char* buffer, int32_t count) override;
  int32_t FSeek(int32_t offset, file_seek_t origin) override;
  int64_t FSeek64(int64_t offset, file_seek_t origin) override;
  // The logical position, stored and returned.
  int64_t FTell64(int64_t& position) override;
  int32_t FTell(int32_t& position) override;
  int32_t FGets(char* buffer, int32_t n) override;
  int32_t FPuts(const char* text) override;
  virtual int32_t FGetts(char16_t* buffer, int32_t n);
  virtual int32_t FPutts(const char16_t* text);

  // Status of every part in turn: the record ends with the last part's
  // status and the total size; -1 when a part has none (or there are none).
  int32_t FStat(struct stat& status) override;
  // -1 while the set is open; else the status of the set at that path.
  int32_t FStat(const MFileSpecWin& spec, struct stat& status) override;
  int32_t FStat(const char16_t* path, struct stat& status);
  // The sum of the parts' sizes, each opened for reading; -1 on failure.
  int64_t GetSize() override;
  // The sum from the parts' status; 0 for no parts, -1 on failure.
  virtual int64_t FGetFileSize();
  // The current part's path.
  MString GetFilePath() override;

  // Sector reads at a logical offset (parts open in mode 13 or 14). count
  // is set to 0 (or the bytes read) and kEndOfFile returned when the last
  // part ends first.
  int32_t FReadOverlapped(int64_t offset, char* buffer, int32_t& count, STransferRecord* record,
                          CTransferEvent* event);
  static uint32_t FWaitOverlappedCompletion(CTransferEvent* event, int32_t seconds);

  // Starts the info file at that path (-1 when a file that is not an info
  // file is there).
  int32_t NewInfo(const MFileSpecWin& spec);
  // Appends the part's path to the info file (not to the part list).
  int32_t AddToInfoFile(const MFileSpecWin& part);
  // Adds a video file to the info file named after the first one (.cfx).
  int32_t AddVideoFile(const MFileSpecWin& part);
  // Rewrites the info file with every part path put into folder.
  int32_t ChangeAllFilesDirectory(const char16_t* folder);

  MString& GetInfoFilePath() { return mInfoPath.GetFilePath(); }
  MFileSpecWin* GetFileName();
  LList& GetFileNames() { return mParts; }
  int32_t GetFileNum() const { return mParts.GetCount(); }
  int32_t GetCurrentFileNum() const { return mCurrentPart; }
  void SetMaxFileSize(int64_t limit) { mPartLimit = limit; }

  int32_t ConcatInitialize(long unit, int64_t start) { return mPart.ConcatInitialize(unit, start); }
  int32_t ConcatFile(const char16_t* path, long unused, std::atomic<bool>& stop) {
    return mPart.ConcatFile(path, unused, stop);
  }
  int32_t ConcatBufferSynchronously(const char* data, long count) {
    return mPart.ConcatBufferSynchronously(data, count);
  }

  int32_t SetInfoFilesOnly() {
    mInfoFilesOnly = true;
    return 0;
  }
  int32_t UnSetInfoFilesOnly() {
    mInfoFilesOnly = false;
    return 0;
  }
  bool IsInfoFilesOnly() const { return mInfoFilesOnly; }
  int32_t SetInfoFilesNameList(MStringList* names);

  // True when the file at path exists, or the info file and every part do.
  static bool FileExist(const char16_t* path);
  static bool IsQuillmarkMFiles(const MString& path);

 protected:
  void DeleteAll();
  int32_t DoSwitchToInfoFile();

 private:
  MFileSpecWin* Part(int32_t number) const;
  // Closes the open part and opens part number in mode.
  int32_t OpenPart(int32_t number, file_open_t mode);
  // The position within the open part, -1 when it has none.
  int64_t PartPosition();
  int64_t PartSize();
  int64_t SizeOfPartsBefore(int32_t number) const;
  int64_t SeekFromStart(int64_t offset, file_open_t reopen);
  // Grows (or cuts) the open part to length bytes.
  int32_t SetPartLength(MFileUniv& file, int64_t length);
  int32_t AppendNewPart();
  bool IsOwnPart(const MString& path) const;

  LList mParts;
  MFileUniv mPart;
  int32_t mCurrentPart = -1;
  file_open_t mOpenMode = kReadBinary;
  MFileSpecWin mInfoPath;
  int32_t mAddedParts = 0;
  int64_t mPartLimit = kNoPartLimit;
  bool mInfoFilesOnly = false;
  MStringList* mInfoFileNames;
  int64_t mCurrentPartEnd = 0;
  int64_t mCurrentPartSize = 0;
};

// 1 when the file exists and its first line starts with the info header.
int32_t IsQuillmarkMFiles(const MFileSpecWin& spec);
