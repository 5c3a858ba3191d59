// The track editor's stream rows: see TrackStreamContainerView.h.
#include "TrackStreamContainerView.h"

#include <QGuiApplication>
#include <QResizeEvent>

#include "ChapterFile.h"
#include "FileDialogWin.h"
#include "StreamRows.h"
#include "StreamShowViews.h"
#include "TrackDisplaySetting.h"
#include "VideoFocus.h"

#include "OAudio.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"
#include "ooList.h"

namespace {

// Shows one track as a stack of rows, one per stream, and keeps that stack in step with the track.
// SetTrack hands the main, story and angle streams to rows and then has the audio, sub-picture and
// highlight rows filled by ReloadAngleDependentRows, which depends on the shared video focus.
// ArrangeRows comes last, since it places only rows that hold a stream. Later list, focus and
// display-setting messages arrive through Respond and ListenToMessage, which refill the affected
// rows and stack them again. Origin, scale, label width and scenes are stored as well as passed
// on, so that a row made later starts with the same values.
ISubtitleImportHook* gSubtitleImportHook = nullptr;

// A row without a stream answers -1, so FindRow does not take a free row for the one showing
// stream 0.
int32_t StreamNumberOf(CTrackStreamShowView* row) {
  OTrackDataStream* stream = row->GetTrackStream();
  return stream ? stream->GetStreamNumber() : -1;
}

// The cast gives null for an entry that is not a track data stream, so each caller tests the
// result before it asks for a stream number.
OTrackDataStream* StreamAt(ooOrderedList* list, int32_t index) {
  return dynamic_cast<OTrackDataStream*>(list->GetObjectAt(index));
}

// A missing list counts as empty, which lets the fill loops run without a separate null test.
int32_t CountOf(ooOrderedList* list) { return list ? list->GetCount() : 0; }

}  // namespace

// The container owns the focus object and listens to it from the start, because every video-type
// row made later is given this same pointer.
CTrackStreamContainerView::CTrackStreamContainerView(QWidget* parent)
    : CPlainWindow(parent), mFocus(new CVideoFocus()) {
  mFocus->AddListener(this);
}

// The order matters: ListenToLists needs the track and list pointers to sign off, so they are
// cleared last. The rows go before the focus is deleted, since the video rows were given a pointer
// to it.
CTrackStreamContainerView::~CTrackStreamContainerView() {
  ListenToLists(false);
  RemoveChildWindows();
  delete mFocus;
  mSubPicList = nullptr;
  mAudioList = nullptr;
  mAngleList = nullptr;
  mStoryList = nullptr;
  mTrack = nullptr;
}

// The hook is one pointer for the whole program, not one per container. The caller gets the
// previous hook back and can reinstall it later; ownership does not change here.
ISubtitleImportHook* CTrackStreamContainerView::InstallSubtitleImportHook(ISubtitleImportHook* hook) {
  ISubtitleImportHook* before = gSubtitleImportHook;
  gSubtitleImportHook = hook;
  return before;
}

// The prepared rows are made only once the window itself exists, because they become its children
// and take its width. A failed base creation returns before anything is registered or made.
bool CTrackStreamContainerView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  if (!CPlainWindow::Create(rect, parent, id)) return false;
  Register(this);
  CreateStreamRows();
  return true;
}

// ---- rows -----------------------------------------------------------------------------

template <class Show, class Line>
CTrackStreamShowView* CTrackStreamContainerView::MakeRow(bool videoFocus) {
  // A row is a pair: the show view, which carries the label, and the stream line created inside
  // it. Both are made here and then linked in both directions by SetTimeLine and SetLabelRow.
  auto* show = CreateShowView<Show>(this);
  auto* line = CreateStreamRow<Line>(show);
  line->SetSceneReferences(mScenes);
  line->AddListener(this);
  line->SetOrigin(mOrigin);
  // GetScale is used rather than mScale, so a row first made while a still-show track is displayed
  // starts at 60 like its neighbours.
  line->SetScale(GetScale());
  if (videoFocus)
    if (auto* video = dynamic_cast<CVideoStreamView*>(line)) video->SetVideoFocus(mFocus);
  line->show();
  show->SetTimeLine(line);
  line->SetLabelRow(show);
  show->SetLabelWidth(mLabelWidth);
  // The height is asked for only after the line is attached and the label width set; the width is
  // the container's at this moment, and resizeEvent keeps it in step afterwards.
  show->resize(width(), show->GetRowHeight());
  return show;
}

