// The encoder's main dialog window and its About box.
#include "EncoderDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include "ChannelFileField.h"
#include "ChoraleQt.h"
#include "EncoderParameterDialog.h"
#include "FileDialogWin.h"

namespace {

constexpr int kFrameMarkWidth = 6;

// An '&' in the text marks the letter after it as the keyboard shortcut. The button has no parent
// until a layout takes it in.
QPushButton* Button(const char* text) { return new QPushButton(QString::fromLatin1(text)); }

}  // namespace

// The order matters: Build fills mControls, OnInitDialog sets the starting state in the core, and
// Sync then copies that state into the widgets, which it finds through mControls.
CEncoderDialog::CEncoderDialog(const MString& workingFolder, QWidget* parent)
    : QDialog(parent), mCore(workingFolder, this) {
  setWindowTitle(QStringLiteral("AC-3 Encoder Interface"));
  Build();
  mCore.OnInitDialog();
  Sync();
}

// Runs while the fields still exist, since Qt deletes child widgets only later, in the base
// destructor. Unhooking here keeps a field from announcing to a dialog that is already half
// destroyed.
CEncoderDialog::~CEncoderDialog() {
  for (int32_t field = kFieldOutput; field <= kFieldSettings; ++field) {
    if (CChannelFileField* f = Field(field)) f->RemoveListener(this);
  }
}

QWidget* CEncoderDialog::Control(int32_t id) const {
  auto it = mControls.find(id);
  return it == mControls.end() ? nullptr : it->second;
}

// Null both for an unknown id and for a widget of another kind.
CChannelFileField* CEncoderDialog::Field(int32_t id) const {
  return dynamic_cast<CChannelFileField*>(Control(id));
}

