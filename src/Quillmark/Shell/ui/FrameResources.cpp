// The main frame's menus, tool bars and button pictures.
#include "FrameResources.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstring>
#include <map>

namespace {

// ---- tool bars ------------------------------------------------------------------------------------

const std::map<uint32_t, std::vector<uint32_t>>& ToolBars() {
  static const std::map<uint32_t, std::vector<uint32_t>> bars = {
      {kToolBarTools, {33132, 33136, 33138, 33407, 0, 57632, 0, 33006, 33064}},
      {kToolBarDataEditor, {33132, 33136, 33138, 33407, 0,     57632, 0, 33006, 33064, 0,
                            33043, 0,     33039, 33269, 33045, 33363, 0, 33009, 33008, 33019}},
      {kToolBarTrackEditor,
       {33132, 33136, 33138, 33407, 0,     57632, 0,     33345, 33385, 0,     33006, 33064,
        0,     33142, 33144, 0,     33043, 0,     33052, 33048, 33051, 33035, 33036, 33050,
        0,     33118, 33120, 33113, 33114, 33121, 33116, 0,     33030, 33020, 33105, 33131}},
      {kToolBarScenarioEditor,
       {33132, 33136, 33138, 33407, 0,     57632, 0,     33006, 33064, 0,     33142, 33144, 0,
        33304, 33092, 33089, 33076, 33306, 0,     33311, 33312, 33313, 33099, 0,     33101, 33058}},
  };
  return bars;
}

// ---- menus ----------------------------------------------------------------------------------------

SMenuPopup FilePopup() {
  return {u"&File",
          {{33406, u"Project &Manager..."},
           {57601, u"&Open..."},
           {33423, u"New From &Template..."},
           {0, nullptr},
           {57603, u"&Save"},
           {57604, u"Save &As..."},
           {57611, u"Save As Te&mplate..."},
           {0, nullptr},
           {33400, u"&Import..."},
           {33401, u"&Export..."},
           {0, nullptr},
           {57607, u"&Print..."},
           {57609, u"Print Pre&view"},
           {57606, u"P&rint Setup..."},
           {0, nullptr},
           {57665, u"E&xit"}}};
}

SMenuPopup EditPopup() {
  return {u"&Edit",
          {{57643, u"&Undo\tCtrl+Z"},
           {0, nullptr},
           {57635, u"Cu&t\tCtrl+X"},
           {57634, u"&Copy\tCtrl+C"},
           {33381, u"Copy S&pecial"},
           {57637, u"&Paste\tCtrl+V"},
           {57632, u"C&lear\tCtrl+K"},
           {0, nullptr},
           {57642, u"&Select All\tCtrl+A"},
           {0, nullptr},
           {33416, u"Sort By &Type"},
           {33417, u"Sort By &Name"}}};
}

SMenuPopup ToolsPopup() {
  return {u"&Tools",
          {{33009, u"&Encode Data"},
           {33030, u"&Multiplex Track"},
           {33031, u"Multiplex &All"},
           {0, nullptr},
           {33412, u"&Data -> Place Holder"},
           {33414, u"&Place Holder -> Data"},
           {33424, u"&Replace Data Path..."},
           {0, nullptr},
           {33395, u"Change &Color..."},
           {33415, u"Track &Stream Settings..."},
           {0, nullptr},
           {33397, u"AC-3 E&ncoder"},
           {33409, u"MPEG2 Audio &Interleave..."}}};
}

SMenuPopup SettingsPopup() {
  return {u"&Settings",
          {{33006, u"&Default Settings..."},
           {33064, u"&Project Settings..."},
           {33105, u"&Color Palette..."},
           {33235, u"CSS &Settings..."},
           {0, nullptr},
           {33061, u"P&reference..."}}};
}

SMenuPopup ViewPopup() {
  return {u"&View",
          {{33249, u"&Tools Bar"},
           {33132, u"&Asset Manager"},
           {33136, u"&Information Window"},
           {33138, u"&Property Browser"},
           {33179, u"&Simulation Window"}}};
}

SMenuPopup HelpPopup() {
  return {u"&Help",
          {{33425, u"&Contents"},
           {33318, u"Quillmark on the &Web"},
           {0, nullptr},
           {57664, u"&About Quillmark..."}}};
}

std::vector<SMenuPopup> PageMenu(const SMenuPopup* newPopup) {
  std::vector<SMenuPopup> menu = {FilePopup(), EditPopup()};
  if (newPopup) menu.push_back(*newPopup);
  for (const SMenuPopup& popup : {ToolsPopup(), SettingsPopup(), ViewPopup(), HelpPopup()})
    menu.push_back(popup);
  return menu;
}

const std::map<uint32_t, std::vector<SMenuPopup>>& Menus() {
  static const std::map<uint32_t, std::vector<SMenuPopup>> menus = [] {
    const SMenuPopup dataNew{u"&New",
                             {{33043, u"&Folder"},
                              {33039, u"&Data..."},
                              {33269, u"&Multi-File Data..."},
                              {33045, u"&Place Holder..."}}};
    const SMenuPopup trackNew{u"&New",
                              {{33043, u"&Folder"},
                               {33048, u"&Scene"},
                               {33051, u"S&tory"},
                               {33035, u"&Angle"},
                               {33036, u"A&udio Stream"},
                               {33050, u"Su&bpicture Stream"}}};
    const SMenuPopup scenarioNew{u"&New",
                                 {{33389, u"&VTS..."},
                                  {33390, u"&Title..."},
                                  {33391, u"&Language..."},
                                  {33392, u"&PGC..."},
                                  {33393, u"P&rogram..."},
                                  {33394, u"&Cell..."}}};
    std::map<uint32_t, std::vector<SMenuPopup>> made;
    made[kMenuMain] = {FilePopup(), EditPopup(), ViewPopup(), HelpPopup()};
    made[kMenuDataEditor] = PageMenu(&dataNew);
    made[kMenuTrackEditor] = PageMenu(&trackNew);
    made[kMenuScenarioEditor] = PageMenu(&scenarioNew);
    made[kMenuLayoutEditor] = PageMenu(nullptr);
    return made;
  }();
  return menus;
}

// ---- button names and pictures -------------------------------------------------------------------

enum class EShape { kWindow, kClear, kSheet, kFolder, kZoom, kArrow, kBadge, kTime };

struct SButton {
  const char16_t* name;
  EShape shape;
  const char* mark;  // the letters or sign drawn on the shape
  QRgb colour;
};

const std::map<uint32_t, SButton>& Buttons() {
  constexpr QRgb kBlue = 0xFF2050C0, kGreen = 0xFF208040, kRed = 0xFFC02020, kOrange = 0xFFD07010,
                 kPurple = 0xFF7030A0, kTeal = 0xFF108080, kGrey = 0xFF505050;
  static const std::map<uint32_t, SButton> buttons = {
      {33132, {u"Asset Manager", EShape::kWindow, "A", kBlue}},
      {33136, {u"Information Window", EShape::kWindow, "i", kTeal}},
      {33138, {u"Property Browser", EShape::kWindow, "P", kPurple}},
      {33407, {u"Simulation Window", EShape::kWindow, ">", kGreen}},
      {57632, {u"Clear", EShape::kClear, "", kRed}},
      {33006, {u"Default Settings", EShape::kSheet, "D", kBlue}},
      {33064, {u"Project Settings", EShape::kSheet, "P", kGreen}},
      {33043, {u"New Folder", EShape::kFolder, "", 0xFFE0B030}},
      {33039, {u"New Data", EShape::kSheet, "+", kBlue}},
      {33269, {u"Multi-File Data", EShape::kSheet, "M", kBlue}},
      {33045, {u"New Place holder", EShape::kSheet, "?", kGrey}},
      {33363, {u"Add Subtitle Text", EShape::kSheet, "T", kOrange}},
      {33009, {u"Encode Data", EShape::kBadge, "E", kRed}},
      {33008, {u"Encode List", EShape::kBadge, "L", kRed}},
      {33019, {u"Replace Place Holder", EShape::kBadge, "R", kGrey}},
      {33345, {u"Time Code", EShape::kTime, "", kGrey}},
      {33385, {u"Step Time Code", EShape::kArrow, "^", kGrey}},
      {33142, {u"Zoom In", EShape::kZoom, "+", kGrey}},
      {33144, {u"Zoom Out", EShape::kZoom, "-", kGrey}},
      {33052, {u"New Track", EShape::kBadge, "Tr", kBlue}},
      {33048, {u"New Scene", EShape::kBadge, "Sc", kGreen}},
      {33051, {u"New Story", EShape::kBadge, "St", kPurple}},
      {33035, {u"New Angle", EShape::kBadge, "An", kOrange}},
      {33036, {u"New Audio Stream", EShape::kBadge, "Au", kTeal}},
      {33050, {u"New Subpicture Stream", EShape::kBadge, "Sp", kRed}},
      {33118, {u"Show Main Stream", EShape::kSheet, "V", kBlue}},
      {33120, {u"Show Stories", EShape::kSheet, "S", kPurple}},
      {33113, {u"Show Angles", EShape::kSheet, "A", kOrange}},
      {33114, {u"Show Audio Streams", EShape::kSheet, "a", kTeal}},
      {33121, {u"Show Subpicture Streams", EShape::kSheet, "s", kRed}},
      {33116, {u"Show Highlight Streams", EShape::kSheet, "h", kGreen}},
      {33030, {u"Multiplex Track", EShape::kBadge, "M", kGreen}},
      {33020, {u"Import Subtitle", EShape::kBadge, "Su", kOrange}},
      {33105, {u"Color Palette", EShape::kBadge, "C", kPurple}},
      {33131, {u"Verify Track", EShape::kBadge, "V", kTeal}},
      {33304, {u"Select", EShape::kArrow, "/", kGrey}},
      {33092, {u"Previous PGC Link", EShape::kArrow, "<", kBlue}},
      {33089, {u"Next PGC Link", EShape::kArrow, ">", kBlue}},
      {33076, {u"Go Up PGC Link", EShape::kArrow, "^", kBlue}},
      {33306, {u"Link Command", EShape::kArrow, "~", kRed}},
      {33311, {u"Show Prev PGC Links", EShape::kArrow, "<", kGreen}},
      {33312, {u"Show Next PGC Links", EShape::kArrow, ">", kGreen}},
      {33313, {u"Show Go Up PGC Links", EShape::kArrow, "^", kGreen}},
      {33099, {u"Show/Hide Command Links", EShape::kArrow, "~", kGreen}},
      {33101, {u"Sort Tracks", EShape::kBadge, "So", kGrey}},
      {33058, {u"Parental Editor", EShape::kBadge, "Pa", kOrange}},
  };
  return buttons;
}

void DrawMark(QPainter& dc, const QRect& box, const char* mark, QColor colour) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::strlen(mark) > 1 ? 7 : 9);
  font.setBold(true);
  dc.setFont(font);
  dc.setPen(colour);
  dc.drawText(box, Qt::AlignCenter, QString::fromLatin1(mark));
}