CTrackStreamShowView* CTrackStreamContainerView::MakeStoryRow() {
  return MakeRow<CTrackStreamShowView, CStoryStreamView>(true);
}
CTrackStreamShowView* CTrackStreamContainerView::MakeAngleRow() {
  return MakeRow<CTrackStreamShowView, CAngleStreamView>(true);
}
CTrackStreamShowView* CTrackStreamContainerView::MakeAudioRow() {
  return MakeRow<CAudioStreamShowView, CAudioStreamView>(false);
}
CTrackStreamShowView* CTrackStreamContainerView::MakeSubPicRow() {
  return MakeRow<CSubPicStreamShowView, CSubPicStreamView>(false);
}

// Story rows are not prepared: the first story stream makes its row through FindRow. The prepared
// rows hold no stream yet, so ArrangeRows passes over them.
void CTrackStreamContainerView::CreateStreamRows() {
  for (int32_t i = 0; i < kPreparedAngleRows; ++i) mAngleRows.push_back(MakeAngleRow());
  for (int32_t i = 0; i < kPreparedAudioRows; ++i) mAudioRows.push_back(MakeAudioRow());
  for (int32_t i = 0; i < kPreparedSubPicRows; ++i) mSubPicRows.push_back(MakeSubPicRow());
}

// Made on first use and then kept, so changing from a video track to a still track and back reuses
// the same row. The still, image and highlight rows work the same way.
CTrackStreamShowView* CTrackStreamContainerView::GetVideoRow() {
  if (!mVideoRow) mVideoRow = MakeRow<CTrackStreamShowView, CVideoStreamView>(true);
  return mVideoRow;
}

CTrackStreamShowView* CTrackStreamContainerView::GetStillRow() {
  if (!mStillRow) mStillRow = MakeRow<CTrackStreamShowView, CStillStreamView>(false);
  return mStillRow;
}

CTrackStreamShowView* CTrackStreamContainerView::GetImageRow() {
  if (!mImageRow) mImageRow = MakeRow<CTrackStreamShowView, CImageStreamView>(false);
  return mImageRow;
}

CTrackStreamShowView* CTrackStreamContainerView::GetHighlightRow() {
  if (!mHighlightRow) mHighlightRow = MakeRow<CTrackStreamShowView, CHighlightStreamView>(false);
  return mHighlightRow;
}

// Looks in three passes: the row already showing the number, then the first row without a stream,
// then a new one from the given maker. With rows showing 0 and 2 and a third one free, asking for
// 1 gives the free row; with all eight prepared audio rows taken, a ninth is appended. The caller
// must set the stream on the result, or the same free row is handed out again.
CTrackStreamShowView* CTrackStreamContainerView::FindRow(
    std::vector<CTrackStreamShowView*>& rows, int32_t number,
    CTrackStreamShowView* (CTrackStreamContainerView::*make)()) {
  for (CTrackStreamShowView* row : rows)
    if (StreamNumberOf(row) == number) return row;
  for (CTrackStreamShowView* row : rows)
    if (!row->GetStream()) return row;
  rows.push_back((this->*make)());
  return rows.back();
}

CTrackStreamShowView* CTrackStreamContainerView::GetStoryRow(int32_t number) {
  return FindRow(mStoryRows, number, &CTrackStreamContainerView::MakeStoryRow);
}
CTrackStreamShowView* CTrackStreamContainerView::GetAngleRow(int32_t number) {
  return FindRow(mAngleRows, number, &CTrackStreamContainerView::MakeAngleRow);
}
CTrackStreamShowView* CTrackStreamContainerView::GetAudioRow(int32_t number) {
  return FindRow(mAudioRows, number, &CTrackStreamContainerView::MakeAudioRow);
}
CTrackStreamShowView* CTrackStreamContainerView::GetSubPicRow(int32_t number) {
  return FindRow(mSubPicRows, number, &CTrackStreamContainerView::MakeSubPicRow);
}

// Works on the copy GetAllRows returns, so the row vectors themselves are not being walked while
// the function runs.
template <class Fn>
void CTrackStreamContainerView::ForEachRow(Fn fn) const {
  for (CTrackStreamShowView* row : GetAllRows()) fn(row);
}