// Makes each widget and files those the core knows under the core's id in mControls, the one table
// that Sync, MeasureFrames and ListenToMessage search. User actions are passed to mCore, which
// holds the state; the handlers here decide nothing themselves.
void CEncoderDialog::Build() {
  auto* top = new QVBoxLayout(this);

  // Coding mode, interleave and LFE.
  auto* modeRow = new QHBoxLayout;
  auto* mode = new QComboBox;
  mControls[kCtlCodingMode] = mode;
  for (const char16_t* item : CEncoderDialogCore::kCodingModeItems) mode->addItem(ChoraleToQt(MString(item)));
  // Connected after the items are added, because the first addItem already changes the index. The
  // signal also fires when Sync sets the selection, hence the mSyncing test; an index of -1 means
  // nothing is selected.
  connect(mode, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!mSyncing && index >= 0) Handle([&] { mCore.OnCodingModeChanged(index); });
  });
  auto* interleave = new QCheckBox(QStringLiteral("2-Ch Interleaved Input"));
  mControls[kCtlInterleaved] = interleave;
  // The clicked signal comes only from the user, not from setChecked in Sync, so the check boxes,
  // radios and buttons need no mSyncing test.
  connect(interleave, &QCheckBox::clicked, this,
          [this](bool on) { Handle([&] { mCore.OnInterleaveClicked(on); }); });
  auto* lfe = new QCheckBox(QStringLiteral("LFE Enable "));
  mControls[kCtlLfeEnable] = lfe;
  connect(lfe, &QCheckBox::clicked, this, [this](bool on) { Handle([&] { mCore.OnLfeClicked(on); }); });
  modeRow->addWidget(new QLabel(QStringLiteral("Audio Coding Mode: ")));
  modeRow->addWidget(mode);
  modeRow->addWidget(interleave);
  modeRow->addWidget(lfe);
  modeRow->addStretch();
  top->addLayout(modeRow);

  // The channel rows: frame mark, label, file field.
  auto* grid = new QGridLayout;
  // Its top left corner is the origin for both the row rectangles and the mouse clicks. Both must
  // subtract the same point, or clicks would land on the wrong row.
  auto* reference = new QFrame;  // the reference corner, never shown
  reference->setFixedSize(7, 7);
  reference->hide();
  mControls[kCtlReferenceBox] = reference;
  grid->addWidget(reference, 0, 0);
  auto* caption = new QLabel;
  mControls[kCtlChannelCaption] = caption;
  grid->addWidget(new QLabel(QStringLiteral("Current:")), 0, 1);
  grid->addWidget(caption, 0, 2);
  // The order on the screen, which is not the core's numbering. The value c, not the row, indexes
  // the core's tables of frames, labels and fields.
  const int32_t rowOrder[7] = {kChannelLeft,          kChannelCenter, kChannelRight, kChannelLeftSurround,
                               kChannelRightSurround, kChannelLfe,    kCurrentOutput};
  for (int row = 0; row < 7; ++row) {
    const int32_t c = rowOrder[row];
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setFixedWidth(kFrameMarkWidth);
    frame->setStyleSheet(QStringLiteral("background: palette(highlight);"));
    QSizePolicy keep = frame->sizePolicy();
    // A hidden mark keeps its space, so the rows do not shift sideways when the current channel
    // changes.
    keep.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(keep);
    mControls[CEncoderDialogCore::kChannelFrames[c]] = frame;
    auto* label = new QLabel;
    mControls[CEncoderDialogCore::kChannelLabels[c]] = label;
    auto* field = new CChannelFileField;
    const int32_t id = CEncoderDialogCore::kChannelFields[c];
    field->SetFilter(
        MString(c == kCurrentOutput ? CEncoderDialogCore::kOutputFilter : CEncoderDialogCore::kInputFilter));
    field->setMinimumWidth(280);
    mControls[id] = field;
    grid->addWidget(frame, row + 1, 0);
    grid->addWidget(label, row + 1, 1);
    grid->addWidget(field, row + 1, 2);
  }
  top->addLayout(grid);

  // Byte orders.
  auto* orders = new QGroupBox;
  auto* ordersLayout = new QGridLayout(orders);
  const struct {
    int32_t id;
    const char* text;
    int row, column;
  } radios[] = {
      {kCtlOutputBigEndian, "Encode as &big-endian (DVD)", 0, 0},
      {kCtlOutputLittleEndian, "Encode as &little-endian", 1, 0},
      {kCtlPcmBigEndian, "&PCM files are big-endian (Mac)", 0, 1},
      {kCtlPcmLittleEndian, "P&CM files are little-endian (IBM)", 1, 1},
  };
  for (const auto& r : radios) {
    auto* radio = new QRadioButton(QString::fromLatin1(r.text));
    // The four radios share one parent, and Qt would otherwise let only one of the four be on.
    // They are two independent pairs, and the core's check states say which are set.
    radio->setAutoExclusive(false);
    mControls[r.id] = radio;
    // Copied, because the handler outlives the loop and the local table that r refers to.
    const int32_t id = r.id;
    connect(radio, &QRadioButton::clicked, this, [this, id] { Handle([&] { mCore.OnRadio(id); }); });
    ordersLayout->addWidget(radio, r.row, r.column);
  }
  top->addWidget(orders);

  // Settings files.
  auto* settingsRow = new QHBoxLayout;
  auto* edit = Button("Edit ...");
  mControls[kCtlEdit] = edit;
  connect(edit, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnEditParameters(); }); });
  auto* settings = new CChannelFileField;
  settings->SetFilter(MString(CEncoderDialogCore::kSettingsFilter));
  mControls[kFieldSettings] = settings;
  auto* save = Button("Save");
  mControls[kCtlSave] = save;
  connect(save, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnSave(); }); });
  auto* saveAs = Button("Save As");
  mControls[kCtlSaveAs] = saveAs;
  connect(saveAs, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnSaveAs(); }); });
  settingsRow->addWidget(new QLabel(QStringLiteral("AC3 Settings:")));
  settingsRow->addWidget(edit);
  // The stretch of 1 gives the field the spare width of the row.
  settingsRow->addWidget(settings, 1);
  settingsRow->addWidget(save);
  settingsRow->addWidget(saveAs);
  top->addLayout(settingsRow);

  // Encoding run.
  auto* runRow = new QHBoxLayout;
  auto* start = Button("Start Encoding");
  auto* stop = Button("Stop Encoding");
  mControls[kCtlStart] = start;
  mControls[kCtlStop] = stop;
  connect(start, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnStartEncoding(); }); });
  connect(stop, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnStopEncoding(); }); });
  runRow->addWidget(start);
  runRow->addWidget(stop);
  runRow->addStretch();
  top->addLayout(runRow);

  // Messages.
  auto* messages = new QGroupBox(QStringLiteral(" Messages "));
  auto* messagesLayout = new QVBoxLayout(messages);
  auto* pane = new QPlainTextEdit;
  pane->setReadOnly(true);
  mControls[kCtlMessages] = pane;
  auto* clear = Button("&Clear");
  mControls[kCtlClear] = clear;
  connect(clear, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnClear(); }); });
  messagesLayout->addWidget(pane);
  messagesLayout->addWidget(clear, 0, Qt::AlignRight);
  top->addWidget(messages);

  // Preview: the time edits, Play and Stop, the picture and the volume.
  auto* playback = new QGroupBox(QStringLiteral("Audio Playback"));
  auto* playbackLayout = new QHBoxLayout(playback);
  auto* times = new QGridLayout;
  const struct {
    const char* caption;
    const int32_t (&edits)[4];
    bool readOnly;
  } timeRows[] = {{"Start Time:", kStartEdits, false},
                  {"End Time:", kEndEdits, false},
                  {"Current Time:", kCurrentEdits, true}};
  for (int row = 0; row < 3; ++row) {
    times->addWidget(new QLabel(QString::fromLatin1(timeRows[row].caption)), row, 0);
    for (int piece = 0; piece < 4; ++piece) {
      auto* edit = new QLineEdit;
      // Two characters for each piece: hours, minutes, seconds and frames are typed apart.
      edit->setMaxLength(2);
      edit->setReadOnly(timeRows[row].readOnly);
      edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
      const int32_t id = timeRows[row].edits[piece];
      mControls[id] = edit;
      // What the user types is the rules' text; Play reads it from there.
      connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) {
        // textChanged also fires when Sync writes the text. Without the test, Sync would write
        // into the core's control table while it is still walking through it.
        if (!mSyncing) mCore.Controls().SetText(id, ChoraleFromQt(text));
      });
      // Column 0 holds the caption, the edits stand in columns 1, 3, 5 and 7, and the colons in 2,
      // 4 and 6; piece 0 has no colon before it.
      if (piece) times->addWidget(new QLabel(QStringLiteral(":")), row, 2 * piece);
      times->addWidget(edit, row, 2 * piece + 1);
    }
  }
  auto* play = Button("Play");
  auto* previewStop = Button("Stop");
  mControls[kCtlPlay] = play;
  mControls[kCtlPreviewStop] = previewStop;
  // The picture beside the buttons has no command.
  auto* picture = new QPushButton;
  picture->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
  picture->setFlat(true);
  mControls[kCtlPreviewPicture] = picture;
  auto* volume = new QSlider(Qt::Vertical);
  // The value goes to the core as it is: 0 at the top is unscaled sound and -10000 at the bottom
  // is silence. The start value is set before the signal is connected, so it is not reported to
  // the core.
  volume->setRange(-10000, 0);
  volume->setValue(-5000);
  volume->setFixedHeight(60);
  mControls[kCtlVolume] = volume;
  connect(play, &QPushButton::clicked, this, [this] { Handle([&] { mCore.PlayPreview(); }); });
  connect(previewStop, &QPushButton::clicked, this, [this] { Handle([&] { mCore.StopPreview(); }); });
  // Needs no mSyncing test, as Sync has no branch that moves a slider.
  connect(volume, &QSlider::valueChanged, this, [this](int value) { mCore.OnVolumeChanged(value); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(play);
  buttons->addWidget(previewStop);
  playbackLayout->addLayout(times);
  playbackLayout->addLayout(buttons);
  playbackLayout->addWidget(picture);
  playbackLayout->addStretch();
  playbackLayout->addWidget(volume);
  top->addWidget(playback);

  // Help and Done.
  auto* endRow = new QHBoxLayout;
  auto* help = Button("Help");
  mControls[kCtlHelp] = help;
  connect(help, &QPushButton::clicked, this, [this] { ShowAbout(); });
  auto* done = Button("&Done");
  mControls[kCtlDone] = done;
  connect(done, &QPushButton::clicked, this, [this] { Handle([&] { mCore.OnDone(); }); });
  endRow->addWidget(help);
  endRow->addStretch();
  endRow->addWidget(done);
  top->addLayout(endRow);

  // The About item of the window's menu.
  auto* about = new QAction(QStringLiteral("&About Chorale..."), this);
  connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
  addAction(about);
  // With this policy a right click lists the actions added to the dialog, here the About item.
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // Comes last because Field looks in mControls, which must hold all file fields by now. The ids
  // from kFieldOutput to kFieldSettings must be consecutive and each belong to a file field, as
  // the result is used without a null test.
  for (int32_t field = kFieldOutput; field <= kFieldSettings; ++field) {
    Field(field)->InitializeButton();
    Field(field)->AddListener(this);
  }
}

// Copies one way, from the core's control states to the widgets. mSyncing is set for the whole
// pass so that signals caused by these writes are not taken for user input.
void CEncoderDialog::Sync() {
  mSyncing = true;
  for (const auto& [id, state] : mCore.Controls().All()) {
    QWidget* widget = Control(id);
    // The core may keep a state for an id that has no widget here.
    if (!widget) continue;
    widget->setEnabled(state.enabled);
    // The reference corner stays hidden whatever its state says.
    if (id != kCtlReferenceBox) widget->setVisible(state.visible);
    // Must be tested before QLineEdit, its base class; in that branch the field would get a bare
    // text and its kept path would go stale. Push buttons match no branch and take only the
    // enabled and visible states.
    if (auto* field = dynamic_cast<CChannelFileField*>(widget)) {
      if (field->GetPath() != mCore.GetFieldPath(id)) field->SetPath(mCore.GetFieldPath(id));
    } else if (auto* list = dynamic_cast<QComboBox*>(widget)) {
      list->setCurrentIndex(state.selection);
    } else if (auto* box = dynamic_cast<QCheckBox*>(widget)) {
      box->setChecked(state.check != 0);
    } else if (auto* radio = dynamic_cast<QRadioButton*>(widget)) {
      radio->setChecked(state.check != 0);
    } else if (auto* label = dynamic_cast<QLabel*>(widget)) {
      label->setText(ChoraleToQt(state.text));
    } else if (auto* pane = dynamic_cast<QPlainTextEdit*>(widget)) {
      QString text = ChoraleToQt(state.text);
      // The pane gives its text back with plain "\n". Without this the comparison below would
      // differ whenever the text has a line break, and the pane would be refilled on every pass.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (pane->toPlainText() != text) pane->setPlainText(text);
      // Done on every pass, so the pane returns to its first line even when the text is unchanged.
      pane->moveCursor(QTextCursor::Start);
    } else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
      // Setting an equal text would still move the cursor to the end while the user is typing in
      // the middle.
      if (edit->text() != ChoraleToQt(state.text)) edit->setText(ChoraleToQt(state.text));
    }
  }
  mSyncing = false;
}

