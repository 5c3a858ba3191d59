// The main frame's menus, tool bars and button pictures.
#include "FrameResources.h"

#include "CommandIds.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstring>
#include <map>

namespace {

// ---- tool bars ------------------------------------------------------------------------------------

const std::map<uint32_t, std::vector<uint32_t>>& ToolBars() {
  // The key is the tool bar's resource id and the value its commands from left to right, with a 0
  // between groups. All four bars start with the same window buttons and Clear, written out in
  // each, so a change to that shared part has to be made four times. The map is built at the first
  // call and then kept, which is why references into it stay valid.
  static const std::map<uint32_t, std::vector<uint32_t>> bars = {
      {kToolBarTools,
       {kCmdAssetManager, kCmdInfoWindow, kCmdPropertyBrowser, kCmdSimWindowButton, 0, kCmdClear, 0,
        kCmdDefaultSettings, kCmdProjectSettings}},
      {kToolBarDataEditor,
       {kCmdAssetManager,
        kCmdInfoWindow,
        kCmdPropertyBrowser,
        kCmdSimWindowButton,
        0,
        kCmdClear,
        0,
        kCmdDefaultSettings,
        kCmdProjectSettings,
        0,
        kCmdNewFolder,
        0,
        kCmdNewData,
        kCmdNewMultiFileData,
        kCmdNewPlaceHolder,
        kCmdAddSubtitleText,
        0,
        kCmdEncodeData,
        kCmdEncodeList,
        kCmdReplacePlaceHolder}},
      {kToolBarTrackEditor,
       {kCmdAssetManager,
        kCmdInfoWindow,
        kCmdPropertyBrowser,
        kCmdSimWindowButton,
        0,
        kCmdClear,
        0,
        kCmdTimeField,
        kCmdTimeSpin,
        0,
        kCmdDefaultSettings,
        kCmdProjectSettings,
        0,
        kCmdZoomIn,
        kCmdZoomOut,
        0,
        kCmdNewFolder,
        0,
        kCmdNewTrack,
        kCmdNewScene,
        kCmdNewStory,
        kCmdNewAngle,
        kCmdNewAudioStream,
        kCmdNewSubpictureStream,
        0,
        kCmdShowMainStream,
        kCmdShowStories,
        kCmdShowAngles,
        kCmdShowAudioStreams,
        kCmdShowSubpictureStreams,
        kCmdShowHighlightStreams,
        0,
        kCmdMultiplexTrack,
        kCmdImportSubtitle,
        kCmdColorPalette,
        kCmdVerifyTrack}},
      {kToolBarScenarioEditor,
       {kCmdAssetManager,
        kCmdInfoWindow,
        kCmdPropertyBrowser,
        kCmdSimWindowButton,
        0,
        kCmdClear,
        0,
        kCmdDefaultSettings,
        kCmdProjectSettings,
        0,
        kCmdZoomIn,
        kCmdZoomOut,
        0,
        kCmdSelectTool,
        kCmdPreviousPgcLink,
        kCmdNextPgcLink,
        kCmdGoUpPgcLink,
        kCmdCommandTool,
        0,
        kCmdShowPrevPgcLinks,
        kCmdShowNextPgcLinks,
        kCmdShowGoUpPgcLinks,
        kCmdShowCommandLinks,
        0,
        kCmdSortTracks,
        kCmdParentalEditor}},
  };
  return bars;
}

// ---- menus ----------------------------------------------------------------------------------------

SMenuPopup FilePopup() {
  // An ampersand stands before the letter that picks the entry from the keyboard. An entry with id
  // 0 and a null text parts two groups, so code that reads the texts must test for null first.
  return {u"&File",
          {{kCmdProjectManager, u"Project &Manager..."},
           {kCmdFileOpen, u"&Open..."},
           {kCmdNewFromTemplate, u"New From &Template..."},
           {0, nullptr},
           {kCmdSave, u"&Save"},
           {kCmdSaveAs, u"Save &As..."},
           {kCmdSaveAsTemplate, u"Save As Te&mplate..."},
           {0, nullptr},
           {kCmdImportScript, u"&Import..."},
           {kCmdExportScript, u"&Export..."},
           {0, nullptr},
           {kCmdPrint, u"&Print..."},
           {kCmdPrintPreview, u"Print Pre&view"},
           {kCmdPrintSetup, u"P&rint Setup..."},
           {0, nullptr},
           {kCmdExit, u"E&xit"}}};
}

SMenuPopup EditPopup() {
  // The part after the tab is the shortcut as shown beside the entry. It is only text here; this
  // table binds no key.
  return {u"&Edit",
          {{kCmdUndo, u"&Undo\tCtrl+Z"},
           {0, nullptr},
           {kCmdCut, u"Cu&t\tCtrl+X"},
           {kCmdCopy, u"&Copy\tCtrl+C"},
           {kCmdCopySpecial, u"Copy S&pecial"},
           {kCmdPaste, u"&Paste\tCtrl+V"},
           {kCmdClear, u"C&lear\tCtrl+K"},
           {0, nullptr},
           {kCmdSelectAll, u"&Select All\tCtrl+A"},
           {0, nullptr},
           {kCmdSortByType, u"Sort By &Type"},
           {kCmdSortByName, u"Sort By &Name"}}};
}

SMenuPopup ToolsPopup() {
  // Encode Data and Multiplex Track carry the same ids as their buttons on the data and track
  // editor bars, so the menu entry and the button are one command.
  return {u"&Tools",
          {{kCmdEncodeData, u"&Encode Data"},
           {kCmdMultiplexTrack, u"&Multiplex Track"},
           {kCmdMultiplexAll, u"Multiplex &All"},
           {0, nullptr},
           {kCmdDataToPlaceHolder, u"&Data -> Place Holder"},
           {kCmdPlaceHolderToData, u"&Place Holder -> Data"},
           {kCmdReplaceDataPath, u"&Replace Data Path..."},
           {0, nullptr},
           {kCmdChangeColor, u"Change &Color..."},
           {kCmdTrackStreamSettings, u"Track &Stream Settings..."},
           {0, nullptr},
           {kCmdAc3Encoder, u"AC-3 E&ncoder"},
           {kCmdMpeg2AudioInterleave, u"MPEG2 Audio &Interleave..."}}};
}

SMenuPopup SettingsPopup() {
  return {u"&Settings",
          {{kCmdDefaultSettings, u"&Default Settings..."},
           {kCmdProjectSettings, u"&Project Settings..."},
           {kCmdColorPalette, u"&Color Palette..."},
           {kCmdCssSettings, u"CSS &Settings..."},
           {0, nullptr},
           {kCmdPreference, u"P&reference..."}}};
}

SMenuPopup ViewPopup() {
  // The Simulation Window entry has the id kCmdSimWindow, while the tool bars use
  // kCmdSimWindowButton. They are two commands, unlike the Asset Manager, Information Window and
  // Property Browser entries, which share their ids with the buttons.
  return {u"&View",
          {{kCmdToolsBar, u"&Tools Bar"},
           {kCmdAssetManager, u"&Asset Manager"},
           {kCmdInfoWindow, u"&Information Window"},
           {kCmdPropertyBrowser, u"&Property Browser"},
           {kCmdSimWindow, u"&Simulation Window"}}};
}

SMenuPopup HelpPopup() {
  return {u"&Help",
          {{kCmdHelpContents, u"&Contents"},
           {kCmdWebSite, u"Quillmark on the &Web"},
           {0, nullptr},
           {kCmdAbout, u"&About Quillmark..."}}};
}

// The popup given goes third, between Edit and Tools; with null the menu simply has no New popup.
// It is copied, so the caller's may be a local.
std::vector<SMenuPopup> PageMenu(const SMenuPopup* newPopup) {
  std::vector<SMenuPopup> menu = {FilePopup(), EditPopup()};
  if (newPopup) menu.push_back(*newPopup);
  for (const SMenuPopup& popup : {ToolsPopup(), SettingsPopup(), ViewPopup(), HelpPopup()})
    menu.push_back(popup);
  return menu;
}

const std::map<uint32_t, std::vector<SMenuPopup>>& Menus() {
  // The lambda runs once, at the first call, and its local popups can go afterwards because the
  // map holds copies.
  static const std::map<uint32_t, std::vector<SMenuPopup>> menus = [] {
    const SMenuPopup dataNew{u"&New",
                             {{kCmdNewFolder, u"&Folder"},
                              {kCmdNewData, u"&Data..."},
                              {kCmdNewMultiFileData, u"&Multi-File Data..."},
                              {kCmdNewPlaceHolder, u"&Place Holder..."}}};
    const SMenuPopup trackNew{u"&New",
                              {{kCmdNewFolder, u"&Folder"},
                               {kCmdNewScene, u"&Scene"},
                               {kCmdNewStory, u"S&tory"},
                               {kCmdNewAngle, u"&Angle"},
                               {kCmdNewAudioStream, u"A&udio Stream"},
                               {kCmdNewSubpictureStream, u"Su&bpicture Stream"}}};
    const SMenuPopup scenarioNew{u"&New",
                                 {{kCmdNewVts, u"&VTS..."},
                                  {kCmdNewTitle, u"&Title..."},
                                  {kCmdNewLanguage, u"&Language..."},
                                  {kCmdNewPgc, u"&PGC..."},
                                  {kCmdNewProgram, u"P&rogram..."},
                                  {kCmdNewCell, u"&Cell..."}}};
    std::map<uint32_t, std::vector<SMenuPopup>> made;
    // The main menu is put together by hand, since it has neither Tools nor Settings, which
    // PageMenu adds to each menu it makes.
    made[kMenuMain] = {FilePopup(), EditPopup(), ViewPopup(), HelpPopup()};
    made[kMenuDataEditor] = PageMenu(&dataNew);
    made[kMenuTrackEditor] = PageMenu(&trackNew);
    made[kMenuScenarioEditor] = PageMenu(&scenarioNew);
    // The layout editor is the one page menu without a New popup.
    made[kMenuLayoutEditor] = PageMenu(nullptr);
    return made;
  }();
  return menus;
}

// ---- button names and pictures -------------------------------------------------------------------

enum class EShape { kWindow, kClear, kSheet, kFolder, kZoom, kArrow, kBadge, kTime };

// How much of the mark counts depends on the shape. Windows, sheets and badges draw the whole
// text, arrows and zooms look only at its first character, and the clear, folder and time shapes
// ignore it. It must not be null, even where it is empty.
struct SButton {
  const char16_t* name;
  EShape shape;
  const char* mark;  // the letters or sign drawn on the shape
  // Stored as 0xAARRGGBB, and the alpha is used: a colour written without the leading FF would be
  // drawn fully transparent.
  QRgb colour;
};

// One table gives both the name and the picture of a button, and every command on the tool bars
// above has an entry. A command put on a bar without one gets an empty name and a blank picture.
// Some marks come twice, told apart by shape or colour: the link tools and the switches that show
// the links have the same arrows, the first mostly blue, the second green.
const std::map<uint32_t, SButton>& Buttons() {
  constexpr QRgb kBlue = 0xFF2050C0, kGreen = 0xFF208040, kRed = 0xFFC02020, kOrange = 0xFFD07010,
                 kPurple = 0xFF7030A0, kTeal = 0xFF108080, kGrey = 0xFF505050;
  static const std::map<uint32_t, SButton> buttons = {
      {kCmdAssetManager, {u"Asset Manager", EShape::kWindow, "A", kBlue}},
      {kCmdInfoWindow, {u"Information Window", EShape::kWindow, "i", kTeal}},
      {kCmdPropertyBrowser, {u"Property Browser", EShape::kWindow, "P", kPurple}},
      {kCmdSimWindowButton, {u"Simulation Window", EShape::kWindow, ">", kGreen}},
      {kCmdClear, {u"Clear", EShape::kClear, "", kRed}},
      {kCmdDefaultSettings, {u"Default Settings", EShape::kSheet, "D", kBlue}},
      {kCmdProjectSettings, {u"Project Settings", EShape::kSheet, "P", kGreen}},
      {kCmdNewFolder, {u"New Folder", EShape::kFolder, "", 0xFFE0B030}},
      {kCmdNewData, {u"New Data", EShape::kSheet, "+", kBlue}},
      {kCmdNewMultiFileData, {u"Multi-File Data", EShape::kSheet, "M", kBlue}},
      {kCmdNewPlaceHolder, {u"New Place holder", EShape::kSheet, "?", kGrey}},
      {kCmdAddSubtitleText, {u"Add Subtitle Text", EShape::kSheet, "T", kOrange}},
      {kCmdEncodeData, {u"Encode Data", EShape::kBadge, "E", kRed}},
      {kCmdEncodeList, {u"Encode List", EShape::kBadge, "L", kRed}},
      {kCmdReplacePlaceHolder, {u"Replace Place Holder", EShape::kBadge, "R", kGrey}},
      {kCmdTimeField, {u"Time Code", EShape::kTime, "", kGrey}},
      {kCmdTimeSpin, {u"Step Time Code", EShape::kArrow, "^", kGrey}},
      {kCmdZoomIn, {u"Zoom In", EShape::kZoom, "+", kGrey}},
      {kCmdZoomOut, {u"Zoom Out", EShape::kZoom, "-", kGrey}},
      {kCmdNewTrack, {u"New Track", EShape::kBadge, "Tr", kBlue}},
      {kCmdNewScene, {u"New Scene", EShape::kBadge, "Sc", kGreen}},
      {kCmdNewStory, {u"New Story", EShape::kBadge, "St", kPurple}},
      {kCmdNewAngle, {u"New Angle", EShape::kBadge, "An", kOrange}},
      {kCmdNewAudioStream, {u"New Audio Stream", EShape::kBadge, "Au", kTeal}},
      {kCmdNewSubpictureStream, {u"New Subpicture Stream", EShape::kBadge, "Sp", kRed}},
      {kCmdShowMainStream, {u"Show Main Stream", EShape::kSheet, "V", kBlue}},
      {kCmdShowStories, {u"Show Stories", EShape::kSheet, "S", kPurple}},
      {kCmdShowAngles, {u"Show Angles", EShape::kSheet, "A", kOrange}},
      {kCmdShowAudioStreams, {u"Show Audio Streams", EShape::kSheet, "a", kTeal}},
      {kCmdShowSubpictureStreams, {u"Show Subpicture Streams", EShape::kSheet, "s", kRed}},
      {kCmdShowHighlightStreams, {u"Show Highlight Streams", EShape::kSheet, "h", kGreen}},
      {kCmdMultiplexTrack, {u"Multiplex Track", EShape::kBadge, "M", kGreen}},
      {kCmdImportSubtitle, {u"Import Subtitle", EShape::kBadge, "Su", kOrange}},
      {kCmdColorPalette, {u"Color Palette", EShape::kBadge, "C", kPurple}},
      {kCmdVerifyTrack, {u"Verify Track", EShape::kBadge, "V", kTeal}},
      {kCmdSelectTool, {u"Select", EShape::kArrow, "/", kGrey}},
      {kCmdPreviousPgcLink, {u"Previous PGC Link", EShape::kArrow, "<", kBlue}},
      {kCmdNextPgcLink, {u"Next PGC Link", EShape::kArrow, ">", kBlue}},
      {kCmdGoUpPgcLink, {u"Go Up PGC Link", EShape::kArrow, "^", kBlue}},
      {kCmdCommandTool, {u"Link Command", EShape::kArrow, "~", kRed}},
      {kCmdShowPrevPgcLinks, {u"Show Prev PGC Links", EShape::kArrow, "<", kGreen}},
      {kCmdShowNextPgcLinks, {u"Show Next PGC Links", EShape::kArrow, ">", kGreen}},
      {kCmdShowGoUpPgcLinks, {u"Show Go Up PGC Links", EShape::kArrow, "^", kGreen}},
      {kCmdShowCommandLinks, {u"Show/Hide Command Links", EShape::kArrow, "~", kGreen}},
      {kCmdSortTracks, {u"Sort Tracks", EShape::kBadge, "So", kGrey}},
      {kCmdParentalEditor, {u"Parental Editor", EShape::kBadge, "Pa", kOrange}},
  };
  return buttons;
}

void DrawMark(QPainter& dc, const QRect& box, const char* mark, QColor colour) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Two letters get the smaller size so that they fit side by side: "Tr" is drawn at 7 pixels, "A"
  // at 9.
  font.setPixelSize(std::strlen(mark) > 1 ? 7 : 9);
  font.setBold(true);
  dc.setFont(font);
  dc.setPen(colour);
  dc.drawText(box, Qt::AlignCenter, QString::fromLatin1(mark));
}