// The order here matches the stacking order in ArrangeRows: main stream, stories, angles, audio,
// sub-pictures, highlights. Rows made on demand are left out until they exist, so callers get no
// null pointers.
std::vector<CTrackStreamShowView*> CTrackStreamContainerView::GetAllRows() const {
  std::vector<CTrackStreamShowView*> rows;
  for (CTrackStreamShowView* row : {mVideoRow, mStillRow, mImageRow})
    if (row) rows.push_back(row);
  for (const auto* list : {&mStoryRows, &mAngleRows, &mAudioRows, &mSubPicRows})
    rows.insert(rows.end(), list->begin(), list->end());
  if (mHighlightRow) rows.push_back(mHighlightRow);
  return rows;
}

void CTrackStreamContainerView::RePaintAll() {
  CPlainWindow::RePaintAll();
  ForEachRow([](CTrackStreamShowView* row) { row->RePaintAll(); });
}

void CTrackStreamContainerView::RemoveChildWindows() {
  CPlainWindow::RemoveChildWindows();
  for (CTrackStreamShowView* row : GetAllRows()) delete row;
  mVideoRow = mStillRow = mImageRow = mHighlightRow = nullptr;
  mStoryRows.clear();
  mAngleRows.clear();
  mAudioRows.clear();
  mSubPicRows.clear();
}

// The rows stay alive and become free for FindRow; only their streams are taken away.
void CTrackStreamContainerView::ClearRows() {
  ForEachRow([](CTrackStreamShowView* row) { row->SetStream(nullptr); });
}

// The test for a null stream is needed because a free row also holds null and would otherwise
// count as a match.
CTrackStreamShowView* CTrackStreamContainerView::RowShowing(ooObj* stream) {
  for (CTrackStreamShowView* row : GetAllRows())
    if (stream && row->GetStream() == dynamic_cast<ODataStream*>(stream)) return row;
  return nullptr;
}

// ---- settings from the time view ---------------------------------------------------------

void CTrackStreamContainerView::SetOrigin(const CTimecode& origin) {
  mOrigin = origin;
  ForEachRow([&](CTrackStreamShowView* row) { row->SetOrigin(origin); });
}

void CTrackStreamContainerView::SetLabelWidth(uint16_t width) {
  mLabelWidth = width;
  ForEachRow([&](CTrackStreamShowView* row) { row->SetLabelWidth(width); });
}

// The requested value is stored unchanged, while the rows get what GetScale makes of it. With a
// still-show track, a request for 30 is remembered but the rows are drawn at 60; the 30 applies
// again with the next track of another kind.
void CTrackStreamContainerView::SetScale(double pixelsPerSecond) {
  mScale = pixelsPerSecond;
  const double scale = GetScale();
  ForEachRow([&](CTrackStreamShowView* row) { row->SetScale(scale); });
}

double CTrackStreamContainerView::GetScale() const {
  OTrack* track = mTrack.Get();
  return track && track->IsInstanceOf(kOStillShowTrackClassId) ? 60.0 : mScale;
}

// Only the pointer to the vector is kept, so the vector must outlive its use here or be replaced
// by another call.
void CTrackStreamContainerView::SetSceneReferences(const std::vector<CSceneDisplay*>* scenes) {
  mScenes = scenes;
  ForEachRow([&](CTrackStreamShowView* row) { row->SetSceneReferences(scenes); });
}

// Moves the listening from the old settings object to the new one; null is allowed and makes
// ArrangeRows fall back to default settings. Nothing is rearranged here: that happens with the
// next settings message or the next ArrangeRows.
void CTrackStreamContainerView::SetDisplaySettings(CTrackDisplaySetting* settings) {
  if (mSettings) mSettings->RemoveListener(this);
  mSettings = settings;
  if (mSettings) mSettings->AddListener(this);
}

// ---- the track ----------------------------------------------------------------------------

void CTrackStreamContainerView::ListenToLists(bool listen) {
  OTrack* track = mTrack.Get();
  if (track) listen ? track->AddResponder(this) : track->RemoveListener(this);
  for (ooOrderedList* list : {mStoryList.Get(), mAngleList.Get(), mAudioList.Get(), mSubPicList.Get()})
    if (list) listen ? list->AddListener(this) : list->RemoveListener(this);
}

OTrack* CTrackStreamContainerView::GetTrack() const { return mTrack.Get(); }

