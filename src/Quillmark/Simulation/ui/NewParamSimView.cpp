// The simulation's register views. See NewParamSimView.h.
#include "NewParamSimView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "EntryField.h"
#include "NavController.h"
#include "NavigationParams.h"
#include "NewObjectDesigner.h"
#include "QuillmarkNavController.h"
#include "ObjectQt.h"
#include "SimulationViewRules.h"
#include "ViewUtils.h"

namespace {

const char kInvalidFrame[] = "CEntryField { border: 2px solid red; }";

// The constructor merely stores the parameters, and SetParams ignores a pointer it already holds,
// so the view must be registered as a listener here. This happens after OnCreate, when the fields
// that a change message writes to exist.
template <class View>
View* MakeParamView(QWidget* parent, CNavigationParams* params) {
  auto* view = new View(parent, params);
  view->hide();
  static_cast<CScrollWindow*>(view)->Create(CNewObjectEditView::kFactoryRect, parent, 0);
  view->OnCreate();
  if (params) params->AddListener(view);
  return view;
}

}  // namespace

// ---- CNewParamSimView ---------------------------------------------------------------------------

CNewParamSimView::CNewParamSimView(QWidget* parent, CNavigationParams* params)
    : CNewObjectEditView(parent), mParams(params) {}

CNewParamSimView::~CNewParamSimView() {
  if (mParams) mParams->RemoveListener(this);
}

// Makes the two controls that the register views share, in the strip down to y 25. Subclasses call
// this first: their ShowValues reads the check box made here, and their fields start at y 30.
int32_t CNewParamSimView::OnCreate() {
  // The child windows take the interface font.
  setFont(*UViewUtils::GetFont());
  mHexadecimal = new QCheckBox(QStringLiteral("Hexadecimal Display"), this);
  mHexadecimal->setProperty("controlId", kHexadecimalId);
  mHexadecimal->setGeometry(ToQRect(SViewRect{2, 2, 140, 25}));
  mHexadecimal->show();
  // Switching the number base rewrites the fields from the parameters, so text typed but not yet
  // set is replaced.
  QObject::connect(mHexadecimal, &QCheckBox::clicked, this, [this] { ShowValues(); });
  mSet = new QPushButton(QStringLiteral("Set"), this);
  mSet->setProperty("controlId", kSetId);
  mSet->setGeometry(ToQRect(SViewRect{150, 2, 190, 25}));
  mSet->show();
  QObject::connect(mSet, &QPushButton::clicked, this, [this] { ApplyValues(); });
  return 0;
}

// Null is accepted and means that there are no parameters: the view stops listening, and as
// ShowValues in the two views below then does nothing, the fields keep their last text. The same
// pointer again is ignored, which avoids a second registration.
void CNewParamSimView::SetParams(void* parameter) {
  auto* params = static_cast<CNavigationParams*>(parameter);
  if (params == mParams) return;
  if (mParams) mParams->RemoveListener(this);
  mParams = params;
  if (mParams) mParams->AddListener(this);
  ShowValues();
}

bool CNewParamSimView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied && mParams && parameter == static_cast<LBroadcaster*>(mParams)) {
    SetParams(nullptr);
    return true;
  }
  // The scenario designer is just forgotten and the message goes on to the base, which has its own
  // designer to compare with.
  if (message == kMessageBroadcasterDied && mScenarioDesigner &&
      parameter == static_cast<LBroadcaster*>(mScenarioDesigner))
    mScenarioDesigner = nullptr;
  // A new controller brings other parameters, so they are fetched afresh. The scenario designer is
  // asked in preference to the view's own; without a designer or controller the view ends up with
  // no parameters.
  if (message == kMessageDesignerControllerReplaced) {
    CNewObjectDesigner* designer = mScenarioDesigner ? mScenarioDesigner : GetDesigner();
    CQuillmarkNavController* controller = designer ? designer->GetController() : nullptr;
    SetParams(controller ? controller->GetDvdParameter() : nullptr);
    return true;
  }
  return CNewObjectEditView::ListenToMessage(message, parameter);
}

