// The track editor's stream rows by kind: see StreamRows.h.
#include "StreamRows.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "CommandIds.h"
#include "FileQuery.h"
#include "Image.h"
#include "ObjectMenu.h"
#include "TimeLineEdits.h"
#include "TrackCreateDataObjectThread.h"
#include "TrackDisplays.h"
#include "VideoFocus.h"
#include "ViewUtils.h"

#include "ODataStream.h"
#include "ODefaultInfoDE.h"
#include "OElement.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"

namespace {

// Size of the frame drawn round a scene thumbnail. The picture is drawn separately at its own
// size, so changing these two alters the frame and not the image.
constexpr int32_t kThumbnailWidth = 60;
constexpr int32_t kThumbnailHeight = 40;
constexpr Color_Brush kThumbnailFrameColor = Color_Brush(20);

}  // namespace

// ---- CKindStreamView -------------------------------------------------------------

CKindStreamView::CKindStreamView(Color_Brush background, Color_Brush item) {
  SetBackground(background, kDrawFramed16);
  SetItemBrush(item);
}

CKindStreamView::~CKindStreamView() = default;

// Leaves kind unwritten, so a caller may read it only after a true result. The image row keeps
// this default, and its timing changes therefore go to the base.
bool CKindStreamView::GetPlayKind(playchange::EPlayKind& /*kind*/) const { return false; }

// A timing change is finished here: the hook is told, the message broadcast and the row repainted,
// and true is returned without asking the base. Other ids, and timing ids on a row without a play
// kind, fall through to the base call at the end.
bool CKindStreamView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  playchange::EPlayKind kind;
  switch (id) {
    case kOPlayResolutionId:
    case kOPlayDropTypeId:
    case kOPlayStartTimeId:
    case kOPlayDurationId:
    case kOPlayStartTimeToVideoId:
      if (!GetPlayKind(kind)) break;
      playchange::TellPlayChanged(kind, dynamic_cast<OPlayReference*>(object));
      CTimeLineView::BroadcastMessage(kMessagePlayTimingChanged, this);
      RePaintAll();
      return true;
    default:
      break;
  }
  return CTrackDataStreamView::SetItemValue(object, id, value1, value2);
}

// The number comes from a track stream, so a stream of another type also gives the empty label.
// With stream number 2 the format "Audio %d" gives "Audio 2".
MString CKindStreamView::NumberedLabel(const char16_t* format) {
  auto* stream = dynamic_cast<OTrackDataStream*>(GetStream());
  MString label;
  if (stream) label.Format(format, int(stream->GetStreamNumber()));
  return label;
}

// The default for rows that import nothing; DropFiles stops on the null. A row that overrides
// TakesFiles to return true has to override this as well, or it would accept a drop and then do
// nothing with it.
CBatchCreateDataObjectThread* CKindStreamView::MakeCreateTask(ODataStream* /*stream*/,
                                                              const CTimecode& /*time*/,
                                                              resolution_t /*standard*/) {
  return nullptr;
}

void CKindStreamView::DropFiles(const std::vector<MString>& paths, QPoint point) {
  ODataStream* stream = GetStream();
  if (!stream) return;
  setFocus();
  // One time is worked out for the whole drop, from the x under the mouse. The point arrives in
  // window coordinates and is made logical first, then converted with the stream's own drop type
  // and origin.
  const CTimecode time =
      XToTime(PhysicalToLogicalPoint(point).x(), stream->GetDropType(), stream->GetDropOrigin());
  CFileQuery query(paths);
  // NTSC stands when the stream's database has no default info object.
  resolution_t standard = kResolutionNTSC;
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(stream->GetDatabase()))
    standard = static_cast<resolution_t>(defaults->GetResolution());
  CBatchCreateDataObjectThread* task = MakeCreateTask(stream, time, standard);
  if (!task) return;
  // The query counts its paths from 1, so three files are read as 1, 2 and 3. The order of the
  // calls is the order of import, and an index without a path is skipped.
  for (int32_t i = 1; i <= query.GetCount(); ++i)
    if (MString* path = query.GetPath(i)) task->AddFile(*path);
  // Auto-deleting: the task deletes itself, also when it is refused.
  task->Execute();
}

// Drags with URLs are decided here and do not reach the base. Qt sends move and drop events only
// after the enter event was accepted, so leaving it unaccepted is how a row without files or
// without a stream turns a drag away.
void CKindStreamView::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return CTrackDataStreamView::dragEnterEvent(event);
  if (TakesFiles() && GetStream()) event->acceptProposedAction();
}

// Applies the same test as the enter event, so the answer holds while the mouse moves over the
// row.
void CKindStreamView::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasUrls()) return CTrackDataStreamView::dragMoveEvent(event);
  if (TakesFiles() && GetStream()) event->acceptProposedAction();
}

