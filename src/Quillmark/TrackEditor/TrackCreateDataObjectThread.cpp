/*
 * Turns imported files into project assets on a worker thread and places each one: as a new track
 * in a folder, in the shown track, or as a play on a stream row. The constructors give the base
 * class the root data folder of the target's database. For a file, CreateDataObject chooses the
 * factory call and AfterCreate places the result. Placing goes through dmRunOnEngineThread, whose
 * lambdas use locals by reference and so rely on the call waiting, while class checks on the
 * worker go through IsOfClass and its lock. Each target reference is also cleared on the engine
 * thread.
 */
#include "TrackCreateDataObjectThread.h"

#include "OAudio.h"
#include "OData.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "dmReach.h"

#include "ODataStream.h"
#include "ooObj.h"

#include "FileSpec.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

namespace {

// The root data folder of the target's project (null without a target).
ODataGroup* RootDataFolderOf(ooObj* target) {
  return target ? ODataGroup::GetRoot(target->GetDatabase()) : nullptr;
}

// A null pointer stays null through the cast, and IsOfClass then answers false for it.
ooObj* AsObject(ODataFile* data) { return static_cast<ooObj*>(data); }

// Whether the object is of the class, read under the global lock.
bool IsOfClass(ooObj* object, int32_t classId) {
  // The lock covers just this one read. The lambdas below that already run on the engine thread
  // call IsInstanceOf directly instead.
  StGlobalLock lock;
  return object && object->IsInstanceOf(classId);
}

// A video asset placed on a video track: its main video when it has none,
// else a new angle. False when the track refuses it.
bool PlaceVideoOnTrack(OTrack* track, ooObj* video) {
  auto* videoTrack = dynamic_cast<OVideoTrack*>(track);
  if (!videoTrack) return false;
  // The first video becomes the main one and a later one an angle. When SetMainVideoData refuses,
  // the answer is false and no angle is tried.
  if (!videoTrack->GetMainData()) return videoTrack->SetMainVideoData(video);
  return videoTrack->CreateAngleForData(video) != nullptr;
}

}  // namespace

// ---- CTrackCreateDataObjectThread ---------------------------------------------

CTrackCreateDataObjectThread::CTrackCreateDataObjectThread(OTrackGroup* folder, resolution_t standard)
    : CBatchCreateDataObjectThread(RootDataFolderOf(folder), standard), mTrackFolder(folder) {
  // The base is built before mTrackFolder, so the root data folder has to be looked up from the
  // parameter, not from the member.
  SetDescription(u"Creating Tracks...");
  mSelector.SetAskApplyToAll(true);
}

CTrackCreateDataObjectThread::~CTrackCreateDataObjectThread() {
  // Clearing the member here keeps its release on the engine thread; left to the member's own
  // destructor, it would happen on whichever thread deletes the task. An empty reference needs no
  // trip.
  if (mTrackFolder.Get()) dmRunOnEngineThread([this] { mTrackFolder = nullptr; });
}

OTrackGroup* CTrackCreateDataObjectThread::GetTrackFolder() const { return mTrackFolder.Get(); }

void CTrackCreateDataObjectThread::BeforeImport() {
  // A selector that already has its items, for instance filled through GetSelector, keeps them and
  // its prompt; a second call adds nothing twice.
  if (mSelector.IsPopulated()) return;
  mSelector.SetPrompt(u"What kind of still track do you want to create?");
  // These texts are compared letter by letter in CreateTrackFor, so a changed item must be changed
  // there too or its answer makes no track.
  for (const char16_t* item : {u"Still Menu", u"Still Show", u"Slide Show"}) mSelector.AddItem(item);
}

CreateDataEdit::DataRef CTrackCreateDataObjectThread::CreateDataObject(const MString& path) {
  CreateDataEdit factory;
  CreateDataEdit::DataRef made;
  // The factory's result decides: on failure an empty reference goes back, whatever `made` holds.
  if (!factory.CreateForTrackFromPath(made, path)) return {};
  return made;
}

