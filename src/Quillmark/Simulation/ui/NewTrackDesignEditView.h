// CNewTrackDesignEditView: the "Track" tab of the track designer: the
// track's property list (170 pixels narrower than the view) and, in a
// column at its right, the stream selectors of the video (id 1), audio (2)
// and sub-picture (3) streams and the "Make VOB File" button (14), shown
// only while a track is edited. The selectors show the designer's current
// streams and hand the author's choice to the designer, which then decides
// the stream shown: a sub-picture stream the display mode cannot show is
// refused with an error on the "Simulation" page. "Make VOB File" makes
// the track's VOB in a task the view listens to. Class 182, "No Track
// Present".
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CAudioStreamCombo;
class CNewTrackDesigner;
class CSubPicStreamCombo;
class CVideoStreamCombo;
class OTrack;
class QPushButton;

class CNewTrackDesignEditView : public CNewPlainObjectEditView {
 public:
  static constexpr int32_t kVideoSelectorId = 1;
  static constexpr int32_t kAudioSelectorId = 2;
  static constexpr int32_t kSubPicSelectorId = 3;
  static constexpr int32_t kMakeVobButtonId = 14;

  explicit CNewTrackDesignEditView(QWidget* parent = nullptr);
  // Leaves every broadcaster first: a VOB task may still report on its
  // worker.
  ~CNewTrackDesignEditView() override;
  static CNewTrackDesignEditView* Create(QWidget* parent) {
    return MakeHidden<CNewTrackDesignEditView>(parent);
  }

  int32_t LayoutWidth(int32_t w) override { return w - 170; }
  int32_t OnCreate() override;
  void RemoveChildWindows() override;
  // The property list, the selectors refilled without hearing them, and
  // the button shown only with a track.
  void Rebuild() override;
  // The designer's track, scene and stream broadcasts, and the selectors'
  // choices.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // Makes the track's VOB in a task; nothing without a track.
  void MakeVobFile();

  OTrack* GetTrack();
  CVideoStreamCombo* GetVideoSelector() const { return mVideo; }
  CAudioStreamCombo* GetAudioSelector() const { return mAudio; }
  CSubPicStreamCombo* GetSubPicSelector() const { return mSubPic; }
  QPushButton* GetMakeVobButton() const { return mMakeVob; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CNewTrackDesigner* GetTrackDesigner();
  void PlaceColumn();
  void RefillVideo();
  void RefillAudio();
  void RefillSubPic();
  void ShowDesignerStreams(bool video, bool audio, bool subPic);
  void VideoChosen();
  void AudioChosen();
  void SubPicChosen();

  CVideoStreamCombo* mVideo = nullptr;
  CAudioStreamCombo* mAudio = nullptr;
  CSubPicStreamCombo* mSubPic = nullptr;
  QPushButton* mMakeVob = nullptr;
};
