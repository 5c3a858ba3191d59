// The base of every pixel buffer of the image library: a media format, the
// identifier that names the buffer's content (for buffer images the kit
// image handle), and the indirect and dirty flags.
#pragma once

#include "QfoObject.h"
#include "QimFormats.h"

class CQfoBuffer : public CQfoObject {
 public:
  CQfoBuffer(const CQfoId& owner, const CQimMediaFormat& format);
  CQfoBuffer(const CQfoBuffer& other);
  ~CQfoBuffer() override = default;
  CQfoBuffer& operator=(const CQfoBuffer& other) {
    copy(other);
    return *this;
  }

  // An identifier whose id and invalid marker are both null.
  static CQfoId getIdNull() { return CQfoId(uintptr_t{0}, uintptr_t{0}); }

  const CQfoId& getHandle() const { return m_handle; }
  bool setHandle(const CQfoId& handle) { return m_handle.copy(handle); }
  CQimMediaFormat getMediaFormat() const { return m_format; }
  bool setMediaFormat(const CQimMediaFormat& format) { return m_format.copy(format); }
  bool isIndirect() const { return m_indirect; }
  void setIndirect(bool indirect) { m_indirect = indirect; }
  bool isDirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }
  void init() {
    m_indirect = false;
    m_dirty = false;
  }

  // Clears both flags; refused, copying nothing, while this buffer's handle
  // is valid; otherwise takes the other's handle and media format.
  bool copy(const CQfoBuffer& other);
  bool operator==(const CQfoBuffer& other) const { return m_handle == other.m_handle; }
  bool operator!=(const CQfoBuffer& other) const { return !(*this == other); }

 protected:
  CQfoId m_handle;

 private:
  CQimMediaFormat m_format;
  bool m_indirect = false;
  bool m_dirty = false;
};
