// The encoder dialog's file field.
#include "ChannelFileField.h"

#include <QFocusEvent>
#include <QResizeEvent>

#include <string>

#include "ChoraleQt.h"
#include "EncoderDialogCore.h"

CChannelFileField::CChannelFileField(QWidget* parent) : QLineEdit(parent) {}

CChannelFileField::~CChannelFileField() = default;

void CChannelFileField::InitializeButton() {
  // The button is made once and the field is its Qt parent, so it is deleted with the field. A
  // second call only enables it and sets the margin and place again.
  if (!mButton) {
    mButton = new QToolButton(this);
    mButton->setText(QStringLiteral("…"));
    mButton->setCursor(Qt::ArrowCursor);
    QObject::connect(mButton, &QToolButton::clicked, this, [this] { OnBrowse(); });
  }
  mButton->setEnabled(true);
  // Keeps the text from running under the button, which lies on top of the line edit.
  setTextMargins(0, 0, kButtonWidth, 0);
  PlaceButton();
}

// A resize can come before InitializeButton has made the button, hence the test.
void CChannelFileField::PlaceButton() {
  if (mButton) mButton->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
}

void CChannelFileField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void CChannelFileField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Goes out as a CChannelFileField pointer turned into void*, so a listener must cast back to
  // exactly that type: the class has two bases, and a cast to either could give a wrong address.
  BroadcastMessage(kMessageFieldFocused, this);
}

// Sends no message, so the dialog can set a path without being called back. "/in/ch0.wav" shows
// "ch0.wav"; a path without a slash shows whole.
void CChannelFileField::SetPath(const MString& path) {
  mPath = path;
  std::u16string text(path.view());
  const size_t slash = text.find_last_of(u"/\\");
  setText(ChoraleToQt(MString(slash == std::u16string::npos ? text : text.substr(slash + 1))));
}

std::unique_ptr<CBrowseFileDialog> CChannelFileField::CreateDialog() {
  return std::make_unique<CBrowseFileDialog>(this);
}

void CChannelFileField::OnBrowse() {
  std::unique_ptr<CBrowseFileDialog> dialog = CreateDialog();
  // "description|pattern|description|pattern||"
  std::u16string filter(mFilter.view());
  size_t at = 0;
  // "A|*.a|B|*.b||" gives bar 1 and end 5, then bar 7 and end 11; at 12 the bar is found at once,
  // which marks the empty closing entry and ends the loop. A pattern with no bar after it is
  // dropped.
  while (at < filter.size()) {
    const size_t bar = filter.find(u'|', at);
    if (bar == std::u16string::npos || bar == at) break;
    const size_t end = filter.find(u'|', bar + 1);
    if (end == std::u16string::npos) break;
    const std::u16string description = filter.substr(at, bar - at);
    const std::u16string pattern = filter.substr(bar + 1, end - bar - 1);
    dialog->AddFilter(description.c_str(), pattern.c_str());
    at = end + 1;
  }
  dialog->SetFileSpec(MFileSpecWin(mPath));
  MString chosen = mPath;
  if (dialog->ExecuteSelf()) chosen = dialog->GetFileSpec().GetFilePath();
  // A cancelled dialog leaves the old path here, so it ends like choosing the same file again: no
  // message.
  if (chosen != mPath) {
    SetPath(chosen);
    BroadcastMessage(kMessageFieldChanged, this);
  }
}
