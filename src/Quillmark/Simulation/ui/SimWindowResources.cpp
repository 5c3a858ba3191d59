/*
 * Supplies the simulation window's fixed furniture: the tool bars' command lists, the menu, the
 * status panes, the arrow and return shortcuts, and pictures painted in code instead of loaded
 * from image files. LoadSimToolBar ties the parts together: it looks up a bar's command ids, has
 * the bar build its buttons, then gives each button lacking an icon the picture DrawSimButton
 * paints for its command. The tables are built on first use and handed out as constant references
 * that stay valid until the program ends. Pictures are painted anew on each call, and QPixmap
 * needs the Qt GUI application to exist first.
 */
#include "SimWindowResources.h"

#include <QAction>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QPixmap>
#include <QWidgetAction>

#include <map>
#include <string>

#include "CommandIds.h"
#include "QuillmarkToolBar.h"
#include "SimCommandRules.h"

namespace {

// Bars are keyed by resource number, and the order of the ids is the order of the buttons. A 0 is
// no command but a break between groups. An id may appear in several bars, as kCmdAddSubtitleText
// does in 505 and 507, and then has the same picture in each.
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

// The coordinates in the drawing functions are written out for a face of 16 by 15 pixels and do
// not scale, so a new size here means redrawing the shapes.
constexpr int kSimButtonWidth = 16;
constexpr int kSimButtonHeight = 15;

// The pictures of the bars' buttons: each command its own, drawn from a
// few shapes with a mark and a colour.
enum class EFace {
  kCross,        // a cross (clear)
  kPin,          // a pin (always on top)
  kLetter,       // a framed letter or two
  kScreen,       // a screen of an aspect: mark "4" 4:3, "L" letter box, "P" pan scan, "W" wide
  kMonitor,      // a display: mark "T" television, "P" computer
  kSpeaker,      // a loudspeaker; mark ">" next stream, "+" / "-" louder / softer
  kPlayer,       // a transport key: "play", "stop", "pause", "|<", "<<", ">>", ">|"
  kArrow,        // a solid arrow: "<", ">", "^", "v"
  kEnter,        // the return key's bent arrow
  kLink,         // two buttons and a link: "<", ">", "^", "v" one way, "-" / "|" both ways
  kShowLink,     // a button with one side's link drawn: "<", ">", "^", "v"
  kAlign,        // boxes aligned: "<", ">", "^", "v" to a side, "-" / "|" same width / height
  kClock,        // a clock with a letter
  kSkipPicture,  // a framed picture with a skip mark: "<" previous, ">" next
  kDropper,      // a colour dropper
  kSelect,       // the selection arrow
  kNewButton,    // a button with a plus
  kPalette,      // three colour wells
  kAngle,        // a camera
  kTextStyle,    // a letter in its style: "B" bold, "I" italic, "U" underlined
  kTextAlign,    // lines of text aligned: "<" left, "-" centred, ">" right
};

// The mark must never be null: DrawSimFace reads its first character for every face. A face
// without a mark has "", whose first character is the terminating zero and selects the default
// branches.
struct SFace {
  EFace face;
  const char* mark;
  QRgb colour;
};

// Written as alpha, red, green, blue: 0xFF1F4E9E is opaque with red 31, green 78 and blue 158.
// DrawSimFace reads them with fromRgba, so a value without the leading FF would come out
// transparent.
constexpr QRgb kBlue = 0xFF1F4E9E;
constexpr QRgb kGreen = 0xFF2E7D32;
constexpr QRgb kRed = 0xFFB3261E;
constexpr QRgb kOrange = 0xFFC25E00;
constexpr QRgb kPurple = 0xFF6A3D9A;
constexpr QRgb kTeal = 0xFF00796B;
constexpr QRgb kGrey = 0xFF505050;

// Commands share a shape and differ by mark and colour. The marks must be ones the shape's drawing
// function knows, since an unknown mark falls into that function's default branch without notice.
// The half-size mark is written as the two UTF-8 bytes of the one-half sign. Some commands on the
// bars have no entry, such as kCmdTitle, kCmdMenu, kCmdReturn and kCmdFontName, and get no drawn
// picture.
const std::map<uint32_t, SFace>& SimFaces() {
  static const std::map<uint32_t, SFace> faces = {
      {kCmdClear, {EFace::kCross, "", kRed}},
      {kCmdAlwaysOnTop, {EFace::kPin, "", kRed}},
      {kCmdHalfSize, {EFace::kLetter, "\xc2\xbd", kGrey}},
      {kCmdModeDesign, {EFace::kLetter, "D", kBlue}},
      {kCmdModeSoftwareSimulation, {EFace::kLetter, "S", kGreen}},
      {kCmdModeHardwareSimulation, {EFace::kLetter, "H", kOrange}},
      {kCmdModePreview, {EFace::kLetter, "P", kPurple}},
      {kCmdShapeNormal, {EFace::kScreen, "4", kBlue}},
      {kCmdShapeLetterBox, {EFace::kScreen, "L", kBlue}},
      {kCmdShapePanScan, {EFace::kScreen, "P", kBlue}},
      {kCmdShapeWide, {EFace::kScreen, "W", kBlue}},
      {kCmdEditSubtitleText, {EFace::kLetter, "T", kTeal}},
      {kCmdOriginalSubpicture, {EFace::kLetter, "O", kTeal}},
      {kCmdDisplayColor, {EFace::kPalette, "", kTeal}},
      {kCmdEncodeData, {EFace::kLetter, "E", kRed}},
      {kCmdTvOutput, {EFace::kMonitor, "T", kGrey}},
      {kCmdPcOutput, {EFace::kMonitor, "P", kGrey}},
      {kCmdNextAngle, {EFace::kAngle, "", kGrey}},
      {kCmdSwitchAudio, {EFace::kSpeaker, "", kBlue}},
      {kCmdNextAudio, {EFace::kSpeaker, ">", kBlue}},
      {kCmdIncreaseVolume, {EFace::kSpeaker, "+", kGreen}},
      {kCmdDecreaseVolume, {EFace::kSpeaker, "-", kRed}},
      {kCmdSwitchSubPic, {EFace::kLetter, "Sp", kPurple}},
      {kCmdNextSubPic, {EFace::kLetter, "Sp>", kPurple}},
      {kCmdTrackTimecode, {EFace::kClock, "T", kBlue}},
      {kCmdDataTimecode, {EFace::kClock, "D", kGreen}},
      {kCmdPreviousSubPicture, {EFace::kSkipPicture, "<", kPurple}},
      {kCmdNextSubPicture, {EFace::kSkipPicture, ">", kPurple}},
      {kCmdAlignLeft, {EFace::kAlign, "<", kBlue}},
      {kCmdAlignRight, {EFace::kAlign, ">", kBlue}},
      {kCmdAlignTop, {EFace::kAlign, "^", kBlue}},
      {kCmdAlignBottom, {EFace::kAlign, "v", kBlue}},
      {kCmdMakeSameWidth, {EFace::kAlign, "-", kGreen}},
      {kCmdMakeSameHeight, {EFace::kAlign, "|", kGreen}},
      {kCmdAddAudio, {EFace::kSpeaker, "*", kOrange}},
      {kCmdAddSubpictureImage, {EFace::kLetter, "+I", kOrange}},
      {kCmdAddSubtitleText, {EFace::kLetter, "+T", kOrange}},
      {kCmdPickColor, {EFace::kDropper, "", kTeal}},
      {kCmdSelectButton, {EFace::kSelect, "", kGrey}},
      {kCmdNewButton, {EFace::kNewButton, "", kGreen}},
      {kCmdLinkLeft, {EFace::kLink, "<", kBlue}},
      {kCmdLinkRight, {EFace::kLink, ">", kBlue}},
      {kCmdLinkUp, {EFace::kLink, "^", kBlue}},
      {kCmdLinkDown, {EFace::kLink, "v", kBlue}},
      {kCmdHorizontalLinks, {EFace::kLink, "-", kPurple}},
      {kCmdVerticalLinks, {EFace::kLink, "|", kPurple}},
      {kCmdShowLeftLink, {EFace::kShowLink, "<", kGreen}},
      {kCmdShowRightLink, {EFace::kShowLink, ">", kGreen}},
      {kCmdShowUpLink, {EFace::kShowLink, "^", kGreen}},
      {kCmdShowDownLink, {EFace::kShowLink, "v", kGreen}},
      {kCmdPlay, {EFace::kPlayer, "play", kGreen}},
      {kCmdStop, {EFace::kPlayer, "stop", kRed}},
      {kCmdPause, {EFace::kPlayer, "pause", kBlue}},
      {kCmdBackSkip, {EFace::kPlayer, "|<", kGrey}},
      {kCmdRewind, {EFace::kPlayer, "<<", kGrey}},
      {kCmdFastForward, {EFace::kPlayer, ">>", kGrey}},
      {kCmdForwardSkip, {EFace::kPlayer, ">|", kGrey}},
      {kCmdGoLeft, {EFace::kArrow, "<", kBlue}},
      {kCmdGoRight, {EFace::kArrow, ">", kBlue}},
      {kCmdGoUp, {EFace::kArrow, "^", kBlue}},
      {kCmdGoDown, {EFace::kArrow, "v", kBlue}},
      {kCmdEnter, {EFace::kEnter, "", kBlue}},
      // The subtitle text's styles and alignments (the text handler's).
      {kCmdBold, {EFace::kTextStyle, "B", kGrey}},
      {kCmdItalic, {EFace::kTextStyle, "I", kGrey}},
      {kCmdUnderline, {EFace::kTextStyle, "U", kGrey}},
      {kCmdAlignTextLeft, {EFace::kTextAlign, "<", kGrey}},
      {kCmdAlignTextCenter, {EFace::kTextAlign, "-", kGrey}},
      {kCmdAlignTextRight, {EFace::kTextAlign, ">", kGrey}},
  };
  return faces;
}

// The points of a triangle pointing `direction` ('<', '>', '^', 'v') in
// the box.
QPolygonF Triangle(const QRectF& box, char direction) {
  // The tip lies in the middle of one side and the base fills the opposite side. For '>' in a box
  // at 4, 2 of size 9 by 11 the points are (4, 2), (13, 7.5) and (4, 13).
  const QPointF c = box.center();
  switch (direction) {
    case '<':
      return QPolygonF({QPointF(box.left(), c.y()), box.topRight(), box.bottomRight()});
    case '>':
      return QPolygonF({box.topLeft(), QPointF(box.right(), c.y()), box.bottomLeft()});
    case '^':
      return QPolygonF({QPointF(c.x(), box.top()), box.bottomRight(), box.bottomLeft()});
    // Serves 'v' and any other character.
    default:
      return QPolygonF({box.topLeft(), box.topRight(), QPointF(c.x(), box.bottom())});
  }
}

void DrawText(QPainter& dc, const QRectF& box, const char* mark, QColor colour) {
  const QString text = QString::fromUtf8(mark);
  QFont font(QStringLiteral("DejaVu Sans"));
  // The size goes by characters, not bytes: the one-half sign is two bytes but one character and
  // gets 10 pixels, "Sp" gets 7 and "Sp>" gets 6, so that longer marks still fit the button.
  font.setPixelSize(text.size() > 2 ? 6 : text.size() > 1 ? 7 : 10);
  font.setBold(true);
  dc.setFont(font);
  dc.setPen(colour);
  dc.drawText(box, Qt::AlignCenter, text);
}

// The loudspeaker's body fills the left half in dark grey, and the mark goes into the space from
// about x 10 in the command's colour.
void DrawSpeaker(QPainter& dc, const char* mark, QColor colour) {
  dc.setPen(Qt::NoPen);
  dc.setBrush(QColor(40, 40, 40));
  dc.drawPolygon(
      QPolygonF({QPointF(1, 5), QPointF(4, 5), QPointF(8, 1), QPointF(8, 13), QPointF(4, 9), QPointF(1, 9)}));
  dc.setPen(QPen(colour, 1.6));
  dc.setBrush(Qt::NoBrush);
  switch (mark[0]) {
    case '+':
      dc.drawLine(QPointF(10, 7), QPointF(15, 7));
      dc.drawLine(QPointF(12.5, 4.5), QPointF(12.5, 9.5));
      break;
    case '-':
      dc.drawLine(QPointF(10, 7), QPointF(15, 7));
      break;
    case '>':
      // The plus and minus are stroked, but the arrow is filled, so the pen set above is switched
      // off for it.
      dc.setPen(Qt::NoPen);
      dc.setBrush(colour);
      dc.drawPolygon(Triangle(QRectF(10, 3, 5, 8), '>'));
      break;
    // A plus with a line beneath it, used by the add-audio command.
    case '*':
      dc.drawLine(QPointF(10, 7), QPointF(15, 7));
      dc.drawLine(QPointF(12.5, 4.5), QPointF(12.5, 9.5));
      dc.drawLine(QPointF(10.5, 12), QPointF(14.5, 12));
      break;
    // An empty mark ends here and draws two sound waves. Qt counts arc angles in sixteenths of a
    // degree: from -60 over 120 degrees is the part of the ellipse facing right, centred on three
    // o'clock.
    default:
      dc.drawArc(QRectF(6, 3, 6, 8), -60 * 16, 120 * 16);
      dc.drawArc(QRectF(6, 0.5, 9, 13), -60 * 16, 120 * 16);
      break;
  }
}

// The mark comes as a std::string so that == compares the text; between plain char pointers it
// would compare addresses.
void DrawPlayer(QPainter& dc, const std::string& mark, QColor colour) {
  dc.setPen(Qt::NoPen);
  dc.setBrush(colour);
  if (mark == "play") {
    dc.drawPolygon(Triangle(QRectF(4, 2, 9, 11), '>'));
  } else if (mark == "stop") {
    dc.drawRect(QRectF(3.5, 3, 9, 9));
  } else if (mark == "pause") {
    dc.drawRect(QRectF(3.5, 2.5, 3, 10));
    dc.drawRect(QRectF(9.5, 2.5, 3, 10));
  } else if (mark == "|<") {
    // A bar from x 2 to 4 and two triangles that meet at 9 and end at 14; the last branch mirrors
    // this for ">|".
    dc.drawRect(QRectF(2, 3, 2, 9));
    dc.drawPolygon(Triangle(QRectF(4, 3, 5, 9), '<'));
    dc.drawPolygon(Triangle(QRectF(9, 3, 5, 9), '<'));
  } else if (mark == "<<") {
    dc.drawPolygon(Triangle(QRectF(2, 3, 6, 9), '<'));
    dc.drawPolygon(Triangle(QRectF(8, 3, 6, 9), '<'));
  } else if (mark == ">>") {
    dc.drawPolygon(Triangle(QRectF(2, 3, 6, 9), '>'));
    dc.drawPolygon(Triangle(QRectF(8, 3, 6, 9), '>'));
  } else {
    // Serves ">|" and also any mark not named above.
    dc.drawPolygon(Triangle(QRectF(2, 3, 5, 9), '>'));
    dc.drawPolygon(Triangle(QRectF(7, 3, 5, 9), '>'));
    dc.drawRect(QRectF(12, 3, 2, 9));
  }
}

// A small button face at the box.
void DrawButtonBox(QPainter& dc, const QRectF& box, QColor colour) {
  // The pen and brush stay set on the painter afterwards, so a caller must choose its own before
  // it draws anything further.
  dc.setPen(QPen(colour.darker(140), 1));
  dc.setBrush(colour.lighter(175));
  dc.drawRect(box);
}

// Two button boxes at opposite ends are joined by a line, with an arrowhead in the middle for each
// direction of the link.
void DrawLink(QPainter& dc, char direction, QColor colour) {
  // '-' stands for links both ways along the row and '|' for both ways along the column, so '|'
  // takes the vertical layout with '^' and 'v'.
  const bool horizontal = direction == '<' || direction == '>' || direction == '-';
  const QRectF first = horizontal ? QRectF(0.5, 4.5, 4, 5) : QRectF(5.5, 0.5, 5, 3);
  const QRectF second = horizontal ? QRectF(11.5, 4.5, 4, 5) : QRectF(5.5, 11.5, 5, 3);
  DrawButtonBox(dc, first, colour);
  DrawButtonBox(dc, second, colour);
  dc.setPen(QPen(colour, 1.4));
  if (horizontal)
    dc.drawLine(QPointF(5, 7), QPointF(11, 7));
  else
    dc.drawLine(QPointF(8, 4), QPointF(8, 11));
  // The heads are filled without an outline. This must follow the line above, which needs the pen.
  dc.setPen(Qt::NoPen);
  dc.setBrush(colour);
  // The left and right heads meet back to back at x 8, the upper and lower ones at y 7.5, so a
  // two-way link shows both without overlap.
  const auto head = [&](char to) {
    switch (to) {
      case '<':
        dc.drawPolygon(Triangle(QRectF(4.5, 4, 3.5, 6), '<'));
        break;
      case '>':
        dc.drawPolygon(Triangle(QRectF(8, 4, 3.5, 6), '>'));
        break;
      case '^':
        dc.drawPolygon(Triangle(QRectF(5, 4, 6, 3.5), '^'));
        break;
      default:
        dc.drawPolygon(Triangle(QRectF(5, 7.5, 6, 3.5), 'v'));
        break;
    }
  };
  if (direction == '-') {
    head('<');
    head('>');
  } else if (direction == '|') {
    head('^');
    head('v');
  } else {
    head(direction);
  }
}

// The button is always grey and only the link on the chosen side takes the command's colour: a
// short stub leaves the box and ends in a crossbar at the picture's edge.
void DrawShowLink(QPainter& dc, char direction, QColor colour) {
  DrawButtonBox(dc, QRectF(4.5, 4.5, 7, 6), QColor(120, 120, 120));
  dc.setPen(QPen(colour, 2));
  switch (direction) {
    case '<':
      dc.drawLine(QPointF(1, 7.5), QPointF(4, 7.5));
      dc.drawLine(QPointF(1, 3), QPointF(1, 12));
      break;
    case '>':
      dc.drawLine(QPointF(12, 7.5), QPointF(15, 7.5));
      dc.drawLine(QPointF(15, 3), QPointF(15, 12));
      break;
    case '^':
      dc.drawLine(QPointF(8, 1), QPointF(8, 4));
      dc.drawLine(QPointF(3, 1), QPointF(13, 1));
      break;
    default:
      dc.drawLine(QPointF(8, 11), QPointF(8, 14));
      dc.drawLine(QPointF(3, 14), QPointF(13, 14));
      break;
  }
}

void DrawAlign(QPainter& dc, char direction, QColor colour) {
  dc.setPen(QPen(colour.darker(140), 1));
  dc.setBrush(colour.lighter(160));
  // The two boxes differ in size for the four sides, so that only the aligned edge coincides. For
  // '<' both start at x 3.5 with widths 10 and 6; for '>' both end at 11.5, as 1.5 + 10 and 5.5 +
  // 6.
  switch (direction) {
    case '<':
      dc.drawRect(QRectF(3.5, 2.5, 10, 4));
      dc.drawRect(QRectF(3.5, 8.5, 6, 4));
      break;
    case '>':
      dc.drawRect(QRectF(1.5, 2.5, 10, 4));
      dc.drawRect(QRectF(5.5, 8.5, 6, 4));
      break;
    case '^':
      dc.drawRect(QRectF(2.5, 3.5, 4, 10));
      dc.drawRect(QRectF(8.5, 3.5, 4, 6));
      break;
    case 'v':
      dc.drawRect(QRectF(2.5, 0.5, 4, 10));
      dc.drawRect(QRectF(8.5, 4.5, 4, 6));
      break;
    // For equal sizes the two boxes are identical: 11 wide for '-', 10 high for the default, which
    // is '|'.
    case '-':
      dc.drawRect(QRectF(2.5, 1.5, 11, 4));
      dc.drawRect(QRectF(2.5, 8.5, 11, 4));
      break;
    default:
      dc.drawRect(QRectF(1.5, 2.5, 4, 10));
      dc.drawRect(QRectF(9.5, 2.5, 4, 10));
      break;
  }
  dc.setPen(QPen(QColor(20, 20, 20), 1));
  // A second switch over the same direction, because the guide line is drawn after the boxes with
  // a pen of its own. For the sides it runs 2 pixels outside the shared edge, such as x 1.5
  // against 3.5 for '<'; for equal sizes it runs between the boxes along the shared measure.
  switch (direction) {
    case '<':
      dc.drawLine(QPointF(1.5, 0), QPointF(1.5, 15));
      break;
    case '>':
      dc.drawLine(QPointF(13.5, 0), QPointF(13.5, 15));
      break;
    case '^':
      dc.drawLine(QPointF(0, 1.5), QPointF(16, 1.5));
      break;
    case 'v':
      dc.drawLine(QPointF(0, 12.5), QPointF(16, 12.5));
      break;
    case '-':
      dc.drawLine(QPointF(2.5, 7), QPointF(13.5, 7));
      break;
    default:
      dc.drawLine(QPointF(7.5, 2.5), QPointF(7.5, 12.5));
      break;
  }
}

void DrawScreen(QPainter& dc, char shape, QColor colour) {
  // Only 'W' gets the wide frame of 15 by 8; the other shapes share one of 11 by 9. The half-pixel
  // offsets let the one-pixel outline cover whole pixels.
  const QRectF frame = shape == 'W' ? QRectF(0.5, 3.5, 15, 8) : QRectF(2.5, 2.5, 11, 9);
  dc.setPen(QPen(QColor(30, 30, 30), 1));
  dc.setBrush(colour.lighter(170));
  dc.drawRect(frame);
  dc.setPen(Qt::NoPen);
  dc.setBrush(QColor(30, 30, 30));
  // Letter box blackens strips at the top and bottom, pan scan at the left and right. The strips
  // begin at 3, where the outline around 2.5 ends. The normal and wide shapes have no strips.
  if (shape == 'L') {
    dc.drawRect(QRectF(3, 3, 10.5, 2));
    dc.drawRect(QRectF(3, 9, 10.5, 2.5));
  } else if (shape == 'P') {
    dc.drawRect(QRectF(3, 3, 2, 8.5));
    dc.drawRect(QRectF(11, 3, 2.5, 8.5));
  }
}

QPixmap DrawSimFace(const SFace& face) {
  QPixmap picture(kSimButtonWidth, kSimButtonHeight);
  // A new QPixmap holds undefined pixels, so it has to be cleared before painting; transparent
  // lets the bar's background show around the shape.
  picture.fill(Qt::transparent);
  QPainter dc(&picture);
  dc.setRenderHint(QPainter::Antialiasing, true);
  const QColor colour = QColor::fromRgba(face.colour);
  // Enough for the shapes with one-character marks. Letters, clocks, speakers and transport keys
  // are given the whole mark instead.
  const char mark = face.mark[0];
  // There is no default case, so a compiler that checks enum switches can point out a new EFace
  // value without a drawing. Each case sets the pen and brush it needs, since the painter starts
  // with Qt's defaults.
  switch (face.face) {
    case EFace::kCross:
      dc.setPen(QPen(colour, 2.5));
      dc.drawLine(QPointF(4, 3), QPointF(12, 11));
      dc.drawLine(QPointF(12, 3), QPointF(4, 11));
      break;
    case EFace::kPin:
      dc.setPen(QPen(QColor(60, 60, 60), 1.4));
      // The needle is drawn first, so that the head's circle covers its upper end.
      dc.drawLine(QPointF(8, 8), QPointF(8, 14));
      dc.setPen(QPen(colour.darker(150), 1));
      dc.setBrush(colour);
      dc.drawEllipse(QRectF(4, 1, 8, 8));
      break;
    case EFace::kLetter:
      dc.setPen(colour.darker(150));
      dc.setBrush(colour.lighter(185));
      dc.drawRoundedRect(QRectF(0.5, 0.5, 15, 14), 3, 3);
      DrawText(dc, QRectF(0, 0, 16, 15), face.mark, colour.darker(130));
      break;
    case EFace::kScreen:
      DrawScreen(dc, mark, colour);
      break;
    case EFace::kMonitor:
      dc.setPen(QPen(QColor(30, 30, 30), 1));
      dc.setBrush(QColor(200, 220, 250));
      // 'T' draws a rounded set with two aerials, whose tips at y -1 are cut off by the picture's
      // edge. Any other mark draws a screen with a stand and a base.
      if (mark == 'T') {
        dc.drawRoundedRect(QRectF(0.5, 1.5, 15, 10), 2.5, 2.5);
        dc.drawLine(QPointF(5, 1.5), QPointF(3, -1));
        dc.drawLine(QPointF(11, 1.5), QPointF(13, -1));
        dc.drawLine(QPointF(4, 14), QPointF(12, 14));
      } else {
        dc.drawRect(QRectF(1.5, 0.5, 13, 9));
        dc.setBrush(colour);
        dc.drawRect(QRectF(6.5, 10, 3, 2));
        dc.drawRect(QRectF(3.5, 12.5, 9, 2));
      }
      break;
    case EFace::kSpeaker:
      DrawSpeaker(dc, face.mark, colour);
      break;
    case EFace::kPlayer:
      DrawPlayer(dc, face.mark, colour);
      break;
    case EFace::kArrow:
      dc.setPen(Qt::NoPen);
      dc.setBrush(colour);
      dc.drawPolygon(
          Triangle(mark == '<' || mark == '>' ? QRectF(3, 2, 10, 11) : QRectF(2, 2.5, 12, 10), mark));
      break;
    case EFace::kEnter:
      dc.setPen(QPen(colour, 2));
      // The line runs down and then left to x 5, and the filled head over its end points left from
      // there to x 1.
      dc.drawPolyline(QPolygonF({QPointF(13, 2), QPointF(13, 9), QPointF(5, 9)}));
      dc.setPen(Qt::NoPen);
      dc.setBrush(colour);
      dc.drawPolygon(Triangle(QRectF(1, 5, 5, 8), '<'));
      break;
    case EFace::kLink:
      DrawLink(dc, mark, colour);
      break;
    case EFace::kShowLink:
      DrawShowLink(dc, mark, colour);
      break;
    case EFace::kAlign:
      DrawAlign(dc, mark, colour);
      break;
    case EFace::kClock:
      dc.setPen(QPen(QColor(30, 30, 30), 1));
      dc.setBrush(Qt::white);
      dc.drawEllipse(QRectF(0.5, 0.5, 14, 14));
      DrawText(dc, QRectF(0, 0, 15, 15), face.mark, colour);
      break;
    case EFace::kSkipPicture:
      dc.setPen(QPen(QColor(30, 30, 30), 1));
      dc.setBrush(colour.lighter(180));
      // The frame moves aside for the arrow: with '<' it spans 6.5 to 15.5 and the arrow 0 to 5,
      // with '>' it spans 0.5 to 9.5 and the arrow 11 to 16.
      dc.drawRect(QRectF(mark == '<' ? 6.5 : 0.5, 2.5, 9, 10));
      dc.setPen(Qt::NoPen);
      dc.setBrush(colour);
      dc.drawPolygon(Triangle(mark == '<' ? QRectF(0, 3, 5, 9) : QRectF(11, 3, 5, 9), mark));
      break;
    case EFace::kDropper:
      dc.setPen(QPen(QColor(30, 30, 30), 2.5));
      // The tube is stroked first and the coloured bulb is laid over its upper end.
      dc.drawLine(QPointF(3, 13), QPointF(10, 6));
      dc.setPen(Qt::NoPen);
      dc.setBrush(colour);
      dc.drawEllipse(QRectF(9, 1, 6, 6));
      break;
    case EFace::kSelect:
      dc.setPen(QPen(Qt::black, 1));
      dc.setBrush(Qt::white);
      dc.drawPolygon(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(7, 9), QPointF(10, 14),
                                QPointF(11.5, 13), QPointF(9, 8), QPointF(13, 8)}));
      break;
    case EFace::kNewButton:
      DrawButtonBox(dc, QRectF(0.5, 4.5, 10, 7), QColor(120, 120, 120));
      dc.setPen(QPen(colour, 2));
      dc.drawLine(QPointF(12.5, 0.5), QPointF(12.5, 7.5));
      dc.drawLine(QPointF(9, 4), QPointF(16, 4));
      break;
    case EFace::kPalette:
      // The three wells have fixed red, green and blue fills; the face's own colour is not used
      // here.
      dc.setPen(QPen(QColor(30, 30, 30), 1));
      dc.setBrush(QColor(200, 40, 40));
      dc.drawRect(QRectF(0.5, 4.5, 4, 6));
      dc.setBrush(QColor(40, 160, 40));
      dc.drawRect(QRectF(5.5, 4.5, 4, 6));
      dc.setBrush(QColor(40, 80, 200));
      dc.drawRect(QRectF(10.5, 4.5, 4, 6));
      break;
    case EFace::kAngle:
      dc.setPen(QPen(QColor(30, 30, 30), 1));
      dc.setBrush(colour.lighter(160));
      dc.drawRect(QRectF(0.5, 4.5, 10, 7));
      dc.drawPolygon(QPolygonF({QPointF(10.5, 8), QPointF(15.5, 4.5), QPointF(15.5, 11.5)}));
      dc.drawEllipse(QRectF(2, 1, 3.5, 3.5));
      dc.drawEllipse(QRectF(6, 1, 3.5, 3.5));
      break;
    // The braces give the font a scope of its own; without them the later case would jump past its
    // initialisation, which C++ forbids.
    case EFace::kTextStyle: {
      QFont font(QStringLiteral("DejaVu Serif"));
      font.setPixelSize(12);
      // The mark is both the letter shown and the switch for its style, so exactly one of the
      // three is on for 'B', 'I' or 'U'.
      font.setBold(mark == 'B');
      font.setItalic(mark == 'I');
      font.setUnderline(mark == 'U');
      dc.setFont(font);
      dc.setPen(QColor(20, 20, 20));
      dc.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, QString(QLatin1Char(mark)));
      break;
    }
    case EFace::kTextAlign:
      // Smoothing is switched off because whole-number, one-pixel lines would blur across two rows
      // with it.
      dc.setRenderHint(QPainter::Antialiasing, false);
      dc.setPen(QColor(20, 20, 20));
      for (int line = 0; line < 4; ++line) {
        const int length = line % 2 == 0 ? 12 : 8;
        // The long lines always start at 2 and end at 13; only the short ones of 8 show the
        // alignment. They start at 2 for '<', at 14 - 8 = 6 for '>' and at 8 - 4 = 4 when centred.
        const int left = mark == '<' ? 2 : mark == '>' ? 14 - length : 8 - length / 2;
        // Both end points belong to the line, hence the - 1. The four lines lie at y 3, 6, 9 and
        // 12.
        dc.drawLine(left, 3 + line * 3, left + length - 1, 3 + line * 3);
      }
      break;
  }
  return picture;
}

}  // namespace

