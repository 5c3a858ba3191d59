// OButtonColor (141): one button colour set of a highlight, the palette
// indexes and contrasts a button shows while selected and while activated,
// as four owned sub-objects (OColor, OContrast). A highlight play owns
// three, and so do the track editor's defaults.
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class CButtonColor;
class OColor;
class OContrast;
class OHighlightPlay;
class OSubPictureLevels;

inline constexpr int32_t kOButtonColorClassId = 141;

inline constexpr uint32_t kOButtonColorSelectionColorId = 0x20C03714;
inline constexpr uint32_t kOButtonColorSelectionContrastId = 0x20C03715;
inline constexpr uint32_t kOButtonColorActionColorId = 0x20C03716;
inline constexpr uint32_t kOButtonColorActionContrastId = 0x20C03717;

class OButtonColor : public ooObj {
  DM_PERSISTENT_CLASS(OButtonColor);
  DM_PROPERTY_INTERFACE();

 public:
  // The owned sub-objects; one a stored set lacks is made with its class's
  // defaults.
  OColor* GetSelectionColor();
  OContrast* GetSelectionContrast();
  OColor* GetActionColor();
  OContrast* GetActionContrast();

  // Each copies the four values into its own sub-object, clears the
  // Multiplexed flag of the enclosing highlight's track and notifies the
  // member id, even when nothing changed. Always true.
  bool SetSelectionColor(const OColor& color);
  bool SetSelectionContrast(const OContrast& contrast);
  bool SetActionColor(const OColor& color);
  bool SetActionContrast(const OContrast& contrast);
  // The other set's values, without the track hook or notification.
  void CopyFrom(OButtonColor& other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;
  // The selection or action pair as a navigation pack stores it (emphasis
  // 2, emphasis 1, pattern, background).
  void GetSelectionColors(CButtonColor& colors);
  void GetActionColors(CButtonColor& colors);
  // The nearest highlight play above the set, held; null when none.
  OHighlightPlay* GetHighlightPlay();

  // The button defaults: selection 8, 7, 6, 5 and 7, 13, 13, 13; action
  // 12, 11, 10, 9 and 7, 13, 13, 13 (background first).
  void InitNew() override;
  void DeleteContents() override;

 private:
  bool TakeLevels(ooObj* part, const OSubPictureLevels& source, uint32_t memberId);

  TZuzIDSwizzler<ooObj> mSelectionColor;
  TZuzIDSwizzler<ooObj> mSelectionContrast;
  TZuzIDSwizzler<ooObj> mActionColor;
  TZuzIDSwizzler<ooObj> mActionContrast;
};
