// The stream database and the program's formats for tests.
#include "ZuzTestStreamDatabase.h"

#include "ZuzMemoryStream.h"
#include "ZuzPersist.h"
#include "ZuzTransaction.h"

// Gives tests an engine database over a stream of their choice, with relation queries stubbed to
// find nothing. Both constructors end in the one that takes a stream, which adjusts the logical
// length for memory streams. Changes reach the stream through Commit, and Bytes flushes before
// handing out the contents, which needs a memory stream underneath.
CZuzStreamDatabase::CZuzStreamDatabase(uint32_t length)
    : CZuzStreamDatabase(new CZuzMemoryStream(std::vector<uint8_t>(length, 0))) {}

CZuzStreamDatabase::CZuzStreamDatabase(CZuzContainerStream* stream) {
  SetStream(stream);
  // The stream keeps its own length.
  if (auto* memory = dynamic_cast<CZuzMemoryStream*>(stream))
    stream->SetLength(memory->GetPhysicalLength(), false);
}

bool CZuzStreamDatabase::FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery&) {
  result.Clear();
  return true;
}

void CZuzStreamDatabase::SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery&,
                                       int32_t, int32_t) {
  result.Clear();
}

// Processes the database's own current transaction; all three arguments are ignored.
bool CZuzStreamDatabase::Commit(bool, bool, CZuzTransaction*) {
  ++commits;
  CZuzStream* stream = GetFileStream();
  GetWriteFormat();
  const bool done = GetTransaction()->Process(stream, nullptr, false);
  // The file grows to its logical length before anything is flushed.
  stream->SetLength(stream->GetLength(), true);
  // Checked after the transaction has run, so header changes made by processing it go out in the
  // same commit.
  if (IsHeaderDirty()) WriteHeader(*stream, 0);
  stream->Flush(false);
  return done;
}

CZuzMemoryStream* CZuzStreamDatabase::Memory() { return dynamic_cast<CZuzMemoryStream*>(GetFileStream()); }

std::vector<uint8_t> CZuzStreamDatabase::Bytes() {
  GetFileStream()->Flush(false);
  return Memory()->Bytes();
}

void CZuzStreamDatabase::EnterObject(CZuzPersistBase& object, bool, CZuzPersistBase*) {
  object.AddToDatabase(*this);
}

void CZuzStreamDatabase::LeaveObject(CZuzPersistBase& object, bool) {
  // Holds a reference across the removal, so that the object outlives the call even if the
  // database drops the last other one.
  TZuzSwizzler<CZuzPersistBase> hold(&object);
  object.RemoveFromDatabase(*this);
}

CZuzTestFormats::CZuzTestFormats() { ZuzSetApplicationFormats(this); }

CZuzTestFormats::~CZuzTestFormats() { ZuzSetApplicationFormats(nullptr); }
