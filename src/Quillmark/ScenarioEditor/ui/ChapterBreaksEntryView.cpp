// The chapter-break list and its editor (see ChapterBreaksEntryView.h).
#include "ChapterBreaksEntryView.h"

#include <QHeaderView>
#include <QListView>
#include <QTreeView>

#include <vector>

#include "AskUser.h"
#include "ChapterBreakListRules.h"
#include "OTimecode.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"

// -- the list ------------------------------------------------------------------

CChapterBreaksListControl* CChapterBreaksListControl::New(QWidget* parent) {
  auto* control = new CChapterBreaksListControl(parent);
  control->setGeometry(0, 0, 320, 240);
  control->create();
  control->View(kViewReport);
  // Several breaks can be marked in either view, which is what lets RemoveItems() take them out
  // together.
  control->GetReportView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  control->GetListView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return control;
}

void CChapterBreaksListControl::CreateColumns(CPropertyObject*) {
  SetColumns({QStringLiteral("Time")});
  // The only column is also the last one, and a stretched last section would fill the view and
  // override the width of 120 set below.
  GetReportView()->header()->setStretchLastSection(false);
  GetReportView()->header()->setDefaultAlignment(Qt::AlignLeft);
  GetReportView()->setColumnWidth(0, 120);
}

MString CChapterBreaksListControl::GetObjectText(CPropertyObject* object, uint32_t id) {
  return ChapterBreakText(object, id);
}

MString CChapterBreaksListControl::GetObjectName(CPropertyObject* object) {
  // Asks for the time property whatever column is shown, so the name equals the text in the "Time"
  // column.
  return ChapterBreakText(object, kOTimecodeTimeId);
}

int32_t CChapterBreaksListControl::GetSubItemIndex(uint32_t id) { return ChapterBreakSubItemIndex(id); }

bool CChapterBreaksListControl::AddChildToParent(CPropertyObject* parent, CPropertyObject* child) {
  // The casts give null for an object that is not an ooObj, so the rule function has to accept
  // null for either argument.
  return AddChapterBreakToList(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child));
}

bool CChapterBreaksListControl::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  return RemoveChapterBreakFromList(dynamic_cast<ooObj*>(parent), dynamic_cast<ooObj*>(child));
}

// -- the editor ----------------------------------------------------------------

CPropertyEntryView* CChapterBreaksPropertyEntryView::New(QWidget* parent) {
  auto* view = NewHidden<CChapterBreaksPropertyEntryView>(parent);
  view->Refresh();
  return view;
}

// Supplies the list that the base class shows. The view is its parent, so Qt deletes the list
// along with it.
CObjectListControl* CChapterBreaksPropertyEntryView::NewListControl() {
  return CChapterBreaksListControl::New(this);
}

// Looked up at each use rather than stored, so the add and remove buttons follow the entry
// currently displayed. A missing display or entry is passed on as a null object.
OVideo* CChapterBreaksPropertyEntryView::Video() const {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  return FindChapterBreakVideo(entry ? entry->GetObjectW() : nullptr);
}

void CChapterBreaksPropertyEntryView::AddItem() {
  OVideo* video = Video();
  // Checked before the prompt, so the user is not asked for a time code that has nowhere to go.
  // Cancelling the prompt also leaves the video unchanged.
  if (!video) return;
  MString answer;
  if (!CAskUser::Prompt(MString(u"Add Chapter Break"),
                        MString(u"Enter the time code where you want to add a chapter break."), answer))
    return;
  AddChapterBreakFromText(video, answer);
}

void CChapterBreaksPropertyEntryView::RemoveItems() {
  OVideo* video = Video();
  if (!video || !mList) return;
  if (!CAskUser::YesNo(MString(u"Are you sure you want to remove selected chapter break(s)?"),
                       kAskIconExclamation))
    return;
  std::vector<OVideoBreak*> selected;
  for (int32_t i = 0; i < mList->GetItemCount(); ++i)
    if (mList->IsSelected(i))
      if (auto* mark = dynamic_cast<OVideoBreak*>(mList->GetObjectW(i))) selected.push_back(mark);
  RemoveChapterBreaks(video, selected);
}
