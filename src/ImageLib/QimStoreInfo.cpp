// Store descriptions of files and memory blocks.
#include "QimStoreInfo.h"

#include "QfoStream.h"
#include "QimPlatform.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Gives out an image's bytes through m_handle, whether they come from a file, a memory block, the
// clipboard or a bitmap resource. The base class keeps the open count and refuses an open while
// the handle is invalid, so the derived open() methods set the handle first and then call up the
// chain. Clipboard and resource descriptions find their bytes, record them as the memory block and
// let the memory class copy or share them. The derived close() methods test isLastReference()
// before the base lowers the count. Copies take over handle and count, but not the ownership of a
// stream or block.
const char16_t* const kKindNames[] = {u"SIT_UNKNOWN", u"SIT_CLIPBOARD", u"SIT_FILE",
                                      u"SIT_MEMORY",  u"SIT_RESOURCE",  u"SIT_TWAIN"};

// Folds ASCII letters only, so "IMG.BMP" equals "img.bmp" while accented letters must match
// exactly. Null equals only null, not an empty string.
bool sameIgnoringCase(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  // The loop stops at the end of the shorter string. For "ab" and "abc" this compares the
  // terminator with 'c' and gives false.
  return *a == *b;
}
}  // namespace

// ---- CQimStoreInfo ----

CQimStoreInfo::CQimStoreInfo(int32_t kind, bool indirect) : m_indirect(indirect) {
  // A kind outside the enum leaves m_kind at SIT_UNKNOWN and marks the object invalid. SIT_UNKNOWN
  // itself is in range and passes.
  setValid(setStoreInfoType(kind));
}

CQimStoreInfo::CQimStoreInfo(const CQimAssetFormat& assetFormat, const CQimAccessMode& accessMode,
                             const CQimPageInfo& pageInfo, const CQimDataOffset& dataOffset, int32_t kind,
                             bool indirect)
    : m_indirect(indirect) {
  bool ok = setStoreInfoType(kind);
  // The copy stands to the left of && so that it runs even after an earlier step failed. The same
  // order is used in the lines below and in the copy() methods.
  ok = m_assetFormat.copy(assetFormat) && ok;
  ok = m_accessMode.copy(accessMode) && ok;
  ok = m_pageInfo.copy(pageInfo) && ok;
  ok = m_dataOffset.copy(dataOffset) && ok;
  setValid(ok);
}

CQimStoreInfo::CQimStoreInfo(const CQimStoreInfo& other) : CQfoObject(other) { copy(other); }

// The kind is a plain number from the caller, so it is checked before the cast: 0 to 5 are taken,
// while 6 or -1 returns false and keeps the old kind.
bool CQimStoreInfo::setStoreInfoType(int32_t kind) {
  if (kind < SIT_UNKNOWN || kind > SIT_TWAIN) return false;
  m_kind = static_cast<tagEQIM_STORE_INFO_TYPE>(kind);
  return true;
}

const char16_t* CQimStoreInfo::getStateName(int32_t kind) {
  if (kind < SIT_UNKNOWN || kind > SIT_TWAIN) return nullptr;
  // The kind is the index, so the table must keep the order of the enum: 2 is SIT_FILE and gives
  // u"SIT_FILE". A new kind needs an entry here and a new upper bound in both range checks.
  return kKindNames[kind];
}

// Only counts; a derived class must have put a valid id in m_handle before it calls this. At
// UINT32_MAX the open is refused, because one more would wrap the count to 0 and make the
// description look closed.
bool CQimStoreInfo::open() {
  if (m_openCount == UINT32_MAX || !m_handle.isValid()) return false;
  ++m_openCount;
  return true;
}

bool CQimStoreInfo::close() {
  if (m_openCount == 0) return false;
  --m_openCount;
  if (m_openCount == 0) {
    // The count is already 0 here, so the description is closed even when false is returned. That
    // happens when the handle was invalidated earlier, for example by memoryDelete().
    if (!m_handle.isValid()) return false;
    m_handle.invalidate();
  }
  return true;
}

