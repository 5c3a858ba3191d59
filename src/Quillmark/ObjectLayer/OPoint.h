// Geometry values that data-model objects own as sub-objects: OPoint (63),
// OSize (64, the point's X and Y as width and height, never negative when
// set with notification) and ORect (65, a point that owns a size). A
// rectangle's edges are inclusive: right = X + width - 1 and bottom =
// Y + height - 1 in 16 bits; its script rows read X1, Y1, X2, Y2. Each
// change with notification is broadcast by member id and reported to the
// parent.
#pragma once

#include "ooObj.h"

#include "MRect.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr int32_t kOPointClassId = 63;
inline constexpr int32_t kOSizeClassId = 64;
inline constexpr int32_t kORectClassId = 65;
inline constexpr uint32_t kOPointXId = 0x56C0189C;
inline constexpr uint32_t kOPointYId = 0x56C0189D;
inline constexpr uint32_t kORectSizeId = 0x20C01964;
inline constexpr uint32_t kORectX2Id = 0x56C01967;
inline constexpr uint32_t kORectY2Id = 0x56C01968;

class OPoint : public ooObj {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The attributes of ooObj, then X and Y.
  OPoint& operator=(const OPoint& other);

  virtual int16_t ValidateX(int16_t x) { return x; }
  virtual int16_t ValidateY(int16_t y) { return y; }
  virtual void XChanged() {}
  virtual void YChanged() {}

  int16_t GetX() const { return mX; }
  int16_t GetY() const { return mY; }
  // True when the stored value changed. With notify the value is validated
  // first and the change is announced and marked; without, it is stored
  // silently.
  bool SetX(int16_t x, bool notify);
  bool SetY(int16_t y, bool notify);
  // Copies X and Y without validation, notification or change mark.
  void CopyPoint(const OPoint& other);

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  int16_t mX = 0;
  int16_t mY = 0;
};

class OSize : public OPoint {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  // A new 0 x 0 size, held for the calling thread; in no database.
  static OSize* New();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // Below 0 becomes 0.
  int16_t ValidateX(int16_t x) override { return x < 0 ? int16_t(0) : x; }
  int16_t ValidateY(int16_t y) override { return y < 0 ? int16_t(0) : y; }
  int16_t GetWidth() const { return mX; }
  int16_t GetHeight() const { return mY; }

  // The process-wide screen size of objects under no asset or play that
  // has one (made on first use, released by ReleaseDefault).
  static OSize* GetDefault();
  static void ReleaseDefault();

  static ooClassRegistration sClass;
};

class ORect : public OPoint {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The base's contents, then the size's; the loaded size is let go (its
  // stored ID stays).
  void DeleteContents() override;

  // The "Screen Size" of the nearest sub-picture asset, else of the nearest
  // highlight play, else the process-wide default size.
  virtual OSize* GetScreenSize();
  virtual int16_t ValidateWidth(int16_t width) { return width; }
  virtual int16_t ValidateHeight(int16_t height) { return height; }
  // Move the rectangle back to its place after a size change (a plain
  // rectangle stays where it is).
  virtual void WidthChanged();
  virtual void HeightChanged();
  // The owned size, fetched by ID or made and attached when missing.
  virtual OSize* GetSize();
  // Replaces the owned size (the old one goes to the trash).
  void SetSize(OSize* size);

  int16_t GetLeft() const { return mX; }
  int16_t GetTop() const { return mY; }
  bool SetLeft(int16_t left, bool notify) { return SetX(left, notify); }
  bool SetTop(int16_t top, bool notify) { return SetY(top, notify); }
  int16_t GetWidth();
  int16_t GetHeight();
  int16_t GetRight();
  int16_t GetBottom();
  bool SetWidth(int16_t width, bool notify);
  bool SetHeight(int16_t height, bool notify);
  // Move the rectangle so that the edge lands there; the size stays.
  bool SetRight(int16_t right, bool notify);
  bool SetBottom(int16_t bottom, bool notify);
  bool SetRect(const MRect& rect);
  void GetMRect(MRect& rect);
  // Position and size of the other rectangle (its own width and height,
  // not those of the screen it lies on).
  void Assign(ORect& other);

  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  TZuzIDSwizzler<OSize> mSize;
};
