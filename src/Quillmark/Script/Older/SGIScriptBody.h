// The top-level reading of an older workstation script and the block
// reading procedure every block reader runs. The root of an import (the
// volume manager) reads the "VideoManager" blocks itself and makes and
// keeps the objects of the other ten top-level kinds; the loop reports
// each block read on the Import page and stops at the first error, which
// is reported there in the tokenizer's syntax-error form.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class CSGIScriptFile;

// The top-level block kinds, in the order of their keywords.
enum sgi_object_kind_t : int32_t {
  kSGIVideoManager,
  kSGIVTS,
  kSGITrack,
  kSGITitle,
  kSGILanguage,
  kSGIImpose,
  kSGIVideo,
  kSGIAudio,
  kSGIStill,
  kSGISubPicSet,
  kSGISubTitle,
};

// What a block reader does with the keys of its block.
class ISGIScriptMembers {
 public:
  virtual ~ISGIScriptMembers() = default;
  // Reads the value of one member: 1 read, 0 the key is a keyword of the
  // block but its value is malformed, -1 the key is no keyword of the block
  // (keys are compared ignoring case).
  virtual int32_t ReadMember(const MString& key, CSGIScriptFile& file) = 0;
  // Whether the block is complete, once its "}" has been read.
  virtual bool Check() { return true; }
};

// A script object read from one block of its own.
class ISGIScriptObject : public ISGIScriptMembers {
 public:
  // Reads the object's whole block (its header first): 1, or 0 on an error
  // already reported.
  virtual int32_t ReadBlock(CSGIScriptFile& file) = 0;
  // The block's name, once read.
  virtual MString GetName() const = 0;
};

// The root of one import.
class ISGIScriptRoot {
 public:
  virtual ~ISGIScriptRoot() = default;
  // Reads a "VideoManager" block into the root itself: 1, or 0.
  virtual int32_t ReadVideoManager(CSGIScriptFile& file) = 0;
  // A new, empty object of a top-level kind other than the video manager.
  virtual std::unique_ptr<ISGIScriptObject> CreateObject(sgi_object_kind_t kind) = 0;
  // Keeps an object that has been read in the list of its kind.
  virtual void AddObject(sgi_object_kind_t kind, std::unique_ptr<ISGIScriptObject> object) = 0;

  // The numbers of the names "Button_%d" that buttons without a name of
  // their own take: the reading starts them again, each name takes the
  // next one (from 1).
  void ResetButtonNames() { mButtonCount = 0; }
  MString NextButtonName();

 private:
  int32_t mButtonCount = 0;
};

// A block's header as read.
struct SSGIBlockHeader {
  MString name;
  int32_t parentKind = 3;  // sgi_parent_kind_t: none
  MString parentName;
};

// The block reading procedure: the header (a name alone, or with its
// parent qualifier when qualified), then member keys up to "}" handed to
// members, then members' check. Reports "syntax error" for a header or key
// that cannot be read, "illegal keyword(<key>)" for a key the block does
// not know, "syntax error at keyword(<key>)" for a malformed value. 1, or
// 0 after the report.
int32_t ReadSGIScriptBlock(CSGIScriptFile& file, bool qualified, SSGIBlockHeader& header,
                           ISGIScriptMembers& members);
// The part of the procedure after the header: member keys up to "}", then
// members' check; the same reports.
int32_t ReadSGIScriptMembers(CSGIScriptFile& file, ISGIScriptMembers& members);

// Reads every top-level block of a file positioned after its header line
// into root: 1 when the file ends after a complete block, 0 at the first
// error.
int32_t ReadSGIScriptBody(ISGIScriptRoot& root, CSGIScriptFile& file);

// Reports "syntax error: <message> near line <n>" with the current line
// marked by ">>>" and "<<<", as an error on the Import page.
void ReportSGIScriptSyntaxError(const CSGIScriptFile& file, const char16_t* message);
