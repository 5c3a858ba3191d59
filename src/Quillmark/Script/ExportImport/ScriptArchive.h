// The script archive on libarchive: it writes the files and folders of a
// file list under their archive names as a POSIX tar archive (ustar, with
// pax records only where ustar cannot hold a name or a size) in records of
// a blocking factor of 512-byte blocks, and extracts an archive of any tar
// form (compressed or not) into a folder. Extraction never writes outside
// the folder: absolute names and names with ".." are refused, no entry is
// written through a symbolic link, and owners and permissions are not
// restored. Each member is shown as a line, "a <name>" when archived and
// "x <name>" when extracted, as a verbose tar shows them.
#pragma once

#include "MString.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CScriptRecordSink;
class CScriptRecordSource;

// One line of the file list: a file or folder and its name in the archive.
struct SScriptArchiveMember {
  MString source;
  MString name;
};

class CScriptArchive {
 public:
  // Shows one piece of output text (whole lines here) on a message page.
  using Output = void (*)(const char16_t* text, int32_t target);

  // cancel is polled while the archive is made or read; messages go to
  // the target page.
  CScriptArchive(const std::atomic<bool>& cancel, int32_t target, Output output);
  CScriptArchive(const CScriptArchive&) = delete;
  CScriptArchive& operator=(const CScriptArchive&) = delete;

  // Reads the file list: one "<source> = <name>" line per member, 8-bit
  // text, LF or CR LF; false (reported) when it cannot be read or a line
  // is not of that form.
  bool ReadFileList(const MString& path, std::vector<SScriptArchiveMember>& members);
  // Writes the members to the sink in records of blockingFactor x 512
  // bytes (the last one padded); a folder goes in with everything in it.
  // The sink keeps the archive only when it is whole.
  bool Create(const std::vector<SScriptArchiveMember>& members, CScriptRecordSink& sink,
              int32_t blockingFactor);
  // Extracts the archive that the source gives (records of blockingFactor
  // x 512 bytes) into the folder. False after any member that could not be
  // extracted or was refused (the others are extracted), and on a read
  // error or a cancel.
  bool Extract(CScriptRecordSource& source, const MString& folder, int32_t blockingFactor);

  bool WasCanceled() const { return mCanceled; }

 private:
  bool AddMember(void* writer, const SScriptArchiveMember& member);
  bool CopyFileData(const char* path, int64_t size, void* writer);
  bool CopyEntryData(void* reader, void* disk);
  void Show(const char* tag, const char* name);
  void Report(const MString& text);
  bool Canceled();

  const std::atomic<bool>& mCancel;
  int32_t mTarget;
  Output mOutput;
  bool mCanceled = false;
  std::string mBuffer;
};
