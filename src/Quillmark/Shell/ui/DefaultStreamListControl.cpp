// The stream list controls of the track stream settings dialog.
#include "DefaultStreamListControl.h"

#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

#include "ObjectQt.h"
#include "TrackStreamSettings.h"

namespace {

// The tag is tested before the static_cast, so null and objects of another type both give null.
CTrackLanguage* LanguageOf(CPropertyObject* object) {
  return object && object->IsInstanceOf(kTrackLanguageTag) ? static_cast<CTrackLanguage*>(object) : nullptr;
}

// The pictures of the rows: a loudspeaker for audio, a caption box for
// sub-pictures, 16 x 14 pixels.
QList<QPixmap> DrawStreamImages() {
  QPixmap audio(16, 14);
  audio.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is copied into the list.
    QPainter painter(&audio);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(
        QPolygon({QPoint(2, 5), QPoint(5, 5), QPoint(9, 1), QPoint(9, 12), QPoint(5, 8), QPoint(2, 8)}));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: from -60
    // over 120 degrees is a sound wave open to the left.
    painter.drawArc(QRect(8, 3, 5, 7), -60 * 16, 120 * 16);
  }
  QPixmap subPic(16, 14);
  subPic.fill(Qt::transparent);
  {
    QPainter painter(&subPic);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 9);
    painter.drawLine(4, 8, 11, 8);
  }
  // The order matters: GetObjectImage answers 0 for audio and 1 for sub-pictures as positions in
  // this list.
  return {audio, subPic};
}

}  // namespace

CDefaultStreamListControl::CDefaultStreamListControl(bool audio, QWidget* parent)
    : CDirectListControl(parent),
      mAudio(audio),
      mTitle(audio ? QStringLiteral("Audio Stream Settings") : QStringLiteral("SubPic Stream Settings")) {
  mAccess = new CTrackSettingAccess;
  mOwnsAccess = true;
  View(kViewReport);
  GetReportView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GetListView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  create();
  SetImageList(DrawStreamImages(), true);
}

void CDefaultStreamListControl::RefreshLanguage(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  if (index >= 0) CreateObjectListSubItem(object, index);
}

// The root is read first because the next call clears it; putting it back builds the rows anew.
void CDefaultStreamListControl::Rebuild() {
  CPropertyObject* root = GetRootObject();
  SetRootObject(nullptr);
  SetRootObject(root);
}

void CDefaultStreamListControl::CreateColumns(CPropertyObject*) {
  SetColumns({mAudio ? QStringLiteral("#") : QStringLiteral("Id"), QStringLiteral("Language")});
  // Without this the last column would be stretched to the edge and not keep its 200 pixels.
  GetReportView()->header()->setStretchLastSection(false);
  GetReportView()->setColumnWidth(0, 40);
  GetReportView()->setColumnWidth(1, 200);
}

// An object that is no language gets an empty name in column 1.
void CDefaultStreamListControl::CreateObjectListSubItem(CPropertyObject* object, int32_t index) {
  CTrackLanguage* language = LanguageOf(object);
  MString name = language ? language->GetLanguage() : MString();
  SetItemValueSelf(index, 1, name, 0, 0);
}

int32_t CDefaultStreamListControl::GetObjectImage(CPropertyObject*) { return mAudio ? 0 : 1; }

// The picture depends on the control's kind alone, not on the object.
void CDefaultStreamListControl::SortItemSelf(CPropertyObject* object) {
  // Only a request to sort the root list itself is served; for other objects the rows stay as they
  // are.
  auto* list = dynamic_cast<CPropertyObjectList*>(GetRootObject());
  if (!list || object != list) return;
  QStandardItemModel* model = GetModel();
  std::vector<std::pair<int32_t, QList<QStandardItem*>>> taken;
  // Each turn reads the object of row 0 before taking that row out, which moves the next one up to
  // 0. Positions are 1-based, and an object without one gets kLastIndex as its key. For a list A,
  // B, C shown as C, A, B the keys are 3, 1, 2, and the rows go back as A, B, C.
  for (int32_t row = GetItemCount(); row > 0; --row) {
    CPropertyObject* item = GetObjectW(0);
    const int32_t position = list->FetchIndexOf(&item);
    taken.emplace_back(position > 0 ? position : LArray::kLastIndex, model->takeRow(0));
  }
  // The stable sort keeps rows with equal keys, such as those given kLastIndex, in the order they
  // were shown.
  std::stable_sort(taken.begin(), taken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : taken) model->appendRow(entry.second);
}
