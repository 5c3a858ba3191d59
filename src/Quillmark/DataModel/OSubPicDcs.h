// The display-control commands of a sub-picture, play references on its
// DCS stream:
// OSubPicDcs (101): the base of every command, with its command type;
// OSubPicDcsTimed (103): a command at a time of its own (every kind below);
// OSubPicDcsDisplayStart (102): shows the image: forced start, image,
// display and pixel areas, colour and contrast sets (owned parts);
// OSubPicDcsDisplayStop (112): hides it.
// The fade, scroll and wipe are in OSubPicDcsEffect.h.
#pragma once

#include "dmPersistentClass.h"

#include "OPlayReference.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OColor;
class OContrast;
class ODisplayArea;
class OImageArea;
class OPixelArea;

inline constexpr int32_t kOSubPicDcsClassId = 101;
inline constexpr int32_t kOSubPicDcsDisplayStartClassId = 102;
inline constexpr int32_t kOSubPicDcsTimedClassId = 103;
inline constexpr int32_t kOSubPicDcsDisplayStopClassId = 112;

// The command types the constructors give.
inline constexpr int32_t kDcsTypeDisplayStart = 1;
inline constexpr int32_t kDcsTypeDisplayStop = 2;
inline constexpr int32_t kDcsTypeFade = 3;
inline constexpr int32_t kDcsTypeScroll = 4;
inline constexpr int32_t kDcsTypeWipe = 5;

inline constexpr uint32_t kOSubPicDcsTypeId = 0x5AC02774;
inline constexpr uint32_t kOSubPicDcsForcedStartId = 0x52C027D8;
// The parts of a display start; the scroll and the wipe store theirs
// under the same ids.
inline constexpr uint32_t kOSubPicDcsImageAreaId = 0x20C02788;
inline constexpr uint32_t kOSubPicDcsDisplayAreaId = 0x20C0277E;
inline constexpr uint32_t kOSubPicDcsPixelAreaId = 0x20C0277F;
inline constexpr uint32_t kOSubPicDcsColorId = 0x20C02780;
inline constexpr uint32_t kOSubPicDcsContrastId = 0x20C02781;

class OSubPicDcs : public OPlayReference {
  DM_PERSISTENT_CLASS(OSubPicDcs);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OSubPicDcs(int32_t type = 0) : mDcsType(type) {}

  // The command's owned parts; none for the base (a kind that has the
  // part answers it, made when missing).
  virtual OColor* GetColor();
  virtual OContrast* GetContrast();
  virtual OImageArea* GetImageArea();
  virtual ODisplayArea* GetDisplayArea();
  virtual OPixelArea* GetPixelArea();
  virtual OPixelArea* GetWipePixelArea();
  virtual int32_t GetDcsType() { return mDcsType; }
  // The picture changed (its size when sizeChanged): the image area, the
  // pixel area and the wipe pixel area are set again through their rules
  // (a new size puts the picture on the bottom of the screen, all of it
  // shown); the display area follows.
  virtual void ImageChanged(bool sizeChanged);
  // The display area from the image and pixel areas (then the wipe pixel
  // area kept inside the pixel area); nothing when an area is missing.
  virtual void UpdateDisplayArea(OImageArea* imageArea, OPixelArea* pixelArea, ODisplayArea* displayArea);
  // The image area from the display and pixel areas and the picture's
  // size; nothing when an area is missing.
  virtual void UpdateImageArea(ODisplayArea* displayArea, OPixelArea* pixelArea, OImageArea* imageArea,
                               int16_t width, int16_t height);
  // Keeps the inner lines within the outer ones.
  virtual void ClampPixelArea(OPixelArea* outer, OPixelArea* inner);

  // Whether a command may execute at the time: its frame number at most
  // 22346 at 30 frames a second, 18641 otherwise (what the delay of a
  // display-control sequence holds); else an error to the user and false.
  bool CheckDcsTime(const CTimecode& time);
  void CopyDcsType(OSubPicDcs& other) { mDcsType = other.mDcsType; }

  // Every command kind is one kind to a selection.
  int32_t GetKind() override { return kOSubPicDcsClassId; }
  // Under a sub-picture or subtitle the areas follow a changed image or
  // pixel area.
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  // A last frame past the time limit keeps the duration; else the play's
  // rule.
  CDuration ValidateDuration(const CDuration& record) override;
  // Both tell the stream, which has its sub-picture derive its length.
  void SyncFrameType() override;
  void UpdateDuration() override;
  // Within the time limit (else the start stays), clear of the command
  // before, then ending before the command after.
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  // After a paste or import the image area is derived again.
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  int32_t mDcsType;
};

class OSubPicDcsTimed : public OSubPicDcs {
  DM_PERSISTENT_CLASS(OSubPicDcsTimed);

 public:
  explicit OSubPicDcsTimed(int32_t type = 0) : OSubPicDcs(type) {}
  // A command under a sub-picture is removed by the sub-picture.
  bool RemoveThisSelf() override;

 protected:
  // The time, or 00:00:00:01 in its frame type when it is 00:00:00:00:
  // the display stop and the effects never lie at the very start.
  static CTimecode NotAtTheVeryStart(const CTimecode& time);
};

class OSubPicDcsDisplayStart : public OSubPicDcsTimed {
  DM_PERSISTENT_CLASS(OSubPicDcsDisplayStart);
  DM_PROPERTY_INTERFACE();

 public:
  OSubPicDcsDisplayStart() : OSubPicDcsTimed(kDcsTypeDisplayStart) {}

  OColor* GetColor() override;
  OContrast* GetContrast() override;
  OImageArea* GetImageArea() override;
  ODisplayArea* GetDisplayArea() override;
  OPixelArea* GetPixelArea() override;
  virtual uint8_t ValidateForcedStart(uint8_t value) { return value; }
  virtual void ForcedStartChanged() {}

  bool IsForcedStart() const { return mForcedStart != 0; }
  // True when the flag changed (validated, announced and marked).
  bool SetForcedStart(bool forced);
  // Places a new picture of the size: the resolution, the shown lines and
  // the display area by the picture's height (a short picture on the
  // bottom of the screen, a tall one cut to the lines a sub-picture
  // shows), centred on the 720-pixel line; then the image area.
  void SetupForImage(int16_t width, int16_t height, int32_t resolution);
  // Makes this display start a copy of the other: type, forced start, the
  // three areas and the colour and contrast sets.
  void Assign(OSubPicDcsDisplayStart& other);

  // The object defaults, then one frame at 30 frames a second.
  void InitNew() override;
  // Each part deletes its contents and is let go (its ID stays).
  void DeleteContents() override;

 private:
  uint8_t mForcedStart = 1;
  TZuzIDSwizzler<ooObj> mImageArea;
  TZuzIDSwizzler<ooObj> mDisplayArea;
  TZuzIDSwizzler<ooObj> mPixelArea;
  TZuzIDSwizzler<ooObj> mColor;
  TZuzIDSwizzler<ooObj> mContrast;
};

class OSubPicDcsDisplayStop : public OSubPicDcsTimed {
  DM_PERSISTENT_CLASS(OSubPicDcsDisplayStop);

 public:
  OSubPicDcsDisplayStop() : OSubPicDcsTimed(kDcsTypeDisplayStop) {}
  // The plain object defaults.
  void InitNew() override;
  // A display stop never lies at the very start (00:00:00:00 becomes
  // 00:00:00:01) and always lasts one second, in the time's frame type.
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  // Its duration is hidden too.
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
};
