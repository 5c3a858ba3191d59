// The track design view's stream selectors: drop-down lists of a track's
// streams over the project's object access, each reporting the author's
// choice to its listeners with itself as parameter. CVideoStreamCombo
// lists the track's main stream and, in a scene of stories or angles, the
// track's story or angle streams (5212); CAudioStreamCombo and
// CSubPicStreamCombo list the members of a stream list (5622, 5632).
// Changes of the listed objects refresh the items as in every object view.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "ObjectComboBox.h"
#include "StreamSelectorRules.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

class CZuzObjectAccess;
class OTrack;
class ooList;

inline constexpr int32_t kMessageVideoStreamChosen = 5212;
inline constexpr int32_t kMessageAudioStreamChosen = 5622;
inline constexpr int32_t kMessageSubPicStreamChosen = 5632;

class CStreamCombo : public CObjectComboBox {
 public:
  CStreamCombo(QWidget* parent, EStreamSelector selector, int32_t choiceMessage);
  ~CStreamCombo() override;

  // The item texts of the selector's kind (StreamItemText).
  MString GetObjectName(CPropertyObject* object) override;
  // Broadcasts the selector's choice message with the selector.
  void ChangeSelection() override;

  // The selected object as a data-model object; null without one.
  ooObj* GetSelectedStream() const;
  // Selects the object's item without announcing it; no item is selected
  // when the object is not listed or null.
  void ShowStream(ooObj* stream);
  int32_t GetChoiceMessage() const { return mChoiceMessage; }

 private:
  EStreamSelector mSelector;
  int32_t mChoiceMessage;
  std::unique_ptr<CZuzObjectAccess> mAccess;
};

class CVideoStreamCombo : public CStreamCombo {
 public:
  explicit CVideoStreamCombo(QWidget* parent = nullptr);
  ~CVideoStreamCombo() override;

  // Null empties the selector.
  void SetTrack(OTrack* track);
  // Copies the time and lists the streams of the track's scene at that
  // time: its stories or angles behind the main stream, or the main
  // stream alone, selected and announced. Nothing without a track.
  void SetTime(const CTimecode& time);
  // While a story or angle list is the root: the main stream first (and
  // selected when nothing is), then the list's members.
  void PopulateObjectList() override;

  OTrack* GetTrack() const;
  ooObj* GetScene() const { return mScene.Get(); }

 private:
  // The main stream's item at the top.
  void InsertMainStream();

  TZuzSwizzler<ooObj> mTrack;
  TZuzSwizzler<ooObj> mScene;
  CTimecode mTime;
};

class CAudioStreamCombo : public CStreamCombo {
 public:
  explicit CAudioStreamCombo(QWidget* parent = nullptr);
  // The list's members become the items; null empties the selector.
  void SetStreamList(ooList* list);
};

class CSubPicStreamCombo : public CStreamCombo {
 public:
  explicit CSubPicStreamCombo(QWidget* parent = nullptr);
  void SetStreamList(ooList* list);
};
