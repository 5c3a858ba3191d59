// CZuzContainerStream: the typed stream in the bytes of a database file.
// It fixes the file form of every value kind (big-endian numbers, the
// re-biased 10-byte long double, length-prefixed 8-bit strings, UTF-16 text
// low byte first, counted lists), reads and writes through the current I/O
// position, and routes raw bytes through the shared buffers (ZuzBuffer.h) to
// ReadAt and WriteAt, which a concrete stream supplies over its storage.
//
// File forms (every number most significant byte first):
//   Boolean 1 (00 false, FF true; any non-zero byte reads true); Char 1;
//   Short/UShort 2; Long/ULong/ID/Tag 4; LongLong 8; Float 4 and Double 8,
//   IEEE; LongDouble 10 (sign and exponent word, then a 64-bit mantissa);
//   Mark 4, plus 4 zero bytes when the format's mark size exceeds 4;
//   NativeString a length byte n, then n characters; String the raw bytes;
//   Unicode 2 per code unit, low byte first; FileSpec 2 raw bytes;
//   List a 16-bit count, then the elements; Key header: class ID, relation
//   set, tag, a list count and a Boolean, then the key's contents.
#pragma once

#include "ZuzIOState.h"
#include "ZuzStream.h"

#include <map>
#include <string>

class CZuzBuffer;
class CZuzBufferPool;

class CZuzContainerStream : public CZuzStream {
 public:
  static constexpr int kMaxListLevels = 10;
  // While the blob hold is set, only blobs written under this tag go out.
  static constexpr uint32_t kJournalTag = 0x6A726E6C;

  CZuzContainerStream();
  ~CZuzContainerStream() override;

  // ---- CZuzStream --------------------------------------------------------
  uint32_t GetFileCreator() override { return m_fileCreator; }
  uint32_t GetFileType() override { return m_fileType; }
  void SetFileCreator(uint32_t creator) override { m_fileCreator = creator; }
  void SetFileType(uint32_t type) override { m_fileType = type; }
  // Writes every changed buffer of the stream and releases them.
  void Close() override;
  // Writes every changed buffer; the buffers stay.
  void Flush(bool toDisk) override;
  uint32_t GetMark() override;
  std::unique_ptr<CZuzIOStateBase> CreateIOState(uint32_t mark, int mode) override;
  CZuzIOStateBase* PlaceIOState(SZuzIOStateRoom& room, uint32_t mark, int mode) override;
  bool IsContainer() override { return true; }
  bool IsReadOnly() override { return m_readOnly; }
  // A stream made read-only refuses every write, whatever it was opened
  // for (a damaged file is held so); opening sets it from the access.
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
  // Refuses ('LmtE') a length beyond the environment's maximum file length;
  // shortening releases the buffers beyond the new length without writing
  // what lies beyond it; physical also sizes the storage and makes the
  // length the committed length.
  void SetLength(uint32_t length, bool physical) override;
  void SetMark(uint32_t mark) override;

  void EndKey() override { EndList(); }
  void EndList() override;
  int32_t GetListCount() override;
  bool HasListItems() override { return GetListCount() > 0; }
  uint32_t GetNextTag() override;
  uint32_t PeekNextTag() override;
  void CountListItem() override;
  bool NextListItem() override;
  // Opens a list level: writing, a count to be patched at EndList; reading,
  // the stored count. An eleventh level is refused, writing with 'LmtE' and
  // reading with '~cps' (as is a negative stored count); a refused level is
  // not opened.
  void BeginList(uint32_t tag) override;
  void WriteLongTriple(int32_t value, uint32_t tag) override;

  void ReadObject(CZuzPersistBase& object, uint32_t tag) override;
  void WriteObject(CZuzPersistBase& object, uint32_t tag) override;

  std::unique_ptr<uint8_t[]> ReadBlob(uint32_t mark, uint32_t& length, uint32_t tag) override;
  char ReadChar(uint32_t tag) override;
  void ReadChunk(void* destination, uint32_t length) override;
  double ReadDouble(uint32_t tag) override;
  float ReadFloat(uint32_t tag) override;
  int32_t ReadLong(uint32_t tag) override;
  double ReadLongDouble(uint32_t tag) override;
  int64_t ReadLongLong(uint32_t tag) override;
  void ReadNativeString(char* destination, uint32_t maximum, uint32_t tag) override;
  int16_t ReadShort(uint32_t tag) override;
  uint32_t ReadULong(uint32_t tag) override;
  uint16_t ReadUShort(uint32_t tag) override;
  void ReadUnicode(char16_t* destination, uint32_t count, uint32_t tag) override;

  void WriteBlob(const void* data, uint32_t mark, uint32_t length, uint32_t tag) override;
  void WriteChar(char value, uint32_t tag) override;
  void WriteChunk(const void* source, uint32_t length) override;
  void WriteDouble(double value, uint32_t tag) override;
  void WriteFloat(float value, uint32_t tag) override;
  void WriteLong(int32_t value, uint32_t tag) override;
  void WriteLongDouble(double value, uint32_t tag) override;
  void WriteLongLong(int64_t value, uint32_t tag) override;
  void WriteNativeString(const char* text, uint32_t maximum, uint32_t tag) override;
  void WriteShort(int16_t value, uint32_t tag) override;
  void WriteULong(uint32_t value, uint32_t tag) override;
  void WriteUShort(uint16_t value, uint32_t tag) override;
  void WriteUnicode(const char16_t* text, uint32_t count, uint32_t tag) override;

