// The conversion rule editor (see ConversionEntryView.h).
#include "ConversionEntryView.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>

#include "ConversionChoices.h"
#include "MessagerWin.h"
#include "OConversion.h"
#include "ORGBColor.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "ViewUtils.h"

CConversionPropertyEntryView::~CConversionPropertyEntryView() { CleanupInterface(); }

CPropertyEntryView* CConversionPropertyEntryView::New(QWidget* parent) {
  auto* view = NewHidden<CConversionPropertyEntryView>(parent);
  view->Refresh();
  return view;
}

// The id is one more than the list's slot in mLists, so ids 1, 2 and 3 stand for red, green and
// blue.
QComboBox* CConversionPropertyEntryView::CreateList(int32_t left, int32_t id) {
  auto* list = new QComboBox(this);
  list->setProperty("controlId", id);
  list->setGeometry(left, 10, 40, 20);
  for (int32_t i = 0; i < kConversionChoiceCount; ++i)
    list->addItem(QString::fromUtf16(ConversionChoiceText(i).c_str()));
  // A combo box selects its first item when it is filled. This clears it, so that no comparison
  // appears chosen before Refresh finds a rule.
  list->setCurrentIndex(-1);
  list->show();
  // Qt raises activated only for a user's pick, not for setCurrentIndex, so Refresh can fill the
  // lists without committing anything.
  QObject::connect(list, &QComboBox::activated, list, [this](int) {
    if (IsAccepting()) GetData();
  });
  return list;
}

void CConversionPropertyEntryView::SetupInterface() {
  const int32_t lefts[3] = {20, 80, 140};
  for (int32_t i = 0; i < 3; ++i) mLists[i] = CreateList(lefts[i], i + 1);
  mButton = new QPushButton(QStringLiteral("..."), this);
  mButton->setProperty("controlId", 4);
  mButton->setGeometry(200, 10, 40, 20);
  mButton->show();
  QObject::connect(mButton, &QPushButton::clicked, mButton, [this] { ChooseColor(); });
}

// The pointers are set to null as well, so a second call, such as the destructor's, does nothing,
// and the methods that test them skip missing controls.
void CConversionPropertyEntryView::CleanupInterface() {
  mBrush.reset();
  for (QComboBox*& list : mLists) {
    delete list;
    list = nullptr;
  }
  delete mButton;
  mButton = nullptr;
}

// Looked up anew on each call rather than kept, so the view holds no pointer to a rule that could
// go out of date.
OConversion* CConversionPropertyEntryView::Rule() const {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  return entry ? dynamic_cast<OConversion*>(entry->GetObjectW()) : nullptr;
}

void CConversionPropertyEntryView::Refresh() {
  OConversion* rule = Rule();
  if (!rule) return;
  const int32_t codes[3] = {rule->GetRed(), rule->GetGreen(), rule->GetBlue()};
  for (int32_t i = 0; i < 3; ++i)
    if (mLists[i]) mLists[i]->setCurrentIndex(ConversionIndexOfValue(codes[i]));
}

int32_t CConversionPropertyEntryView::Chosen(int32_t index) const {
  return ConversionValueOfIndex(mLists[index] ? mLists[index]->currentIndex() : -1);
}

void CConversionPropertyEntryView::SetControlFont(const QFont*) {
  const QFont* font = UViewUtils::GetFont(false);
  for (QComboBox* list : mLists) {
    if (!list || !font) continue;
    list->setFont(*font);
    list->update();
  }
}

void CConversionPropertyEntryView::RePaintAll() {
  update();
  for (QComboBox* list : mLists)
    if (list) list->update();
}

void CConversionPropertyEntryView::OnDraw(QPainter* dc) {
  // The brush is kept between drawings. While there is no rule or colour it stays empty, and the
  // next drawing tries again.
  if (!mBrush) {
    if (OConversion* rule = Rule()) {
      // The masks keep each part within 0 to 255, the range QColor accepts; a stored 300 is drawn
      // as 44.
      if (ORGBColor* color = rule->GetRGBColor())
        mBrush = QBrush(QColor(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF));
    }
  }
  if (mBrush) dc->fillRect(rect(), *mBrush);
}

void CConversionPropertyEntryView::ChooseColor() {
  if (!IsAccepting()) return;
  OConversion* rule = Rule();
  ORGBColor* color = rule ? rule->GetRGBColor() : nullptr;
  if (!color) return;
  QColor chosen(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF);
  // The chooser starts from the rule's colour and writes its answer into the same variable; when
  // it answers false the rule stays unchanged.
  if (!AskColor(this, chosen, mChooser)) return;
  color->SetRed(static_cast<int16_t>(chosen.red()));
  color->SetGreen(static_cast<int16_t>(chosen.green()));
  color->SetBlue(static_cast<int16_t>(chosen.blue()));
  // OnDraw builds a brush only when there is none, so keeping the old one would go on filling the
  // background with the earlier colour.
  mBrush.reset();
  RePaintAll();
}
