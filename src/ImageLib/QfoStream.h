// Byte streams of the image library: the abstract stream, a stream over a
// disk file, a stream over a block of memory (owned or the caller's, with an
// optional growth step) and a read-ahead scanner over any stream. Positions,
// lengths and counts are 32-bit unsigned; distances are 32-bit signed.
#pragma once

#include "QimFormats.h"

#include <cstdint>

class CQfoStream {
 public:
  enum tagEQFO_DATATYPE : int32_t {
    EQFO_DT_NONE = 0,     // nothing opened yet
    EQFO_DT_FILE = 1,     // disk file
    EQFO_DT_MEMORY = 2,   // memory block of bytes
    EQFO_DT_TEXT = 3,     // memory block holding 8-bit text
    EQFO_DT_UNICODE = 4,  // memory block holding UTF-16 text
  };
  enum : uint32_t { SEEK_FROM_BEGIN = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

  CQfoStream() = default;
  virtual ~CQfoStream() = default;

  // Stores the data type when the stream is open; the concrete opens call it last.
  virtual bool open(int32_t dataType);
  virtual bool flush() = 0;
  virtual bool abort() = 0;
  virtual bool close() = 0;
  virtual bool lockRange(uint32_t offset, uint32_t length) = 0;
  virtual bool unlockRange(uint32_t offset, uint32_t length) = 0;
  virtual bool isOpen() const = 0;
  virtual int32_t getDataType() const { return m_dataType; }
  virtual bool seek(int32_t distance, uint32_t method, uint32_t* position) = 0;
  virtual bool seekBegin(uint32_t position, uint32_t* newPosition = nullptr);
  virtual bool seekCurrent(int32_t distance, uint32_t* newPosition = nullptr);
  virtual bool seekEnd(int32_t distance, uint32_t* newPosition = nullptr);
  virtual bool getPosition(uint32_t& position);
  virtual bool setPosition(uint32_t position);
  virtual bool getLength(uint32_t& length);
  virtual bool setLength(uint32_t length);
  virtual bool setEndOfFile() = 0;
  virtual bool read(void* buffer, uint32_t count, uint32_t* countRead) = 0;
  virtual bool readExact(void* buffer, uint32_t count, uint32_t* countRead = nullptr);
  virtual bool write(const void* buffer, uint32_t count, uint32_t* countWritten) = 0;
  virtual bool writeExact(const void* buffer, uint32_t count, uint32_t* countWritten = nullptr);
  virtual bool copy(const CQfoStream& other);
  CQfoStream& operator=(const CQfoStream& other) {
    copy(other);
    return *this;
  }
  virtual bool operator==(const CQfoStream& other) const { return m_dataType == other.m_dataType; }
  virtual bool operator!=(const CQfoStream& other) const { return !(*this == other); }

 protected:
  CQfoStream(const CQfoStream&) = default;
  int32_t m_dataType = EQFO_DT_NONE;
};

class CQfoFile : public CQfoStream {
 public:
  // A descriptor of the operating system. A type of its own: a plain int
  // would make open(descriptor) an override of CQfoStream::open(dataType).
  enum class Descriptor : int {};

  CQfoFile() = default;
  CQfoFile(const char16_t* path, CQimAccessMode::tagEQIM_ACCESSMODE mode) { open(path, mode); }
  explicit CQfoFile(Descriptor handle) { open(handle); }
  ~CQfoFile() override { close(); }
  CQfoFile(const CQfoFile&) = delete;
  CQfoFile& operator=(const CQfoFile& other) {
    copy(other);
    return *this;
  }

  using CQfoStream::open;
  // Takes a descriptor of its own on the given open file (a duplicate).
  virtual bool open(Descriptor handle);
  virtual bool open(const char16_t* path, CQimAccessMode::tagEQIM_ACCESSMODE mode);
  virtual bool handleGet(int& handle) const;
  virtual bool copy(const CQfoFile& other);
  bool copy(const CQfoStream& other) override;
  bool operator==(const CQfoStream& other) const override;

  static bool exists(const char16_t* path);

