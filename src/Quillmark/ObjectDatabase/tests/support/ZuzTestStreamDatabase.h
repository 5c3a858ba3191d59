// A database of the engine's own kind over a stream the test chooses (a
// memory stream unless one is given): its header, free space, blobs and
// locations are the engine's; objects are entered by taking their place in
// the file (no class catalogue). Commit runs the transaction over the
// stream, writes the header when it changed and flushes.
//
// CZuzTestFormats stands for the program's formats (data-format version 4)
// while it lives and records the messages it was asked to show.
#pragma once

#include "ZuzDatabase.h"
#include "ZuzFormat.h"

#include <string>
#include <vector>

class CZuzMemoryStream;

class CZuzStreamDatabase : public CZuzDatabaseBase {
 public:
  // A memory stream of `length` zero bytes (0: empty).
  explicit CZuzStreamDatabase(uint32_t length = 0);
  // Takes the stream.
  explicit CZuzStreamDatabase(CZuzContainerStream* stream);

  bool FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) override;
  void SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query, int32_t a,
                     int32_t b) override;
  bool Commit(bool compact, bool final, CZuzTransaction* transaction) override;

  // The memory stream (null for another kind).
  CZuzMemoryStream* Memory();
  // The stored bytes after a flush.
  std::vector<uint8_t> Bytes();
  int32_t commits = 0;

 protected:
  void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) override;
  void LeaveObject(CZuzPersistBase& object, bool withParts) override;
  void EnterIntoIndex(CZuzPersistBase&, uint32_t) override {}
  void LeaveIndex(CZuzPersistBase&, uint32_t) override {}
};

class CZuzTestFormats : public IZuzApplicationFormats {
 public:
  CZuzTestFormats();
  ~CZuzTestFormats() override;
  int16_t GetDataFormatVersion() override { return 4; }
  void ShowMessage(const char* text) override { messages.emplace_back(text); }

  std::vector<std::string> messages;
};