// Not virtual: each derived class has its own copy() that calls this one first and then adds its
// fields. Copying onto itself changes nothing and reports the present validity.
bool CQimStoreInfo::copy(const CQimStoreInfo& other) {
  if (this == &other) return isValid();
  bool ok = setStoreInfoType(other.m_kind);
  ok = m_assetFormat.copy(other.m_assetFormat) && ok;
  ok = m_accessMode.copy(other.m_accessMode) && ok;
  ok = m_dataOffset.copy(other.m_dataOffset) && ok;
  ok = m_pageInfo.copy(other.m_pageInfo) && ok;
  ok = m_handle.copy(other.m_handle) && ok;
  m_indirect = other.m_indirect;
  // The count goes along with the handle, so a copy of a description opened twice also reports two
  // opens.
  m_openCount = other.m_openCount;
  setValid(ok);
  return ok;
}

// Handle, indirect flag and open count take no part, so at this level an open and a closed
// description can be equal.
bool CQimStoreInfo::operator==(const CQimStoreInfo& other) const {
  return m_assetFormat == other.m_assetFormat && m_accessMode == other.m_accessMode &&
         m_pageInfo == other.m_pageInfo && m_dataOffset == other.m_dataOffset && m_kind == other.m_kind;
}

CQimStoreInfo* CQimStoreInfo::newStoreInfo(const CQimStoreInfo& description) {
  if (!description.isValid()) return nullptr;
  switch (description.getStoreInfoType()) {
    case SIT_FILE:
      // setStoreInfoType() can change the kind of any object, so the kind alone does not prove the
      // class. The cast checks the real type and a mismatch gives null.
      if (auto* file = dynamic_cast<const CQimStoreInfoFile*>(&description))
        return new (std::nothrow) CQimStoreInfoFile(*file);
      return nullptr;
    case SIT_CLIPBOARD:
      if (auto* clipboard = dynamic_cast<const CQimStoreInfoClipboard*>(&description))
        return new (std::nothrow) CQimStoreInfoClipboard(*clipboard);
      return nullptr;
    case SIT_RESOURCE:
      if (auto* resource = dynamic_cast<const CQimStoreInfoResource*>(&description))
        return new (std::nothrow) CQimStoreInfoResource(*resource);
      return nullptr;
    case SIT_MEMORY:
      if (auto* memory = dynamic_cast<const CQimStoreInfoMemory*>(&description))
        return new (std::nothrow) CQimStoreInfoMemory(*memory);
      return nullptr;
    default:
      return nullptr;
  }
}

// ---- CQimStoreInfoFile ----

CQimStoreInfoFile::CQimStoreInfoFile(const char16_t* path) : CQimStoreInfo(SIT_FILE, false) {
  // The all-ones value stands for no file, because 0 is a descriptor that a file can really have.
  m_handle = CQfoId(kInvalidHandle, kInvalidHandle);
  // setFileName() accepts a null or empty path, so such a description is still valid; it is open()
  // that fails for lack of a name.
  setValid(setFileName(path, false) && isValid());
}

// The caller's descriptor is kept in m_rawHandle, and m_handle stays at the invalid value until
// open() copies it over.
CQimStoreInfoFile::CQimStoreInfoFile(const CQfoId& handle) : CQimStoreInfo(SIT_FILE, true) {
  m_handle = CQfoId(kInvalidHandle, kInvalidHandle);
  m_rawHandle = handle.nGetId();
}

CQimStoreInfoFile::CQimStoreInfoFile(const CQimStoreInfoFile& other) : CQimStoreInfo(other) {
  m_fileName = other.m_fileName;
  m_hasName = other.m_hasName;
  m_rawHandle = other.m_rawHandle;
}

