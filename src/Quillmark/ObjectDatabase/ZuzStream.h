// CZuzStream: the typed stream interface through which every persistent value
// of the object database is read and written. One read and one write per
// value kind, positioning by mark (an unsigned 32-bit byte offset; 0 means no
// place), counted lists, and the file-level operations. Every typed operation
// takes the 32-bit tag of the value it moves as its last argument; the
// streams of this system neither store the tag nor let it change the bytes.
//
// The base class moves values in their in-memory byte order through
// ReadChunk and WriteChunk; CZuzContainerStream replaces that with the
// big-endian file forms. Every failure is thrown (ZuzError.h).
#pragma once

#include "ZuzAccess.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>

class CZuzFormat;
class CZuzIOStateBase;
class CZuzKeyBase;
class CZuzPersistBase;
struct SZuzIOStateRoom;

// Access words of Open and NewIOState: ZuzAccess.h.

// Modes of an I/O position.
inline constexpr int kZuzIORead = 0;
inline constexpr int kZuzIOWrite = 1;
inline constexpr int kZuzIOReadWrite = 2;

class CZuzStream {
 public:
  CZuzStream() = default;
  virtual ~CZuzStream();
  CZuzStream(const CZuzStream&) = delete;
  CZuzStream& operator=(const CZuzStream&) = delete;

  // ---- identity and file-level operations --------------------------------
  virtual uint32_t GetFileCreator() { return 0; }
  virtual uint32_t GetClassID() = 0;
  virtual uint32_t GetFileType() { return 0; }
  virtual void SetFileCreator(uint32_t) {}
  virtual void SetFileType(uint32_t) {}
  virtual void Close() {}
  virtual void CreateFile() {}
  virtual void Flush(bool /*toDisk*/) {}
  virtual void Open(uint32_t /*access*/) {}
  virtual uint32_t GetLength() { return m_length; }
  virtual uint32_t GetMark() = 0;
  // A new position for the stream at mark 0: reading for the access words
  // 0x80000000 and 0x80000001, writing for every other word.
  virtual std::unique_ptr<CZuzIOStateBase> NewIOState(uint32_t access);
  // A new position at a mark in a mode (kZuzIO...); CZuzIOFocus uses it.
  virtual std::unique_ptr<CZuzIOStateBase> CreateIOState(uint32_t mark, int mode);
  // The position CreateIOState makes, made in `room` instead of the heap;
  // the caller destroys it (CZuzIOFocus).
  virtual CZuzIOStateBase* PlaceIOState(SZuzIOStateRoom& room, uint32_t mark, int mode);
  virtual bool IsContainer() { return false; }
  virtual bool SkipsHeaders() { return false; }
  virtual bool IsOpen() { return true; }
  virtual bool IsReadOnly() { return false; }
  virtual bool IsPairStream() { return false; }
  virtual void SetLength(uint32_t length, bool /*physical*/) { m_length = length; }
  virtual void SetMark(uint32_t mark) = 0;

  // ---- counted lists -----------------------------------------------------
  virtual void EndKey() {}
  virtual void EndList() {}
  virtual void EndItem() {}
  virtual int32_t GetListCount() { return 0; }
  virtual bool HasListItems() { return false; }
  virtual uint32_t MapTag(uint32_t tag) { return tag; }
  virtual uint32_t GetNextTag();
  virtual uint32_t PeekNextTag() { return 0; }
  virtual void CountListItem() {}
  virtual bool NextListItem() { return false; }
  virtual void BeginList(uint32_t /*tag*/) {}
  // Three Longs: the value, 2, the value.
  virtual void WriteLongTriple(int32_t /*value*/, uint32_t /*tag*/) {}

  // ---- the index records' names ------------------------------------------
  // The index nodes, keys and tag lists speak of counted blocks of items
  // and of the class word at a block's head; these are the list levels and
  // the peeked tag above, so that both ways of reading a record share one
  // count and one remembered word.
  void BeginBlock(uint32_t tag) { BeginList(tag); }
  void EndBlock() { EndList(); }
  int32_t GetItemCount() { return GetListCount(); }
  bool NextItem() { return NextListItem(); }
  // Reads the next Long without moving and remembers it for the block.
  uint32_t PeekClassWord(uint32_t /*tag*/) { return PeekNextTag(); }
  // The word remembered for the current block (0xD0C00000 for a block of
  // several items; the null tag outside every block).
  uint32_t CurrentClassWord() { return GetNextTag(); }
  uint32_t ReadClassID(uint32_t tag) { return ReadULong(tag); }
  void WriteClassID(uint32_t classID, uint32_t tag) { WriteULong(classID, tag); }
  void ReadUnicodeString(char16_t* destination, uint32_t count, uint32_t tag) {
    ReadUnicode(destination, count, tag);
  }
  void WriteUnicodeString(const char16_t* text, uint32_t count, uint32_t tag) {
    WriteUnicode(text, count, tag);
  }
  // File marks are written by the container streams only.
  bool WritesMarks() { return IsContainer(); }
  bool OmitsObjectHeaders() { return SkipsHeaders(); }