// An index outside the fields gives null, which FormatValue and IsFieldInvalid rely on.
CEntryField* CNewParamSimView::GetField(int32_t index) const {
  return index >= 0 && index < GetFieldCount() ? mFields[size_t(index)] : nullptr;
}

bool CNewParamSimView::IsFieldInvalid(int32_t index) const {
  const CEntryField* field = GetField(index);
  return field && field->property("invalid").toBool();
}

// The text now shows a stored value, so an earlier invalid mark is taken off. The leading :: picks
// the free function, which this method's own name would otherwise hide.
void CNewParamSimView::FormatValue(int32_t index, int32_t value) {
  CEntryField* field = GetField(index);
  if (!field) return;
  field->setText(QString::fromStdU16String(::FormatValue(value, mHexadecimal->isChecked())));
  MarkInvalid(field, false);
}

// Each edited field is judged by itself. With three edited fields and nonsense in the second, the
// first and third are set, while the second gets the red frame and stays modified, so the next
// press of Set tries it again. Fields the user left alone are not written back.
template <class Setter>
void CNewParamSimView::ApplyFields(Setter set) {
  if (!mParams) return;
  const bool hexadecimal = mHexadecimal->isChecked();
  for (int32_t i = 0; i < GetFieldCount(); ++i) {
    CEntryField* field = mFields[size_t(i)];
    if (!field->isModified()) continue;
    const std::optional<int32_t> value = ParseValue(FromQString(field->text()).c_str(), hexadecimal);
    MarkInvalid(field, !value);
    if (!value) continue;
    // Cleared before the setter runs, because the setter may announce the change and so have
    // ListenToMessage rewrite this very field.
    field->setModified(false);
    set(i, *value);
  }
}

// The order of the calls fixes the numbering: a field's index is also the index of the parameter
// it shows. The control id is taken before the field is appended and is one higher, so field 0 has
// id 1.
void CNewParamSimView::AddField(const QString& label, const QRect& labelRect, const QRect& fieldRect,
                                bool rightAligned) {
  auto* text = new QLabel(label, this);
  text->setGeometry(labelRect);
  if (rightAligned) text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  text->show();
  mLabels.push_back(text);
  auto* field = new CEntryField(this);
  field->setProperty("controlId", GetFieldCount() + 1);
  field->setGeometry(fieldRect);
  field->show();
  mFields.push_back(field);
}

// A message without data gives -1, which the range tests of both callers turn away.
int32_t CNewParamSimView::ChangedIndex(void* parameter) {
  return parameter ? static_cast<const SNavigationParamChange*>(parameter)->index : -1;
}

// The property is both the state that IsFieldInvalid reads and the guard that keeps the style
// sheet from being set again when nothing changes.
void CNewParamSimView::MarkInvalid(CEntryField* field, bool invalid) {
  if (field->property("invalid").toBool() == invalid) return;
  field->setProperty("invalid", invalid);
  field->setStyleSheet(invalid ? QString::fromLatin1(kInvalidFrame) : QString());
}

// ---- CNewGeneralParamSimView --------------------------------------------------------------------

CNewGeneralParamSimView::CNewGeneralParamSimView(QWidget* parent, CNavigationParams* params)
    : CNewParamSimView(parent, params) {}

CNewGeneralParamSimView* CNewGeneralParamSimView::Create(QWidget* parent, CNavigationParams* params) {
  return MakeParamView<CNewGeneralParamSimView>(parent, params);
}

// Four fields to a column, columns 100 apart and rows 25 apart. Field 5 lies in column 1, row 1,
// so x is 100 and y is 25: its label spans 102 to 125 across and 58 to 75 down, its entry 128 to
// 190 and 55 to 75.
int32_t CNewGeneralParamSimView::OnCreate() {
  CNewParamSimView::OnCreate();
  for (int32_t i = 0; i < kGeneralParamViewCount; ++i) {
    const int x = 100 * (i / 4);
    const int y = 25 * (i % 4);
    AddField(QString::fromStdU16String(GeneralParamLabel(i)),
             ToQRect(SViewRect{x + 2, y + 33, x + 25, y + 50}),
             ToQRect(SViewRect{x + 28, y + 30, x + 90, y + 50}), false);
  }
  // Parameters given to the constructor are shown at once; those that come later are shown by
  // SetParams.
  if (GetParams()) ShowValues();
  return 0;
}

