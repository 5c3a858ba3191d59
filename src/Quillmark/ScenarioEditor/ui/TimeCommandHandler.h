// CTimeCommandHandler: the time-code controls of a tool bar (the main
// frame's, and the simulation window's "Clock" bar). It puts a time-code
// field and a spin button into the bar's map, offers the "Track Timecode"
// and "Data Timecode" mode buttons their state, and follows the time of a
// track or of a data file through its time interest: the field shows the
// followed object's time (in drop-frame form for a drop-frame object), a
// time typed into the field or stepped with the spin moves the object's
// time, and the field shows it again as the object took it.
//
// It runs on the user-interface thread, which it records at construction.
#pragma once

#include <QPointer>
#include <QSpinBox>

#include <array>
#include <cstdint>
#include <thread>

#include "CommandHandler.h"
#include "TimeField.h"
#include "TimeInterest.h"
#include "ZuzSwizzler.h"

class ooObj;

class CTimeCommandHandler : public CCommandHandler, public CTimeInterest {
 public:
  // The controls' ids on the bar.
  static constexpr uint32_t kTimeFieldControl = 401;
  static constexpr uint32_t kSpinControl = 402;
  // The mode buttons' tool tips.
  static constexpr char16_t kTrackTimecodeTip[] = u"Track Timecode";
  static constexpr char16_t kDataTimecodeTip[] = u"Data Timecode";

  CTimeCommandHandler();
  ~CTimeCommandHandler() override;

  // The ids its owner gives it: the track and data mode commands (1 and 2
  // until then), the time field's and the spin button's buttons (3, 4).
  void SetCommandIds(uint32_t trackCommand, uint32_t dataCommand, uint32_t editButton, uint32_t spinButton);
  uint32_t GetTrackCommand() const { return mTrackCommand; }
  uint32_t GetDataCommand() const { return mDataCommand; }

  // ---- the tool bar ------------------------------------------------------------------------------
  // On a bar: the time field's and the spin button's map entries, with the
  // button ids, appended to the bar's map.
  void ResetSelf() override;
  // The base first; when it takes nothing, the controls are set up (the
  // spin from 0 to 2 at 1, the field in the interface font and heard) and
  // the answer is true.
  bool SetButtons(const uint32_t* ids, int count) override;
  // The track command is enabled while a track is followed and checked in
  // track mode; the data command enabled while a data file is followed and
  // checked out of track mode.
  bool UpdateCommandState(CDummyCmdUI& state, uint32_t id) override;
  // The mode commands switch the mode and show the time of the object
  // followed in it.
  bool HandleCommand(uint32_t id) override;
  // The spin button's lower half (0) steps the field down, its upper half
  // (2) up; the spin goes back to its middle (1).
  bool VScroll(int code, int position, QWidget* scrollBar) override;

  // The two map entries (field, then spin) as they were last written.
  const std::array<SToolBarMapEntry, 2>& GetButtonsMap() const { return mEntries; }
  CTimeField* GetTimeField() const { return mTimeField.data(); }
  QSpinBox* GetSpinButton() const { return mSpin.data(); }

  // ---- what it follows --------------------------------------------------------------------------
  // A track is followed and track mode is on.
  bool IsTrackMode() const;
  // The track to follow: a track itself; a scene, track play or track
  // stream brings its track; null clears it; any other object keeps the
  // track. Then the track is followed, else the data file.
  void SetCurrentObject(ooObj* object);
  // The data file to follow (null allowed); then the data file is
  // followed, else the track.
  void SetDataObject(ooObj* object);
  ooObj* GetTrack() const;
  ooObj* GetDataFile() const;
  uint8_t GetTrackMode() const { return mTrackMode; }
  std::thread::id GetThreadId() const { return mThreadId; }

  // The object shown in the mode: its time in drop-frame form goes into
  // the field.
  void TimeChanged(ooObj* object) override;
  // 12040 from the time field: OnFieldEdited; the rest as the interest.
  // When a wrapper let go of its object (its project closed), the handler
  // lets go of the track or data file it no longer follows.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The field's time becomes the shown object's time, and the field shows
  // that time again as the object took it.
  void OnFieldEdited();

 private:
  void SetUpControls();
  // The track in track mode, else the data file.
  ooObj* GetShownObject() const;

  uint32_t mTrackCommand = 1;
  uint32_t mDataCommand = 2;
  uint32_t mEditButton = 3;
  uint32_t mSpinButton = 4;
  std::thread::id mThreadId;
  QPointer<CTimeField> mTimeField;
  QPointer<QSpinBox> mSpin;
  TZuzSwizzler<ooObj> mTrack;
  TZuzSwizzler<ooObj> mDataFile;
  uint8_t mTrackMode = 1;
  std::array<SToolBarMapEntry, 2> mEntries{};
};