void DrawArrow(QPainter& dc, char direction, QColor colour) {
  dc.setPen(QPen(colour, 2));
  switch (direction) {
    case '<':
      dc.drawLine(13, 7, 3, 7);
      dc.drawPolyline(QPolygon({QPoint(7, 3), QPoint(3, 7), QPoint(7, 11)}));
      break;
    case '>':
      dc.drawLine(2, 7, 12, 7);
      dc.drawPolyline(QPolygon({QPoint(8, 3), QPoint(12, 7), QPoint(8, 11)}));
      break;
    case '^':
      dc.drawLine(8, 13, 8, 3);
      dc.drawPolyline(QPolygon({QPoint(4, 7), QPoint(8, 3), QPoint(12, 7)}));
      break;
    case '/': {
      // The selection arrow.
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawPolygon(QPolygon({QPoint(4, 1), QPoint(4, 12), QPoint(7, 9), QPoint(10, 14), QPoint(11, 13),
                               QPoint(9, 8), QPoint(13, 8)}));
      break;
    }
    default: {
      QPainterPath path(QPointF(2, 11));
      path.cubicTo(QPointF(5, 1), QPointF(10, 14), QPointF(14, 3));
      dc.setBrush(Qt::NoBrush);
      dc.drawPath(path);
      break;
    }
  }
}

}  // namespace