CQimStoreInfoFile::~CQimStoreInfoFile() { delete m_stream; }

// A null or empty path clears the name, after which getFileName() returns null instead of an empty
// string. A file that is already open is not touched.
bool CQimStoreInfoFile::setFileName(const char16_t* path, bool indirect) {
  m_fileName.clear();
  m_hasName = path && *path;
  if (m_hasName) m_fileName = path;
  m_indirect = indirect;
  return true;
}

bool CQimStoreInfoFile::setHandle(const CQfoId& handle, bool indirect) {
  m_handle.copy(handle);
  m_indirect = indirect;
  return true;
}

// The first open either opens the named file or, when indirect, takes the descriptor already in
// m_rawHandle. Later opens skip all this and go straight to the base count.
bool CQimStoreInfoFile::open() {
  if (!isOpen()) {
    if (!m_indirect) {
      if (!m_hasName) return false;
      auto* stream = new (std::nothrow) CQfoFile;
      if (!stream) return false;
      if (!stream->open(m_fileName.c_str(), getAccessMode().getAccessMode())) {
        delete stream;
        return false;
      }
      // Any earlier stream is dropped only after the new one has opened, so a failed open leaves
      // the old state alone.
      delete m_stream;
      m_stream = stream;
      stream->handleGet(m_rawHandle);
      // Going through intptr_t extends the sign: descriptor 3 stays 3, and -1 becomes the same
      // all-ones value as kInvalidHandle.
      m_handle.setId(static_cast<uintptr_t>(static_cast<intptr_t>(m_rawHandle)));
    } else {
      m_handle.setId(static_cast<uintptr_t>(static_cast<intptr_t>(m_rawHandle)));
    }
  }
  bool opened = CQimStoreInfo::open();
  // Undoes a first open that the base refused. If a later open fails because the count is full,
  // isOpen() is still true and the stream in use must stay.
  if (!opened && !isOpen() && m_stream) {
    delete m_stream;
    m_stream = nullptr;
    m_rawHandle = -1;
  }
  return opened;
}

// Returns true only for the last close, and then only if a stream was released or the description
// is indirect. A call that merely lowers the count returns false.
bool CQimStoreInfoFile::close() {
  if (!isOpen()) return false;
  bool last = isLastReference();
  bool released = false;
  // An indirect description keeps m_rawHandle, so it can be opened again on the caller's
  // descriptor.
  if (last && !m_indirect) {
    released = m_stream != nullptr;
    delete m_stream;
    m_stream = nullptr;
    m_rawHandle = -1;
  }
  bool closed = CQimStoreInfo::close();
  return last && (released || m_indirect) && closed;
}

// Takes over the name and the descriptor number but leaves m_stream alone, since two owners would
// delete the same stream twice.
bool CQimStoreInfoFile::copy(const CQimStoreInfoFile& other) {
  if (this == &other) return isValid();
  bool ok = CQimStoreInfo::copy(other);
  m_fileName = other.m_fileName;
  m_hasName = other.m_hasName;
  m_rawHandle = other.m_rawHandle;
  return ok;
}

// The descriptor counts too: a description that opened its file as 5 differs from an unopened one,
// which holds -1, even with the same name.
bool CQimStoreInfoFile::operator==(const CQimStoreInfo& other) const {
  auto* file = dynamic_cast<const CQimStoreInfoFile*>(&other);
  return file && CQimStoreInfo::operator==(other) && sameIgnoringCase(getFileName(), file->getFileName()) &&
         m_rawHandle == file->m_rawHandle;
}

// ---- CQimStoreInfoMemory ----

CQimStoreInfoMemory::CQimStoreInfoMemory(void* block, uint32_t size, bool indirect)
    : CQimStoreInfoMemory(SIT_MEMORY, block, size, indirect) {}

