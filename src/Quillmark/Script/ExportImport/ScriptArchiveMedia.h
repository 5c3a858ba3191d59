// Where the records of a script archive go, and where they come from: a
// file on disk, or a SCSI tape drive. A file is written beside its target
// and renamed over it only when the archive is whole, so a failed or
// canceled archive leaves no partial file and the old target as it was.
// On tape every record is one fixed block (the drive is set to the record
// size), the archive ends with a file mark and the tape is rewound.
#pragma once

#include "MString.h"
#include "ScsiDeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CTapeDevice;

// Creates a new private file (mode 0600) beside the target, named
// ".<name><extension>.<n>.part" with the first free n tried; its open
// descriptor for writing, or -1 with errno set. temporary gets its path.
int CreatePrivateFileBeside(const MString& target, std::string& temporary);

class CScriptRecordSink {
 public:
  CScriptRecordSink() = default;
  CScriptRecordSink(const CScriptRecordSink&) = delete;
  CScriptRecordSink& operator=(const CScriptRecordSink&) = delete;
  virtual ~CScriptRecordSink();

  // False, with GetError saying why, when nothing can be written.
  virtual bool Open() = 0;
  // Writes whole records.
  virtual bool Write(const void* data, size_t size) = 0;
  // keep: the archive is whole and is finished; otherwise what was
  // written is dropped. False when finishing failed.
  virtual bool Close(bool keep) = 0;
  const MString& GetError() const { return mError; }

 protected:
  bool Fail(const MString& text);
  MString mError;
};

class CScriptFileSink : public CScriptRecordSink {
 public:
  explicit CScriptFileSink(const MString& target);
  ~CScriptFileSink() override;
  bool Open() override;
  bool Write(const void* data, size_t size) override;
  bool Close(bool keep) override;

 private:
  MString mTarget;
  std::string mTemporary;
  int mFd = -1;
};

class CScriptTapeSink : public CScriptRecordSink {
 public:
  CScriptTapeSink(const SScsiDeviceInfo& device, uint32_t recordBytes);
  ~CScriptTapeSink() override;
  bool Open() override;
  bool Write(const void* data, size_t size) override;
  bool Close(bool keep) override;

 private:
  bool SetRecordSize();
  SScsiDeviceInfo mDevice;
  uint32_t mRecordBytes;
  bool mOpen = false;
};

class CScriptRecordSource {
 public:
  CScriptRecordSource() = default;
  CScriptRecordSource(const CScriptRecordSource&) = delete;
  CScriptRecordSource& operator=(const CScriptRecordSource&) = delete;
  virtual ~CScriptRecordSource();

  virtual bool Open() = 0;
  // The bytes read into buffer (at most size; one record from tape), 0 at
  // the end of the archive, -1 on an error (GetError says what).
  virtual int64_t Read(void* buffer, size_t size) = 0;
  const MString& GetError() const { return mError; }

 protected:
  bool Fail(const MString& text);
  MString mError;
};

class CScriptFileSource : public CScriptRecordSource {
 public:
  explicit CScriptFileSource(const MString& path);
  ~CScriptFileSource() override;
  bool Open() override;
  int64_t Read(void* buffer, size_t size) override;

 private:
  MString mPath;
  int mFd = -1;
};

class CScriptTapeSource : public CScriptRecordSource {
 public:
  CScriptTapeSource(const SScsiDeviceInfo& device, uint32_t recordBytes);
  // Rewinds the tape.
  ~CScriptTapeSource() override;
  bool Open() override;
  int64_t Read(void* buffer, size_t size) override;

 private:
  SScsiDeviceInfo mDevice;
  uint32_t mRecordBytes;
  std::unique_ptr<CTapeDevice> mTape;
};