// A command without a face gives a null pixmap, which LoadSimToolBar tests for before it sets an
// icon.
QPixmap DrawSimButton(uint32_t id) {
  const auto found = SimFaces().find(id);
  return found == SimFaces().end() ? QPixmap() : DrawSimFace(found->second);
}

const std::vector<uint32_t>& GetSimToolBarResource(uint32_t resource) {
  // Static so that the reference returned for an unknown resource still points at a living list.
  static const std::vector<uint32_t> none;
  const auto found = SimToolBars().find(resource);
  return found == SimToolBars().end() ? none : found->second;
}

// Returns false for a null bar, an unknown resource or a bar that refuses the buttons; pictures
// and texts are added only once the buttons exist.
bool LoadSimToolBar(CQuillmarkToolBar* bar, uint32_t resource) {
  const std::vector<uint32_t>& ids = GetSimToolBarResource(resource);
  if (bar == nullptr || ids.empty()) return false;
  if (!bar->SetButtons(ids.data(), static_cast<int>(ids.size()))) return false;
  bar->setIconSize(QSize(kSimButtonWidth, kSimButtonHeight));
  for (int i = 0; i < bar->GetButtonCount(); ++i) {
    CToolBarButton* button = bar->GetButton(i);
    QAction* action = button->GetAction();
    // Separators have id 0 and no command behind them. A QWidgetAction shows a widget of its own,
    // so it needs neither picture nor text.
    if (button->GetId() == 0 || !action || qobject_cast<QWidgetAction*>(action)) continue;
    // An icon the action already carries is kept; the drawn face only fills a gap.
    if (action->icon().isNull())
      if (const QPixmap face = DrawSimButton(button->GetId()); !face.isNull()) action->setIcon(QIcon(face));
    // A text button labels its action; without a label of the program's
    // the action keeps the command's text.
    const SSimCommand* command = FindSimCommand(static_cast<int32_t>(button->GetId()));
    // The text is set only where the command table knows the id and the action has none, so an
    // existing label is not overwritten.
    if (command && action->text().isEmpty()) action->setText(QString::fromUtf16(command->menuText));
  }
  return true;
}

// The popups and their items appear in the listed order, and a row with id 0 separates groups. In
// Qt menu texts the & marks the access key, and what follows the tab is shown as the shortcut.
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

// A blue screen with a light play triangle on 32 by 32 pixels. The dark pen set once outlines both
// shapes, and only the brush changes between them.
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

// The order of the ids is the order of the panes: angle, audio, sub-picture, volume.
const std::vector<uint32_t>& GetSimStatusIndicators() {
  static const std::vector<uint32_t> indicators = {kCmdAnglePane, kCmdAudioPane, kCmdSubPicPane,
                                                   kCmdVolumePane};
  return indicators;
}

// The keys issue the same commands as the direction and enter buttons of bar 497. Qt reports the
// keypad's Enter as Key_Enter, a code of its own, so Key_Return covers only the main key.
const std::vector<SSimAccelerator>& GetSimAccelerators() {
  static const std::vector<SSimAccelerator> table = {
      {Qt::Key_Down, kCmdGoDown},   {Qt::Key_Left, kCmdGoLeft}, {Qt::Key_Return, kCmdEnter},
      {Qt::Key_Right, kCmdGoRight}, {Qt::Key_Up, kCmdGoUp},
  };
  return table;
}
