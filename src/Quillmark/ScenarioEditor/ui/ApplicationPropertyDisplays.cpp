// The application's rows (see ApplicationPropertyDisplays.h).
#include "ApplicationPropertyDisplays.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "ApplicationEntryViews.h"
#include "ButtonReferencePropertyEntry.h"
#include "ChapterBreaksEntryView.h"
#include "ConversionEntryView.h"
#include "Image.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OIcon.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntry.h"
#include "ScrollWindow.h"
#include "ValueObjectWriteBack.h"

// Gives the application's property rows their heights, in-place editors, write-back and special
// drawing. A row's ActivateEdit opens the matching editor over the value column and keeps it in
// mEditor; GetDataSelf later casts that pointer back to the editor class, reads its values and
// passes them to a write function together with the entry's value object. Changes in the other
// direction come through RefreshDisplay, which for rectangles and pixel areas reloads an open
// editor while its commits are held back. Button links and icons open no editor here and draw
// their own value cell instead.
#define QM_DEFINE_APP_DISPLAY_KIND(Class)            \
  CPropertyDisplayMetaClass* Class::sMeta = nullptr; \
  CPropertyDisplay* Class::New() { return new (std::nothrow) Class; }

namespace {
constexpr uint16_t kValueRowHeight = 40;
constexpr uint16_t kChapterRowHeight = 64;
constexpr uint16_t kIconRowHeight = 60;
// The flag every value-object and list row sets when it is made: its
// editor opens when the row is set up (static editing), not on a click.
constexpr bool kGroupRowsEditStatically = true;
}  // namespace

// The registration pointers start out null. The factories use a nothrow new, so a caller gets null
// when memory runs out and has to test for it.
QM_DEFINE_APP_DISPLAY_KIND(CInteractiveListPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CChapterBreaksPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CConversionPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CSizePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CRectPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CPixelAreaPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CContrastPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CColorPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CButtonReferencePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CIconPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CDirectoryPathPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CFileSavePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CFilepathPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CChecklistPropertyDisplay)