const std::vector<uint32_t>& GetToolBarResource(uint32_t resource) {
  static const std::vector<uint32_t> none;
  const auto found = ToolBars().find(resource);
  return found == ToolBars().end() ? none : found->second;
}

const std::vector<SMenuPopup>& GetMenuResource(uint32_t resource) {
  static const std::vector<SMenuPopup> none;
  const auto found = Menus().find(resource);
  return found == Menus().end() ? none : found->second;
}

const std::vector<uint32_t>& GetFrameMenus() {
  static const std::vector<uint32_t> menus = {kMenuMain, kMenuDataEditor, kMenuTrackEditor,
                                              kMenuScenarioEditor, kMenuLayoutEditor};
  return menus;
}

SPageBars GetPageBars(int32_t page) {
  switch (page) {
    case 0:
      return {kToolBarDataEditor, kMenuDataEditor};
    case 1:
      return {kToolBarTrackEditor, kMenuTrackEditor};
    case 3:
      return {kToolBarTools, kMenuLayoutEditor};
    default:
      return {kToolBarScenarioEditor, kMenuScenarioEditor};
  }
}

MString GetToolBarButtonName(uint32_t id) {
  const auto found = Buttons().find(id);
  return found == Buttons().end() ? MString() : MString(found->second.name);
}