void CNewGeneralParamSimView::ShowValues() {
  if (CNavigationParams* params = GetParams())
    for (int32_t i = 0; i < GetFieldCount(); ++i) FormatValue(i, params->GetGeneralParam(i));
}

// The setter can use GetParams() untested because ApplyFields returns early when there are no
// parameters.
void CNewGeneralParamSimView::ApplyValues() {
  ApplyFields([this](int32_t i, int32_t value) { GetParams()->SetGeneralParam(i, value); });
}

// One field is refreshed rather than all, so text being typed in the others survives. A change to
// a parameter that has no field here is still reported as handled.
bool CNewGeneralParamSimView::ListenToMessage(int32_t message, void* parameter) {
  if (message == CNavigationParams::kGeneralParamChanged && GetParams()) {
    const int32_t i = ChangedIndex(parameter);
    if (i >= 0 && i < GetFieldCount()) FormatValue(i, GetParams()->GetGeneralParam(i));
    return true;
  }
  return CNewParamSimView::ListenToMessage(message, parameter);
}

// ---- CNewSystemParamSimView ---------------------------------------------------------------------

CNewSystemParamSimView::CNewSystemParamSimView(QWidget* parent, CNavigationParams* params)
    : CNewParamSimView(parent, params) {}

CNewSystemParamSimView* CNewSystemParamSimView::Create(QWidget* parent, CNavigationParams* params) {
  return MakeParamView<CNewSystemParamSimView>(parent, params);
}

// Seven fields to a column, and the table has three columns, so kSystemParamViewCount may not
// exceed 21. Field 8 lies in column 1, row 1: its label spans 150 to 250 across and 57 to 75 down,
// its entry 255 to 298 and 55 to 75.
int32_t CNewSystemParamSimView::OnCreate() {
  CNewParamSimView::OnCreate();
  // Per column: the label's left and right edge, the field's left edge.
  static constexpr int kColumns[3][3] = {{2, 100, 105}, {150, 250, 255}, {300, 450, 455}};
  for (int32_t i = 0; i < kSystemParamViewCount; ++i) {
    const int* c = kColumns[i / 7];
    const int y = 25 * (i % 7);
    AddField(ToQString(SystemParamLabel(i)), ToQRect(SViewRect{c[0], y + 32, c[1], y + 50}),
             ToQRect(SViewRect{c[2], y + 30, c[2] + 43, y + 50}), true);
    // AddField has just appended this field under index i, so GetField finds it.
    GetField(i)->setTextMargins(2, 0, 2, 0);
  }
  if (GetParams()) ShowValues();
  return 0;
}

void CNewSystemParamSimView::ShowValues() {
  if (CNavigationParams* params = GetParams())
    for (int32_t i = 0; i < GetFieldCount(); ++i) FormatValue(i, params->GetSystemParam(i));
}

void CNewSystemParamSimView::ApplyValues() {
  ApplyFields([this](int32_t i, int32_t value) { GetParams()->SetSystemParam(i, value, true); });
}

// The limit is the number of fields OnCreate makes; higher system parameters have no field in this
// view. Should a change arrive before the fields exist, FormatValue finds none and does nothing.
bool CNewSystemParamSimView::ListenToMessage(int32_t message, void* parameter) {
  if (message == CNavigationParams::kSystemParamChanged && GetParams()) {
    const int32_t i = ChangedIndex(parameter);
    if (i >= 0 && i < kSystemParamViewCount) FormatValue(i, GetParams()->GetSystemParam(i));
    return true;
  }
  return CNewParamSimView::ListenToMessage(message, parameter);
}