void CKindStreamView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return CTrackDataStreamView::dropEvent(event);
  if (!TakesFiles()) return;
  std::vector<MString> paths;
  // URLs that are not local files are left out: two files and a web link dropped together give two
  // paths.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.emplace_back(reinterpret_cast<const char16_t*>(url.toLocalFile().utf16()));
  DropFiles(paths, event->position().toPoint());
  event->acceptProposedAction();
}

// ---- video-like rows ----------------------------------------------------------------

CVideoStreamView::CVideoStreamView() : CVideoStreamView(Color_Brush(18)) {}

// Angle and story rows come through here with their own backgrounds, 25 and 41, and the plain
// video row with 18. All three share item colour 20.
CVideoStreamView::CVideoStreamView(Color_Brush background) : CKindStreamView(background, Color_Brush(20)) {}

MString CVideoStreamView::GetLabel() { return MString(u"Video"); }

void CVideoStreamView::DrawPlay(QPainter* dc, OPlayReference* play, ooObj* textObject, CImage* /*image*/,
                                bool selected) {
  CKindStreamView::DrawPlay(dc, play, textObject, nullptr, selected);
}

// The focus is compared by pointer, so the play must be the very object the focus holds. Without a
// focus object, or for another play, the base chooses the colour.
Color_Brush CVideoStreamView::GetPlayBrush(OPlayReference* play) {
  if (mVideoFocus && play && mVideoFocus->GetFocusPlay() == play) return mFocusColor;
  return CKindStreamView::GetPlayBrush(play);
}

// Angle and story rows inherit this, so their plays are reported as video too.
bool CVideoStreamView::GetPlayKind(playchange::EPlayKind& kind) const {
  kind = playchange::EPlayKind::kVideo;
  return true;
}

CImage* CVideoStreamView::GetSceneImage(CSceneDisplay* scene) { return scene ? scene->GetImage() : nullptr; }

// The thumbnail goes first and the base's line after it, so the line is painted on top. A display
// without a scene or without an image still gets the base call.
void CVideoStreamView::DrawSceneLine(QPainter* dc, CSceneDisplay* display) {
  auto* scene = display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr;
  if (CImage* image = scene ? GetSceneImage(display) : nullptr)
    DrawSceneThumbnail(dc, image, scene->GetSceneTime(), static_cast<drop_nondrop_t>(scene->GetDropType()),
                       scene->GetDataStartTime());
  CKindStreamView::DrawSceneLine(dc, display);
}

void CVideoStreamView::DrawSceneThumbnail(QPainter* dc, CImage* image, const CTimecode& time,
                                          drop_nondrop_t dropType, const CTimecode& base) {
  // The scene's time becomes an x through its drop type and data start time. A negative x draws
  // nothing.
  const int32_t x = TimeToX(time, dropType, base);
  if (x < 0 || !image) return;
  image->Draw(dc, x, 0, 1.0);
  UViewUtils::FrameRect(dc, QRect(x, 0, kThumbnailWidth, kThumbnailHeight), kThumbnailFrameColor);
}

CAngleStreamView::CAngleStreamView() : CVideoStreamView(Color_Brush(25)) {}

MString CAngleStreamView::GetLabel() { return NumberedLabel(u"Angle %d"); }

// The row's stream number picks the angle's display within the scene. A null at any step means no
// thumbnail, while DrawSceneLine still draws the line.
CImage* CAngleStreamView::GetSceneImage(CSceneDisplay* scene) {
  auto* stream = dynamic_cast<OTrackDataStream*>(GetStream());
  if (!scene || !stream) return nullptr;
  CAngleSceneDisplay* angle = scene->GetAngleSceneDisplay(stream->GetStreamNumber());
  return angle ? angle->GetImage() : nullptr;
}

// Returning 0 starts no drag. The base is not called and rect stays as it was.
int32_t CAngleStreamView::MouseDownDragSelf(QPoint /*point*/, QRect& /*rect*/, bool /*start*/) { return 0; }

// The task is only built here; DropFiles adds the paths and executes it.
CBatchCreateDataObjectThread* CAngleStreamView::MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                                               resolution_t standard) {
  return new CAngleStreamCreateDataObjectThread(stream, time, standard);
}

CStoryStreamView::CStoryStreamView() : CVideoStreamView(Color_Brush(41)) {}

MString CStoryStreamView::GetLabel() { return NumberedLabel(u"Story %d"); }

// Works as in the angle row, with the stream number picking the story's display. Story rows keep
// the default TakesFiles and so refuse files.
CImage* CStoryStreamView::GetSceneImage(CSceneDisplay* scene) {
  auto* stream = dynamic_cast<OTrackDataStream*>(GetStream());
  if (!scene || !stream) return nullptr;
  CStorySceneDisplay* story = scene->GetStorySceneDisplay(stream->GetStreamNumber());
  return story ? story->GetImage() : nullptr;
}