void CTrackCreateDataObjectThread::AfterCreate(ODataFile* data) {
  TZuzSwizzler<OTrack> track = CreateTrackFor(data);
  if (!track) return;
  // Both hooks run on the worker while `track` still holds the new track, TrackCreated first. An
  // override that changes the project has to go to the engine thread itself.
  TrackCreated(track.Get());
  AfterTrack(track.Get());
  // The local reference is dropped on the engine thread too, so that its destructor finds nothing
  // left to release on the worker.
  dmRunOnEngineThread([&track] { track = nullptr; });
}

TZuzSwizzler<OTrack> CTrackCreateDataObjectThread::CreateTrackFor(ODataFile* data) {
  ooObj* object = AsObject(data);
  TZuzSwizzler<OTrack> made;
  if (IsOfClass(object, kOStillClassId)) {
    // The question is asked here, on the worker, never on the engine thread.
    if (!mSelector.Execute()) return made;
    // The answer is copied on the worker before the switch of threads, so the engine thread only
    // compares it and makes the track. An answer that matches none of the three leaves `made`
    // empty.
    const MString answer = mSelector.GetRespond();
    dmRunOnEngineThread([&] {
      OTrackGroup* folder = mTrackFolder.Get();
      if (answer == MString(u"Still Menu"))
        made = OStillMenuTrack::CreateForData(folder, object);
      else if (answer == MString(u"Still Show"))
        made = OStillShowTrack::CreateForData(folder, object);
      else if (answer == MString(u"Slide Show"))
        made = OSlideShowTrack::CreateForData(folder, object);
    });
  } else if (IsOfClass(object, kOVideoClassId)) {
    dmRunOnEngineThread([&] { made = OVideoTrack::CreateForData(mTrackFolder.Get(), object); });
  }
  return made;
}

// ---- CTrackEditorCreateDataObjectThread ------------------------------------------

CTrackEditorCreateDataObjectThread::CTrackEditorCreateDataObjectThread(OTrack* track, resolution_t standard)
    : CBatchCreateDataObjectThread(RootDataFolderOf(track), standard), mTrack(track) {
  SetDescription(u"Creating Track data...");
}

CTrackEditorCreateDataObjectThread::~CTrackEditorCreateDataObjectThread() {
  if (mTrack.Get()) dmRunOnEngineThread([this] { mTrack = nullptr; });
}

CreateDataEdit::DataRef CTrackEditorCreateDataObjectThread::CreateDataObject(const MString& path) {
  const file_type_t type = UQuillmarkFileType::GetFileType(path.c_str());
  const bool mpegVideo =
      type == kFileTypeMpeg1Video || type == kFileTypeMpegProgram || type == kFileTypeMpeg2Video;
  // Checked before the factory runs, so an MPEG file dropped on a still track leaves no asset
  // behind. Other file types go on to CreateAnyKind and are sorted out in AfterCreate.
  if (mpegVideo && !IsOfClass(mTrack.Get(), kOVideoTrackClassId)) return {};
  CreateDataEdit factory;
  return factory.CreateAnyKind(MFileSpecWin(path), GetStandard());
}

void CTrackEditorCreateDataObjectThread::AfterCreate(ODataFile* data) {
  dmRunOnEngineThread([this, data] {
    OTrack* track = mTrack.Get();
    ooObj* object = AsObject(data);
    // Starts true so that an asset of another kind, such as a still, counts as taken: it joins no
    // track but stays in its data folder.
    bool taken = true;
    if (object->IsInstanceOf(kOAudioClassId))
      taken = track->AddAudioPlay(object) != nullptr;
    else if (object->IsInstanceOf(kOSubPicClassId))
      taken = track->AddSubPicPlay(object) != nullptr;
    else if (object->IsInstanceOf(kOVideoClassId))
      taken = PlaceVideoOnTrack(track, object);
    if (taken) return;
    // An asset the track refused is taken out of the data folder it was just imported into.
    // Without a parent of that class it stays where it is.
    if (auto* folder = dynamic_cast<ODataGroup*>(object->FindParentOfClass(kODataGroupClassId)))
      folder->RemoveData(object);
  });
}

