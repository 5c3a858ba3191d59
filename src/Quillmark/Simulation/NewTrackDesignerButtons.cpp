// The track designer's buttons: drawn over the picture with their links,
// hit-tested, selected, drawn anew, moved, resized, aligned and linked
// with the mouse and the button tools, each change written into the
// highlight play's buttons and committed at once. The button list is the
// designer's object list over the highlight play's Buttons list.
#include "NewTrackDesigner.h"

#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "ooList.h"
#include "ooObj.h"

#include "Color.h"
#include "MRect.h"
#include "ViewColors.h"

#include <algorithm>
#include <utility>

namespace trackbuttons {

// Sub-picture colour modes.
constexpr int32_t kColorModeText = 1;
constexpr int32_t kColorModeOriginal = 2;
constexpr int32_t kColorModeDisplay = 4;
constexpr int32_t kColorModeSelection = 8;
constexpr int32_t kColorModeAction = 0x10;
// The three modes in which the buttons can be worked on. IsButtonColorMode tests the current mode
// against this mask, and the mouse methods hand over to the base class or do nothing when no bit
// matches.
constexpr int32_t kButtonColorModes = kColorModeDisplay | kColorModeSelection | kColorModeAction;

// Button tools.
constexpr int32_t kToolSelect = 0x01;
constexpr int32_t kToolNewButton = 0x02;
constexpr int32_t kToolLinkLeft = 0x04;
constexpr int32_t kToolLinkRight = 0x08;
constexpr int32_t kToolLinkUp = 0x10;
constexpr int32_t kToolLinkDown = 0x20;
constexpr int32_t kToolHorizontalLinks = 0x40;
constexpr int32_t kToolVerticalLinks = 0x80;
constexpr int32_t kToolChooseButton = 0x200;
// Covers the six link tools from 0x04 to 0x80, that is the four single directions and the two
// paired ones. The mouse code tests it with a bitwise and, so a new tool outside linking must not
// use one of these bits.
constexpr int32_t kLinkTools = 0xFC;

// The drags of one selected button (every edge, corner and move) and of
// several (move only).
constexpr int32_t kDragOneButton = 0x7FF;
constexpr int32_t kDragSeveralButtons = kDragMove;

constexpr int32_t kArrowSize = 8;
// Links are drawn this far off the middle of the edge, so that the two
// links between a pair of buttons show as two arrows.
constexpr int32_t kLinkOffset = 3;
constexpr int32_t kLabelInset = 2;

// The values index mLinkShown and mLinkColors, and DrawButtons loops from kLeft to kDown, so the
// order must agree with those arrays and kDown must stay last.
enum Direction { kLeft, kRight, kUp, kDown };

// MRect holds an origin and a size, SViewRect holds four edges. An area at x 10 with width 20
// becomes left 10 and right 30, so the right and bottom edges lie one past the last pixel.
SViewRect FromMRect(const MRect& rect) {
  return {rect.GetX(), rect.GetY(), rect.GetX() + rect.GetWidth(), rect.GetY() + rect.GetHeight()};
}

// The size is taken as right minus left and bottom minus top, so crossed edges would give a
// negative size. Callers that take a rectangle from the mouse run it through Normalized first.
MRect ToMRect(const SViewRect& rect) {
  MRect out;
  out.Set(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return out;
}

SViewRect Normalized(SViewRect rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  return rect;
}

// Edges count as inside here, unlike in Meet. SelectButtonsInRect relies on it to catch an area
// without width or height that lies on the edge of the band.
bool HoldsOrTouches(const SViewRect& rect, SViewPoint point) {
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// The comparisons are strict, so rectangles that merely share an edge do not meet: 0 to 10 and 10
// to 20 have no common pixel.
bool Meet(const SViewRect& a, const SViewRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsEmpty(const SViewRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The colour word of an entry of the interface engine's colour table.
uint32_t TableColor(Color_Brush index) {
  // The whole table is filled on each call, then one entry is read. An index outside the table
  // yields 0 rather than a read past the array.
  uint32_t table[kColorCount];
  UViewColors::FillColorTable(0, table);
  return index >= 0 && index < kColorCount ? table[index] : 0;
}

// The default branch stands for kDown, so an out-of-range direction is treated as down.
// SetNeighbour follows the same rule, which keeps reading and writing in step.
OButton* Neighbour(OButton* button, int32_t direction) {
  switch (direction) {
    case kLeft:
      return button->GetLeftButton();
    case kRight:
      return button->GetRightButton();
    case kUp:
      return button->GetUpButton();
    default:
      return button->GetDownButton();
  }
}

void SetNeighbour(OButton* button, int32_t direction, OButton* target) {
  switch (direction) {
    case kLeft:
      button->SetLeftButton(target);
      break;
    case kRight:
      button->SetRightButton(target);
      break;
    case kUp:
      button->SetUpButton(target);
      break;
    default:
      button->SetDownButton(target);
      break;
  }
}

template <class T>
T* HeldAs(const TZuzSwizzler<ooObj>& slot) {
  // Gives null both for an empty slot and for an object of another type, so one null test at the
  // caller covers both.
  return dynamic_cast<T*>(slot.Get());
}

}  // namespace trackbuttons

using namespace trackbuttons;

// ---- the buttons -----------------------------------------------------------------------

std::vector<OButton*> CNewTrackDesigner::GetButtons() {
  // Builds a fresh vector of plain pointers in list order on each call. Without a highlight play
  // it is empty, so the loops over it elsewhere need no null test of their own.
  std::vector<OButton*> buttons;
  auto* play = HeldAs<OHighlightPlay>(mHighlightPlay);
  ooOrderedList* list = play ? play->GetButtonList() : nullptr;
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (auto* button = dynamic_cast<OButton*>(list->GetObjectAt(i))) buttons.push_back(button);
  return buttons;
}

// The selection is kept in the buttons themselves, not in the designer, so it is gathered anew
// each time and comes out in list order.
std::vector<OButton*> CNewTrackDesigner::GetSelectedButtons() {
  std::vector<OButton*> selected;
  for (OButton* button : GetButtons())
    if (button->IsSelected()) selected.push_back(button);
  return selected;
}

// Reads the area of the current group, mButtonGroup; a button can have a different area in each
// group. On failure rect keeps its old value, so callers must test the result before using it.
bool CNewTrackDesigner::GetButtonRect(OButton* button, SViewRect& rect) {
  MRect area;
  if (!button || !button->GetHighlightAreaRect(mButtonGroup, area)) return false;
  rect = FromMRect(area);
  return true;
}

// Normalizing here lets a resize pass the opposite edge: left dragged to 80 with right at 50 is
// stored as 50 to 80.
bool CNewTrackDesigner::SetButtonRect(OButton* button, const SViewRect& rect) {
  return button && button->SetHighlightAreaRect(mButtonGroup, ToMRect(Normalized(rect)), true);
}

// Where areas overlap, the first button in list order wins. Clicks, tool tips, link targets and
// the context menu all go through here and so agree on the button.
OButton* CNewTrackDesigner::GetButtonAt(SViewPoint point) {
  MRect area;
  for (OButton* button : GetButtons())
    if (button->GetHighlightAreaRect(mButtonGroup, area) && area.IsPointed(point.x, point.y)) return button;
  return nullptr;
}

bool CNewTrackDesigner::GetButtonLabel(OButton* button, MString& label) {
  if (!button) return false;
  // Button numbers count from zero, labels from one: button 0 is shown as 1.
  label.Format(u"%d", int(button->GetButtonNumber()) + 1);
  return true;
}

// Builds the smallest rectangle around all selected buttons that have an area in the current
// group. When there is none it returns false and leaves rect untouched.
bool CNewTrackDesigner::GetSelectionRect(SViewRect& rect) {
  bool any = false;
  SViewRect one;
  for (OButton* button : GetSelectedButtons()) {
    if (!GetButtonRect(button, one)) continue;
    // The first area found replaces rect entirely, since the caller's rectangle may hold anything
    // and must not enter the union.
    if (!any) {
      rect = one;
    } else {
      rect.left = std::min(rect.left, one.left);
      rect.top = std::min(rect.top, one.top);
      rect.right = std::max(rect.right, one.right);
      rect.bottom = std::max(rect.bottom, one.bottom);
    }
    any = true;
  }
  return any;
}

// Adds to the selection and deselects nothing; a caller that wants just the band's buttons has to
// clear the selection beforehand, as BeginSelectionDrag does.
void CNewTrackDesigner::SelectButtonsInRect(const SViewRect& band) {
  const SViewRect rect = Normalized(band);
  SViewRect area;
  for (OButton* button : GetButtons()) {
    if (!GetButtonRect(button, area)) continue;
    // An area without width or height can fail the strict test in Meet when it lies on the band's
    // edge, so it counts as hit when both its corners are in or on the band. Normal areas need
    // just some overlap: a band from 0 to 50 catches an area from 40 to 90.
    const bool hit = IsEmpty(area) ? HoldsOrTouches(rect, {area.left, area.top}) &&
                                         HoldsOrTouches(rect, {area.right, area.bottom})
                                   : Meet(rect, area);
    if (hit) button->ExtendSelection();
  }
}

OButton* CNewTrackDesigner::SelectButtonAt(SViewPoint point) { return SelectButtonAt(point, false); }

OButton* CNewTrackDesigner::SelectButtonAt(SViewPoint point, bool exclusive) {
  if (exclusive)
    for (OButton* button : GetButtons()) button->Deselect();
  // Runs after the deselecting, so an exclusive call on an empty spot leaves nothing selected,
  // while the plain form leaves the old selection as it was.
  OButton* button = GetButtonAt(point);
  if (button) button->ExtendSelection();
  return button;
}

void CNewTrackDesigner::BeginSelectionDrag(SViewPoint point) {
  SViewRect rect;
  BeginSelectionDrag(GetButtonAt(point), point, rect, true);
}

int32_t CNewTrackDesigner::BeginSelectionDrag(OButton* button, SViewPoint point, SViewRect& rect,
                                              bool allowDrag) {
  // A press beside the buttons clears the selection, selects the play itself and starts a band.
  // With allowDrag false nothing is changed and 0 is returned.
  if (!button) {
    if (!allowDrag) return 0;
    for (OButton* each : GetButtons()) each->Deselect();
    if (auto* play = HeldAs<OHighlightPlay>(mHighlightPlay)) play->Select();
    // The release of this band arrives as a Ctrl release, which selects
    // the buttons in it.
    SetDragModifier(GetDragModifier() | kDesignerKeyControl);
    return MouseDownWithControlDragSelf(point, rect, allowDrag);
  }
  // A press on an unselected button makes it the whole selection. A press on one that is already
  // selected keeps the others, so that several can be moved together.
  if (!button->IsSelected() && allowDrag) {
    for (OButton* each : GetButtons())
      if (each != button) each->Deselect();
    button->ExtendSelection();
  }
  const size_t selected = GetSelectedButtons().size();
  // The drag frame spans the whole selection, not just the pressed button. Without a selected
  // button that has an area there is nothing to drag.
  if (selected == 0 || !GetSelectionRect(rect)) return 0;
  StopDrag();
  // Edges and corners are offered for a single button alone; MouseUpDragSelf depends on this, as
  // it applies a resize to the first selected button.
  return BeginDrag(point, rect, selected == 1 ? kDragOneButton : kDragSeveralButtons);
}

void CNewTrackDesigner::CommitEdits() {
  // Without a content database the edit stays in the objects and no commit is made.
  if (CZuzDatabaseBase* database = GetContentDatabase()) ooObj::CommitDatabase(database);
}

// ---- drawing ---------------------------------------------------------------------------

void CNewTrackDesigner::DrawDesign(IDesignCanvas* canvas) {
  if (!canvas) return;
  const int32_t mode = GetSubPicColorMode();
  // Text and original mode are compared as whole values and replace the button drawing entirely;
  // any other mode draws the buttons.
  if (mode == kColorModeText) return DrawTextRect(canvas);
  if (mode == kColorModeOriginal) return DrawDisplayCommandAreas(canvas);
  DrawButtons(canvas);
  if (!GetImageAsset() && GetAudioAsset()) DrawAudioCaption(canvas);
}

void CNewTrackDesigner::DrawButtons(IDesignCanvas* canvas) {
  if (!canvas) return;
  const std::vector<OButton*> buttons = GetButtons();
  for (OButton* button : buttons) {
    DrawButton(canvas, button);
    SViewRect from;
    if (!GetButtonRect(button, from)) continue;
    // The middle is taken in whole pixels: edges at 10 and 31 give 20.
    const int32_t midX = (from.left + from.right) / 2, midY = (from.top + from.bottom) / 2;
    for (int32_t direction = kLeft; direction <= kDown; ++direction) {
      if (!mLinkShown[size_t(direction)]) continue;
      OButton* neighbour = Neighbour(button, direction);
      SViewRect to;
      // Skips a link from a button to itself, which is what the link tools store when the mouse is
      // released on no button, and a link to a button that is not in the current list.
      if (!neighbour || neighbour == button ||
          std::find(buttons.begin(), buttons.end(), neighbour) == buttons.end() ||
          !GetButtonRect(neighbour, to))
        continue;
      const int32_t toX = (to.left + to.right) / 2, toY = (to.top + to.bottom) / 2;
      SViewPoint start, end;
      switch (direction) {
        case kLeft:
          // Left links run above the middle and right links below it. With both middles at y 50,
          // the link from A right to B is drawn at 53 and the one from B left to A at 47, so
          // neither hides the other.
          start = {from.left, midY - kLinkOffset};
          end = {to.right, toY - kLinkOffset};
          break;
        case kRight:
          start = {from.right, midY + kLinkOffset};
          end = {to.left, toY + kLinkOffset};
          break;
        case kUp:
          // The same split for vertical links: up links lie left of the middle, down links right
          // of it.
          start = {midX - kLinkOffset, from.top};
          end = {toX - kLinkOffset, to.bottom};
          break;
        default:
          start = {midX + kLinkOffset, from.bottom};
          end = {toX + kLinkOffset, to.top};
          break;
      }
      canvas->LineWithArrowAtEnd(start, end, Color_Brush(mLinkColors[size_t(direction)]), kArrowSize);
    }
  }
}

void CNewTrackDesigner::DrawButton(IDesignCanvas* canvas, OButton* button) {
  SViewRect rect;
  if (!canvas || !GetButtonRect(button, rect)) return;
  // Must come before GetCachedImage, because both the frame and the label choose their colour from
  // the picture beneath them.
  EnsureImage();
  const CImage* picture = GetCachedImage();
  if (button->IsSelected())
    canvas->FrameObject(rect, true);
  else
    canvas->FrameRect(
        rect, UViewColors::GetInvertColor(picture, rect.left, rect.top, rect.right - 1, rect.bottom - 1));
  MString label;
  if (!GetButtonLabel(button, label)) return;
  const int32_t x = rect.left + kLabelInset, y = rect.top + kLabelInset;
  // The label gets a colour that contrasts with the picture at its own corner, which can differ
  // from the frame's. The previous text colour is kept and put back after drawing, so later text
  // on the canvas is unaffected.
  const uint32_t previous = canvas->SetTextColor(TableColor(UViewColors::GetInvertColor(picture, x, y)));
  canvas->TextOut(x, y, label, -1);
  canvas->SetTextColor(previous);
}

// ---- the designer's button operations --------------------------------------------------

bool CNewTrackDesigner::IsButtonColorMode() { return (GetSubPicColorMode() & kButtonColorModes) != 0; }

int32_t CNewTrackDesigner::GetAllowedToolModes() {
  int32_t tools = CNewDataDesigner::GetAllowedToolModes();
  if (!IsButtonColorMode()) return tools;
  // The tools are added to those of the base class. Placing or choosing a button needs a
  // sub-picture, while the link tools need at least two buttons to connect.
  if (GetSubPicAsset()) tools |= kToolNewButton | kToolChooseButton;
  if (auto* play = HeldAs<OHighlightPlay>(mHighlightPlay); play && play->GetButtonCount() > 1)
    tools |= kLinkTools;
  return tools;
}

int32_t CNewTrackDesigner::GetAllowedSubPicColorModes() {
  int32_t modes = CNewDataDesigner::GetAllowedSubPicColorModes();
  // Selection and action colours belong to the highlight play, so these modes are offered once
  // there is one.
  if (mHighlightPlay.Get()) modes |= kColorModeSelection | kColorModeAction;
  return modes;
}

bool CNewTrackDesigner::CanShowLinks() { return GetSubPicAsset() != nullptr; }

void CNewTrackDesigner::SetShowLink(int32_t direction, bool show) {
  // An unchanged setting sends no message, which spares the listeners a needless update.
  if (mLinkShown[size_t(direction)] == show) return;
  mLinkShown[size_t(direction)] = show;
  Broadcast(kMessageDesignerLinksChanged);
}

void CNewTrackDesigner::SetShowLeftLink(bool show) { SetShowLink(kLeft, show); }
void CNewTrackDesigner::SetShowRightLink(bool show) { SetShowLink(kRight, show); }
void CNewTrackDesigner::SetShowUpLink(bool show) { SetShowLink(kUp, show); }
void CNewTrackDesigner::SetShowDownLink(bool show) { SetShowLink(kDown, show); }

bool CNewTrackDesigner::CanAlign() { return mHighlightPlay.Get() != nullptr; }

bool CNewTrackDesigner::CanAutoRoute() {
  auto* play = HeldAs<OHighlightPlay>(mHighlightPlay);
  return play && play->GetButtonCount() > 1;
}

void CNewTrackDesigner::AutoRoute() {
  auto* play = HeldAs<OHighlightPlay>(mHighlightPlay);
  if (!play) return;
  // The links are rewritten by the play itself; the commit that follows stores them as one edit.
  play->LinkButtons(0);
  CommitEdits();
}

// Works in two passes: value reads one number from each selected area and the largest or smallest
// becomes the reference, then change fits each area to it. The start value seeds the comparison,
// so it must be low when seeking the largest and high when seeking the smallest.
void CNewTrackDesigner::AlignSelected(bool largest, int32_t start,
                                      const std::function<int32_t(const SViewRect&)>& value,
                                      const std::function<void(SViewRect&, int32_t)>& change) {
  if (!GetTrack()) return;
  const std::vector<OButton*> selected = GetSelectedButtons();
  int32_t reference = start;
  SViewRect rect;
  for (OButton* button : selected)
    if (GetButtonRect(button, rect))
      reference = largest ? std::max(reference, value(rect)) : std::min(reference, value(rect));
  // A second loop is needed because the reference is final only after all areas are read. For
  // AlignTop with tops at 40, 25 and 60 the reference is 25, and an area from 40 to 90 becomes 25
  // to 75.
  for (OButton* button : selected) {
    if (!GetButtonRect(button, rect)) continue;
    change(rect, reference);
    SetButtonRect(button, rect);
  }
  NotifyDesignChanged();
  CommitEdits();
}

void CNewTrackDesigner::AlignTop() {
  AlignSelected(
      false, 999, [](const SViewRect& r) { return r.top; },
      [](SViewRect& r, int32_t v) {
        // The bottom is shifted first, while r.top still holds the old value; in the other order
        // the shift would be zero and the height would change.
        r.bottom += v - r.top;
        r.top = v;
      });
}

void CNewTrackDesigner::AlignBottom() {
  AlignSelected(
      true, 0, [](const SViewRect& r) { return r.bottom; },
      [](SViewRect& r, int32_t v) {
        // The top is worked out from the old height before the bottom is overwritten: 20 to 50
        // aligned to 80 becomes 50 to 80.
        r.top = v - (r.bottom - r.top);
        r.bottom = v;
      });
}

void CNewTrackDesigner::AlignLeft() {
  AlignSelected(
      false, 999, [](const SViewRect& r) { return r.left; },
      [](SViewRect& r, int32_t v) {
        // As in AlignTop, the right edge moves before left is replaced, so the width is kept.
        r.right += v - r.left;
        r.left = v;
      });
}

void CNewTrackDesigner::AlignRight() {
  AlignSelected(
      true, 0, [](const SViewRect& r) { return r.right; },
      [](SViewRect& r, int32_t v) {
        // As in AlignBottom, left is derived while the old width can still be read.
        r.left = v - (r.right - r.left);
        r.right = v;
      });
}

// Takes the widest selected area as the measure. Left edges stay put and the right edges move: 10
// to 30 with a widest of 50 becomes 10 to 60.
void CNewTrackDesigner::MakeSameWidth() {
  AlignSelected(
      true, 0, [](const SViewRect& r) { return r.right - r.left; },
      [](SViewRect& r, int32_t v) { r.right = r.left + v; });
}

void CNewTrackDesigner::MakeSameHeight() {
  AlignSelected(
      true, 0, [](const SViewRect& r) { return r.bottom - r.top; },
      [](SViewRect& r, int32_t v) { r.bottom = r.top + v; });
}

void CNewTrackDesigner::UpdateColors() {
  const int32_t mode = GetSubPicColorMode();
  OButtonColor* colors = GetButtonColor();
  // Both flags also require a button colour object, so the pointer is dereferenced below just
  // where it is known to exist. In display mode both are false.
  const bool selection = mode == kColorModeSelection && colors;
  const bool action = mode == kColorModeAction && colors;
  // The objects on show are held in slots, and both slots are emptied when neither selection nor
  // action colours are shown.
  Hold(mShownColor, selection ? colors->GetSelectionColor() : action ? colors->GetActionColor() : nullptr);
  Hold(mShownContrast, selection ? colors->GetSelectionContrast()
                       : action  ? colors->GetActionContrast()
                                 : nullptr);
  CButtonColor shown;
  if (selection)
    colors->GetSelectionColors(shown);
  else if (action)
    colors->GetActionColors(shown);
  if (selection || action) {
    // The colours are applied over the full display area, so every button is seen in its selection
    // or action state at once.
    GetFrameGrabber().PlayButtonColor(MRect(0, 0, GetDisplayWidth(), GetDisplayHeight()), shown);
  } else {
    // Leaving the colour modes sends zero colours and contrasts on a one-pixel area, in place of
    // the earlier full-size highlight.
    shown.SetColor(0, 0, 0, 0);
    shown.SetContrast(0, 0, 0, 0);
    GetFrameGrabber().PlayButtonColor(MRect(0, 0, 1, 1), shown);
  }
  Invalidate(0);
}

bool CNewTrackDesigner::GetToolTipText(SViewPoint point, MString& text, SViewRect& rect) {
  // Outside the button modes, and over a spot with no button, the tool tip comes from the base
  // class.
  if (OButton* button = IsButtonColorMode() ? GetButtonAt(point) : nullptr) {
    text = button->GetAreaText(mButtonGroup);
    return GetButtonRect(button, rect);
  }
  return CNewDataDesigner::GetToolTipText(point, text, rect);
}

void CNewTrackDesigner::OnContextMenu(QWidget* window, SViewPoint point) {
  RunObjectMenu(window, SMenuPoint{point.x, point.y}, this);
}

// ---- the mouse -------------------------------------------------------------------------

int32_t CNewTrackDesigner::MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool allowDrag) {
  if (!IsButtonColorMode()) return CNewDataDesigner::MouseDownDragSelf(point, rect, allowDrag);
  if (!GetHighlightPlay(allowDrag)) return 0;
  const int32_t tool = GetToolMode();
  if (tool == kToolSelect) return BeginSelectionDrag(GetButtonAt(point), point, rect, allowDrag);
  if (!allowDrag) return 0;
  if (tool == kToolNewButton) {
    // The rectangle starts with no size at the press point, and its opposite corner then follows
    // the mouse. The button is created on release, in MouseUpDragSelf.
    rect = {point.x, point.y, point.x, point.y};
    StopDrag();
    return BeginDrag(point, rect, kDragOppCorner);
  }
  if (tool & kLinkTools) {
    OButton* source = GetButtonAt(point);
    // Stored before the null test, so a press beside the buttons also clears a source left from an
    // earlier drag.
    Hold(mLinkSource, source);
    if (!source) return 0;
    rect = {point.x, point.y, point.x, point.y};
    StopDrag();
    return BeginDrag(point, rect, kDragOppCorner);
  }
  return 0;
}

int32_t CNewTrackDesigner::MouseDownWithControlDragSelf(SViewPoint point, SViewRect& rect, bool allowDrag) {
  // Control drags draw a selection band whatever button tool is active; MouseUpWithControlDragSelf
  // ends it.
  if (!IsButtonColorMode() || !allowDrag) return 0;
  rect = {point.x, point.y, point.x, point.y};
  StopDrag();
  return BeginDrag(point, rect, kDragOppCorner);
}

void CNewTrackDesigner::MouseDownWithShiftSelf(SViewPoint point) {
  if (!IsButtonColorMode()) return;
  OButton* button = GetButtonAt(point);
  if (!button) return;
  // Toggles the one button and leaves the rest of the selection alone, which is how a selection is
  // built up click by click.
  if (button->IsSelected())
    button->Deselect();
  else
    button->ExtendSelection();
  NotifyDesignChanged();
}

void CNewTrackDesigner::MouseUpDragSelf(SViewPoint point, const SViewRect& rect) {
  if (!IsButtonColorMode()) return CNewDataDesigner::MouseUpDragSelf(point, rect);
  auto* play = GetHighlightPlay(false);
  const int32_t tool = GetToolMode();
  // The drag type is read before StopDrag ends the drag it describes. StopDrag in turn comes
  // before the test for a play, so the drag ends on each path below.
  const int32_t type = GetDragType();
  StopDrag();
  if (!play) return;
  if (tool == kToolSelect) {
    const std::vector<OButton*> selected = GetSelectedButtons();
    if (selected.empty()) return;
    if (type == kDragMove) {
      const SViewPoint origin = GetOrigPoint();
      // Each button moves by the distance from the press point to the release point, so their
      // spacing is kept: a press at (100, 50) and release at (110, 45) shifts them by 10 and -5.
      const int32_t dx = point.x - origin.x, dy = point.y - origin.y;
      SViewRect area;
      for (OButton* button : selected) {
        if (!GetButtonRect(button, area)) continue;
        SetButtonRect(button, {area.left + dx, area.top + dy, area.right + dx, area.bottom + dy});
      }
    } else {
      OButton* button = selected.front();
      SViewRect area;
      if (!GetButtonRect(button, area)) return;
      // A corner sets two of the four flags, so kDragTopLeft moves both left and top. A drag type
      // that sets no flag changes nothing and is not committed.
      const bool left = type & (kDragLeft | kDragTopLeft | kDragBottomLeft);
      const bool right = type & (kDragRight | kDragTopRight | kDragBottomRight);
      const bool top = type & (kDragTop | kDragTopLeft | kDragTopRight);
      const bool bottom = type & (kDragBottom | kDragBottomLeft | kDragBottomRight);
      if (!(left || right || top || bottom)) return;
      // The dragged edge lands on the pointer itself, not at an offset from it. Crossed edges are
      // sorted out by SetButtonRect.
      if (left) area.left = point.x;
      if (right) area.right = point.x;
      if (top) area.top = point.y;
      if (bottom) area.bottom = point.y;
      SetButtonRect(button, area);
    }
    CommitEdits();
    return;
  }
  if (tool == kToolNewButton) {
    OButton* button = play->CreateButton(nullptr);
    if (!button) return;
    const MRect area = ToMRect(Normalized(rect));
    // The new area is written to every group, not just the current one, so that the button has a
    // place whichever group is shown.
    for (int32_t group = 0; group < kOHighlightButtonGroups; ++group)
      button->SetHighlightAreaRect(group, area, true);
    CommitEdits();
    button->Select();
    return;
  }
  if (tool & kLinkTools) {
    auto* source = HeldAs<OButton>(mLinkSource);
    // The slot is emptied before the early return and before any link is set, so no later release
    // can reuse this source.
    Hold(mLinkSource, nullptr);
    if (!source) return;
    OButton* target = GetButtonAt(point);
    // A release on no button links the source to itself. DrawButtons shows no arrow for such a
    // link.
    OButton* to = target ? target : source;
    switch (tool) {
      case kToolLinkLeft:
        source->SetLeftButton(to);
        break;
      case kToolLinkRight:
        source->SetRightButton(to);
        break;
      case kToolLinkUp:
        source->SetUpButton(to);
        break;
      case kToolLinkDown:
        source->SetDownButton(to);
        break;
      case kToolHorizontalLinks:
        // The paired tools write both directions: dragging from A to B sets A's right to B and B's
        // left to A. The vertical tool does the same with down and up.
        source->SetRightButton(to);
        SetNeighbour(to, kLeft, source);
        break;
      case kToolVerticalLinks:
        source->SetDownButton(to);
        SetNeighbour(to, kUp, source);
        break;
      default:
        // A tool value with more than one link bit passes the mask test but matches no case; it
        // leaves without a commit.
        return;
    }
    CommitEdits();
  }
}

void CNewTrackDesigner::MouseUpSelf(SViewPoint point) {
  if (!IsButtonColorMode()) return CNewDataDesigner::MouseUpSelf(point);
  const int32_t tool = GetToolMode();
  OButton* button = GetButtonAt(point);
  if (tool == kToolSelect) {
    SViewRect rect;
    if (button)
      BeginSelectionDrag(button, point, rect, true);
    else
      SelectButtonAt(point, true);
  } else if (tool == kToolChooseButton && button) {
    // The number counts from zero and travels inside the message's pointer argument. Receivers
    // must cast it back to an integer and not dereference it.
    BroadcastMessage(kMessageTrackDesignerButtonPicked,
                     reinterpret_cast<void*>(intptr_t(button->GetButtonNumber())));
  }
}

void CNewTrackDesigner::MouseUpWithControlDragSelf(SViewPoint /*point*/, const SViewRect& rect) {
  if (!IsButtonColorMode()) return;
  StopDrag();
  // The band may have been drawn in any direction, as SelectButtonsInRect normalizes it. Buttons
  // already selected stay so.
  SelectButtonsInRect(rect);
}

// ---- the button list -------------------------------------------------------------------

// While a new highlight play becomes the root its own change speaks for
// the list (SetHighlightPlay broadcasts 50335, the cleared button 50423).
void CNewTrackDesigner::SelectIndex(int32_t index, bool exclusive) {
  CDirectObjectInterface::SelectIndex(index, exclusive);
  if (!mSettingRoot) Broadcast(kMessageDesignerLinksChanged);
}

void CNewTrackDesigner::DeSelectIndex(int32_t index) {
  CDirectObjectInterface::DeSelectIndex(index);
  if (!mSettingRoot) Broadcast(kMessageDesignerLinksChanged);
}

CPropertyObject* CNewTrackDesigner::GetDataList(CPropertyObject* object) {
  // Only a highlight play has a button list here; any other object gives null.
  auto* play = dynamic_cast<OHighlightPlay*>(object);
  return play ? play->GetButtonList() : nullptr;
}

void CNewTrackDesigner::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  CDirectObjectInterface::CreateObjectListItem(object, position);
}

CObjectReference* CNewTrackDesigner::CreateObjectReference(CPropertyObject* object) {
  // The service slot can be empty, in which case the base class makes the reference. The maker
  // receives the designer and not the object.
  if (const ButtonDisplayMaker make = *SimulationServices().makeButtonDisplay) return make(this);
  return CDirectObjectInterface::CreateObjectReference(object);
}

void CNewTrackDesigner::ChangeSelection() {
  CDirectObjectInterface::ChangeSelection();
  // Silent while a new root is being set, like SelectIndex and DeSelectIndex, so listeners do not
  // hear of a half-changed list.
  if (!mSettingRoot) BroadcastMessage(kMessageTrackDesignerSelectedButtonChanged, this);
}

void CNewTrackDesigner::Refresh() { Reset(); }

bool CNewTrackDesigner::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  // The area ids form a run of one per button group with its end excluded, while the link ids run
  // from left to down with both ends included.
  const bool area = id >= kOButtonHighlightAreaId && id < kOButtonHighlightAreaId + kOHighlightButtonGroups;
  const bool link = id >= kOButtonLeftButtonId && id <= kOButtonDownButtonId;
  // Other properties go to the base class. A changed area or link affects the drawing rather than
  // the list, so it is answered with a message and reported as handled.
  if (!area && !link) return CDirectObjectInterface::SetItemValue(object, id, value1, value2);
  Broadcast(kMessageDesignerLinksChanged);
  return true;
}

CPropertyObject* CNewTrackDesigner::GetMenuObject(void* /*window*/, const SMenuPoint& point) {
  auto* play = HeldAs<OHighlightPlay>(mHighlightPlay);
  // Without a highlight play the menu falls back to the first object present, in the order track,
  // image, audio, sub-picture; the result may be null.
  if (!play) {
    if (ooObj* track = mTrack.Get()) return track;
    if (ooObj* image = GetImageAsset()) return image;
    if (ooObj* audio = GetAudioAsset()) return audio;
    return GetSubPicAsset();
  }
  // Button areas are kept in full picture size, so a point on the halved view is doubled first:
  // (40, 30) is looked up at (80, 60).
  const int32_t scale = IsHalfSize() ? 2 : 1;
  if (OButton* button = GetButtonAt({point.x * scale, point.y * scale})) return button;
  return play;
}