// Lets the clipboard and resource classes pass their own kind. The block is only recorded, not
// owned; what this class frees is m_owned.
CQimStoreInfoMemory::CQimStoreInfoMemory(int32_t kind, void* block, uint32_t size, bool indirect)
    : CQimStoreInfo(kind, indirect), m_block(block, nullptr), m_blockSize(size) {}

CQimStoreInfoMemory::CQimStoreInfoMemory(const CQimStoreInfoMemory& other)
    : CQimStoreInfo(other), m_block(other.m_block), m_blockSize(other.m_blockSize) {}

// Frees the block of a description that is destroyed without its last close; free() accepts null.
CQimStoreInfoMemory::~CQimStoreInfoMemory() { std::free(m_owned); }

void CQimStoreInfoMemory::releaseOwned() {
  std::free(m_owned);
  m_owned = nullptr;
}

bool CQimStoreInfoMemory::memoryCreate(uint32_t size) {
  if (m_indirect) {
    m_handle.setId(m_block.pvGetId());
    return true;
  }
  // With the same size and a valid handle the present block is kept, including its contents. Any
  // other size gives a new zero-filled block, and the old contents are lost.
  if (size == m_blockSize && m_handle.isValid()) return true;
  // Must come before releaseOwned(), which sets m_owned to null; afterwards a handle to the freed
  // block could no longer be recognised.
  if (m_handle.pvGetId() == m_owned) m_handle.invalidate();
  releaseOwned();
  m_blockSize = 0;
  if (size == 0) return true;
  m_owned = std::calloc(size, 1);
  if (!m_owned) return false;
  m_handle.setId(m_owned);
  m_blockSize = size;
  return true;
}

// Frees only a block that this object allocated. A handle that points at the caller's block in a
// direct description is left as it is.
bool CQimStoreInfoMemory::memoryDelete() {
  if (m_indirect) {
    m_handle.invalidate();
  } else if (m_owned && m_handle.pvGetId() == m_owned) {
    releaseOwned();
    m_handle.invalidate();
  }
  return true;
}

// When direct, the access mode decides what the handle points to: a private copy for reading, the
// recorded block itself for writing, or a zeroed new block for creating. When indirect, it is the
// recorded block in every mode.
bool CQimStoreInfoMemory::open() {
  if (!isOpen()) {
    if (m_indirect) {
      m_handle.setId(m_block.pvGetId());
    } else {
      switch (getAccessMode().getAccessMode()) {
        case CQimAccessMode::AM_READ:
          releaseOwned();
          if (m_blockSize != 0 && m_block.pvGetId()) {
            m_owned = std::malloc(m_blockSize);
            if (!m_owned) return false;
            std::memcpy(m_owned, m_block.pvGetId(), m_blockSize);
          }
          m_handle.setId(m_owned);
          break;
        case CQimAccessMode::AM_WRITE:
        case CQimAccessMode::AM_READWRITE:
          m_handle.setId(m_block.pvGetId());
          break;
        case CQimAccessMode::AM_CREATE:
          releaseOwned();
          if (m_blockSize != 0) {
            m_owned = std::calloc(m_blockSize, 1);
            if (!m_owned) return false;
          }
          m_handle.setId(m_owned);
          break;
        case CQimAccessMode::AM_DELETE:
          if (m_owned && m_handle.pvGetId() == m_owned) m_handle.invalidate();
          releaseOwned();
          break;
        case CQimAccessMode::AM_EXISTS:
          if (m_blockSize == 0) return false;
          break;
        default:
          return false;
      }
    }
  }
  bool opened = CQimStoreInfo::open();
  // Only a failed first open frees the block; when a later open fails, earlier users still work on
  // it.
  if (!opened && !isOpen()) releaseOwned();
  return opened;
}

bool CQimStoreInfoMemory::close() {
  if (!isOpen()) return false;
  // Every block this description allocated (for a private copy, a new
  // image or a save) is released by the last close.
  if (isLastReference() && !m_indirect) releaseOwned();
  return CQimStoreInfo::close();
}

