// The Default Settings dialog.
#include "DefaultSettingsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "ColorTableView.h"
#include "DefaultSettingViews.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "OConversion.h"
#include "ODefaultInfoTE.h"
#include "ORGBColor.h"
#include "QuillmarkDoc.h"
#include "DocCommands.h"
#include "ShellServices.h"
#include "ViewUtils.h"
#include "ooObjectCache.h"

namespace {

// The dialog is 432 x 252 dialog units; a unit is a quarter of the
// interface font's average character width and an eighth of its height.
// It is never narrower than the Subtitle Text page's colour view needs.
constexpr int32_t kDialogUnitsWide = 432;
constexpr int32_t kDialogUnitsHigh = 252;
// These sums come to 764 and 340 pixels. The constructor uses them as lower bounds, so a small
// interface font cannot make the tab control too small for the Subtitle Text page.
constexpr int32_t kSubtitlePageWidth = 270 + 486 + 8;
constexpr int32_t kSubtitlePageHeight = 56 + 276 + 8;
constexpr int32_t kDefaultsDialogMargin = 10;

// The tab control: a tab bar over a framed display area; the pages are its
// children.
class CDefaultSettingsTabControl : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The bar is looked up among the children at each paint, so the frame follows the bar's present
  // geometry. QRect's bottom is the last row inside it, hence the + 1: a bar 24 high at 0 has its
  // bottom at 23 and the frame starts at 24. Without a bar the frame fills the whole control.
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const auto* bar = findChild<QTabBar*>();
    const int32_t top = bar ? bar->geometry().bottom() + 1 : 0;
    frame.rect = QRect(0, top, width(), height() - top);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &dc, this);
  }
};

}  // namespace

CQuillmarkDefaultSettingsDialog::CQuillmarkDefaultSettingsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Default Settings"));
  mScratch = ooObj::CreateHeld(kODefaultInfoClassId);
  const QFontMetrics metrics(*UViewUtils::GetFont());
  // The product is taken before the division so that the fraction is not lost early. With an
  // average character width of 7, 432 * 7 / 4 is 756, and the lower bound of 764 + 20 = 784 wins;
  // with 8 the width is 864.
  const int32_t width = std::max(kDialogUnitsWide * metrics.averageCharWidth() / 4,
                                 kSubtitlePageWidth + 2 * kDefaultsDialogMargin);
  const int32_t height = kDialogUnitsHigh * metrics.height() / 8;
  mTabControl = new CDefaultSettingsTabControl(this);
  mTabControl->setProperty("controlId", kTabControlId);
  mTabBar = new QTabBar(mTabControl);
  mTabBar->setFont(*UViewUtils::GetFont());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  const int32_t buttonsHeight = buttons->sizeHint().height();
  // Three margins are taken off: above the tab control, between it and the buttons, and below the
  // buttons. The second value keeps room for the Subtitle Text page under the tab bar.
  const int32_t tabHeight =
      std::max(height - buttonsHeight - 3 * kDefaultsDialogMargin,
               kSubtitlePageHeight + mTabBar->sizeHint().height() + 2 * kDefaultsDialogMargin);
  // The height is added up again from tabHeight and not taken from height, because the lower bound
  // may have made the tab control taller than the dialog units allow.
  setFixedSize(width, tabHeight + buttonsHeight + 3 * kDefaultsDialogMargin);
  mTabControl->setGeometry(kDefaultsDialogMargin, kDefaultsDialogMargin, width - 2 * kDefaultsDialogMargin,
                           tabHeight);
  buttons->setGeometry(kDefaultsDialogMargin, kDefaultsDialogMargin * 2 + tabHeight,
                       width - 2 * kDefaultsDialogMargin, buttonsHeight);
}

// The pages are deleted by hand because they hold and listen to objects inside the scratch. Left
// to QWidget, they would go only after this body, when those objects are already deleted. A
// deleted child leaves its parent, so nothing is deleted twice, and before InitDialog the pointers
// are null, which delete accepts.
CQuillmarkDefaultSettingsDialog::~CQuillmarkDefaultSettingsDialog() {
  delete mAssets;
  delete mStill;
  delete mSubtitle;
  delete mColors;
  if (ODefaultInfo* scratch = GetDefaults()) scratch->DeleteContents();
  // The shared holder may still have the scratch as its held object, so it is taken out there
  // while mScratch can still supply the pointer to compare.
  if (ooObjectHolder::GetHeld() == mScratch.Get()) ooObjectHolder::Remove(mScratch.Get());
  mScratch.Clear();
}

// This has to come before InitDialog, which reads mDatabase once to find the palette and hands the
// scratch's parts to the pages.
void CQuillmarkDefaultSettingsDialog::SetDefaults(ODefaultInfo* defaults) {
  ODefaultInfo* scratch = GetDefaults();
  if (!defaults || !scratch) return;
  scratch->CopyFrom(defaults);
  mDatabase = defaults->GetDatabase();
}

ODefaultInfo* CQuillmarkDefaultSettingsDialog::GetDefaults() const {
  return dynamic_cast<ODefaultInfo*>(mScratch.Get());
}

