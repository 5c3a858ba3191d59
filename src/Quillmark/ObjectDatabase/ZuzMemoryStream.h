// CZuzMemoryStream: a container stream whose "file" is a byte vector in
// memory. It encodes, buffers and positions exactly as the file stream does;
// engine code can use it to lay out records without a file, and tests use it
// to check stored bytes.
#pragma once

#include "ZuzContainerStream.h"

#include <vector>

class CZuzMemoryStream : public CZuzContainerStream {
 public:
  static constexpr uint32_t kClassID = 0x87000002;

  // Open for reading and writing; length and committed length are the
  // size of the bytes.
  explicit CZuzMemoryStream(std::vector<uint8_t> bytes = {});

  uint32_t GetClassID() override { return kClassID; }
  void Open(uint32_t access) override;
  // Empties the bytes.
  void CreateFile() override;
  void Close() override;
  bool IsOpen() override { return m_open; }

  uint32_t GetPhysicalLength() override { return uint32_t(m_bytes.size()); }
  const char16_t* GetPath() override { return nullptr; }
  std::u16string GetFileName() override { return {}; }
  std::string GetFileNameNarrow() override { return {}; }
  std::u16string GetPathName() override { return {}; }
  std::string GetPathNameNarrow() override { return {}; }
  void SetPath(const char16_t*) override {}
  void SetNativePath(const char16_t*) override {}
  void SetPathNarrow(const char*) override {}
  bool FileExists() override { return true; }
  void DeleteFile() override { m_bytes.clear(); }
  void ReadAt(void* destination, uint64_t offset, uint32_t length) override;
  void WriteAt(const void* source, uint64_t offset, uint32_t length) override;

  // The stored bytes as written so far (changed buffers not included).
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 protected:
  void ResizeStorage(uint32_t length) override { m_bytes.resize(length); }

 private:
  std::vector<uint8_t> m_bytes;
  bool m_open = true;
};