// The block pointer is shared with the source and the bytes are not duplicated. m_owned keeps what
// this object allocated itself.
bool CQimStoreInfoMemory::copy(const CQimStoreInfoMemory& other) {
  if (this == &other) return isValid();
  bool ok = CQimStoreInfo::copy(other);
  m_block = other.m_block;
  m_blockSize = other.m_blockSize;
  return ok;
}

bool CQimStoreInfoMemory::operator==(const CQimStoreInfo& other) const {
  auto* memory = dynamic_cast<const CQimStoreInfoMemory*>(&other);
  return memory && CQimStoreInfo::operator==(other) && m_block.pvGetId() == memory->m_block.pvGetId() &&
         m_blockSize == memory->m_blockSize;
}

// ---- CQimStoreInfoClipboard ----

CQimStoreInfoClipboard::CQimStoreInfoClipboard(int32_t format, const CQfoId& window, bool indirect)
    : CQimStoreInfoMemory(SIT_CLIPBOARD, nullptr, 0, indirect), m_window(window) {
  // isValid() brings in the result of the base constructor, which setValid() would otherwise
  // overwrite.
  setValid(setClipboardFormat(format) && isValid());
}

// A copy names the same clipboard format and window; the clipboard and its
// bitmap stay with the description that opened them.
CQimStoreInfoClipboard::CQimStoreInfoClipboard(const CQimStoreInfoClipboard& other)
    : CQimStoreInfoMemory(other), m_format(other.m_format), m_window(other.m_window) {}

CQimStoreInfoClipboard::~CQimStoreInfoClipboard() { closeClipboard(); }

// m_clipboardOpen records that this object holds the clipboard, so closeClipboard() can be called
// at any time and closes it at most once per successful open.
bool CQimStoreInfoClipboard::openClipboard() {
  if (!CQimPlatform::get().clipboardOpen(m_window.pcvGetId())) return false;
  m_clipboardOpen = true;
  return true;
}

void CQimStoreInfoClipboard::closeClipboard() {
  if (m_clipboardOpen) CQimPlatform::get().clipboardClose();
  m_clipboardOpen = false;
}

bool CQimStoreInfoClipboard::open() {
  // Goes to the base directly, so that a later open neither reads the clipboard again nor replaces
  // the bytes in use.
  if (isOpen()) return CQimStoreInfo::open();
  if (!m_format.isClipboardFormatDib()) return false;
  CQimPlatform& platform = CQimPlatform::get();
  switch (getAccessMode().getAccessMode()) {
    case CQimAccessMode::AM_READ:
    case CQimAccessMode::AM_WRITE:
    case CQimAccessMode::AM_READWRITE: {
      if (!platform.clipboardHasDib() || !openClipboard()) return false;
      std::vector<uint8_t> bytes;
      // The block size has 32 bits, so larger data is refused: 5,000,000,000 bytes would be cut to
      // 705,032,704.
      if (!platform.clipboardGetDib(bytes) || bytes.empty() || bytes.size() > UINT32_MAX) {
        closeClipboard();
        return false;
      }
      // The bytes must live in the member, because the memory pointer set next refers to them
      // after this function returns.
      m_bytes.swap(bytes);
      setMemoryPointer(m_bytes.data());
      setMemorySize(static_cast<uint32_t>(m_bytes.size()));
      m_data.setId(m_bytes.data());
      bool opened = CQimStoreInfoMemory::open();
      if (!m_indirect || !opened) {
        // The clipboard is let go at once; its bytes stay until the last
        // close, so a description working in place never loses its block.
        closeClipboard();
        m_data.invalidate();
      }
      if (!opened) m_bytes.clear();
      return opened;
    }
    case CQimAccessMode::AM_CREATE:
    case CQimAccessMode::AM_DELETE: {
      if (!openClipboard()) return false;
      platform.clipboardEmpty();
      // One byte is enough for the create mode to allocate a block. With size 0 it would skip the
      // allocation and set a null handle.
      setMemorySize(1);
      bool opened = CQimStoreInfoMemory::open();
      if (!opened) closeClipboard();
      return opened;
    }
    case CQimAccessMode::AM_EXISTS: {
      if (!platform.clipboardHasDib() || !openClipboard()) return false;
      // Gets past the zero-size check that AM_EXISTS makes in the memory class.
      setMemorySize(1);
      bool opened = CQimStoreInfoMemory::open();
      if (!opened) closeClipboard();
      return opened;
    }
    default:
      return false;
  }
}

