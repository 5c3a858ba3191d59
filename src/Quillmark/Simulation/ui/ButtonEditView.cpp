// The button edit view. See ButtonEditView.h.
#include "ButtonEditView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "EntryField.h"
#include "ViewUtils.h"

#include "OHighlightPlay.h"
#include "ooObj.h"

namespace {

constexpr int32_t kButtonEditWidth = 770;
constexpr int32_t kButtonEditHeight = 137;

// Left, top, right and bottom edges (inclusive) as a Qt rectangle.
QRect EdgeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // QRect built from two points counts both corners as inside, so a width is right - left + 1:
  // EdgeRect(16, 56, 57, 73) is 42 wide and 18 high.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

struct SButtonEditFieldPlace {
  EButtonEdge edge;
  const char16_t* label;
  QRect labelRect;
  Qt::Alignment labelAlignment;
  QRect fieldRect;
};

// The constructor files each row's widgets under its edge value, so the order of the rows sets
// only the order of creation. Each edge needs its row, since the loops over mLabels and mFields
// use all four entries without a check.
const SButtonEditFieldPlace kButtonEditFields[] = {
    {EButtonEdge::kLeft, u"Left", EdgeRect(16, 56, 57, 73), Qt::AlignRight, EdgeRect(64, 56, 97, 75)},
    {EButtonEdge::kRight, u"Right", EdgeRect(184, 56, 225, 73), Qt::AlignLeft, EdgeRect(144, 56, 177, 75)},
    {EButtonEdge::kTop, u"Top", EdgeRect(56, 32, 97, 49), Qt::AlignRight, EdgeRect(104, 32, 137, 51)},
    {EButtonEdge::kBottom, u"Bottom", EdgeRect(144, 80, 185, 97), Qt::AlignLeft, EdgeRect(104, 80, 137, 99)},
};

// Without a length, fromUtf16 reads up to the terminating zero, so the text must have one.
QString ButtonEditText(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

CButtonEditView::CButtonEditView(QWidget* parent) : QWidget(parent) {
  const QFont font = *UViewUtils::GetFont();
  mAutoAction = new QCheckBox(QStringLiteral("Auto Action"), this);
  mAutoAction->setLayoutDirection(Qt::RightToLeft);  // the text on the left
  mAutoAction->setGeometry(EdgeRect(8, 8, 89, 25));
  mColorLabel = new QLabel(QStringLiteral("Color Index"), this);
  mColorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mColorLabel->setGeometry(EdgeRect(112, 8, 169, 25));
  mColorIndex = new QComboBox(this);
  mColorIndex->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  // The drop-down's closed height; its list opens below.
  mColorIndex->setGeometry(176, 8, 217 - 176 + 1, 25 - 8 + 1);
  for (const SButtonEditFieldPlace& place : kButtonEditFields) {
    const int edge = int(place.edge);
    mLabels[edge] = new QLabel(ButtonEditText(place.label), this);
    mLabels[edge]->setAlignment(place.labelAlignment | Qt::AlignVCenter);
    mLabels[edge]->setGeometry(place.labelRect);
    mFields[edge] = new CEntryField(this);
    mFields[edge]->setObjectName(ButtonEditText(place.label));
    mFields[edge]->setGeometry(place.fieldRect);
    // The pattern also accepts an empty field and a lone minus sign, so a valid text need not hold
    // a number.
    mFields[edge]->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), mFields[edge]));
    mFields[edge]->AddListener(this);
  }
  // This finds only the children that exist by now, so it has to follow the creation of all the
  // controls.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(font);
  // Qt emits clicked and activated for the user's actions, not for setChecked or setCurrentIndex,
  // so the refresh methods can set both controls without writing back to the button.
  connect(mAutoAction, &QCheckBox::clicked, this, [this] { OnAutoActionClicked(); });
  connect(mColorIndex, &QComboBox::activated, this, [this](int index) { OnColorIndexChosen(index); });
  RefreshAll();
}

CButtonEditView::~CButtonEditView() {
  // The fields still exist here: Qt deletes child widgets in the QWidget destructor, which runs
  // after this body.
  Listen(false);
  for (CEntryField* field : mFields) field->RemoveListener(this);
}

CButtonEditView* CButtonEditView::Create(QWidget* parent) {
  auto* view = new CButtonEditView(parent);
  view->setGeometry(0, 0, kButtonEditWidth, kButtonEditHeight);
  return view;
}

OButton* CButtonEditView::GetButton() const { return dynamic_cast<OButton*>(mButton.Get()); }

// Acts on the button mButton holds at the moment, so listening must be turned off before mButton
// changes and on again afterwards.
void CButtonEditView::Listen(bool on) {
  if (auto* button = GetButton()) {
    if (on)
      button->AddListener(this);
    else
      button->RemoveListener(this);
  }
}

// Typed edges are committed and listening ends while mButton still holds the old button; after the
// assignment both would reach the new one. Null is allowed and leaves the controls hidden.
void CButtonEditView::SetButton(OButton* button) {
  if (GetButton()) {
    CommitPendingEdits();
    Listen(false);
  }
  mButton = button;
  Listen(true);
  RefreshAll();
}

void CButtonEditView::SetButtonGroup(int32_t group) {
  // Commits before mGroup changes, or the typed edges would go to the new group. A group out of
  // range keeps the current one.
  CommitPendingEdits();
  if (group >= 0 && group < kOHighlightButtonGroups) mGroup = group;
  RefreshAll();
}

