// The base of every object read from an older workstation script, and the
// base of its containers. Each block of a script becomes one object of a
// class derived from MObj; the root of the tree is the volume manager
// (MVolManager.h). A class reads its own keywords by first asking its base
// class (ReadMember: 1 read, 0 malformed, -1 not a keyword), and checks
// itself once its block's "}" has been read (Check).
#pragma once

#include <cstdint>

#include "MString.h"
#include "SGIScriptBody.h"

class CSGIScriptFile;

class MObj : public ISGIScriptObject {
 public:
  MObj() = default;
  MObj(const MObj&) = delete;
  MObj& operator=(const MObj&) = delete;
  ~MObj() override = default;

  // True: the plain object is always complete.
  bool Check() override;
  // 1, reading nothing.
  int32_t ReadBlock(CSGIScriptFile& file) override;
  // 1, reading nothing.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Empty: the plain object has no name.
  MString GetName() const override;
};

// The container base: a kind number and a block name. The volume manager
// is kind 0 named "DataBase"; the track and action containers are kinds 1
// to 6 (SGIContainers.h). A block read into it replaces the name.
class MDVDCont : public MObj {
 public:
  MDVDCont(const char16_t* name, int32_t kind);

  // A block whose header is a name and "{", read by the block reading
  // procedure; the name is stored.
  int32_t ReadBlock(CSGIScriptFile& file) override;
  // -1 for every key: the container base has no keywords.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  MString GetName() const override { return mName; }

  int32_t GetKind() const { return mKind; }

 private:
  int32_t mKind;
  MString mName;
};