QPixmap DrawToolBarButton(uint32_t id) {
  QPixmap picture(kToolBarButtonSize);
  picture.fill(Qt::transparent);
  const auto found = Buttons().find(id);
  if (found == Buttons().end()) return picture;
  const SButton& button = found->second;
  const QColor colour = QColor::fromRgba(button.colour);
  QPainter dc(&picture);
  dc.setRenderHint(QPainter::Antialiasing, button.shape == EShape::kArrow || button.shape == EShape::kZoom);
  switch (button.shape) {
    case EShape::kWindow:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawRect(1, 1, 13, 12);
      dc.fillRect(2, 2, 12, 3, colour);
      DrawMark(dc, QRect(2, 5, 12, 8), button.mark, colour);
      break;
    case EShape::kClear:
      dc.setRenderHint(QPainter::Antialiasing, true);
      dc.setPen(QPen(colour, 2.5));
      dc.drawLine(4, 3, 12, 11);
      dc.drawLine(12, 3, 4, 11);
      break;
    case EShape::kSheet:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawPolygon(QPolygon({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 14), QPoint(2, 14)}));
      DrawMark(dc, QRect(2, 3, 12, 11), button.mark, colour);
      break;
    case EShape::kFolder:
      dc.setPen(Qt::black);
      dc.setBrush(colour);
      dc.drawPolygon(
          QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
      break;
    case EShape::kZoom:
      dc.setPen(QPen(Qt::black, 1.5));
      dc.setBrush(Qt::white);
      dc.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      dc.setPen(QPen(colour, 2.5));
      dc.drawLine(QPointF(10, 10), QPointF(14, 14));
      dc.setPen(QPen(Qt::black, 1.5));
      dc.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      if (button.mark[0] == '+') dc.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
      break;
    case EShape::kArrow:
      DrawArrow(dc, button.mark[0], colour);
      break;
    case EShape::kBadge:
      dc.setPen(colour.darker(150));
      dc.setBrush(colour.lighter(185));
      dc.drawRoundedRect(QRectF(0.5, 0.5, 14, 13), 3, 3);
      DrawMark(dc, QRect(0, 0, 15, 14), button.mark, colour.darker(130));
      break;
    case EShape::kTime:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawEllipse(1, 1, 12, 12);
      dc.drawLine(7, 7, 7, 3);
      dc.drawLine(7, 7, 10, 9);
      break;
  }
  return picture;
}