void CButtonEditView::RefreshAll() {
  RefreshAutoAction();
  RefreshEdges();
  RefreshColorIndex();
}

void CButtonEditView::CommitPendingEdits() {
  SButtonEdgeEdits edits;
  auto read = [this](EButtonEdge edge) {
    // The view points into a temporary QString that lives until the end of this full expression,
    // so the parsing has to happen within it.
    return ParseButtonEdgeText(
        std::u16string_view(reinterpret_cast<const char16_t*>(mFields[int(edge)]->text().utf16()),
                            size_t(mFields[int(edge)]->text().size())));
  };
  edits.left = read(EButtonEdge::kLeft);
  edits.right = read(EButtonEdge::kRight);
  edits.top = read(EButtonEdge::kTop);
  edits.bottom = read(EButtonEdge::kBottom);
  // While this is set, Respond leaves the fields alone if the write reports a change.
  mWriting = true;
  CommitButtonEdgeEdits(GetButton(), mGroup, edits);
  mWriting = false;
}

bool CButtonEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMsgFieldChanged) {
    // The parameter arrives as an untyped pointer to the sender's LBroadcaster part, which may
    // have another address than the CEntryField itself, hence the cast before comparing.
    for (int edge = 0; edge < 4; ++edge)
      if (parameter == static_cast<LBroadcaster*>(mFields[edge])) {
        ApplyField(EButtonEdge(edge));
        return true;
      }
    return false;
  }
  return LResponder::ListenToMessage(message, parameter);
}

bool CButtonEditView::Respond(int32_t message, LNotifier*, int32_t, intptr_t) {
  const uint32_t id = uint32_t(message);
  // Each group has its own message, the base id plus the group number. A change of any group
  // rereads the edges of mGroup.
  if (id >= kOButtonHighlightAreaId && id < kOButtonHighlightAreaId + kOHighlightButtonGroups) {
    if (!mWriting) RefreshEdges();
    return true;
  }
  return false;
}

void CButtonEditView::ApplyField(EButtonEdge edge) {
  OButton* button = GetButton();
  MRect area;
  if (!button || !button->GetHighlightAreaRect(mGroup, area)) return;
  const QString text = mFields[int(edge)]->text();
  const std::optional<int32_t> value = ParseButtonEdgeText(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
  // Text that gives no value leaves the rectangle as it is, so nothing is written.
  const MRect wanted = value ? ApplyButtonEdge(area, edge, *value) : area;
  if (wanted != area) {
    // Keeps Respond from refilling all four fields, which would lose text still uncommitted on the
    // other axis.
    mWriting = true;
    button->SetHighlightAreaRect(mGroup, wanted, true);
    mWriting = false;
  }
  // That axis's pair shows what was stored (a refused or empty edge comes
  // back as it was).
  const bool horizontal = edge == EButtonEdge::kLeft || edge == EButtonEdge::kRight;
  // Reads the area back from the button instead of showing the wanted one. After an edit of Top,
  // for example, Top and Bottom are refilled while Left and Right stay untouched.
  if (!button->GetHighlightAreaRect(mGroup, area)) return;
  const EButtonEdge first = horizontal ? EButtonEdge::kLeft : EButtonEdge::kTop;
  const EButtonEdge second = horizontal ? EButtonEdge::kRight : EButtonEdge::kBottom;
  mFields[int(first)]->SetValue(ButtonEdgeOf(area, first));
  mFields[int(second)]->SetValue(ButtonEdgeOf(area, second));
}

void CButtonEditView::RefreshAutoAction() {
  OButton* button = GetButton();
  mAutoAction->setVisible(button != nullptr);
  if (button) mAutoAction->setChecked(button->GetAutoActionMode() != 0);
}

void CButtonEditView::RefreshEdges() {
  OButton* button = GetButton();
  MRect area;
  const bool shown = button && button->GetHighlightAreaRect(mGroup, area);
  for (int edge = 0; edge < 4; ++edge) {
    mLabels[edge]->setVisible(shown);
    mFields[edge]->setVisible(shown);
    // The area is filled only when the button has one for the group, so hidden fields are not
    // given a value.
    if (shown) mFields[edge]->SetValue(ButtonEdgeOf(area, EButtonEdge(edge)));
  }
}

void CButtonEditView::RefreshColorIndex() {
  OButton* button = GetButton();
  mColorLabel->setVisible(button != nullptr);
  mColorIndex->setVisible(button != nullptr);
  if (!button) return;
  mColorIndex->setCurrentIndex(ColorIndexListItem(button->GetColorIndex(), mColorIndex->currentIndex()));
}

void CButtonEditView::OnAutoActionClicked() {
  if (OButton* button = GetButton()) button->SetAutoActionMode(mAutoAction->isChecked() ? 1 : 0);
  // Reads the mode back, so the box shows what the button holds after the click.
  RefreshAutoAction();
}

void CButtonEditView::OnColorIndexChosen(int index) {
  OButton* button = GetButton();
  // The list shows numbers from 1 but the index counts from 0: choosing "2" passes 1.
  if (button && index >= 0 && index < kOHighlightButtonGroups) button->SetColorIndex(int16_t(index));
  RefreshColorIndex();
}
