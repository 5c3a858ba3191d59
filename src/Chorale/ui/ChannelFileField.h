// CChannelFileField: the encoder dialog's file field. It keeps the full
// path itself and shows only the file name; a 15-pixel browse button sits
// at its right edge. It announces 12045 when it gets the keyboard focus
// and 12040 after a browse that changed the path.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <memory>

#include "Broadcaster.h"
#include "BrowserField.h"
#include "MString.h"

class CChannelFileField : public QLineEdit, public LBroadcaster {
 public:
  static constexpr int kButtonWidth = 15;

  explicit CChannelFileField(QWidget* parent = nullptr);
  ~CChannelFileField() override;

  // The filter text "description|pattern|...||".
  void SetFilter(const MString& filter) { mFilter = filter; }
  void InitializeButton();
  QToolButton* GetBrowseButton() const { return mButton; }

  // Keeps the path and shows its file name with the extension.
  void SetPath(const MString& path);
  const MString& GetPath() const { return mPath; }

  // The open-file dialog puts the chosen path into the text; a text that
  // differs from the kept path becomes the path, then 12040.
  void OnBrowse();

 protected:
  virtual std::unique_ptr<CBrowseFileDialog> CreateDialog();
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButton();

  QPointer<QToolButton> mButton;
  MString mFilter;
  MString mPath;
};
