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
  // PENDING: Assets VIII (the areas refitted to the image).
  virtual void ImageChanged(bool sizeChanged);
  virtual void UpdateDisplayArea(OImageArea* imageArea, OPixelArea* pixelArea, ODisplayArea* displayArea);
  virtual void UpdateImageArea(ODisplayArea* displayArea, OPixelArea* pixelArea, OImageArea* imageArea,
                               int16_t width, int16_t height);
  virtual void ClampPixelArea(OPixelArea* outer, OPixelArea* inner);

  // PENDING: Assets VIII (the time rules of commands).
  bool CheckDcsTime(const CTimecode& time);
  void CopyDcsType(OSubPicDcs& other) { mDcsType = other.mDcsType; }

  // Every command kind is one kind to a selection.
  int32_t GetKind() override { return kOSubPicDcsClassId; }
  // PENDING: Assets VIII.
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  int32_t mDcsType;
};

class OSubPicDcsTimed : public OSubPicDcs {
  DM_PERSISTENT_CLASS(OSubPicDcsTimed);

 public:
  explicit OSubPicDcsTimed(int32_t type = 0) : OSubPicDcs(type) {}
  // PENDING: Assets VIII (a command under a sub-picture is removed by it).
  bool RemoveThisSelf() override;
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
  // PENDING: Assets VIII.
  bool SetForcedStart(bool forced);
  void SetupForImage(int16_t width, int16_t height, int32_t resolution);
  void Assign(OSubPicDcsDisplayStart& other);

  // PENDING: Assets VIII.
  void InitNew() override;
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
  // PENDING: Assets VIII.
  void InitNew() override;
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
};
