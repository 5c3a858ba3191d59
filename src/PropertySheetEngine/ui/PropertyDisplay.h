// CPropertyDisplay: one row of a property sheet, showing one property entry
// (not owned) in a tag column and a value column. This holds the row's
// geometry, its entry, its height and its show level hook; the general row
// kind 'gnrl' is this class.
#pragma once

#include <cstdint>

#include "Broadcaster.h"

class CPropertyDisplayMetaClass;
class CPropertyEntry;

class CPropertyDisplay : public CMemoryCheck {
 public:
  CPropertyDisplay() = default;
  CPropertyDisplay(const CPropertyDisplay&) = delete;
  CPropertyDisplay& operator=(const CPropertyDisplay&) = delete;
  virtual ~CPropertyDisplay() = default;

  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;

  // How deep object rows expand; the general row ignores it.
  virtual void SetShowLevel(int32_t level);
  virtual void SetHeight(uint16_t height) { mHeight = height; }
  // The row's own height when it has an entry that may be shown, else 0.
  virtual uint16_t GetHeight();
  virtual void SetPropertyEntry(CPropertyEntry* entry) { mEntry = entry; }
  virtual CPropertyEntry* GetPropertyEntry() const { return mEntry; }

  int16_t GetLeft() const { return mLeft; }
  int16_t GetRight() const { return mRight; }
  int16_t GetTop() const { return mTop; }
  int16_t GetBottom() const { return mBottom; }
  int16_t GetTagWidth() const { return mTagWidth; }
  int16_t GetValueWidth() const { return mValueWidth; }
  bool IsStaticEditing() const { return mStaticEditing; }

 protected:
  int16_t mLeft = 0;
  int16_t mRight = 220;
  int16_t mTop = 0;
  int16_t mBottom = 20;
  int16_t mTagWidth = 120;
  int16_t mValueWidth = 100;
  CPropertyEntry* mEntry = nullptr;
  uint16_t mHeight = 20;
  bool mStaticEditing = true;
};