QWidget* CQuillmarkDefaultSettingsDialog::GetPage(int32_t tab) const {
  switch (tab) {
    case 0:
      return mAssets;
    case 1:
      return mStill;
    case 2:
      return mSubtitle;
    case 3:
      return mColors;
    default:
      return nullptr;
  }
}

// The result depends on the tab bar's geometry, so the bar must be laid out first. With a bar 24
// high in a control of 764 x 400, the display area is 764 x 376 at (0, 24) and the page is 760 x
// 372 at (2, 26).
QRect CQuillmarkDefaultSettingsDialog::GetPageArea() const {
  const int32_t top = mTabBar->geometry().bottom() + 1;
  const QRect display(0, top, mTabControl->width(), mTabControl->height() - top);
  return display.adjusted(2, 2, -2, -2);
}

void CQuillmarkDefaultSettingsDialog::PlacePage(QWidget* page) const { page->setGeometry(GetPageArea()); }

void CQuillmarkDefaultSettingsDialog::InitDialog() {
  if (mInitialised) return;
  mInitialised = true;
  ODefaultInfo* scratch = GetDefaults();
  ODefaultInfoDE* dataEditor = scratch ? scratch->GetDataEditorDefaults() : nullptr;
  for (const char* text : {"Assets", "Still", "Subtitle Text", "Colors"})
    mTabBar->addTab(QString::fromLatin1(text));
  // The bar's size hint depends on its tabs, so this follows addTab; it precedes PlacePage, which
  // measures from the bar's bottom edge.
  mTabBar->setGeometry(0, 0, mTabControl->width(), mTabBar->sizeHint().height());
  OColorPalette* palette = mDatabase ? OColorPalette::GetDefaultPalette(mDatabase) : nullptr;

  mAssets = CDefaultSettingAssetTypeView::Create(mTabControl);
  PlacePage(mAssets);
  mAssets->SetDefaults(dataEditor);

  mStill = CDefaultSettingStillEncoderView::Create(mTabControl);
  PlacePage(mStill);
  mStill->SetStillDefaults(dataEditor ? dataEditor->GetDefaultStill() : nullptr);

  mSubtitle = CDefaultSettingSubtitleView::Create(mTabControl);
  PlacePage(mSubtitle);
  if (palette) mSubtitle->SetPalette(palette);
  mSubtitle->SetTextStyle(dataEditor ? dataEditor->GetDefaultSubtitleText() : nullptr);

  mColors = CHighlightColorView::Create(mTabControl);
  if (palette) mColors->SetPalette(palette);
  // This page is not stretched over the page area like the others: it keeps its fixed size and is
  // centred in the whole tab control, bar included. In a control 764 wide its left edge is at (764
  // - 360) / 2 = 202.
  mColors->resize(kColorPageWidth, kColorPageHeight);
  mColors->move((mTabControl->width() - kColorPageWidth) / 2, (mTabControl->height() - kColorPageHeight) / 2);
  if (ODefaultInfoSubPic* subPicture = dataEditor ? dataEditor->GetDefaultSubPic() : nullptr)
    mColors->SetColors(dynamic_cast<OConversionRule*>(subPicture->GetConversionRule()),
                       dynamic_cast<OColor*>(subPicture->GetColor()),
                       dynamic_cast<OContrast*>(subPicture->GetContrast()));
  if (ODefaultInfoTE* trackEditor = scratch ? scratch->GetTrackEditorDefaults() : nullptr) {
    for (int32_t set = 0; set < kODefaultInfoTEButtonColorCount; ++set)
      mColors->SetButtonColor(trackEditor->GetButtonColor(uint16_t(set)), set);
  }
  mColors->Refresh();

  // Connected only now, because adding the first tab already changes the current index, and
  // ShowPage would then have used pages that are still null. The call below does what that missed
  // signal would have done.
  QObject::connect(mTabBar, &QTabBar::currentChanged, this, [this](int tab) { ShowPage(tab); });
  ShowPage(mTabBar->currentIndex());
}

// All four pages must exist, since each pointer is used without a test.
void CQuillmarkDefaultSettingsDialog::ShowPage(int32_t tab) {
  for (int32_t i = 0; i < kPageCount; ++i) GetPage(i)->setVisible(i == tab);
}

void CQuillmarkDefaultSettingsDialog::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

// A run given by the caller replaces exec, so the dialog is not shown unless the run does so; such
// a run must call InitDialog itself before it uses the pages. The edits are copied back while the
// dialog still lives, as its destructor deletes the scratch's contents.
bool RunDefaultSettingsDialog(ODefaultInfo& defaults, QWidget* parent,
                              const std::function<int(CQuillmarkDefaultSettingsDialog&)>& run) {
  CQuillmarkDefaultSettingsDialog dialog(parent);
  dialog.SetDefaults(&defaults);
  const int result = run ? run(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return false;
  defaults.CopyFrom(dialog.GetDefaults());
  return true;
}

void InstallDefaultSettingsAction() {
  ShellServices().defaultSettings = [](CQuillmarkProDoc&, ODefaultInfo& defaults) {
    RunDefaultSettingsDialog(defaults, QApplication::activeWindow());
  };
}
