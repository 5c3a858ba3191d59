// The display-control row: see NewDcsView.h.
#include "NewDcsView.h"

#include <QPainter>

#include "DcsTimeLine.h"
#include "NewObjectDesigner.h"
#include "ObjectQt.h"
#include "PropertyWindow.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

namespace {

constexpr Color_Brush kDcsRowBackground = Color_Brush(41);
constexpr Color_Brush kDcsRowBars = Color_Brush(44);
// Serves as the item height and as the height of the line an add drag shows, so the two stay
// equal.
constexpr int32_t kDcsRowHeight = 40;

}  // namespace

CNewDcsView::CNewDcsView(QWidget* parent) : CDataStreamView(parent) {
  SetBackground(kDcsRowBackground, kDrawFill);
  SetItemBrush(kDcsRowBars);
  SetItemHeight(kDcsRowHeight);
  // Without a header the item band starts at y = 0, where the add drag's line starts too.
  SetHeaderHeight(0);
}

CNewDcsView::~CNewDcsView() {
  mHeld = nullptr;
  // Detached in the destructor's body, while this class's own members and overrides are still in
  // force.
  SetStream(nullptr);
}

void CNewDcsView::SetSubPicture(OSubPic* subPicture) {
  // Setting the same sub-picture again keeps the held selection and skips the repaint.
  if (subPicture == mSubPicture.Get()) return;
  mHeld = nullptr;
  mSubPicture = subPicture;
  SetStream(subPicture ? subPicture->GetDataStream() : nullptr);
  RePaintAll();
}

void CNewDcsView::SetDesigner(CNewObjectDesigner* designer) {
  mDesigner = designer;
  // Set directly, so no mode message goes out here, unlike in SetAddMode.
  if (designer) mAddMode = dcsrow::kModeSelect;
}

void CNewDcsView::SetAddMode(int32_t mode) {
  if (mode == mAddMode) return;
  mAddMode = mode;
  BroadcastMessage(dcsrow::kMessageDcsModeChanged, this);
}

// Falls back to the display start when nothing is held or the held object is not a display-control
// command; null without a sub-picture.
OSubPicDcs* CNewDcsView::GetSelectedCommand() {
  OSubPic* subPicture = mSubPicture.Get();
  if (!subPicture) return nullptr;
  if (ooObj* held = mHeld.Get(); held && held->IsInstanceOf(kOSubPicDcsClassId))
    return dynamic_cast<OSubPicDcs*>(held);
  return subPicture->GetDisplayStart();
}

OSubPic* CNewDcsView::GetSubPicture() const { return mSubPicture.Get(); }

MString CNewDcsView::GetLabel() { return MString(u"DCS"); }

void CNewDcsView::DrawPlayItem(QPainter* dc, OPlayReference* play, CImage* image, bool selected) {
  // The base class draws first, so that the label lies on top of the bar.
  CDataStreamView::DrawPlayItem(dc, play, image, selected);
  DrawCommandLabel(dc, play);
}

void CNewDcsView::DrawPlayBar(QPainter* dc, OPlayReference* play, bool selected) {
  CDataStreamView::DrawPlayBar(dc, play, selected);
  DrawCommandLabel(dc, play);
}

void CNewDcsView::DrawCommandLabel(QPainter* dc, OPlayReference* play) {
  // A play that is not a display-control command casts to null and gets an empty label, so the
  // return below comes before the play is used.
  const std::u16string label = dcsrow::CommandLabel(dynamic_cast<OSubPicDcs*>(play));
  if (label.empty()) return;
  const CTimecode start = play->GetStartTimeToVideo();
  const QRect span =
      GetTimeRect(start, start + play->GetDuration(), play->GetDropType(), play->GetDropOrigin());
  // Saving and restoring keeps the white pen from reaching whatever is drawn next.
  dc->save();
  dc->setPen(QColor(255, 255, 255));
  dc->drawText(span, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdU16String(label));
  dc->restore();
}