  bool flush() override;
  bool abort() override;
  bool close() override;
  bool lockRange(uint32_t offset, uint32_t length) override;
  bool unlockRange(uint32_t offset, uint32_t length) override;
  bool isOpen() const override { return m_fd >= 0; }
  bool seek(int32_t distance, uint32_t method, uint32_t* position) override;
  bool setEndOfFile() override;
  bool read(void* buffer, uint32_t count, uint32_t* countRead) override;
  bool write(const void* buffer, uint32_t count, uint32_t* countWritten) override;

 private:
  bool adopt(int fd, bool writable);
  int m_fd = -1;
  bool m_writable = false;
};

class CQfoFileMem : public CQfoStream {
 public:
  CQfoFileMem() = default;
  CQfoFileMem(char16_t* text, bool attach, int64_t position = 0, uint32_t growth = 0) {
    open(text, attach, position, growth);
  }
  CQfoFileMem(char* text, bool attach, int64_t position = 0, uint32_t growth = 0) {
    open(text, attach, position, growth);
  }
  CQfoFileMem(void* block, uint32_t size, bool attach, int64_t position = 0, uint32_t growth = 0) {
    open(block, size, attach, position, growth);
  }
  ~CQfoFileMem() override { close(); }
  CQfoFileMem(const CQfoFileMem&) = delete;
  CQfoFileMem& operator=(const CQfoFileMem& other) {
    copy(other);
    return *this;
  }

  using CQfoStream::open;
  // Size, position and growth step of the UTF-16 form count characters.
  virtual bool open(char16_t* text, bool attach, int64_t position, uint32_t growth);
  virtual bool open(char* text, bool attach, int64_t position, uint32_t growth);
  virtual bool open(void* block, uint32_t size, bool attach, int64_t position, uint32_t growth);
  // With attach the caller's block is used in place; otherwise it is copied.
  // A block that must grow is moved into one the stream owns; the caller's
  // block is never reallocated or freed.
  virtual bool bufferAttach(void* block, uint32_t size, bool attach, int64_t position, uint32_t growth);
  // Hands the block to the caller (release it with std::free when the
  // stream owned it) and leaves the stream closed.
  virtual void* bufferDetach(uint32_t* size);
  virtual bool resizeMemory(uint32_t size);
  virtual bool copy(const CQfoFileMem& other);
  bool copy(const CQfoStream& other) override;
  bool operator==(const CQfoStream& other) const override;

  bool flush() override { return isOpen(); }
  bool abort() override { return close(); }
  bool close() override;
  bool lockRange(uint32_t, uint32_t) override { return false; }
  bool unlockRange(uint32_t, uint32_t) override { return false; }
  bool isOpen() const override { return m_data != nullptr; }
  bool seek(int32_t distance, uint32_t method, uint32_t* position) override;
  bool setEndOfFile() override;
  bool read(void* buffer, uint32_t count, uint32_t* countRead) override;
  bool write(const void* buffer, uint32_t count, uint32_t* countWritten) override;

  const uint8_t* data() const { return m_data; }
  uint32_t getSize() const { return m_size; }
  uint32_t getGrowth() const { return m_growth; }
  bool isAttached() const { return m_attached; }

 private:
  bool m_attached = true;
  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_growth = 0;
  int64_t m_position = 0;
};

class CQfoStreamBuffered {
 public:
  CQfoStreamBuffered(CQfoStream* stream, uint32_t size, uint32_t start = 0);
  virtual ~CQfoStreamBuffered();
  CQfoStreamBuffered(const CQfoStreamBuffered&) = delete;
  CQfoStreamBuffered& operator=(const CQfoStreamBuffered&) = delete;

  bool isValid() const;
  bool getPosition(uint32_t& position) const;
  bool seekBegin(uint32_t position);
  bool seekCurrent(int32_t distance);
  bool seekEnd(int32_t distance);
  // Moves to position and scans forward for the first byte equal (or not
  // equal) to c; on success position holds that byte's place.
  bool seekToFirstCharEqualTo(uint8_t c, uint32_t& position);
  bool seekToFirstCharNotEqualTo(uint8_t c, uint32_t& position);

 private:
  bool scan(uint8_t c, bool equal, uint32_t& position);

  CQfoStream* m_stream = nullptr;
  uint8_t* m_buffer = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_filled = 0;
  uint64_t m_windowStart = 0;
  uint32_t m_index = 0;
};