CInteractiveListPropertyDisplay::CInteractiveListPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
// The base constructor has already run and set a height of 40; this body replaces it with 64.
CChapterBreaksPropertyDisplay::CChapterBreaksPropertyDisplay() {
  SetHeight(kChapterRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CConversionPropertyDisplay::CConversionPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CSizePropertyDisplay::CSizePropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CRectPropertyDisplay::CRectPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CPixelAreaPropertyDisplay::CPixelAreaPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CContrastPropertyDisplay::CContrastPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
CColorPropertyDisplay::CColorPropertyDisplay() {
  SetHeight(kValueRowHeight);
  mStaticEditing = kGroupRowsEditStatically;
}
// The icon and path rows leave mStaticEditing as their base class set it, unlike the group rows
// above.
CIconPropertyDisplay::CIconPropertyDisplay() { SetHeight(kIconRowHeight); }
CDirectoryPathPropertyDisplay::CDirectoryPathPropertyDisplay() { SetHeight(kValueRowHeight); }
CFileSavePropertyDisplay::CFileSavePropertyDisplay() { SetHeight(kValueRowHeight); }
CFilepathPropertyDisplay::CFilepathPropertyDisplay() { SetHeight(kValueRowHeight); }

namespace {

// Opens the kind's editor over the value column of the row, in the view's
// font, loaded and shown; null without a view.
CPropertyEntryView* OpenRowEditor(CPropertyDisplay* row, CScrollWindow* view,
                                  CPropertyEntryView* (*factory)(QWidget*)) {
  if (!view) return nullptr;
  // The factory makes the editor a hidden child of the view at a fixed place and size, so it has
  // to be positioned and shown below.
  CPropertyEntryView* editor = factory(view);
  // The height is taken from the row's edges: a row from 80 to 120 gives an editor 40 high.
  view->PositionWindow(editor, row->GetTagWidth(), row->GetTop(), row->GetValueWidth(),
                       row->GetBottom() - row->GetTop(), true);
  editor->SetControlFont(&view->font());
  // The display must be set before Refresh, which loads the controls from the entry behind it.
  // Showing comes last, so the editor appears in place and filled.
  editor->SetPropertyDisplay(row);
  editor->Refresh();
  editor->show();
  return editor;
}

// The value object of the row's entry as the class the row edits.
template <class Object>
Object* RowValueObject(CPropertyEntry* entry) {
  // Null results from a missing entry, a missing object or an object of another class. The
  // GetDataSelf methods pass the result on untested, so the write functions can receive null.
  return entry ? dynamic_cast<Object*>(entry->GetObjectW()) : nullptr;
}

// Ids missing from these two lists are ignored by the RefreshDisplay overrides below. A further
// member shown by an editor needs its id added here.
constexpr uint32_t kRectRefreshIds[] = {kOPointXId, kOPointYId, kORectX2Id, kORectY2Id};
constexpr uint32_t kPixelAreaRefreshIds[] = {kOPixelAreaTopId, kOPixelAreaBottomId};

// An open editor shows the object again (not committing meanwhile), else
// the row is repainted; then the child rows refresh.
void RefreshValueObjectRow(CGroupPropertyDisplay* row, CScrollWindow* view, uint32_t id) {
  if (CPropertyEntryView* editor = row->GetEditor()) {
    // Refresh changes the controls' contents. While accepting, such a change could pass for user
    // input and be written back to the object being shown.
    editor->StopAccepting();
    editor->Refresh();
    editor->StartAccepting();
  } else if (view) {
    // QRect includes both of its corner points, hence the minus 1: a row with left 0, right 300,
    // top 80 and bottom 120 gives corners (0, 80) and (299, 119), which is 300 x 40.
    view->update(view->LogicalToPhysicalRect(
        QRect(QPoint(row->GetLeft(), row->GetTop()), QPoint(row->GetRight() - 1, row->GetBottom() - 1))));
  }
  // The qualified name bypasses virtual dispatch. A plain call would land in the rectangle or
  // pixel-area override, which calls this function again, without end.
  row->CGroupPropertyDisplay::RefreshDisplay(view, id);
}

}  // namespace

// An editor that is already open is kept, so repeated calls do nothing. Without a view mEditor
// stays null and a later call can still open one.
#define QM_OPEN_ROW_EDITOR(Display, Editor)                          \
  void Display::ActivateEdit(CScrollWindow* view) {                  \
    if (!mEditor) mEditor = OpenRowEditor(this, view, &Editor::New); \
  }

QM_OPEN_ROW_EDITOR(CInteractiveListPropertyDisplay, CInteractiveListPropertyEntryView)
QM_OPEN_ROW_EDITOR(CChapterBreaksPropertyDisplay, CChapterBreaksPropertyEntryView)
QM_OPEN_ROW_EDITOR(CConversionPropertyDisplay, CConversionPropertyEntryView)
QM_OPEN_ROW_EDITOR(CSizePropertyDisplay, CSizePropertyEntryView)
QM_OPEN_ROW_EDITOR(CRectPropertyDisplay, CRectPropertyEntryView)
QM_OPEN_ROW_EDITOR(CPixelAreaPropertyDisplay, CPixelAreaPropertyEntryView)
QM_OPEN_ROW_EDITOR(CContrastPropertyDisplay, CContrastPropertyEntryView)
QM_OPEN_ROW_EDITOR(CColorPropertyDisplay, CColorPropertyEntryView)
QM_OPEN_ROW_EDITOR(CDirectoryPathPropertyDisplay, CDirectoryPathPropertyEntryView)
QM_OPEN_ROW_EDITOR(CFileSavePropertyDisplay, CFileSavePropertyEntryView)
QM_OPEN_ROW_EDITOR(CFilepathPropertyDisplay, CFilePathPropertyEntryView)

#undef QM_OPEN_ROW_EDITOR

bool CInteractiveListPropertyDisplay::GetDataSelf() { return mEditor && mEntry; }

bool CConversionPropertyDisplay::GetDataSelf() {
  // The cast gives null when no editor is open or it is of another class; the row then reports
  // false and writes nothing.
  auto* editor = dynamic_cast<CConversionPropertyEntryView*>(mEditor);
  if (!editor || !mEntry) return false;
  return WriteConversionValues(RowValueObject<OConversion>(mEntry), editor->GetRed(), editor->GetGreen(),
                               editor->GetBlue());
}

bool CSizePropertyDisplay::GetDataSelf() {
  auto* editor = dynamic_cast<CSizePropertyEntryView*>(mEditor);
  if (!editor || !mEntry) return false;
  return WriteSizeValues(RowValueObject<OSize>(mEntry), editor->GetFirstValue(), editor->GetSecondValue());
}

bool CRectPropertyDisplay::GetDataSelf() {
  auto* editor = dynamic_cast<CRectPropertyEntryView*>(mEditor);
  if (!editor || !mEntry) return false;
  // The two values are X1 and Y1. The editor shows X2 and Y2 as well, but they are not written
  // back.
  return WriteRectValues(RowValueObject<ORect>(mEntry), editor->GetFirstValue(), editor->GetSecondValue());
}

bool CPixelAreaPropertyDisplay::GetDataSelf() {
  auto* editor = dynamic_cast<CPixelAreaPropertyEntryView*>(mEditor);
  if (!editor || !mEntry) return false;
  return WritePixelAreaValues(RowValueObject<OPixelArea>(mEntry), editor->GetFirstValue(),
                              editor->GetSecondValue());
}

namespace {
bool WriteLevelsFrom(CPropertyEntryView* view, CPropertyEntry* entry) {
  // The colour editor derives from the contrast editor, so this one cast serves both rows.
  auto* editor = dynamic_cast<CContrastPropertyEntryView*>(view);
  if (!editor || !entry) return false;
  // The order is Bg, P, E1, E2, the reverse of the lists' order on screen from left to right.
  const int32_t values[4] = {editor->GetBackground(), editor->GetPattern(), editor->GetEmphasis1(),
                             editor->GetEmphasis2()};
  return WriteLevelValues(RowValueObject<OSubPictureLevels>(entry), values);
}
}  // namespace

bool CContrastPropertyDisplay::GetDataSelf() { return WriteLevelsFrom(mEditor, mEntry); }
bool CColorPropertyDisplay::GetDataSelf() { return WriteLevelsFrom(mEditor, mEntry); }

void CRectPropertyDisplay::RefreshDisplay(CScrollWindow* view, uint32_t id) {
  // For any other id nothing happens, and the child rows are not refreshed either.
  if (std::find(std::begin(kRectRefreshIds), std::end(kRectRefreshIds), id) != std::end(kRectRefreshIds))
    RefreshValueObjectRow(this, view, id);
}

void CPixelAreaPropertyDisplay::RefreshDisplay(CScrollWindow* view, uint32_t id) {
  if (std::find(std::begin(kPixelAreaRefreshIds), std::end(kPixelAreaRefreshIds), id) !=
      std::end(kPixelAreaRefreshIds))
    RefreshValueObjectRow(this, view, id);
}

void CButtonReferencePropertyDisplay::DrawValue(QPainter* dc, int32_t right) {
  auto* link = dynamic_cast<CButtonReferencePropertyEntry*>(mEntry);
  if (!link) {
    CReferencePropertyDisplay::DrawValue(dc, right);
    return;
  }
  const QRect rect(mTagWidth, mTop, right - mTagWidth, mHeight);
  // The cell is drawn before the text so that it cannot cover it.
  DrawValueRect(dc, rect);
  DrawTextW(dc, rect, link->GetDisplayText());
}

// The row owns the picture made in Draw.
CIconPropertyDisplay::~CIconPropertyDisplay() { delete mImage; }

void CIconPropertyDisplay::Draw(QPainter* dc, int32_t x, int32_t y, int32_t right) {
  CPropertyDisplay::Draw(dc, x, y, right);
  if (!dc || !mEntry || !CanShow()) return;
  // A picture once made is reused, so later changes to the icon do not show in this row. While the
  // icon is empty mImage stays null and the next drawing tries again.
  if (!mImage) {
    OIcon* icon = RowValueObject<OIcon>(mEntry);
    if (icon && icon->GetWidth() > 0 && icon->GetHeight() > 0) {
      const auto width = static_cast<size_t>(icon->GetWidth());
      const auto height = static_cast<size_t>(icon->GetHeight());
      // GetPixels fills a buffer without row padding, three bytes a pixel, which must have its
      // full size beforehand.
      std::vector<unsigned char> pixels(width * height * 3);
      unsigned short w = 0;
      unsigned short h = 0;
      icon->GetPixels(pixels.data(), w, h);
      // The image library reads rows padded to four bytes.
      const size_t stride = (width * 3 + 3) & ~size_t(3);
      // A width of 15 takes 45 bytes and is padded to a stride of 48; a width of 16 takes exactly
      // 48. The vector starts zeroed, so the padding bytes are 0.
      std::vector<uint8_t> rows(stride * height);
      for (size_t row = 0; row < height; ++row)
        std::copy_n(pixels.data() + row * width * 3, width * 3, rows.data() + row * stride);
      mImage = CImage::newImage(int32_t(width), int32_t(height), rows.data(), ePixelColorOrderRGB, 3);
    }
  }
  if (!mImage) return;
  const auto width = static_cast<int32_t>(mImage->GetImageWidth());
  const auto height = static_cast<int32_t>(mImage->GetImageHeight());
  // In a value column 200 wide and a row 60 high, a 32 x 32 icon is offset by 84 and 14. An icon
  // 80 high gets an offset of -10 and extends past the row at top and bottom.
  mImage->Draw(dc, mTagWidth + (mValueWidth - width) / 2, mTop + (mHeight - height) / 2, 1.0);
}
