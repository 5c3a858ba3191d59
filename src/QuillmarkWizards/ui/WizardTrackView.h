// CWizardTrackView: the wizard's track editor panel. It shows one track
// (not owned) and edits it in place: a file entry each for the video, the
// audio and the sub-picture file (the last only while the track allows
// menus), a drop-down list of the types the track may take, and a preview
// of the video file above them. It listens to the track and follows every
// change; the panel is shown only while it has a track.
#pragma once

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "MString.h"

class CFileBrowserField;
class CImage;
class CWizardShellDrop;
class CWizardTrack;
class MFileSpecWin;
class QComboBox;
class QLabel;

class CWizardTrackView : public CPlainWindow, public LResponder {
 public:
  // The rows, top to bottom.
  enum ERow : int32_t { kRowVideo = 0, kRowAudio = 1, kRowSubPicture = 2, kRowTrackType = 3, kRowCount = 4 };
  // The control id of the type list.
  static constexpr int32_t kTypeListId = 120;
  // The type list's height when dropped down.
  static constexpr int32_t kTypeListDroppedHeight = 321;

  explicit CWizardTrackView(QWidget* parent = nullptr);
  ~CWizardTrackView() override;

  // Stops following the old track, follows the new one (null: none) and
  // shows it.
  void SetTrack(CWizardTrack* track);
  CWizardTrack* GetTrack() const { return mTrack; }

  QLabel* GetLabel(ERow row) const { return mLabels[row]; }
  // The file entry of the video, audio or sub-picture row; null otherwise.
  CFileBrowserField* GetFileField(ERow row) const;
  QComboBox* GetTypeList() const { return mTypeList; }
  // The picture the preview shows (null: the rectangle is framed).
  const CImage* GetPreview() const { return mPreview.get(); }
  // The preview rectangle for the shown track's standard.
  QRect GetPreviewRect() const;
  // The first file becomes the video file.
  void DropFiles(const std::vector<MString>& paths);

  // A file entry's new text (12040) and the track's end (202).
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The track's changes: 'vide', 'audi', 'subp' and 'type'.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  void OnDraw(QPainter* dc) override;

 private:
  void CreateControls();
  // Shows the stored file in the row's entry.
  void RefreshFile(ERow row);
  void RefreshSubPictureRow();
  void RefreshTypeList();
  void RefreshPreview();
  // The entry's text offered to its setter; the entry shows the stored file
  // again when the setter refuses.
  void CommitField(ERow row);
  void ChooseType(int index);
  MFileSpecWin& StoredFile(ERow row);

  CWizardTrack* mTrack = nullptr;  // not owned
  // The track as the broadcaster and notifier it hears, kept apart: its
  // end is announced when only these parts of it are left.
  LBroadcaster* mTrackBroadcaster = nullptr;
  LNotifier* mTrackNotifier = nullptr;
  QLabel* mLabels[kRowCount] = {};
  CFileBrowserField* mFields[kRowTrackType] = {};
  QComboBox* mTypeList = nullptr;
  std::unique_ptr<CImage> mPreview;
  CWizardShellDrop* mShellDrop = nullptr;  // a child object
};