void CTrackStreamContainerView::SetTrack(OTrack* track) {
  // Setting the same track again is a no-op, which also keeps this object from being signed on
  // twice.
  if (track == mTrack.Get()) return;
  ListenToLists(false);
  mTrack = track;
  mStoryList = track ? track->GetStoryList() : nullptr;
  mAngleList = track ? track->GetAngleList() : nullptr;
  mAudioList = track ? track->GetAudioStreamList() : nullptr;
  mSubPicList = track ? track->GetSubPicStreamList() : nullptr;
  // All rows are freed before any is filled, so that a number left from the previous track cannot
  // steer FindRow to an old row.
  ClearRows();
  if (track) {
    // The stored origin takes the track's frame type before the rows are fetched, because a row
    // made below copies the origin when it is created.
    mOrigin.SetFrameType(static_cast<frame_type_t>(track->GetFrameType()));
    ListenToLists(true);
    // Still-show and other still tracks are told apart by class, and any track that is neither a
    // video nor a still track falls through to the image row.
    CTrackStreamShowView* main = track->IsInstanceOf(kOVideoTrackClassId)   ? GetVideoRow()
                                 : track->IsInstanceOf(kOStillTrackClassId) ? GetStillRow()
                                                                            : GetImageRow();
    main->SetStream(track->GetMainStream());
    for (int32_t i = 0, count = CountOf(mStoryList.Get()); i < count; ++i)
      if (OTrackDataStream* story = StreamAt(mStoryList.Get(), i))
        GetStoryRow(story->GetStreamNumber())->SetStream(story);
    for (int32_t i = 0, count = CountOf(mAngleList.Get()); i < count; ++i)
      if (OTrackDataStream* angle = StreamAt(mAngleList.Get(), i))
        GetAngleRow(angle->GetStreamNumber())->SetStream(angle);
    // With no focused play the remaining rows are loaded directly. With one, the focus belongs to
    // the earlier track and is dropped; the focus message then leads through ListenToMessage to
    // the same reload, so it is not also called here.
    if (!mFocus->GetFocusPlay())
      ReloadAngleDependentRows();
    else
      mFocus->SetFocusPlay(nullptr);
  }
  // The stored scale is sent out again because its effective value depends on the class of the
  // track, which has just changed.
  SetScale(mScale);
  ArrangeRows();
}

// Used when a list changed without naming an item. All rows of the kind are freed first, so
// streams are given rows from the top in list order: a list holding streams 3 and 1 ends with 3 in
// the first row and 1 in the second. The last branch takes any other list for the sub-picture
// list, so only one of the four lists may be passed.
void CTrackStreamContainerView::ReloadListRows(ooOrderedList* list) {
  std::vector<CTrackStreamShowView*>* rows = list == mStoryList.Get()   ? &mStoryRows
                                             : list == mAngleList.Get() ? &mAngleRows
                                             : list == mAudioList.Get() ? &mAudioRows
                                                                        : &mSubPicRows;
  for (CTrackStreamShowView* row : *rows) row->SetStream(nullptr);
  for (int32_t i = 0, count = CountOf(list); i < count; ++i)
    if (OTrackDataStream* stream = StreamAt(list, i))
      FindRow(*rows, stream->GetStreamNumber(),
              rows == &mStoryRows   ? &CTrackStreamContainerView::MakeStoryRow
              : rows == &mAngleRows ? &CTrackStreamContainerView::MakeAngleRow
              : rows == &mAudioRows ? &CTrackStreamContainerView::MakeAudioRow
                                    : &CTrackStreamContainerView::MakeSubPicRow)
          ->SetStream(stream);
}

