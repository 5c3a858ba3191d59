// The stream list controls of the track stream settings dialog: one row
// per language of a CTrackLanguageList in list order, the first column its
// 1-based position ("#" for audio, "Id" for sub-pictures, 40 wide), the
// second its name ("Language", 200 wide). Audio rows show image 0, sub-
// picture rows image 1.
#pragma once

#include <QString>

#include <cstdint>

#include "SimpleObjectListControl.h"

class CDefaultStreamListControl : public CDirectListControl {
 public:
  CDefaultStreamListControl(bool audio, QWidget* parent);

  const QString& GetTitle() const { return mTitle; }
  // The row of the language shows its name again.
  void RefreshLanguage(CPropertyObject* language);
  // Every row again, numbered by its position (after a removal).
  void Rebuild();

  void CreateColumns(CPropertyObject* root) override;
  void CreateObjectListSubItem(CPropertyObject* object, int32_t index) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // The rows in the order of the list.
  void SortItemSelf(CPropertyObject* object) override;

 private:
  bool mAudio;
  QString mTitle;
};

class CDefaultAudioStreamListControl : public CDefaultStreamListControl {
 public:
  explicit CDefaultAudioStreamListControl(QWidget* parent = nullptr)
      : CDefaultStreamListControl(true, parent) {}
};

class CDefaultSubPicStreamListControl : public CDefaultStreamListControl {
 public:
  explicit CDefaultSubPicStreamListControl(QWidget* parent = nullptr)
      : CDefaultStreamListControl(false, parent) {}
};
