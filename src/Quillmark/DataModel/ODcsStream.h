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

  // 102: the sub-picture's display start (without a sub-picture, the
  // first command); 112: the last command when it is a display stop, else
  // a new one at 00:00:00:01 lasting one second, added to the stream;
  // others: the ordered list's child creation.
  ooObj* CreateChild(int32_t classId) override;
  // Under a sub-picture, its own format; otherwise the first command's.
  drop_nondrop_t GetDropType() override;
  resolution_t GetResolution() override;
  // A command's duration or frame type changed: the sub-picture above
  // derives its length again.
  void CommandTimingChanged();
  // Whether a command other than a display start or stop is on the stream.
  bool HasEffectCommands();
};

class OPixelArea : public ooObj {
  DM_PERSISTENT_CLASS(OPixelArea);
  DM_PROPERTY_INTERFACE();

 public:
  int16_t GetTop() const { return mTop; }
  int16_t GetBottom() const { return mBottom; }

  // Under a sub-picture or subtitle the shown lines stay on screen lines
  // 2 to 479 (NTSC) or 574 (PAL), and the last one inside the picture;
  // elsewhere a value is taken as it is.
  virtual int16_t ValidateTop(int16_t value);
  virtual int16_t ValidateBottom(int16_t value);
  // A validated change of one line drags the other along: Bottom never
  // ends above Top.
  virtual void TopChanged(int16_t oldValue);
  virtual void BottomChanged(int16_t oldValue);
  // True when the stored value changed. With notify the value is validated
  // first, then the hook runs, listeners hear the member id and the member
  // is marked; without, it is stored silently.
  bool SetTop(int16_t value, bool notify);
  bool SetBottom(int16_t value, bool notify);
  // Both lines stored silently; true when either changed.
  bool SetLines(int16_t top, int16_t bottom);
  void CopyLines(const OPixelArea& other);

 private:
  int16_t mTop = 0;
  int16_t mBottom = 0;
};

class ODisplayArea : public ORect {
  DM_PERSISTENT_CLASS(ODisplayArea);

 public:
  // Its edges are derived by its command and never edited.
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
};

class OImageArea : public ORect {
  DM_PERSISTENT_CLASS(OImageArea);

 public:
  // Under a sub-picture or subtitle: the picture within the 720-pixel
  // line, hanging at most its height above the screen and starting above
  // its last line, always the picture's size (a text sub-picture on its
  // text rectangle, or at 0, 0 when it fills the screen); elsewhere a value
  // is taken as it is.
  int16_t ValidateX(int16_t x) override;
  int16_t ValidateY(int16_t y) override;
  int16_t ValidateWidth(int16_t width) override;
  int16_t ValidateHeight(int16_t height) override;
  void Assign(ORect& other);
};