// The direction is the first character of the button's mark. For the three straight arrows the
// middle point of the head is the end of the shaft, so both must be moved together: '<' runs from
// (13, 7) to (3, 7), and its head bends at (3, 7).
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
      // The pointer is drawn in black and white whatever colour was passed, replacing the coloured
      // pen set above.
      dc.setBrush(Qt::white);
      dc.drawPolygon(QPolygon({QPoint(4, 1), QPoint(4, 12), QPoint(7, 9), QPoint(10, 14), QPoint(11, 13),
                               QPoint(9, 8), QPoint(13, 8)}));
      break;
    }
    // Reached by '~' and by any sign without a case of its own: a wavy line from the lower left to
    // the upper right.
    default: {
      QPainterPath path(QPointF(2, 11));
      path.cubicTo(QPointF(5, 1), QPointF(10, 14), QPointF(14, 3));
      // A path is filled with the current brush even when it is open, so the brush is cleared to
      // leave only the line.
      dc.setBrush(Qt::NoBrush);
      dc.drawPath(path);
      break;
    }
  }
}

}  // namespace

// An unknown id gives the static empty list, so the caller gets a valid reference in either case
// and need not test for failure.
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

// These are the five keys of the menu table. The list is written out separately, so a menu added
// there has to be added here as well.
const std::vector<uint32_t>& GetFrameMenus() {
  static const std::vector<uint32_t> menus = {kMenuMain, kMenuDataEditor, kMenuTrackEditor,
                                              kMenuScenarioEditor, kMenuLayoutEditor};
  return menus;
}