// Gives the core one rectangle per channel that spans mark, label and field, measured from the
// reference corner. With the corner at (11, 11), a row at (11, 40) of 320 by 22 becomes (0, 29,
// 320, 22).
void CEncoderDialog::MeasureFrames() {
  const QPoint origin = Control(kCtlReferenceBox)->geometry().topLeft();
  for (int32_t c = 0; c < 7; ++c) {
    QRect row = Control(CEncoderDialogCore::kChannelFrames[c])->geometry();
    row = row.united(Control(CEncoderDialogCore::kChannelLabels[c])->geometry());
    row = row.united(Control(CEncoderDialogCore::kChannelFields[c])->geometry());
    row.translate(-origin);
    mCore.SetFrameRect(c, MRect(row.x(), row.y(), row.width(), row.height()));
  }
}

void CEncoderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  MeasureFrames();
}

void CEncoderDialog::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Measured again on each click, because the layout may have moved or widened the rows since the
  // dialog was shown.
  MeasureFrames();
  // Puts the click into the same coordinates as the rectangles from MeasureFrames.
  const QPoint at = event->position().toPoint() - Control(kCtlReferenceBox)->geometry().topLeft();
  Handle([&] { mCore.OnMouseClick(at.x(), at.y()); });
}

// Qt calls this for Escape and for the window's close button, so both take the same way out as
// "&Done". The base version is not called, so reject by itself does not close the dialog.
void CEncoderDialog::reject() {
  Handle([&] { mCore.OnDone(); });
}

