// The label rows of the stream rows. CDataStreamShowView holds a stream
// row as its time line and passes the stream on to it;
// CTrackStreamShowView does so for the rows of a track's streams. The
// audio and sub-picture label rows also show their stream's settings:
// the audio stream's Synchronization flag (check button 54024) and
// language (combo 54027); the sub-picture stream's display-mode bits W,
// L and P (check buttons 54024, 54026, 54025, shown only for wide video,
// L and P enabled as the stream permits) and language (combo 54027).
// They listen to their stream and re-read a setting the stream refuses.
#pragma once

#include <cstdint>
#include <vector>

#include "DataShowView.h"
#include "ObjectReference.h"

class CDataStreamView;
class CDrawButton;
class CSceneDisplay;
class CTrackDataStreamView;
class ODataStream;
class OTrackDataStream;
class QComboBox;

inline constexpr int32_t kShowViewButton1Id = 54024;
inline constexpr int32_t kShowViewButton4Id = 54025;
inline constexpr int32_t kShowViewButton2Id = 54026;
inline constexpr int32_t kShowViewLanguageId = 54027;

class CDataStreamShowView : public CDataShowView, public CObjectReference {
 public:
  explicit CDataStreamShowView(QWidget* parent = nullptr);
  ~CDataStreamShowView() override;

  // Takes any time line; a stream row is held as one.
  void SetTimeLine(CTimeLineView* timeLine) override;
  CDataStreamView* GetStreamTimeLine() const;
  // Stops listening to the old stream, gives the stream to the time line,
  // then hides itself for none or listens to the new one.
  virtual void SetStream(ODataStream* stream);
  ODataStream* GetStream() const;

  bool ListenToMessage(int32_t message, void* parameter) override;
};

class CTrackStreamShowView : public CDataStreamShowView {
 public:
  explicit CTrackStreamShowView(QWidget* parent = nullptr);
  ~CTrackStreamShowView() override;

  CTrackDataStreamView* GetTrackTimeLine() const;
  OTrackDataStream* GetTrackStream() const;
  void SetSceneReferences(const std::vector<CSceneDisplay*>* scenes);
};

// Creates a label row of the class as a hidden child at (0, 0, 320, 48).
template <class Show>
Show* CreateShowView(QWidget* parent) {
  auto* show = new Show();
  show->Create(QRect(0, 0, 320, 48), parent, 0);
  show->hide();
  return show;
}

class CAudioStreamShowView : public CTrackStreamShowView {
 public:
  explicit CAudioStreamShowView(QWidget* parent = nullptr);
  ~CAudioStreamShowView() override;

  void SetStream(ODataStream* stream) override;
  // Language and Synchronization changes, plays added or removed.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  // Both controls from the stream (hidden without one).
  void Update();
  void UpdateButton();
  void UpdateLanguage();
  void OnSynchronization();
  void OnLanguage();

  CDrawButton* GetSyncButton() const { return mSync; }
  QComboBox* GetLanguageBox() const { return mLanguage; }

 private:
  CDrawButton* mSync;
  QComboBox* mLanguage;
};

class CSubPicStreamShowView : public CTrackStreamShowView {
 public:
  explicit CSubPicStreamShowView(QWidget* parent = nullptr);
  ~CSubPicStreamShowView() override;

  void SetStream(ODataStream* stream) override;
  // Language and Display Mode changes.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  void UpdateButtons();
  void UpdateLanguage();
  // Any of the three buttons: the mode they show, written with validation.
  void OnDisplayMode();
  void OnLanguage();

  // The button of the id (54024, 54025 or 54026); null for another.
  CDrawButton* GetModeButton(int32_t id) const;
  QComboBox* GetLanguageBox() const { return mLanguage; }

 private:
  CDrawButton* mWide;
  CDrawButton* mLetterbox;
  CDrawButton* mPanScan;
  QComboBox* mLanguage;
};
