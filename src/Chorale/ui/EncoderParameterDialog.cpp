// The parameter dialog's window.
#include "EncoderParameterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChoraleQt.h"

namespace {

// Builds the AC-3 parameter controls and keeps them in step with mCore, which holds the rules.
// Each control is entered in mControls under its id as it is built. A user event goes to mCore
// first, then Sync copies the core's state back to the widgets, so that one choice can change the
// look of several others. While Sync writes, mSyncing stops the lists from reporting those writes
// as choices of the user.
QGroupBox* Group(const char* title, QGridLayout* grid, int row, int column) {
  auto* box = new QGroupBox(QString::fromLatin1(title));
  box->setLayout(new QFormLayout);
  grid->addWidget(box, row, column);
  return box;
}

// The cast relies on Group having given the box a QFormLayout. A null label leaves the label cell
// empty, for check boxes that carry their own text.
void AddRow(QGroupBox* box, const char* label, QWidget* control) {
  static_cast<QFormLayout*>(box->layout())->addRow(label ? QString::fromLatin1(label) : QString(), control);
}

}  // namespace

CEncoderParameterDialog::CEncoderParameterDialog(EncodingParameters* parameters, QWidget* parent)
    : QDialog(parent), mCore(parameters) {
  setWindowTitle(QStringLiteral("AC-3 Parameter Settings"));
  auto* grid = new QGridLayout;
  QGroupBox* info = Group("Bitstream Infomation", grid, 0, 0);
  AddRow(info, "Data Rate (kbps): ", AddList(kParamDataRate));
  AddRow(info, "Sample Rate: ", AddList(kParamSampleRate));
  AddRow(info, nullptr, AddCheck(kParamLfeEnable, "LFE Enable"));
  auto* bandwidth = new QLabel;
  // The value and its caption are registered under separate ids, so that Sync finds each of them
  // and can grey them independently.
  mControls[kParamBandwidthText] = bandwidth;
  auto* bandwidthLabel = new QLabel(QStringLiteral("Audio Bandwidth: "));
  mControls[kParamBandwidthLabel] = bandwidthLabel;
  static_cast<QFormLayout*>(info->layout())->addRow(bandwidthLabel, bandwidth);
  QGroupBox* service = Group("Audio Production Service", grid, 1, 0);
  AddRow(service, "Bit Stream Mode: ", AddList(kParamBitStreamMode));
  AddRow(service, "Dialog Normalization: ", AddList(kParamDialogNorm));
  AddRow(service, "Center Mix Level: ", AddList(kParamCenterMix));
  AddRow(service, "Surround Mix Level: ", AddList(kParamSurroundMix));
  AddRow(service, "Dolby Surround Mode: ", AddList(kParamDolbySurround));
  AddRow(service, nullptr, AddCheck(kParamCopyright, "Copyright Bit"));
  AddRow(service, nullptr, AddCheck(kParamOriginal, "Original Bit Stream"));
  QGroupBox* production = Group("Audio Production Information", grid, 2, 0);
  AddRow(production, nullptr, AddCheck(kParamProductionInfo, "Audio Production Information Exists "));
  AddRow(production, "Mix Level: ", AddList(kParamMixLevel));
  AddRow(production, "Room Type: ", AddList(kParamRoomType));
  QGroupBox* filtering = Group("Input Filtering", grid, 0, 1);
  AddRow(filtering, nullptr, AddCheck(kParamBandwidthLowpass, "Bandwidth Lowpass Filter"));
  AddRow(filtering, nullptr, AddCheck(kParamLfeLowpass, "LFE Lowpass Filter"));
  AddRow(filtering, nullptr, AddCheck(kParamDcHighpass, "DC Highpass Filter"));
  QGroupBox* preprocessing = Group("Preprocessing", grid, 1, 1);
  AddRow(preprocessing, nullptr, AddCheck(kParamDeemphasis, "Digital De-emphasis"));
  AddRow(preprocessing, nullptr, AddCheck(kParamRfOvermodulation, "RF Overmodulation Protection"));
  QGroupBox* surround = Group("Surround Channel Processing", grid, 2, 1);
  AddRow(surround, nullptr, AddCheck(kParamPhaseShift, "Surround Channel 90 Phase-Shift"));
  AddRow(surround, nullptr, AddCheck(kParamSurround3dB, "Surround 3 dB Attenuation"));
  QGroupBox* compression = Group("Dynamic Range Compression", grid, 3, 1);
  AddRow(compression, "Compression Characteristic: ", AddList(kParamCompression));

  auto* reset = new QPushButton(QStringLiteral("&Reset To Default"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  mControls[kParamReset] = reset;
  mControls[kParamOk] = ok;
  mControls[kParamCancel] = cancel;
  ok->setDefault(true);
  connect(reset, &QPushButton::clicked, this, [this] {
    mCore.OnResetToDefault();
    Sync();
  });
  // Cancel goes to the core and not to QDialog::reject, so the window stays open and Sync shows
  // the restored values.
  connect(cancel, &QPushButton::clicked, this, [this] {
    mCore.OnCancel();
    Sync();
  });
  // Nothing is copied on OK: the core has already written each change into the caller's
  // parameters.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // The widgets were made without a parent. Installing the layouts on the dialog makes it their
  // parent, and so their owner.
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
  // The lists are still empty here; this first pass fills them from the core.
  Sync();
}

CEncoderParameterDialog::~CEncoderParameterDialog() = default;

// Gives null for an unknown id, and find, unlike operator[], adds no empty entry for it.
QWidget* CEncoderParameterDialog::Control(int32_t id) const {
  auto it = mControls.find(id);
  return it == mControls.end() ? nullptr : it->second;
}

QComboBox* CEncoderParameterDialog::AddList(int32_t id) {
  auto* list = new QComboBox;
  mControls[id] = list;
  connect(list, &QComboBox::currentIndexChanged, this, [this, id](int index) {
    // Qt sends currentIndexChanged for changes made by code too, and with -1 when a list is
    // cleared. Without this test Sync's own writes would reach the core as choices and call Sync
    // again.
    if (mSyncing || index < 0) return;
    mCore.OnListChanged(id, index);
    Sync();
  });
  return list;
}

QCheckBox* CEncoderParameterDialog::AddCheck(int32_t id, const char* text) {
  auto* box = new QCheckBox(QString::fromLatin1(text));
  mControls[id] = box;
  // Unlike a list's signal, clicked is not sent by setChecked, so Sync can set the box without a
  // guard here.
  connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
    mCore.OnCheckClicked(id, checked);
    Sync();
  });
  return box;
}

void CEncoderParameterDialog::Sync() {
  mSyncing = true;
  for (const auto& [id, state] : mCore.Controls().All()) {
    QWidget* widget = Control(id);
    if (!widget) continue;
    widget->setEnabled(state.enabled);
    if (auto* list = dynamic_cast<QComboBox*>(widget)) {
      // A list is refilled just when its item count differs from the core's; otherwise the entries
      // stay and the selection alone is set.
      if (list->count() != int(state.items.size())) {
        list->clear();
        for (const MString& item : state.items) list->addItem(ChoraleToQt(item));
      }
      // The selection comes after the refill, because clearing and adding items moves the current
      // index.
      list->setCurrentIndex(state.selection);
    } else if (auto* box = dynamic_cast<QCheckBox*>(widget)) {
      box->setChecked(state.check != 0);
    } else if (auto* label = dynamic_cast<QLabel*>(widget)) {
      // The bandwidth caption is a QLabel as well; the id test leaves its fixed wording alone.
      if (id == kParamBandwidthText) label->setText(ChoraleToQt(state.text));
    }
  }
  mSyncing = false;
}
