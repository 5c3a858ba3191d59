// The sub-picture encoding task and the encoder library it runs.
//
// CLibrarySubPicEncoder binds the sub-picture encoder's entry
// ("subpic_cmp") at run time from the encoder library, libOverlex.so in
// the program's library folder, and keeps the entry once found; the one
// process-wide instance, gSubPicEncoderLibrary, lives from the program's
// start to its end and keeps the library loaded until then. A missing
// library or entry answers -1 and is reported, naming the library's path.
//
// CEncodeSubPicThread runs a control script written by CSubPicEncode on a
// worker thread of its own ("Encoding Subpicture.", not listed among the
// visible tasks): PrePlay sends kSubPicEncodeBegin from the sub-picture,
// the worker runs the encoder and reports its status, and PostPlay sets Is
// Encoded and sends kSubPicEncodeEnd when the encoder answered 0 and the
// task was not canceled. A failure or a cancel changes nothing.
#pragma once

#include "QuillmarkThread.h"
#include "SharedLibrary.h"

#include "MStringList.h"

#include "OSubPic.h"
#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>

inline constexpr int32_t kEncodeSubPicThreadType = 9067;

class CLibrarySubPicEncoder : public CSharedLibrary {
 public:
  // The library file: a bare name lies in the program's library folder.
  explicit CLibrarySubPicEncoder(const char16_t* fileName = u"libOverlex.so");
  ~CLibrarySubPicEncoder() override;

  // The encoder's status for the script; -1 (reported) when the library
  // or its entry is missing.
  int Encode(MStringList& script);

 private:
  std::atomic<void*> mEntry{nullptr};
};

extern CLibrarySubPicEncoder gSubPicEncoderLibrary;

class CEncodeSubPicThread : public CQuillmarkThread {
 public:
  // Holds the sub-picture and a copy of the script. Auto-deleting, on a
  // worker thread.
  CEncodeSubPicThread(MStringList& script, OSubPic* subPic);
  ~CEncodeSubPicThread() override;
  CEncodeSubPicThread(const CEncodeSubPicThread&) = delete;
  CEncodeSubPicThread& operator=(const CEncodeSubPicThread&) = delete;

  bool PrePlay() override;
  void RunSelf() override;
  void PostPlay() override;

  // The low byte of the encoder's status; 0 until the run.
  int GetStatus() const { return mStatus.load(); }

  // The library the tasks run (gSubPicEncoderLibrary unless another was
  // set; null brings it back). Answers the one before.
  static CLibrarySubPicEncoder* SetLibrary(CLibrarySubPicEncoder* library);

 private:
  TZuzSwizzler<OSubPic> mSubPic;
  MStringList mScript;
  std::atomic<int> mStatus{0};
};