// Starts from the track's own streams and swaps in the focused play's only when that play lies
// inside an angle and has at least one audio or sub-picture stream. The swap is for all three
// kinds together: an angle play with one audio stream and no sub-pictures leaves the sub-picture
// rows empty rather than showing the track's. A play with nothing but a highlight stream keeps the
// track's streams.
void CTrackStreamContainerView::ReloadAngleDependentRows() {
  OTrack* track = mTrack.Get();
  if (!track) return;
  ooOrderedList* audio = track->GetAudioStreamList();
  ooOrderedList* subPics = track->GetSubPicStreamList();
  ooObj* highlights = track->GetHighlightStream();
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(mFocus->GetFocusPlay());
  if (play && play->IsInstanceOf(kOAlternativeVideoPlayClassId)) {
    if (play->FindParentOfClass(kOAngleClassId) &&
        (CountOf(play->GetAudioStreamList()) > 0 || CountOf(play->GetSubPicStreamList()) > 0)) {
      audio = play->GetAudioStreamList();
      subPics = play->GetSubPicStreamList();
      highlights = play->GetHighlightStream();
    }
  }
  // Both kinds are freed before either is filled, so no row keeps a stream of the previous focus.
  for (CTrackStreamShowView* row : mAudioRows) row->SetStream(nullptr);
  for (CTrackStreamShowView* row : mSubPicRows) row->SetStream(nullptr);
  for (int32_t i = 0, count = CountOf(audio); i < count; ++i)
    if (OTrackDataStream* stream = StreamAt(audio, i))
      GetAudioRow(stream->GetStreamNumber())->SetStream(stream);
  for (int32_t i = 0, count = CountOf(subPics); i < count; ++i)
    if (OTrackDataStream* stream = StreamAt(subPics, i))
      GetSubPicRow(stream->GetStreamNumber())->SetStream(stream);
  // A highlight row is not created merely to show nothing, but an existing one is always updated,
  // which clears it when the new source has no highlights.
  if (highlights || mHighlightRow) GetHighlightRow()->SetStream(dynamic_cast<ODataStream*>(highlights));
  // Rows that took other streams are placed (and shown) again.
  ArrangeRows();
  RePaintAll();
}

// Stacks the rows in kind order and sets the container's height to the sum.
void CTrackStreamContainerView::ArrangeRows() {
  CTrackDisplaySetting defaults;
  const CTrackDisplaySetting& shown = mSettings ? *mSettings : defaults;
  int32_t y = 0;
  const auto place = [&](CTrackStreamShowView* row, bool on) {
    // A row without a stream is left untouched and takes no space.
    if (!row || !row->GetStream()) return;
    const int32_t height = row->GetRowHeight();
    // A row whose kind is switched off is still positioned at the current height but does not
    // advance it, so the next visible row takes the same place.
    PositionWindow(row, 0, y, width(), height, false);
    row->setVisible(on);
    // One pixel less than the height makes neighbours share their border line: three visible rows
    // 40 high start at 0, 39 and 78, and the total becomes 117.
    if (on) y += height - 1;
  };
  for (CTrackStreamShowView* row : {mVideoRow, mStillRow, mImageRow}) place(row, shown.GetShowMainStream());
  for (CTrackStreamShowView* row : mStoryRows) place(row, shown.GetShowStories());
  for (CTrackStreamShowView* row : mAngleRows) place(row, shown.GetShowAngles());
  for (CTrackStreamShowView* row : mAudioRows) place(row, shown.GetShowAudioStreams());
  for (CTrackStreamShowView* row : mSubPicRows) place(row, shown.GetShowSubPictureStreams());
  place(mHighlightRow, shown.GetShowHighlightStreams());
  mRowsHeight = y;
  SetHeight(y, true);
}

// Only the width follows the container; the heights are the rows' own, and ArrangeRows sets the
// container's height from them.
void CTrackStreamContainerView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  ForEachRow([&](CTrackStreamShowView* row) { row->resize(event->size().width(), row->height()); });
}

// ---- commands ------------------------------------------------------------------------------

void CTrackStreamContainerView::NewHighlight(const CTimecode& time) {
  if (!mTrack.Get()) return;
  if (auto* line = dynamic_cast<CHighlightStreamView*>(GetHighlightRow()->GetTimeLine()))
    line->NewHighlightAt(time);
}

void CTrackStreamContainerView::AlignHighlight() {
  OTrack* track = mTrack.Get();
  if (!track) return;
  if (OHighlightStream* highlights = track->GetHighlightStream()) highlights->AlignHighlights();
}

