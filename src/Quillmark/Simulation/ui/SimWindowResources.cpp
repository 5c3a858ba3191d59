#include "SimWindowResources.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include <map>

#include "CommandIds.h"
#include "QuillmarkToolBar.h"
#include "SimCommandRules.h"

namespace {

const std::map<uint32_t, std::vector<uint32_t>>& SimToolBars() {
  static const std::map<uint32_t, std::vector<uint32_t>> bars = {
      {492,
       {kCmdClear,
        0,
        kCmdAlwaysOnTop,
        kCmdHalfSize,
        0,
        kCmdModeDesign,
        kCmdModeSoftwareSimulation,
        kCmdModeHardwareSimulation,
        kCmdModePreview,
        0,
        kCmdShapeNormal,
        kCmdShapeLetterBox,
        kCmdShapePanScan,
        kCmdShapeWide,
        0,
        kCmdEditSubtitleText,
        kCmdOriginalSubpicture,
        kCmdDisplayColor,
        0,
        kCmdEncodeData,
        0,
        kCmdTvOutput,
        kCmdPcOutput}},
      {501,
       {kCmdNextAngle, kCmdSwitchAudio, kCmdNextAudio, 0, kCmdIncreaseVolume, kCmdDecreaseVolume, 0,
        kCmdSwitchSubPic, kCmdNextSubPic}},
      {452,
       {kCmdTrackTimecode, kCmdDataTimecode, 0, kCmdTimeField, kCmdTimeSpin, kCmdPreviousSubPicture,
        kCmdNextSubPicture}},
      {524,
       {kCmdAlignLeft, kCmdAlignRight, kCmdAlignTop, kCmdAlignBottom, kCmdMakeSameWidth, kCmdMakeSameHeight}},
      {505,
       {kCmdAddAudio, kCmdAddSubpictureImage, kCmdAddSubtitleText, 0, kCmdPickColor, kCmdSelectButton,
        kCmdNewButton, kCmdLinkLeft, kCmdLinkRight, kCmdLinkUp, kCmdLinkDown, kCmdHorizontalLinks,
        kCmdVerticalLinks, 0, kCmdShowLeftLink, kCmdShowRightLink, kCmdShowUpLink, kCmdShowDownLink}},
      {497,
       {kCmdPlay, kCmdStop, kCmdPause, kCmdBackSkip, kCmdRewind, kCmdFastForward, kCmdForwardSkip, 0,
        kCmdGoLeft, kCmdGoRight, kCmdGoUp, kCmdGoDown, kCmdEnter, 0, kCmdTitle, kCmdMenu, kCmdReturn}},
      {507,
       {kCmdAddSubtitleText, 0, kCmdFontName, kCmdFontSize, 0, kCmdBold, kCmdItalic, kCmdUnderline, 0,
        kCmdAlignTextLeft, kCmdAlignTextCenter, kCmdAlignTextRight}},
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
      {u"&File",
       {{kCmdPickBackgroundVideo, nullptr}, {kCmdSaveImageAs, nullptr}, {0, nullptr}, {kCmdClose, nullptr}}},
      {u"&Edit",
       {{kCmdUndo, u"&Undo\tCtrl+Z"},
        {0, nullptr},
        {kCmdCut, u"Cu&t\tCtrl+X"},
        {kCmdCopy, u"&Copy\tCtrl+C"},
        {kCmdCopySpecial, u"Copy S&pecial"},
        {kCmdPaste, u"&Paste\tCtrl+V"},
        {kCmdClear, u"C&lear\tCtrl+K"},
        {0, nullptr},
        {kCmdSelectAll, u"Select &All\tCtrl+A"}}},
      {u"&Mode",
       {{kCmdModeDesign, nullptr},
        {kCmdModeSoftwareSimulation, nullptr},
        {kCmdModeHardwareSimulation, nullptr},
        {kCmdModePreview, nullptr},
        {0, nullptr},
        {kCmdTvOutput, nullptr},
        {kCmdPcOutput, nullptr},
        {0, nullptr},
        {kCmdShapeNormal, nullptr},
        {kCmdShapeLetterBox, nullptr},
        {kCmdShapePanScan, nullptr},
        {kCmdShapeWide, nullptr},
        {0, nullptr},
        {kCmdEditSubtitleText, nullptr},
        {kCmdOriginalSubpicture, nullptr},
        {kCmdDisplayColor, nullptr},
        {kCmdSelectionColor, nullptr},
        {kCmdActionColor, nullptr}}},
      {u"&Controls",
       {{kCmdNextAngle, nullptr},
        {0, nullptr},
        {kCmdSwitchAudio, nullptr},
        {kCmdNextAudio, nullptr},
        {kCmdIncreaseVolume, nullptr},
        {kCmdDecreaseVolume, nullptr},
        {0, nullptr},
        {kCmdSwitchSubPic, nullptr},
        {kCmdNextSubPic, nullptr}}},
      {u"&Alignment",
       {{kCmdAlignLeft, nullptr},
        {kCmdAlignRight, nullptr},
        {kCmdAlignTop, nullptr},
        {kCmdAlignBottom, nullptr},
        {0, nullptr},
        {kCmdMakeSameWidth, nullptr},
        {kCmdMakeSameHeight, nullptr}}},
      {u"&Tools",
       {{kCmdEncodeData, nullptr},
        {kCmdAutoRoute, nullptr},
        {kCmdChoosePalette, nullptr},
        {0, nullptr},
        {kCmdAddSubtitleText, nullptr},
        {kCmdAddAudio, nullptr},
        {kCmdAddSubpictureImage, nullptr},
        {0, nullptr},
        {kCmdReset, nullptr}}},
      {u"&View",
       {{kCmdAlwaysOnTop, nullptr},
        {kCmdHalfSize, nullptr},
        {kCmdSafeArea, nullptr},
        {kCmdLock, nullptr},
        {0, nullptr},
        {kCmdEditBar, nullptr},
        {kCmdModeBar, nullptr},
        {kCmdPlayerSettingsBar, nullptr},
        {kCmdDesignToolsBar, nullptr},
        {kCmdClockBar, nullptr},
        {kCmdAlignmentBar, nullptr},
        {kCmdStatusBar, nullptr}}},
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
  static const std::vector<uint32_t> indicators = {kCmdAnglePane, kCmdAudioPane, kCmdSubPicPane,
                                                   kCmdVolumePane};
  return indicators;
}

const std::vector<SSimAccelerator>& GetSimAccelerators() {
  static const std::vector<SSimAccelerator> table = {
      {Qt::Key_Down, kCmdGoDown},   {Qt::Key_Left, kCmdGoLeft}, {Qt::Key_Return, kCmdEnter},
      {Qt::Key_Right, kCmdGoRight}, {Qt::Key_Up, kCmdGoUp},
  };
  return table;
}
