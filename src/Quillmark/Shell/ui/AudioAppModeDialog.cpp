// The audio application mode dialog.
#include "AudioAppModeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Messager.h"
#include "ObjectQt.h"

// Shows the rules' control table as widgets and carries the user's changes back into it. The
// constructor makes each widget under its control id and registers it in mControls. A change is
// written to the table first, then a handler may alter other entries, and Sync copies the table to
// the widgets again. mSyncing marks that copy so that it is not taken for user input. Initialize
// has to load the streams before the modal run, which DoModal sees to.
CAudioAppMode::CAudioAppMode(OVTS* titleSet, CZuzDatabaseBase* database, QWidget* parent)
    : QDialog(parent), mRules(titleSet), mDatabase(database) {
  setWindowTitle(QStringLiteral("Audio Application Mode"));
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);

  auto* stream = new QGroupBox(QStringLiteral("Audio Stream"));
  auto* left = new QGridLayout(stream);
  left->addWidget(new QLabel(QStringLiteral("Audio Stream Number:")), 0, 0);
  AddCombo(left, kAudioAppStream, 0, 1, 3);
  left->addWidget(new QLabel(QStringLiteral("Audio Type:")), 1, 0);
  AddCombo(left, kAudioAppAudioType, 1, 1, 3);
  AddCombo(left, kAudioAppLanguage, 2, 1);
  AddLabel(left, kAudioAppExtensionLabel, "", 2, 2);
  AddCombo(left, kAudioAppExtension, 2, 3);
  left->addWidget(new QLabel(QStringLiteral("Audio Coding:")), 3, 0);
  AddLabel(left, kAudioAppCoding, "", 3, 1, 3);
  left->addWidget(new QLabel(QStringLiteral("Application Mode:")), 4, 0);
  AddCombo(left, kAudioAppMode, 4, 1, 3);
  left->addWidget(new QLabel(QStringLiteral("Channel Assignment Mode:")), 5, 0);
  AddCombo(left, kAudioAppAssignment, 5, 1, 3);
  AddLabel(left, kAudioAppVersionLabel, "", 6, 0);
  AddCombo(left, kAudioAppVersion, 6, 1);
  AddLabel(left, kAudioAppTypeLabel, "", 6, 2);
  AddCombo(left, kAudioAppType, 6, 3);
  AddCheck(left, kAudioAppMcIntro, 7, 1, 3);
  AddCheck(left, kAudioAppDolbySurround, 8, 0, 4);
  left->setRowStretch(9, 1);
  columns->addWidget(stream);

  auto* channels = new QGroupBox(QStringLiteral("Karaoke Channels"));
  auto* right = new QGridLayout(channels);
  int row = 0;
  // The row counter runs on across the channels, and an id of 0 ends a channel's boxes early. A
  // channel with two boxes starting at row 3 fills rows 3 and 4, with its own label on row 3, and
  // the next channel starts at row 5.
  for (int32_t r = 0; r < kAudioAppChannels; ++r) {
    const SAudioAppChannelRow& controls = kAudioAppChannelRows[r];
    AddLabel(right, controls.label, "", row, 0);
    for (int32_t k = 0; k < 4 && controls.boxes[k] != 0; ++k, ++row) {
      AddLabel(right, controls.contentLabels[k], "", row, 1);
      AddCheck(right, controls.boxes[k], row, 2);
    }
  }
  columns->addWidget(channels);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  top->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Sync();
}

CAudioAppMode::~CAudioAppMode() = default;

QWidget* CAudioAppMode::AddCombo(QGridLayout* grid, int32_t id, int row, int column, int span) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::number(id));
  grid->addWidget(combo, row, column, 1, span);
  mControls[id] = combo;
  // Qt emits activated only when the user chooses an item, not when Sync sets the index, so
  // filling a combo does not run the handlers.
  connect(combo, &QComboBox::activated, this, [this, id](int index) { OnComboChosen(id, index); });
  return combo;
}

QWidget* CAudioAppMode::AddLabel(QGridLayout* grid, int32_t id, const char* text, int row, int column,
                                 int span) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setObjectName(QString::number(id));
  grid->addWidget(label, row, column, 1, span);
  mControls[id] = label;
  return label;
}

QWidget* CAudioAppMode::AddCheck(QGridLayout* grid, int32_t id, int row, int column, int span) {
  auto* box = new QCheckBox;
  box->setObjectName(QString::number(id));
  grid->addWidget(box, row, column, 1, span);
  mControls[id] = box;
  // Unlike activated, toggled also fires on setChecked, so without the mSyncing test Sync would
  // write to the table while walking through it.
  connect(box, &QCheckBox::toggled, this, [this, id](bool checked) {
    if (!mSyncing) mRules.Controls().SetCheck(id, checked ? 1 : 0);
  });
  return box;
}

QWidget* CAudioAppMode::Control(int32_t id) const {
  const auto found = mControls.find(id);
  return found == mControls.end() ? nullptr : found->second;
}

bool CAudioAppMode::Initialize() {
  // On failure the controls are not set up, and DoModal answers Rejected without opening the
  // window.
  if (!mRules.Load()) {
    CMessager::Message(mRules.GetProblems());
    return false;
  }
  mRules.SetUpControls();
  Sync();
  return true;
}

int CAudioAppMode::DoModal() {
  if (!Initialize()) return QDialog::Rejected;
  return exec();
}

void CAudioAppMode::OnComboChosen(int32_t id, int index) {
  if (mSyncing) return;
  // The handlers take no argument, so the new selection must be in the table before they run.
  mRules.Controls()[id].selection = index;
  switch (id) {
    case kAudioAppStream:
      mRules.OnStreamChosen();
      break;
    case kAudioAppMode:
      mRules.OnModeChanged();
      break;
    case kAudioAppAudioType:
      mRules.OnAudioTypeChanged();
      break;
    default:
      // For the other combos the stored selection is the whole effect; no other control changes,
      // so no Sync is needed.
      return;
  }
  Sync();
}

void CAudioAppMode::Sync() {
  mSyncing = true;
  for (const auto& [id, state] : mRules.Controls().All()) {
    QWidget* widget = Control(id);
    // An id in the table that has no widget here is passed over.
    if (!widget) continue;
    widget->setEnabled(state.enabled);
    widget->setVisible(state.visible);
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
      QStringList items;
      for (const MString& item : state.items) items.push_back(ToQString(item));
      QStringList shown;
      for (int i = 0; i < combo->count(); ++i) shown.push_back(combo->itemText(i));
      // The list is rebuilt only when its texts differ, so an unchanged combo is not emptied and
      // refilled at each Sync.
      if (shown != items) {
        combo->clear();
        combo->addItems(items);
      }
      // Set after the items, because clear and addItems move the current index; -1 leaves nothing
      // selected.
      combo->setCurrentIndex(state.selection);
    } else if (auto* box = dynamic_cast<QCheckBox*>(widget)) {
      box->setText(ToQString(state.text));
      box->setChecked(state.check != 0);
    } else if (auto* label = dynamic_cast<QLabel*>(widget)) {
      label->setText(ToQString(state.text));
    }
  }
  mSyncing = false;
}

void CAudioAppMode::OnOK() {
  // The rules store first, while the dialog is still open; accept follows whatever they did.
  mRules.OnOK();
  accept();
}