  // ---- keys --------------------------------------------------------------
  // A key's header: Long class ID (its old number when the write format
  // is older than 0x600), Long relation set, Long tag; then the key's
  // block is opened and the Boolean "stored as empty" written. The key
  // writes its body and ends with EndKey.
  void WriteKeyHeader(uint32_t classID, const CZuzKeyBase& key, uint32_t tag);
  // WriteKeyHeader under the stream interface's name: the level it opens
  // is closed by EndKey.
  void BeginKey(uint32_t classID, const CZuzKeyBase& key, uint32_t tag) { WriteKeyHeader(classID, key, tag); }
  // A composite key's header: Long class ID, Long 2, Long class ID.
  void WriteCompositeHeader(uint32_t classID, uint32_t tag);
  void EndHeader() {}
  // Reads a stored key: the header, the key's block, and the body through
  // the key class's ReadFrom. A class ID that names no registered key
  // class raises '~cps' (the key's length is not known, so nothing after
  // it could be read).
  void ReadKey(TZuzSwizzler<CZuzKeyBase>& out, uint32_t peekedClassWord, int32_t flag, uint32_t tag);
  // A two-part key value: for each key its flag word as a Long, then the
  // key itself under the null tag. Callers use it only on streams whose
  // IsPairStream answers true (none of the system's streams do).
  void WritePair(const CZuzKeyBase& first, const CZuzKeyBase& second);

  // ---- objects -----------------------------------------------------------
  // A persistent object's record through the object's own ReadObject and
  // WriteObject; container streams first move to the object's mark.
  virtual void ReadObject(CZuzPersistBase& object, uint32_t tag);
  virtual void WriteObject(CZuzPersistBase& object, uint32_t tag);

  // ---- reading -----------------------------------------------------------
  virtual void ReadBytes(void* destination, uint16_t count, uint32_t tag);
  // The bytes at a mark; length 0 gives null and sets the length to 0.
  virtual std::unique_ptr<uint8_t[]> ReadBlob(uint32_t mark, uint32_t& length, uint32_t tag);
  virtual bool ReadBoolean(uint32_t tag);
  virtual char ReadChar(uint32_t tag);
  // The primitive read of raw bytes.
  virtual void ReadChunk(void* destination, uint32_t length) = 0;
  virtual double ReadDouble(uint32_t tag);
  virtual void ReadFileSpec(void* destination, uint32_t tag);
  virtual float ReadFloat(uint32_t tag);
  virtual int32_t ReadID(uint32_t tag);
  virtual int32_t ReadLong(uint32_t tag);
  // The long double kind, held in memory as a double.
  virtual double ReadLongDouble(uint32_t tag);
  virtual int64_t ReadLongLong(uint32_t tag);
  // Reads into a destination of at least `maximum` bytes (255 when 0): at
  // most maximum - 1 characters and a terminating zero.
  virtual void ReadNativeString(char* destination, uint32_t maximum, uint32_t tag);
  virtual int16_t ReadShort(uint32_t tag);
  // Exactly `length` raw bytes; the destination is not terminated.
  virtual void ReadString(char* destination, uint32_t length, uint32_t tag);
  virtual uint32_t ReadTag(uint32_t tag);
  virtual uint32_t ReadULong(uint32_t tag);
  virtual uint16_t ReadUShort(uint32_t tag);
  // `count` UTF-16 code units; the destination is not terminated.
  virtual void ReadUnicode(char16_t* destination, uint32_t count, uint32_t tag);

  // ---- writing -----------------------------------------------------------
  virtual void WriteBytes(const void* source, uint16_t count, uint32_t tag);
  virtual void WriteBlob(const void* data, uint32_t mark, uint32_t length, uint32_t tag);
  virtual void WriteBoolean(bool value, uint32_t tag);
  virtual void WriteChar(char value, uint32_t tag);
  // The primitive write of raw bytes.
  virtual void WriteChunk(const void* source, uint32_t length) = 0;
  virtual void WriteDouble(double value, uint32_t tag);
  virtual void WriteFileSpec(const void* value, uint32_t tag);
  virtual void WriteFloat(float value, uint32_t tag);
  virtual void WriteID(int32_t id, uint32_t tag);
  virtual void WriteLong(int32_t value, uint32_t tag);
  virtual void WriteLongDouble(double value, uint32_t tag);
  virtual void WriteLongLong(int64_t value, uint32_t tag);
  virtual void WriteNativeString(const char* text, uint32_t maximum, uint32_t tag);
  virtual void WriteShort(int16_t value, uint32_t tag);
  virtual void WriteString(const char* text, uint32_t length, uint32_t tag);
  virtual void WriteTag(uint32_t value, uint32_t tag);
  virtual void WriteULong(uint32_t value, uint32_t tag);
  virtual void WriteUShort(uint16_t value, uint32_t tag);
  virtual void WriteUnicode(const char16_t* text, uint32_t count, uint32_t tag);

  // ---- formats -----------------------------------------------------------
  CZuzFormat* GetReadFormat() const { return m_readFormat; }
  void SetReadFormat(CZuzFormat* format) { m_readFormat = format; }
  CZuzFormat* GetWriteFormat() const { return m_writeFormat; }
  void SetWriteFormat(CZuzFormat* format) { m_writeFormat = format; }

 protected:
  uint32_t m_length = 0;

 private:
  CZuzFormat* m_readFormat = nullptr;
  CZuzFormat* m_writeFormat = nullptr;
};