// A point on no command counts as the display start, so a click on the empty row selects that.
OSubPicDcs* CNewDcsView::CommandAt(QPoint point) {
  if (auto* command = dynamic_cast<OSubPicDcs*>(FindPlayAt(point))) return command;
  return mSubPicture ? mSubPicture->GetDisplayStart() : nullptr;
}

int32_t CNewDcsView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  if (mAddMode == dcsrow::kModeSelect) {
    // The command under the press is selected before the base class handles the drag.
    if (start) MouseDownSelf(point);
    return CDataStreamView::MouseDownDragSelf(point, rect, start);
  }
  // A mode outside the known range, or a row without a sub-picture, starts no drag.
  if (mAddMode < dcsrow::kModeSelect || mAddMode > dcsrow::kModeWipe || !mSubPicture) return 0;
  // The add drag shows a line at the press through the item band.
  rect = QRect(point.x(), 0, 0, kDcsRowHeight);
  // Without the start flag the drag kind is reported but no drag begins.
  if (!start) return kDragRight;
  return BeginDragging(point, rect, kDragRight);
}

void CNewDcsView::MouseDownSelf(QPoint point) {
  OSubPicDcs* command = CommandAt(point);
  if (!command) return;
  command->Select();
  if (mDesigner) mDesigner->ShowObject(command);
}

void CNewDcsView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  if (mAddMode == dcsrow::kModeSelect) {
    CDataStreamView::MouseUpDragSelf(point, rect);
    return;
  }
  AddCommand(point);
  // Reset after the add, which still reads the mode, and also when the add was refused: one drag
  // uses up the tool.
  SetAddMode(dcsrow::kModeSelect);
}

void CNewDcsView::MouseDoubleClick(QPoint point) {
  if (mAddMode != dcsrow::kModeSelect) return;
  if (OSubPicDcs* command = CommandAt(point)) {
    command->Select();
    CPropertyWindow::ShowObject(command);
  }
}

void CNewDcsView::TrimSelectedStart(const CTimecode& time) {
  if (dcsrow::MoveCommandStart(GetStream(), time)) RePaintAll();
}

void CNewDcsView::TrimSelectedEnd(const CTimecode& time) {
  if (dcsrow::MoveCommandEnd(GetStream(), time)) RePaintAll();
}

void CNewDcsView::AddCommand(QPoint drop) {
  OSubPic* subPicture = mSubPicture.Get();
  if (!subPicture) return;
  const drop_nondrop_t dropType = subPicture->GetDropType();
  // Both ends are converted with the same drop type and origin, which makes them comparable in the
  // add.
  const CTimecode base = GetStream() ? GetStream()->GetDropOrigin() : CTimecode();
  // The press is the point kept from the drag's beginning. Points left of the row count as x = 0.
  const CTimecode start = XToTime(std::max(GetOrigPoint().x, 0), dropType, base);
  const CTimecode end = XToTime(std::max(drop.x(), 0), dropType, base);
  if (dcsrow::AddCommand(subPicture, mAddMode, start, end)) RePaintAll();
}

void CNewDcsView::SelectIndex(int32_t index, bool exclusive) {
  CDataStreamView::SelectIndex(index, exclusive);
  auto* object = dynamic_cast<ooObj*>(GetObjectW(index));
  // Selecting the held object again sends no message.
  if (!object || object == mHeld.Get()) return;
  // Set before the message, so that a receiver asking for the selected command gets the new one.
  mHeld = object;
  ChangeSelection();
  BroadcastMessage(dcsrow::kMessageDcsSelectionChanged, this);
}

void CNewDcsView::DeSelectIndex(int32_t index) {
  CDataStreamView::DeSelectIndex(index);
  // Deselecting another object leaves the held one; the message below goes out either way.
  if (GetObjectW(index) == mHeld.Get()) mHeld = nullptr;
  BroadcastMessage(dcsrow::kMessageDcsSelectionChanged, this);
}
