// OIcon: the small picture of an icon element, stored as a blob row by row,
// top row first. It writes one byte a pixel (2 bits each of red, green and
// blue: bits 5-4, 3-2, 1-0) and reads that or three bytes a pixel (red,
// green, blue), told apart by the blob's length; any other length reads as
// black. OIconElement: an element with such an icon as an owned sub-object,
// made on first use and drawn by MakeIcon whenever it is empty.
//
// Threads: a picture is drawn where it is asked for (drawing only reads the
// model and decodes media), and stored on the engine thread: a worker that
// needs an icon drawn posts the storing there and goes on with the picture
// it drew (GetIconPicture), never waiting.
#pragma once

#include "OElement.h"
#include "ooBlob.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <vector>

// An icon's picture: 24-bit RGB (3 bytes a pixel), rows top first.
struct SIconPicture {
  unsigned short width = 0;
  unsigned short height = 0;
  std::vector<unsigned char> rgb;

  bool IsEmpty() const { return width == 0 || height == 0 || rgb.empty(); }
  bool operator==(const SIconPicture&) const = default;
};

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
  // The picture as it reads back (empty for an empty icon); SetPicture
  // stores one (SetPixels).
  SIconPicture GetPicture();
  void SetPicture(const SIconPicture& picture);
  // The picture as an icon stores it and reads it back (two bits a
  // channel): what GetPicture answers after SetPicture.
  static SIconPicture AsStored(const SIconPicture& picture);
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
  // MakeIcon first. Off the engine thread nothing is made there: the icon
  // as it is stored (null when there is none), an empty one drawn by
  // MakeIcon, whose storing comes later.
  virtual OIcon* GetIcon();
  // The picture the icon shows, drawn now from the element's media; false
  // when there is none. It only reads, so any thread may draw. The base
  // draws nothing.
  virtual bool DrawIcon(SIconPicture& picture);
  // Draws the picture (DrawIcon) and stores it (StoreIcon).
  void MakeIcon();
  // Stores the picture in the icon (made when missing) and notifies the
  // Icon member when the stored picture changed: on the engine thread at
  // once, from any other thread posted there and not waited for.
  void StoreIcon(const SIconPicture& picture);
  // The icon's picture for a reader on any thread: the stored one, or
  // when the icon is empty the one MakeIcon draws (as it will read back
  // once stored). Empty when there is none.
  SIconPicture GetIconPicture();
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
