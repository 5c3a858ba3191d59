// CNavTemplate: the PCI and DSI template files of one navigation point of
// a multiplexer job. The PCI carries what the project decides for the
// navigation packs from that point on: the user operations the scene
// prohibits, the highlight of a menu (its times, button groups, colour
// tables and buttons) and the track's recording information (ISRCs); the
// DSI stays as the navigation-pack structures start out.
//
// The list writers make one on the stack for each point and call Create,
// under the object layer's global lock on their own thread; a template
// reads the project and changes nothing. A derived class replaces Fill to
// add what it alone knows (the analogue protection, the still flag, the
// button commands) and calls the base Fill and FillHighlight.
#pragma once

#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <optional>

class OHighlightPlay;
class OScene;
class Pci;
class PciDsiData;
class ooObj;

class CNavTemplate {
 public:
  // Create's answers.
  static constexpr int kCreated = 0;
  static constexpr int kNoStructures = 1;
  static constexpr int kNotWritten = 9;
  // HLI_E_PTM and BTN_SL_E_PTM of a highlight that lasts to its cell's
  // end, and of one that lasts until the player leaves a still.
  static constexpr uint32_t kPtmToCellEnd = 0xFFFFFFFE;
  static constexpr uint32_t kPtmToStillEnd = 0xFFFFFFFF;

  // Time 00:00:00:00 at 30 frames a second, no scene, no highlight, no
  // next highlight time, the still flag clear.
  CNavTemplate();
  virtual ~CNavTemplate();
  CNavTemplate(const CNavTemplate&) = delete;
  CNavTemplate& operator=(const CNavTemplate&) = delete;

  // Builds the pair for a point at `time` (the time base of the scene and
  // highlight, counted from the job's origin), the scene and highlight
  // there (either may be null), and writes both files. kCreated; or
  // kNoStructures when the structures cannot be made; or kNotWritten when
  // the paths are refused, Fill answers -1 or a file is not written (a
  // failure on the second file leaves the first one written).
  int Create(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time, OScene* scene,
             OHighlightPlay* highlight);

  // Fills the PCI: APSTB 0, the scene's user operations, the highlight
  // (after clearing the still flag) and the recording information. 0, or
  // -1 from a derived class that cannot build the pair.
  virtual int Fill(PciDsiData& data);
  // HL_GI, BTN_COLIT and BTN_IT from the highlight; nothing without one.
  void FillHighlight(Pci& pci);
  // RECI from the recording information of the scene's track; nothing
  // without a scene or when the track has none.
  void FillRecordingInfo(Pci& pci);

  // The 90 kHz presentation time of a timecode: (frame number - 1) x 3600
  // at 25 frames a second, x 3003 at any other rate, kept to 32 bits.
  static uint32_t ToPtm(const CTimecode& time);

  const CTimecode& GetTime() const { return mTime; }
  OScene* GetScene() const;
  OHighlightPlay* GetHighlight() const;
  const std::optional<CTimecode>& GetNextHighlightTime() const { return mNextHighlightTime; }
  bool GetStillFlag() const { return mStillFlag; }

 protected:
  void SetStillFlag(bool still) { mStillFlag = still; }

 private:
  // Holds the new scene and highlight (the old ones let go) and works out
  // the next highlight time.
  void TakeOver(const CTimecode& time, OScene* scene, OHighlightPlay* highlight);
  std::optional<CTimecode> FindNextHighlightTime() const;
  void FillHighlightTimes(Pci& pci);
  void FillButtons(Pci& pci);

  CTimecode mTime;
  TZuzSwizzler<ooObj> mScene;
  TZuzSwizzler<ooObj> mHighlight;
  std::optional<CTimecode> mNextHighlightTime;
  bool mStillFlag = false;
};
