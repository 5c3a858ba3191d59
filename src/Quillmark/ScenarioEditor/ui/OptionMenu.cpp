// MOptionMenu: sizing, entries drawn through a delegate, and the choice of
// a disabled entry.
#include "OptionMenu.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "CmdControls.h"
#include "MStringList.h"
#include "ObjectQt.h"
#include "ViewUtils.h"

namespace {

// Forwards Qt's popup painting to MOptionMenu::DrawItem by turning the style option into the
// menu's own state bits. It is created with the menu as QObject parent, because setItemDelegate
// takes no ownership and the menu must be the one to free it.
class COptionMenuDelegate : public QStyledItemDelegate {
 public:
  explicit COptionMenuDelegate(MOptionMenu* menu) : QStyledItemDelegate(menu), mMenu(menu) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    uint32_t state = 0;
    if (option.state & QStyle::State_Selected) state |= MOptionMenu::kStateSelected;
    if (!(option.state & QStyle::State_Enabled)) state |= MOptionMenu::kStateDisabled;
    if (option.state & QStyle::State_HasFocus) state |= MOptionMenu::kStateFocus;
    // The focus request only adds the focus frame: DrawItem repaints background and text for
    // either action, so an entry with the focus is still drawn whole.
    const uint32_t action =
        (state & MOptionMenu::kStateFocus) ? MOptionMenu::kDrawFocus : MOptionMenu::kDrawEntire;
    mMenu->DrawItem(painter, index.row(), action, state, option.rect);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(mMenu->width(), mMenu->MeasureItem());
  }

 private:
  MOptionMenu* mMenu;
};

// Must stay Qt::UserRole: addItem(text, data) stores its data there, so the 1 or 0 passed on
// insertion is what IsItemEnabled later reads.
constexpr int kEnabledRole = Qt::UserRole;

}  // namespace

// Both ends are included, so entry i stands for first + i: first 1 and last 3 give three entries,
// and index 0 shows 1. Create fails only for a null parent; the menu then has no owner, so it is
// deleted here.
MOptionMenu* CreateNumberMenu(QWidget* parent, int32_t x, int32_t y, int32_t first, int32_t last, int32_t id,
                              const char16_t* format) {
  MStringList entries;
  for (int32_t n = first; n <= last; ++n) entries.AddFormat(format, n);
  auto* menu = new MOptionMenu;
  if (menu->Create(parent, x, y, entries, id)) return menu;
  delete menu;
  return nullptr;
}

// Numbering starts at 0, so an entry's index is also its register number.
MOptionMenu* CreateGPRMMenu(QWidget* parent, int32_t x, int32_t y, int32_t id) {
  return CreateNumberMenu(parent, x, y, 0, kGPRMCount - 1, id, u"GPRM%d");
}

// Keeps the current choice when the entry does not exist, whereas SetSelection alone would clear
// it.
void SelectIfPresent(MOptionMenu* menu, int32_t entry) {
  if (entry >= 0 && entry < menu->count()) menu->SetSelection(entry);
}

MOptionMenu* CreateTextMenu(QWidget* parent, int32_t x, int32_t y,
                            std::initializer_list<const char16_t*> texts, int32_t id) {
  MStringList entries;
  for (const char16_t* text : texts) entries.Add(text);
  auto* menu = new MOptionMenu;
  if (menu->Create(parent, x, y, entries, id)) return menu;
  delete menu;
  return nullptr;
}

MOptionMenu::MOptionMenu(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new COptionMenuDelegate(this));
  QObject::connect(this, &QComboBox::activated, this, [this](int) { OnSelectionChange(); });
}

MOptionMenu::~MOptionMenu() = default;