  // ---- operations of container streams -----------------------------------
  virtual uint32_t GetPhysicalLength() = 0;
  // The path, or null when the stream has none.
  virtual const char16_t* GetPath() = 0;
  virtual std::u16string GetFileName() = 0;
  virtual std::string GetFileNameNarrow() = 0;
  virtual std::u16string GetPathName() = 0;
  virtual std::string GetPathNameNarrow() = 0;
  virtual uint32_t GetCommittedLength() { return m_committedLength; }
  virtual void SetPath(const char16_t* path) = 0;
  virtual void SetNativePath(const char16_t* path) = 0;
  virtual void SetPathNarrow(const char* path) = 0;
  virtual bool FileExists() = 0;
  virtual void DeleteFile() = 0;
  virtual uint32_t ReadMark(uint32_t tag);
  virtual void WriteMark(uint32_t mark, uint32_t tag);
  // The raw, unbuffered transfers under the buffers. A transfer that moves
  // fewer bytes than asked fails with "File read failed!" or
  // "File write failed!".
  virtual void ReadAt(void* destination, uint64_t offset, uint32_t length) = 0;
  virtual void WriteAt(const void* source, uint64_t offset, uint32_t length) = 0;

  bool GetBlobHold() const { return m_blobHold; }
  void SetBlobHold(bool hold) { m_blobHold = hold; }

  // Writes the object's record as WriteObject does, but only where every
  // byte it writes (its record and whatever the record writes elsewhere)
  // lies at or beyond `floor`: the first write below it is refused and
  // false answered, the bytes written before it left as they are (they lie
  // beyond the floor) and the list levels as they were.
  bool WriteObjectAbove(CZuzPersistBase& object, uint32_t floor);

 protected:
  // Sizes the storage to the length when SetLength is physical.
  virtual void ResizeStorage(uint32_t /*length*/) {}
  // Whether the block at the offset, about to get a buffer for writing,
  // reads as zeros in the storage and no buffer took it before: its
  // buffer (zeros) is then known whole, and a flush writes its changes in
  // one run, the zeros between them as well. Answers true at most once
  // for a block.
  virtual bool TakeZeroBlock(uint32_t /*offset*/) { return false; }
  void SetCommittedLength(uint32_t length) { m_committedLength = length; }
  // Flushes and releases the stream's buffers whose offsets lie in
  // [first, last]; nothing at or beyond `limit` is written.
  void DiscardBuffers(uint64_t first, uint64_t last, uint64_t limit);
  // Releases every buffer without writing (for destructors).
  void DropBuffers();

 private:
  friend class CZuzBufferPool;

  struct ListLevel {
    int32_t count = 0;
    uint32_t countMark = 0;
    int32_t index = 0;
    uint32_t nextTag = 0;
  };

  // The current position, which must be one of this stream's.
  CZuzIOState& Position() {
    CZuzIOStateBase* current = CZuzIOStateBase::GetCurrent();
    if (!current || current->GetStream() != this) ThrowNoPosition();
    return static_cast<CZuzIOState&>(*current);
  }
  [[noreturn]] static void ThrowNoPosition();
  void ReadThroughBuffers(CZuzIOState& position, void* destination, uint32_t length);
  template <uint32_t kCount>
  void WriteBigEndian(uint64_t value);
  uint64_t ReadNumber(uint32_t count);
  uint64_t ReadNumberAcross(uint32_t count);
  // Reads from the position's loaded block when the bytes lie in it;
  // false (nothing read) otherwise.
  bool ReadInBlock(CZuzIOState& position, void* destination, uint32_t length);
  const uint8_t* BytesInBlock(CZuzIOState& position, uint32_t length);
  const uint8_t* BytesInLoadedBlock(CZuzIOState& position, uint32_t length);
  // Where a write of `length` bytes goes in the position's block, or null
  // (WriteChunk's general path).
  uint8_t* RoomInBlock(CZuzIOState& position, uint32_t length);

  CZuzBuffer* FindBuffer(uint32_t offset) const;
  void InsertBuffer(CZuzBuffer* buffer);
  void RemoveBuffer(CZuzBuffer* buffer);
  CZuzBuffer* BufferForReading(CZuzIOState& position);
  CZuzBuffer* BufferForWriting(CZuzIOState& position);
  uint32_t DirectBlocks(CZuzIOState& position, uint32_t remaining);
  void PutIntoBlock(CZuzIOState& position, const uint8_t* source, uint32_t count);
  void CompleteUnits(CZuzIOState& position, CZuzBuffer& buffer, uint32_t inBlock, uint32_t count);

  bool m_readOnly = false;
  bool m_blobHold = false;
  // While set (not 0), writes below it are refused (WriteObjectAbove).
  uint32_t m_writeFloor = 0;
  uint32_t m_fileCreator = 0;
  uint32_t m_fileType = 0;
  int16_t m_listLevel = -1;
  uint32_t m_committedLength = 0;
  ListLevel m_levels[kMaxListLevels];
  CZuzBuffer* m_buffers = nullptr;
  // The shared buffers' pool (CZuzBufferPool::Instance(), never destroyed).
  CZuzBufferPool& m_pool;
  // The same buffers by offset, for finding one and its place in the list.
  std::map<uint32_t, CZuzBuffer*> m_bufferIndex;
  // A node of the index kept from the last removal, for the next insertion.
  std::map<uint32_t, CZuzBuffer*>::node_type m_spareIndexNode;
  // The buffers FindBuffer answered lately, by block number modulo
  // kRecentFound; each is in the index (RemoveBuffer forgets it).
  static constexpr uint32_t kRecentFound = 8;
  mutable CZuzBuffer* m_recentFound[kRecentFound] = {};
};
