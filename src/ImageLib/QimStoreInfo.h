// Store descriptions: where an image's bytes live (a file, a block of
// memory, the clipboard or a module's bitmap resource), with the access
// mode, asset format, page and data offset, and an open count. The first
// open acquires the file, block, clipboard or resource, later opens only
// count, and the last close releases it.
#pragma once

#include "QfoObject.h"
#include "QimFormats.h"
#include "QimGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CQfoFile;
struct SQimModule;

class CQimStoreInfo : public CQfoObject {
 public:
  enum tagEQIM_STORE_INFO_TYPE : int32_t {
    SIT_UNKNOWN = 0,
    SIT_CLIPBOARD,
    SIT_FILE,
    SIT_MEMORY,
    SIT_RESOURCE,
    SIT_TWAIN
  };

  explicit CQimStoreInfo(int32_t kind = SIT_UNKNOWN, bool indirect = false);
  CQimStoreInfo(const CQimAssetFormat& assetFormat, const CQimAccessMode& accessMode,
                const CQimPageInfo& pageInfo, const CQimDataOffset& dataOffset, int32_t kind, bool indirect);
  CQimStoreInfo(const CQimStoreInfo& other);
  ~CQimStoreInfo() override = default;
  CQimStoreInfo& operator=(const CQimStoreInfo& other) {
    copy(other);
    return *this;
  }

  virtual bool open();
  virtual bool seekBegin(int32_t distance) {
    (void)distance;
    return isOpen();
  }
  virtual bool seekCurrent(int32_t distance) {
    (void)distance;
    return isOpen();
  }
  virtual bool seekEnd(int32_t distance) {
    (void)distance;
    return isOpen();
  }
  virtual bool close();

  bool setStoreInfoType(int32_t kind);
  tagEQIM_STORE_INFO_TYPE getStoreInfoType() const { return m_kind; }
  bool isStoreInfoTypeClipboard() const { return m_kind == SIT_CLIPBOARD; }
  bool isStoreInfoTypeFile() const { return m_kind == SIT_FILE; }
  bool isStoreInfoTypeMemory() const { return m_kind == SIT_MEMORY; }
  bool isStoreInfoTypeResource() const { return m_kind == SIT_RESOURCE; }
  bool isStoreInfoTypeTwain() const { return m_kind == SIT_TWAIN; }
  static int32_t getEnumFirst() { return SIT_UNKNOWN; }
  static int32_t getEnumLast() { return SIT_TWAIN; }
  static const char16_t* getStateName(int32_t kind);
  const char16_t* getStateName() const { return getStateName(m_kind); }

  bool setAssetFormat(const CQimAssetFormat& format) { return m_assetFormat.copy(format); }
  bool setAssetFormat(int32_t format) { return m_assetFormat.setAssetFormat(format); }
  const CQimAssetFormat& getAssetFormat() const { return m_assetFormat; }
  bool setAccessMode(const CQimAccessMode& mode) { return m_accessMode.copy(mode); }
  bool setAccessMode(int32_t mode) { return m_accessMode.setAccessMode(mode); }
  const CQimAccessMode& getAccessMode() const { return m_accessMode; }
  bool setDataOffset(const CQimDataOffset& offset) { return m_dataOffset.copy(offset); }
  const CQimDataOffset& getDataOffset() const { return m_dataOffset; }
  bool setPageInfo(const CQimPageInfo& info) { return m_pageInfo.copy(info); }
  const CQimPageInfo& getPageInfo() const { return m_pageInfo; }
  CQimPageInfo& getPageInfo() { return m_pageInfo; }
  bool setHandle(const CQfoId& handle) { return m_handle.copy(handle); }
  const CQfoId& getHandle() const { return m_handle; }
  bool isIndirect() const { return m_indirect; }
  void setIndirect(bool indirect) { m_indirect = indirect; }
  bool isOpen() const { return m_openCount != 0; }
  bool isLastReference() const { return m_openCount == 1; }
  uint32_t getOpenCount() const { return m_openCount; }

  bool copy(const CQimStoreInfo& other);
  // Asset format, access mode, page info, data offset and kind.
  virtual bool operator==(const CQimStoreInfo& other) const;
  bool operator!=(const CQimStoreInfo& other) const { return !(*this == other); }

  // A new copy of the concrete kind the description names; null for an
  // invalid description, for kinds without a description class, or when
  // memory runs out. The caller owns the copy.
  static CQimStoreInfo* newStoreInfo(const CQimStoreInfo& description);

 protected:
  CQfoId m_handle;
  bool m_indirect = false;

 private:
  tagEQIM_STORE_INFO_TYPE m_kind = SIT_UNKNOWN;
  CQimAssetFormat m_assetFormat;
  CQimAccessMode m_accessMode;
  CQimDataOffset m_dataOffset;
  CQimPageInfo m_pageInfo;
  uint32_t m_openCount = 0;
};

class CQimStoreInfoFile : public CQimStoreInfo {
 public:
  explicit CQimStoreInfoFile(const char16_t* path);
  // An open file of the caller's (a descriptor); the description neither
  // opens nor closes it.
  explicit CQimStoreInfoFile(const CQfoId& handle);
  CQimStoreInfoFile(const CQimStoreInfoFile& other);
  ~CQimStoreInfoFile() override;
  CQimStoreInfoFile& operator=(const CQimStoreInfoFile& other) {
    copy(other);
    return *this;
  }

