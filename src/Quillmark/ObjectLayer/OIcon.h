// OIcon: the small picture of an icon element, stored as a blob row by row,
// top row first. It writes one byte a pixel (2 bits each of red, green and
// blue: bits 5-4, 3-2, 1-0) and reads that or three bytes a pixel (red,
// green, blue), told apart by the blob's length; any other length reads as
// black. OIconElement: an element with such an icon as an owned sub-object,
// made on first use and drawn by MakeIcon whenever it is empty.
#pragma once

#include "OElement.h"
#include "ooBlob.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr int32_t kOIconClassId = 61;
inline constexpr int32_t kOIconElementClassId = 62;
inline constexpr uint32_t kOIconWidthId = 0x56C017D4;
inline constexpr uint32_t kOIconHeightId = 0x56C017D5;
inline constexpr uint32_t kOIconElementIconId = 0x20C01838;

class OIcon : public ooBlob {
 public:
  // Width and height 0, no pixels.
  OIcon() = default;
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  // A new initialised icon with an empty picture, held for the calling
  // thread; in no database until it is attached.
  static OIcon* Create();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // Packs the 24-bit pixels (3 bytes a pixel) into one byte each; null
  // pixels empty the icon. Marks the icon changed.
  virtual void SetPixels(const unsigned char* rgb, unsigned short width, unsigned short height);
  // Answers the size and writes width x height x 3 bytes (black first).
  void GetPixels(unsigned char* rgb, unsigned short& width, unsigned short& height);
  int16_t GetWidth() const { return mWidth; }
  int16_t GetHeight() const { return mHeight; }

  static ooClassRegistration sClass;

 private:
  int16_t mWidth = 0;
  int16_t mHeight = 0;
};

class OIconElement : public OElement {
 public:
  // An empty Icon handle.
  OIconElement() = default;
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The icon, made and attached when missing; an empty one is drawn by
  // MakeIcon first.
  virtual OIcon* GetIcon();
  // Draws the picture into an empty icon; the base draws nothing.
  virtual void MakeIcon();
  // True when the icon has a width or a height.
  bool HasIcon();
  // The icon's SetPixels, then the Icon member is notified.
  void SetIcon(const unsigned char* rgb, unsigned short width, unsigned short height);
  void ClearIcon() { SetIcon(nullptr, 0, 0); }

  // Empties the loaded icon and lets it go; its ID stays, so it loads again.
  void DeleteContents() override;
  // For class 61 the icon (made and attached when missing).
  ooObj* CreateChild(int32_t classId) override;

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  // The icon without making or drawing it; null when there is none.
  OIcon* FindIcon();
  // The icon, made and attached when missing (not drawn).
  OIcon* EnsureIcon();

  TZuzIDSwizzler<OIcon> mIcon;
};