bool CQimStoreInfoClipboard::close() {
  if (!isOpen()) return false;
  bool last = isLastReference();
  if (last) {
    closeClipboard();
    m_data.invalidate();
  }
  bool closed = CQimStoreInfoMemory::close();
  if (last) {
    // The pointer refers to m_bytes, so it is cleared before the buffer goes. The swap gives the
    // storage back, which clear() need not do.
    setMemoryPointer(nullptr);
    std::vector<uint8_t>().swap(m_bytes);
  }
  return closed;
}

// Leaves m_data, m_bytes and m_clipboardOpen as they are, so a clipboard held by this object stays
// its own to close.
bool CQimStoreInfoClipboard::copy(const CQimStoreInfoClipboard& other) {
  if (this == &other) return isValid();
  bool ok = CQimStoreInfoMemory::copy(other);
  ok = m_format.copy(other.m_format) && ok;
  m_window = other.m_window;
  return ok;
}

// ---- CQimStoreInfoResource ----

CQimStoreInfoResource::CQimStoreInfoResource(int32_t format, uint32_t id, const SQimModule* module,
                                             bool indirect)
    : CQimStoreInfoMemory(SIT_RESOURCE, nullptr, 0, indirect), m_id(uintptr_t{id}, uintptr_t{0}) {
  bool ok = setResourceFormat(format);
  if (module) m_module.setId(module);
  setValid(ok && isValid());
}

CQimStoreInfoResource::CQimStoreInfoResource(const CQimStoreInfoResource& other)
    : CQimStoreInfoMemory(other), m_format(other.m_format), m_id(other.m_id), m_module(other.m_module) {}

bool CQimStoreInfoResource::open() {
  // The resource is looked up only on the first open; later ones just count.
  if (isOpen()) return CQimStoreInfo::open();
  int32_t mode = getAccessMode().getAccessMode();
  if (!m_format.isResourceFormatBitmap() ||
      (mode != CQimAccessMode::AM_READ && mode != CQimAccessMode::AM_READWRITE))
    return false;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // Only the low 16 bits of the id are used, so 0x12345 looks up 0x2345.
  if (!CQimPlatform::get().resourceFindBitmap(getModuleHandle(), getResourceId() & 0xFFFFu, data, size) ||
      !data || size == 0)
    return false;
  // The cast is needed because the block pointer is not const. A direct read open copies these
  // bytes, while the other opens give out the resource data in place.
  setMemoryPointer(const_cast<uint8_t*>(data));
  setMemorySize(size);
  bool opened = CQimStoreInfoMemory::open();
  // Set only when indirect, matching the condition under which close() invalidates it.
  if (opened && m_indirect) m_loaded.setId(data);
  return opened;
}

bool CQimStoreInfoResource::close() {
  if (!isOpen()) return false;
  if (isLastReference() && m_indirect) m_loaded.invalidate();
  return CQimStoreInfoMemory::close();
}

bool CQimStoreInfoResource::copy(const CQimStoreInfoResource& other) {
  if (this == &other) return isValid();
  bool ok = CQimStoreInfoMemory::copy(other);
  ok = m_format.copy(other.m_format) && ok;
  m_id = other.m_id;
  m_module = other.m_module;
  return ok;
}
