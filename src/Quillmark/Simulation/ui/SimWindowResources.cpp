#include "SimWindowResources.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include <map>

#include "QuillmarkToolBar.h"
#include "SimCommandRules.h"

namespace {

const std::map<uint32_t, std::vector<uint32_t>>& SimToolBars() {
  static const std::map<uint32_t, std::vector<uint32_t>> bars = {
      {492, {57632, 0,     33247, 33254, 0,     32811, 32812, 32813, 32814, 0,     32815, 32816,
             32817, 32818, 0,     33370, 33365, 33366, 0,     33009, 0,     33434, 33435}},
      {501, {33196, 33189, 33193, 0, 32908, 32907, 0, 33190, 33194}},
      {452, {33260, 33267, 0, 33345, 33385, 33373, 33372}},
      {524, {33001, 33003, 33002, 33000, 33111, 33112}},
      {505,
       {33375, 33376, 33363, 0, 33364, 33102, 33038, 33024, 33026, 33028, 33022, 33387, 33388, 0, 33110,
        33119, 33122, 33115}},
      {497,
       {33172, 33173, 33174, 33168, 33169, 33170, 33171, 0, 33014, 33016, 33015, 33013, 33177, 0, 33257,
        33258, 33255}},
      {507, {33363, 0, 33336, 33337, 0, 33338, 33339, 33340, 0, 33343, 33342, 33344}},
  };
  return bars;
}

constexpr int kSimButtonWidth = 16;
constexpr int kSimButtonHeight = 15;

// A plain face for a button: a frame and a mark that differs per command.
QPixmap DrawSimButton(uint32_t id) {
  QPixmap picture(kSimButtonWidth, kSimButtonHeight);
  picture.fill(Qt::transparent);
  QPainter dc(&picture);
  const int hue = static_cast<int>((id * 37U) % 360U);
  dc.setPen(QColor(64, 64, 64));
  dc.setBrush(QColor::fromHsv(hue, 90, 230));
  dc.drawRect(1, 1, kSimButtonWidth - 3, kSimButtonHeight - 3);
  dc.setPen(QColor::fromHsv(hue, 200, 120));
  const int step = static_cast<int>(id % 4U);
  dc.drawLine(4, 4 + step, kSimButtonWidth - 5, kSimButtonHeight - 5 - step);
  return picture;
}

}  // namespace

const std::vector<uint32_t>& GetSimToolBarResource(uint32_t resource) {
  static const std::vector<uint32_t> none;
  const auto found = SimToolBars().find(resource);
  return found == SimToolBars().end() ? none : found->second;
}

bool LoadSimToolBar(CQuillmarkToolBar* bar, uint32_t resource) {
  const std::vector<uint32_t>& ids = GetSimToolBarResource(resource);
  if (bar == nullptr || ids.empty()) return false;
  if (!bar->SetButtons(ids.data(), static_cast<int>(ids.size()))) return false;
  bar->setIconSize(QSize(kSimButtonWidth, kSimButtonHeight));
  for (int i = 0; i < bar->GetButtonCount(); ++i) {
    CToolBarButton* button = bar->GetButton(i);
    QAction* action = button->GetAction();
    if (button->GetId() == 0 || !action || qobject_cast<QWidgetAction*>(action)) continue;
    if (action->icon().isNull()) action->setIcon(QIcon(DrawSimButton(button->GetId())));
    // A text button labels its action; without a label of the program's
    // the action keeps the command's text.
    const SSimCommand* command = FindSimCommand(static_cast<int32_t>(button->GetId()));
    if (command && action->text().isEmpty()) action->setText(QString::fromUtf16(command->menuText));
  }
  return true;
}

const std::vector<SSimMenuPopup>& GetSimWindowMenu() {
  // Items without a text of their own show the command table's.
  static const std::vector<SSimMenuPopup> menu = {
      {u"&File", {{33265, nullptr}, {33361, nullptr}, {0, nullptr}, {33420, nullptr}}},
      {u"&Edit",
       {{57643, u"&Undo\tCtrl+Z"},
        {0, nullptr},
        {57635, u"Cu&t\tCtrl+X"},
        {57634, u"&Copy\tCtrl+C"},
        {33381, u"Copy S&pecial"},
        {57637, u"&Paste\tCtrl+V"},
        {57632, u"C&lear\tCtrl+K"},
        {0, nullptr},
        {57642, u"Select &All\tCtrl+A"}}},
      {u"&Mode",
       {{32811, nullptr},
        {32812, nullptr},
        {32813, nullptr},
        {32814, nullptr},
        {0, nullptr},
        {33434, nullptr},
        {33435, nullptr},
        {0, nullptr},
        {32815, nullptr},
        {32816, nullptr},
        {32817, nullptr},
        {32818, nullptr},
        {0, nullptr},
        {33370, nullptr},
        {33365, nullptr},
        {33366, nullptr},
        {33367, nullptr},
        {33368, nullptr}}},
      {u"&Controls",
       {{33196, nullptr},
        {0, nullptr},
        {33189, nullptr},
        {33193, nullptr},
        {32908, nullptr},
        {32907, nullptr},
        {0, nullptr},
        {33190, nullptr},
        {33194, nullptr}}},
      {u"&Alignment",
       {{33001, nullptr},
        {33003, nullptr},
        {33002, nullptr},
        {33000, nullptr},
        {0, nullptr},
        {33111, nullptr},
        {33112, nullptr}}},
      {u"&Tools",
       {{33009, nullptr},
        {33369, nullptr},
        {33268, nullptr},
        {0, nullptr},
        {33363, nullptr},
        {33375, nullptr},
        {33376, nullptr},
        {0, nullptr},
        {33266, nullptr}}},
      {u"&View",
       {{33247, nullptr},
        {33254, nullptr},
        {33272, nullptr},
        {33244, nullptr},
        {0, nullptr},
        {33245, nullptr},
        {33178, nullptr},
        {33378, nullptr},
        {33377, nullptr},
        {33264, nullptr},
        {33182, nullptr},
        {33270, nullptr}}},
  };
  return menu;
}

QIcon GetSimWindowIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter dc(&picture);
  dc.setPen(QColor(32, 32, 32));
  dc.setBrush(QColor(40, 70, 140));
  dc.drawRect(2, 5, 27, 20);
  dc.setBrush(QColor(240, 240, 240));
  dc.drawPolygon(QPolygon({QPoint(12, 10), QPoint(21, 15), QPoint(12, 20)}));
  return QIcon(picture);
}

const std::vector<uint32_t>& GetSimStatusIndicators() {
  static const std::vector<uint32_t> indicators = {33222, 33223, 33224, 33271};
  return indicators;
}

const std::vector<SSimAccelerator>& GetSimAccelerators() {
  static const std::vector<SSimAccelerator> table = {
      {Qt::Key_Down, 33013},  {Qt::Key_Left, 33014}, {Qt::Key_Return, 33177},
      {Qt::Key_Right, 33016}, {Qt::Key_Up, 33015},
  };
  return table;
}