  bool setFileName(const char16_t* path, bool indirect);
  // Null when the description names no file.
  const char16_t* getFileName() const { return m_hasName ? m_fileName.c_str() : nullptr; }
  bool setHandle(const CQfoId& handle, bool indirect);
  int getRawHandle() const { return m_rawHandle; }

  bool open() override;
  bool close() override;
  bool copy(const CQimStoreInfoFile& other);
  bool operator==(const CQimStoreInfo& other) const override;

  static constexpr uintptr_t kInvalidHandle = static_cast<uintptr_t>(-1);

 private:
  std::u16string m_fileName;
  bool m_hasName = false;
  CQfoFile* m_stream = nullptr;  // owned, only by the description that opened it
  int m_rawHandle = -1;
};

class CQimStoreInfoMemory : public CQimStoreInfo {
 public:
  CQimStoreInfoMemory(void* block = nullptr, uint32_t size = 0, bool indirect = false);
  CQimStoreInfoMemory(const CQimStoreInfoMemory& other);
  ~CQimStoreInfoMemory() override;
  CQimStoreInfoMemory& operator=(const CQimStoreInfoMemory& other) {
    copy(other);
    return *this;
  }

  bool setMemoryPointer(void* block) { return m_block.setId(block); }
  void* getMemoryPointer() const { return m_block.pvGetId(); }
  bool setMemorySize(uint32_t size) {
    m_blockSize = size;
    return true;
  }
  uint32_t getMemorySize() const { return m_blockSize; }
  // The data the kit reads and writes: the handle's id.
  uint8_t* getData() const { return m_handle.pucGetId(); }

  // Indirect: the handle takes the caller's block. Otherwise (re)allocates
  // an owned block of size bytes as the handle's id and the block size.
  bool memoryCreate(uint32_t size);
  bool memoryDelete();

  bool open() override;
  bool close() override;
  bool copy(const CQimStoreInfoMemory& other);
  bool operator==(const CQimStoreInfo& other) const override;

 protected:
  CQimStoreInfoMemory(int32_t kind, void* block, uint32_t size, bool indirect);

 private:
  void releaseOwned();

  CQfoId m_block;
  uint32_t m_blockSize = 0;
  // The block this description allocated itself (never copied to another).
  void* m_owned = nullptr;
};

// The clipboard's device-independent bitmap, reached through the window
// system's services (CQimPlatform) and read or written as a memory block.
class CQimStoreInfoClipboard : public CQimStoreInfoMemory {
 public:
  explicit CQimStoreInfoClipboard(int32_t format = CQimClipboardFormat::ECF_UNKNOWN,
                                  const CQfoId& window = CQfoId(), bool indirect = false);
  CQimStoreInfoClipboard(const CQimStoreInfoClipboard& other);
  ~CQimStoreInfoClipboard() override;
  CQimStoreInfoClipboard& operator=(const CQimStoreInfoClipboard& other) {
    copy(other);
    return *this;
  }

  bool setClipboardFormat(int32_t format) { return m_format.setClipboardFormat(format); }
  const CQimClipboardFormat& getClipboardFormat() const { return m_format; }
  bool setClipboardHandle(const CQfoId& window) { return m_window.copy(window); }
  const CQfoId& getClipboardHandle() const { return m_window; }

  bool open() override;
  bool close() override;
  bool copy(const CQimStoreInfoClipboard& other);

 private:
  bool openClipboard();
  void closeClipboard();

  CQimClipboardFormat m_format;
  CQfoId m_window;
  CQfoId m_data;                 // the clipboard's bitmap while it is held
  std::vector<uint8_t> m_bytes;  // its bytes, kept until the last close
  bool m_clipboardOpen = false;
};

// A bitmap resource of a module (CQimPlatform finds it), read as a memory
// block.
class CQimStoreInfoResource : public CQimStoreInfoMemory {
 public:
  explicit CQimStoreInfoResource(int32_t format = CQimResourceFormat::ERF_UNKNOWN, uint32_t id = 0,
                                 const SQimModule* module = nullptr, bool indirect = false);
  CQimStoreInfoResource(const CQimStoreInfoResource& other);
  CQimStoreInfoResource& operator=(const CQimStoreInfoResource& other) {
    copy(other);
    return *this;
  }

  bool setResourceFormat(int32_t format) { return m_format.setResourceFormat(format); }
  const CQimResourceFormat& getResourceFormat() const { return m_format; }
  bool setResourceId(uint32_t id) { return m_id.setId(uintptr_t{id}); }
  uint32_t getResourceId() const { return m_id.unGetId(); }
  bool setModuleHandle(const SQimModule* module) { return m_module.setId(module); }
  const SQimModule* getModuleHandle() const { return static_cast<const SQimModule*>(m_module.pcvGetId()); }

  bool open() override;
  bool close() override;
  bool copy(const CQimStoreInfoResource& other);

 private:
  CQimResourceFormat m_format;
  CQfoId m_id;
  CQfoId m_module;
  CQfoId m_loaded;  // the found resource while it is held
};