// ---- audio, sub-picture, still, image and highlight rows -------------------------------

CAudioStreamView::CAudioStreamView() : CKindStreamView(Color_Brush(33), Color_Brush(34)) {}

MString CAudioStreamView::GetLabel() { return NumberedLabel(u"Audio %d"); }

bool CAudioStreamView::GetPlayKind(playchange::EPlayKind& kind) const {
  kind = playchange::EPlayKind::kAudio;
  return true;
}

CBatchCreateDataObjectThread* CAudioStreamView::MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                                               resolution_t standard) {
  return new CAudioStreamCreateDataObjectThread(stream, time, standard);
}

CSubPicStreamView::CSubPicStreamView() : CKindStreamView(Color_Brush(53), Color_Brush(54)) {}

MString CSubPicStreamView::GetLabel() { return NumberedLabel(u"Subpicture %d"); }

// The selection is read from the item's object at each call, so a change of selection shows at the
// next repaint.
CImage* CSubPicStreamView::GetItemImage(CObjectReference* item) {
  auto* play = item ? dynamic_cast<ooObj*>(item->GetObjectW()) : nullptr;
  return play && play->IsSelected() ? CKindStreamView::GetItemImage(item) : nullptr;
}

MString CSubPicStreamView::GetItemText(ooObj* object) {
  auto* subPicture = dynamic_cast<OSubPic*>(object);
  if (!subPicture) return MString();
  MString text = CKindStreamView::GetItemText(object);
  // The suffix is joined on without a space: a base text of "Logo" becomes "Logo(with Stop)".
  text += subPicture->HasDisplayStop() ? u"(with Stop)" : u"(no Stop)";
  return text;
}

// A null play, or one of another class, fails the first test and cannot be trimmed. The class id
// is checked before the cast that reaches the repeat flag.
bool CSubPicStreamView::CanTrimPlay(OPlayReference* play) {
  auto* data = dynamic_cast<ooObj*>(play);
  if (!data || !data->IsInstanceOf(kOSubPicPlayClassId)) return false;
  auto* subPicturePlay = dynamic_cast<OSubPicPlay*>(play);
  return subPicturePlay && subPicturePlay->GetSubpictureRepeat();
}

bool CSubPicStreamView::GetPlayKind(playchange::EPlayKind& kind) const {
  kind = playchange::EPlayKind::kSubPicture;
  return true;
}

CBatchCreateDataObjectThread* CSubPicStreamView::MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                                                resolution_t standard) {
  return new CSubPicStreamCreateDataObjectThread(stream, time, standard);
}

CStillStreamView::CStillStreamView() : CKindStreamView(Color_Brush(49), Color_Brush(50)) {}

MString CStillStreamView::GetLabel() { return MString(u"Still"); }

// Still plays are reported under the video kind; they have none of their own here.
bool CStillStreamView::GetPlayKind(playchange::EPlayKind& kind) const {
  kind = playchange::EPlayKind::kVideo;
  return true;
}

CBatchCreateDataObjectThread* CStillStreamView::MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                                               resolution_t standard) {
  return new CStillStreamCreateDataObjectThread(stream, time, standard);
}

// Shares the still row's colours but keeps the defaults for play kind and files, so it reports no
// kind and takes no drops.
CImageStreamView::CImageStreamView() : CKindStreamView(Color_Brush(49), Color_Brush(50)) {}

MString CImageStreamView::GetLabel() { return MString(u"Image (Video or Still)"); }

CHighlightStreamView::CHighlightStreamView() : CKindStreamView(Color_Brush(37), Color_Brush(38)) {}

MString CHighlightStreamView::GetLabel() { return MString(u"Highlight"); }

// Deliberately empty: it replaces the base's handling, so a double click on a highlight does
// nothing here.
void CHighlightStreamView::OnPlayDoubleClick(OPlayReference* /*play*/) {}

bool CHighlightStreamView::GetPlayKind(playchange::EPlayKind& kind) const {
  kind = playchange::EPlayKind::kHighlight;
  return true;
}

// The base fills the menu first, which puts the highlight command after its items.
void CHighlightStreamView::FillViewMenuItems(CObjectMenu* menu) {
  CKindStreamView::FillViewMenuItems(menu);
  if (menu) menu->AppendItem(MString(u"Align Highlight"), kCmdAlignHighlight);
}

// Does nothing unless the row shows a highlight stream. The new highlight is committed before the
// repaint.
void CHighlightStreamView::NewHighlightAt(const CTimecode& time) {
  auto* stream = dynamic_cast<OHighlightStream*>(GetStream());
  if (!stream) return;
  stream->CreateHighlightAt(time);
  CommitStream();
  RePaintAll();
}
