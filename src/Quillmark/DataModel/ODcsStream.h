// The display-control stream of a sub-picture and the areas of its
// commands:
// ODcsStream (151): the stream's ordered list of timed commands (element
// class 103), sorted by start time to video;
// OPixelArea (111): the first and last image line shown;
// ODisplayArea (110): where the shown lines appear (set by its command);
// OImageArea (109): where the whole image lies on the screen.
#pragma once

#include "dmPersistentClass.h"

#include "ODataStream.h"
#include "OPoint.h"

#include <cstdint>

inline constexpr int32_t kODcsStreamClassId = 151;
inline constexpr int32_t kOImageAreaClassId = 109;
inline constexpr int32_t kODisplayAreaClassId = 110;
inline constexpr int32_t kOPixelAreaClassId = 111;

inline constexpr uint32_t kOPixelAreaTopId = 0x56C02B5C;
inline constexpr uint32_t kOPixelAreaBottomId = 0x56C02B5D;

class ODcsStream : public ODataStream {
  DM_PERSISTENT_CLASS(ODcsStream);

 public:
  // Element class 103, the stream's key and order.
  ODcsStream();

  // PENDING: Assets VII (the sub-picture's commands and format).
  ooObj* CreateChild(int32_t classId) override;
  drop_nondrop_t GetDropType() override;
  resolution_t GetResolution() override;
  void CommandTimingChanged();
  bool HasEffectCommands();
};

class OPixelArea : public ooObj {
  DM_PERSISTENT_CLASS(OPixelArea);
  DM_PROPERTY_INTERFACE();

 public:
  int16_t GetTop() const { return mTop; }
  int16_t GetBottom() const { return mBottom; }

  // PENDING: Assets VIII (lines kept in order).
  virtual int16_t ValidateTop(int16_t value) { return value; }
  virtual int16_t ValidateBottom(int16_t value) { return value; }
  virtual void TopChanged(int16_t oldValue);
  virtual void BottomChanged(int16_t oldValue);
  bool SetTop(int16_t value, bool notify);
  bool SetBottom(int16_t value, bool notify);
  bool SetLines(int16_t top, int16_t bottom);
  void CopyLines(const OPixelArea& other);

 private:
  int16_t mTop = 0;
  int16_t mBottom = 0;
};

class ODisplayArea : public ORect {
  DM_PERSISTENT_CLASS(ODisplayArea);

 public:
  // PENDING: Assets VIII (its edges are set by its command only).
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
};

class OImageArea : public ORect {
  DM_PERSISTENT_CLASS(OImageArea);

 public:
  // PENDING: Assets VIII (the image kept on the screen).
  int16_t ValidateX(int16_t x) override;
  int16_t ValidateY(int16_t y) override;
  int16_t ValidateWidth(int16_t width) override;
  int16_t ValidateHeight(int16_t height) override;
  void Assign(ORect& other);
};