// Page 3 joins the general tools bar to the layout editor's menu. Page 2 has no case of its own:
// it and any number out of range get the scenario editor's bars.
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

// An id without a button entry gives an empty string.
MString GetToolBarButtonName(uint32_t id) {
  const auto found = Buttons().find(id);
  return found == Buttons().end() ? MString() : MString(found->second.name);
}

QPixmap DrawToolBarButton(uint32_t id) {
  // The shapes below use fixed pixel coordinates that reach up to 14, so they do not grow or
  // shrink with kToolBarButtonSize; another size means drawing them anew.
  QPixmap picture(kToolBarButtonSize);
  // A new pixmap has undefined contents. The fill clears it, and also makes the picture returned
  // for an unknown id a blank one of the usual size.
  picture.fill(Qt::transparent);
  const auto found = Buttons().find(id);
  if (found == Buttons().end()) return picture;
  const SButton& button = found->second;
  const QColor colour = QColor::fromRgba(button.colour);
  QPainter dc(&picture);
  // Smoothing is for slanted and round lines; the frames of windows, sheets and badges stay sharp
  // without it.
  dc.setRenderHint(QPainter::Antialiasing, button.shape == EShape::kArrow || button.shape == EShape::kZoom);
  switch (button.shape) {
    case EShape::kWindow:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawRect(1, 1, 13, 12);
      // The frame's inside is columns 2 to 13 and rows 2 to 12. The title strip takes rows 2 to 4
      // and the mark's box rows 5 to 12, so neither touches the outline.
      dc.fillRect(2, 2, 12, 3, colour);
      DrawMark(dc, QRect(2, 5, 12, 8), button.mark, colour);
      break;
    case EShape::kClear:
      // The cross is slanted too, but its shape is not in the test above, so it turns smoothing on
      // itself.
      dc.setRenderHint(QPainter::Antialiasing, true);
      dc.setPen(QPen(colour, 2.5));
      dc.drawLine(4, 3, 12, 11);
      dc.drawLine(12, 3, 4, 11);
      break;
    case EShape::kSheet:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      // The edge from (10, 0) to (13, 3) cuts off the upper right corner of the sheet.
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
      // The lens has its centre at (6, 6) and a radius of 4.5. The handle starts at (10, 10),
      // about 5.7 from the centre, and so stays outside the ring.
      dc.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      dc.setPen(QPen(colour, 2.5));
      dc.drawLine(QPointF(10, 10), QPointF(14, 14));
      dc.setPen(QPen(Qt::black, 1.5));
      // Both zoom pictures have this level stroke, which alone is the minus; a '+' mark adds the
      // upright one through the same centre.
      dc.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      if (button.mark[0] == '+') dc.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
      break;
    case EShape::kArrow:
      DrawArrow(dc, button.mark[0], colour);
      break;
    case EShape::kBadge:
      // One table colour gives three shades: a dark outline, a light filling and letters in
      // between, dark enough to be read on the filling. The factors are percentages, so
      // darker(150) divides the brightness by 1.5 and lighter(185) multiplies it by 1.85.
      dc.setPen(colour.darker(150));
      dc.setBrush(colour.lighter(185));
      dc.drawRoundedRect(QRectF(0.5, 0.5, 14, 13), 3, 3);
      DrawMark(dc, QRect(0, 0, 15, 14), button.mark, colour.darker(130));
      break;
    case EShape::kTime:
      dc.setPen(Qt::black);
      dc.setBrush(Qt::white);
      dc.drawEllipse(1, 1, 12, 12);
      // Both hands start at (7, 7), the centre of the 12 pixel circle at (1, 1). The picture is
      // fixed and shows no real time.
      dc.drawLine(7, 7, 7, 3);
      dc.drawLine(7, 7, 10, 9);
      break;
  }
  return picture;
}