// The sender is found by comparing addresses, and the pointer is not followed until it has matched
// a widget in mControls. An id of 0 stands for no match, so no control may use 0. Returns true
// only for the two messages handled here.
bool CEncoderDialog::ListenToMessage(int32_t message, void* parameter) {
  auto* field = static_cast<CChannelFileField*>(parameter);
  int32_t id = 0;
  for (const auto& [controlId, widget] : mControls) {
    if (widget == field) id = controlId;
  }
  if (id == 0) return false;
  if (message == kMessageFieldChanged) {
    // A copy, since GetPath returns a reference to the field's own member, which a SetPath during
    // the handling would overwrite.
    const MString path = field->GetPath();
    Handle([&] { mCore.OnFieldChanged(id, path); });
    return true;
  }
  if (message == kMessageFieldFocused) {
    Handle([&] { mCore.OnFieldFocused(id); });
    return true;
  }
  return false;
}

// The dialog works on the caller's parameters through the pointer, and the call returns only when
// it has closed. Its result code is not passed on.
void CEncoderDialog::RunParameterDialog(EncodingParameters& parameters) {
  CEncoderParameterDialog dialog(&parameters, this);
  dialog.exec();
}

// On a cancel the caller's path is left untouched. An empty choice also returns false, so true
// comes only with a path that can be used.
bool CEncoderDialog::AskSettingsPath(MString& path) {
  MFileSaveDialogWin dialog;
  dialog.SetParent(this);
  dialog.AddFilter(u"Initialization File (*.ini)", u"*.ini");
  dialog.AddFilter(u"All Files(*.*)", u"*.*");
  dialog.SetFileSpec(MFileSpecWin(u"*.ini"));
  if (!dialog.ExecuteSelf()) return false;
  path = dialog.GetFileSpec().GetFilePath();
  return !path.IsEmpty();
}

void CEncoderDialog::ShowAbout() {
  CAboutDialog about(this);
  about.exec();
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Torvan Ac-3 Encoder"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Chorale, the AC-3 encoder of the Quillmark workstation")));
  QString modules;
  for (const char16_t* module : CEncoderDialogCore::kAboutModules)
    modules += ChoraleToQt(MString(module)) + u'\n';
  // One module per line; trimmed() takes off the line break after the last one.
  layout->addWidget(new QLabel(modules.trimmed()));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}