// ---- the stream rows' tasks ----------------------------------------------------------

CTrackStreamCreateDataObjectThread::CTrackStreamCreateDataObjectThread(ODataStream* stream,
                                                                       const CTimecode& start,
                                                                       resolution_t standard, int32_t classId)
    : CBatchCreateDataObjectThread(RootDataFolderOf(stream), standard), mStream(stream), mClassId(classId) {
  // The start is not advanced between files, so several files in one drop all ask InsertPlay for
  // the same time.
  mStart = start;
}

CTrackStreamCreateDataObjectThread::~CTrackStreamCreateDataObjectThread() {
  if (mStream.Get()) dmRunOnEngineThread([this] { mStream = nullptr; });
}

ODataStream* CTrackStreamCreateDataObjectThread::GetStream() const { return mStream.Get(); }

void CTrackStreamCreateDataObjectThread::AfterCreate(ODataFile* data) {
  dmRunOnEngineThread([this, data] {
    // An asset of another class is skipped without a play and stays in its folder, unlike the
    // track editor's task, which removes what the track refuses.
    ooObj* object = AsObject(data);
    // A play the stream's check refuses leaves the asset in its folder.
    if (object->IsInstanceOf(mClassId)) mStream->InsertPlay(object, mStart, true, true);
  });
}

CSubPicStreamCreateDataObjectThread::CSubPicStreamCreateDataObjectThread(ODataStream* stream,
                                                                         const CTimecode& start,
                                                                         resolution_t standard)
    : CTrackStreamCreateDataObjectThread(stream, start, standard, kOSubPicClassId) {
  // The class given to the base has to match what CreateDataObject makes; otherwise files would be
  // imported but never placed. The same pairing holds for the three kinds below.
  SetDescription(u"Creating Sub-pictures...");
}

CreateDataEdit::DataRef CSubPicStreamCreateDataObjectThread::CreateDataObject(const MString& path) {
  CreateDataEdit factory;
  return factory.CreateSubPicture(MFileSpecWin(path), GetStandard());
}

CAudioStreamCreateDataObjectThread::CAudioStreamCreateDataObjectThread(ODataStream* stream,
                                                                       const CTimecode& start,
                                                                       resolution_t standard)
    : CTrackStreamCreateDataObjectThread(stream, start, standard, kOAudioClassId) {
  SetDescription(u"Creating Audios...");
}

CreateDataEdit::DataRef CAudioStreamCreateDataObjectThread::CreateDataObject(const MString& path) {
  CreateDataEdit factory;
  return factory.CreateAudio(MFileSpecWin(path));
}

CAngleStreamCreateDataObjectThread::CAngleStreamCreateDataObjectThread(ODataStream* angle,
                                                                       const CTimecode& start,
                                                                       resolution_t standard)
    : CTrackStreamCreateDataObjectThread(angle, start, standard, kOVideoClassId) {
  SetDescription(u"Creating Angles...");
}

CreateDataEdit::DataRef CAngleStreamCreateDataObjectThread::CreateDataObject(const MString& path) {
  CreateDataEdit factory;
  return factory.CreateVideo(MFileSpecWin(path));
}

CStillStreamCreateDataObjectThread::CStillStreamCreateDataObjectThread(ODataStream* stream,
                                                                       const CTimecode& start,
                                                                       resolution_t standard)
    : CTrackStreamCreateDataObjectThread(stream, start, standard, kOStillClassId) {
  SetDescription(u"Creating Stills...");
}

CreateDataEdit::DataRef CStillStreamCreateDataObjectThread::CreateDataObject(const MString& path) {
  // Refused before the factory runs, so no unused asset is made. This runs on the worker, hence
  // the locked check.
  if (IsOfClass(GetStream(), kOStillMenuStreamClassId)) return {};
  CreateDataEdit factory;
  return factory.CreateStill(MFileSpecWin(path), GetStandard());
}