// Adds the strings, then derives the size from them. With a widest text of 100 and a scroll bar of
// 16, the width is 116 plus 11, so 127. Call it once per menu, since the entries are appended
// without clearing earlier ones.
bool MOptionMenu::Create(QWidget* parent, int32_t x, int32_t y, MStringList& strings, int32_t id,
                         const QFont* font) {
  if (!parent) return false;
  PrepareControl(this, parent, id);
  if (!font) font = UViewUtils::GetFont(false);
  if (font) {
    mFont = std::make_unique<QFont>(*font);
    setFont(*mFont);
  }
  const QFontMetrics metrics(this->font());
  int32_t widest = 50;
  for (int32_t i = 0, count = strings.GetSize(); i < count; ++i) {
    const QString text = ToQString(*strings.GetAt(i));
    widest = std::max<int32_t>(widest, metrics.horizontalAdvance(text));
    addItem(text, 1);
  }
  const int32_t scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int32_t width = widest + scrollBar;
  width += width / 10;
  int32_t height = 3 * metrics.height() * strings.GetSize();
  const QScreen* screen = parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  // Without a screen the limit equals the height, so nothing is cut. With text 16 high and a
  // screen 1920 wide the limit is 1440: 30 strings just fit, while 31 ask for 1488 and are cut.
  const int32_t limit = screen ? screen->geometry().width() * 3 / 4 : height;
  if (height > limit) {
    height = limit;
    width += 2 * scrollBar;
  }
  mDropDownHeight = height;
  // MeasureItem returns at least 15, so the division is sound, and the maximum keeps one visible
  // row for an empty string list.
  setMaxVisibleItems(std::max(1, height / MeasureItem()));
  setGeometry(x, y - 3, width, sizeHint().height());
  show();
  return true;
}

void MOptionMenu::AddItem(const MString& text, bool enabled) { addItem(ToQString(text), enabled ? 1 : 0); }

// Signals are blocked so that listeners to index changes do not take a programmed selection for a
// user's choice.
void MOptionMenu::SetSelection(int32_t index) {
  const QSignalBlocker quiet(this);
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

// Leaves the current selection alone: an entry disabled while selected stays selected until
// something else is chosen.
void MOptionMenu::EnableItem(int32_t index, bool enabled) {
  if (index < 0 || index >= count()) return;
  setItemData(index, enabled ? 1 : 0, kEnabledRole);
}

// An entry without item data counts as disabled, because an empty QVariant converts to 0.
bool MOptionMenu::IsItemEnabled(int32_t index) const {
  return index >= 0 && index < count() && itemData(index, kEnabledRole).toInt() != 0;
}

// pixelSize is -1 for a font set in points, in which case QFontInfo supplies the resolved size. A
// 12 pixel font gives 15, a 16 pixel font 16.
int32_t MOptionMenu::MeasureItem() const {
  const QFont& used = mFont ? *mFont : font();
  const int32_t height = used.pixelSize() > 0 ? used.pixelSize() : QFontInfo(used).pixelSize();
  return height < 16 ? 15 : height;
}

void MOptionMenu::DrawItem(QPainter* dc, int32_t index, uint32_t action, uint32_t state,
                           const QRect& rect) const {
  if (!dc || index < 0 || index >= count()) return;
  // Greying follows the item data, not the state bits Qt reports, and takes precedence over the
  // selection: a disabled entry is never highlighted.
  const bool greyed = !IsItemEnabled(index);
  const QPalette& colours = palette();
  QColor text = colours.color(QPalette::Active, QPalette::Text);
  QColor back = colours.color(QPalette::Active, QPalette::Base);
  if (greyed) {
    text = colours.color(QPalette::Disabled, QPalette::Text);
  } else if (state & kStateSelected) {
    text = colours.color(QPalette::Active, QPalette::HighlightedText);
    back = colours.color(QPalette::Active, QPalette::Highlight);
  }
  dc->save();
  dc->setClipRect(rect);
  dc->fillRect(rect, back);
  dc->setPen(text);
  if (mFont) dc->setFont(*mFont);
  dc->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, itemText(index));
  dc->restore();
  if (!greyed && ((action & kDrawFocus) || (state & kStateDisabled))) {
    // The focus rectangle, drawn by inverting a dotted frame.
    dc->save();
    dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc->setPen(QPen(Qt::white, 1, Qt::DotLine));
    dc->setBrush(Qt::NoBrush);
    dc->drawRect(rect.adjusted(0, 0, -1, -1));
    dc->restore();
  }
}

// Searches forwards only. With entries 3 and 4 disabled, choosing 3 selects 5; choosing a disabled
// last entry leaves no selection. SetSelection is silent, so this correction does not trigger
// another round of signals.
void MOptionMenu::OnSelectionChange() {
  const int32_t chosen = currentIndex();
  if (chosen < 0 || IsItemEnabled(chosen)) return;
  int32_t next = chosen + 1;
  while (next < count() && !IsItemEnabled(next)) ++next;
  SetSelection(next < count() ? next : -1);
}