void CTrackStreamContainerView::ImportSubtitle() {
  ImportSubtitle(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
}

// A video track offers two ways: the modal dialog with Ctrl held, otherwise the import window with
// the data of the focused play, or null without a focus. A slide show has no focused play to pass
// and ignores Ctrl. Other tracks do nothing.
void CTrackStreamContainerView::ImportSubtitle(bool control) {
  OTrack* track = mTrack.Get();
  if (!track || !gSubtitleImportHook) return;
  if (track->IsInstanceOf(kOVideoTrackClassId)) {
    if (control) return gSubtitleImportHook->RunImportDialog(track, this);
    OPlayReference* focus = mFocus->GetFocusPlay();
    gSubtitleImportHook->OpenImportWindow(track, focus ? focus->GetData() : nullptr);
  } else if (track->IsInstanceOf(kOSlideShowTrackClassId)) {
    gSubtitleImportHook->OpenImportWindow(track, nullptr);
  }
}

// Chapters apply to video tracks only; the file dialog is handed to the chapter file object, which
// runs the import on the track.
void CTrackStreamContainerView::ImportChapter() {
  OTrack* track = mTrack.Get();
  if (!track || !track->IsInstanceOf(kOVideoTrackClassId)) return;
  MFileDialogWin dialog(this);
  CChapterFile chapters;
  chapters.Import(track, dialog);
}

// ---- messages ------------------------------------------------------------------------------

bool CTrackStreamContainerView::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessagePlayTimingChanged:
      BroadcastMessage(kMessageStreamRowsChanged, this);
      return true;
    case kMessageTrackDisplaySettingChanged:
      ArrangeRows();
      return true;
    case kMessageVideoFocusChanged:
      ReloadAngleDependentRows();
      return true;
    default:
      return LResponder::ListenToMessage(message, parameter);
  }
}

bool CTrackStreamContainerView::Respond(int32_t message, LNotifier* notifier, int32_t value1,
                                        intptr_t value2) {
  auto* item = dynamic_cast<OTrackDataStream*>(reinterpret_cast<CPropertyObject*>(value2));
  auto* list = dynamic_cast<ooOrderedList*>(notifier);
  // The notifier must be one of the current track's lists; the null test comes first because a
  // track without some list stores null for it.
  const bool ourList = list && (list == mStoryList.Get() || list == mAngleList.Get() ||
                                list == mAudioList.Get() || list == mSubPicList.Get());
  if (ourList && message == kMessageListItemAdded && item) {
    const int32_t number = item->GetStreamNumber();
    CTrackStreamShowView* row = list == mStoryList.Get()   ? GetStoryRow(number)
                                : list == mAngleList.Get() ? GetAngleRow(number)
                                : list == mAudioList.Get() ? GetAudioRow(number)
                                                           : GetSubPicRow(number);
    // The row is chosen by the item's stream number, so an added stream goes to the row already
    // showing that number, or else to a free or new one.
    row->SetStream(item);
  } else if (ourList && message == kMessageListItemRemoved) {
    if (CTrackStreamShowView* row = RowShowing(item)) row->SetStream(nullptr);
    // A list emptied at once names no item: its rows are read again.
    if (!item) ReloadListRows(list);
    // Removing an angle can take away the play whose own audio and sub-pictures were on show, so
    // the choice between angle and track streams is made again.
    if (list == mAngleList.Get()) ReloadAngleDependentRows();
  } else if (notifier == mTrack.Get() && message == kOTrackHighlightStreamMadeMessage) {
    // The track sends the stream itself, not as a property object.
    GetHighlightRow()->SetStream(reinterpret_cast<OHighlightStream*>(value2));
  } else if (notifier == mTrack.Get() && message == kOTrackHighlightStreamRemovedMessage) {
    if (mHighlightRow) mHighlightRow->SetStream(nullptr);
  } else {
    return LResponder::Respond(message, notifier, value1, value2);
  }
  // Reached by every handled message, since each may have changed which rows hold a stream;
  // unhandled ones have already returned through the base class.
  ArrangeRows();
  RePaintAll();
  return true;
}

// ---- drops ---------------------------------------------------------------------------------

ObjectOperation CTrackStreamContainerView::WillAcceptClass(int32_t classId) {
  switch (classId) {
    case kOAC3AudioClassId:
    case kOPcmAudioClassId:
    case kOMpegAudioClassId:
    case kODtsAudioClassId:
    case kOSubPicClassId:
      return kObjectOperationCopy;
    default:
      return kObjectOperationNone;
  }
}

// The track is the object a drop is aimed at; without one this is null, and DropObject refuses a
// null target.
ooObj* CTrackStreamContainerView::GetHighlightObject() { return mTrack.Get(); }

// The target is checked before the asset's kind, so nothing is handed on unless a real track will
// receive it. False means the asset was not taken.
bool CTrackStreamContainerView::DropObject(ooObj* dropped, ooObj* target) {
  auto* track = dynamic_cast<OTrack*>(target);
  if (!dropped || !track || !track->IsInstanceOf(kOTrackClassId)) return false;
  if (dropped->IsInstanceOf(kOAudioClassId)) return DropAudio(track, dropped);
  if (dropped->IsInstanceOf(kOSubPicClassId)) return DropSubPicture(track, dropped);
  return false;
}
