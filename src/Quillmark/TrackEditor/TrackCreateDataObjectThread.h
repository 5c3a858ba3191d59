// The track module's import tasks: files dropped on the track module
// become assets (the batch import of the shell) and are placed at once.
// Dropped on the track tree each becomes a new track in the folder
// (CTrackCreateDataObjectThread, which the scenario graph derives from),
// on the track editor it joins the shown track
// (CTrackEditorCreateDataObjectThread), on a stream row it becomes a play
// at the drop time (the four CTrackStreamCreateDataObjectThread kinds).
//
// Threads: the tasks run on a worker thread; they read the project under
// the global lock, ask their questions through the ask-the-user service
// from the worker, and make, place or remove objects on the engine thread
// (posted and waited for). Each task holds its target until it ends.
#pragma once

#include "BatchCreateDataObjectThread.h"

#include "Messager.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class ODataStream;
class OTrack;
class OTrackGroup;

// Each dropped file becomes an asset and, for a video or still asset, a
// track in the folder; a still asks which kind of still track to make.
class CTrackCreateDataObjectThread : public CBatchCreateDataObjectThread {
 public:
  // The folder's database's root data folder receives the assets.
  CTrackCreateDataObjectThread(OTrackGroup* folder, resolution_t standard);
  ~CTrackCreateDataObjectThread() override;

  // The question of the still track's kind (its answers kept for the task).
  CSelector& GetSelector() { return mSelector; }

 protected:
  void BeforeImport() override;
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
  void AfterCreate(ODataFile* data) override;

  // The new track for the data in the folder (engine thread inside); null
  // when none was made (a cancelled question, a data kind without track).
  virtual TZuzSwizzler<OTrack> CreateTrackFor(ODataFile* data);
  // After a track was made, on the worker: nothing here.
  virtual void TrackCreated(OTrack* /*track*/) {}
  virtual void AfterTrack(OTrack* /*track*/) {}

  OTrackGroup* GetTrackFolder() const;

 private:
  TZuzSwizzler<OTrackGroup> mTrackFolder;
  CSelector mSelector;
};

// Files dropped on the track editor: audio, sub-picture and video assets
// are given to the shown track; MPEG video only to a video track.
class CTrackEditorCreateDataObjectThread : public CBatchCreateDataObjectThread {
 public:
  CTrackEditorCreateDataObjectThread(OTrack* track, resolution_t standard);
  ~CTrackEditorCreateDataObjectThread() override;

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
  void AfterCreate(ODataFile* data) override;

 private:
  TZuzSwizzler<OTrack> mTrack;
};

// Files dropped on a stream row: each asset of the row's kind becomes a
// play at the drop time where the stream's check allows it.
class CTrackStreamCreateDataObjectThread : public CBatchCreateDataObjectThread {
 public:
  ~CTrackStreamCreateDataObjectThread() override;

 protected:
  // classId: the asset class the row takes.
  CTrackStreamCreateDataObjectThread(ODataStream* stream, const CTimecode& start, resolution_t standard,
                                     int32_t classId);
  void AfterCreate(ODataFile* data) override;

  ODataStream* GetStream() const;

 private:
  TZuzSwizzler<ODataStream> mStream;
  CTimecode mStart;
  int32_t mClassId;
};

class CSubPicStreamCreateDataObjectThread : public CTrackStreamCreateDataObjectThread {
 public:
  CSubPicStreamCreateDataObjectThread(ODataStream* stream, const CTimecode& start, resolution_t standard);

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
};

class CAudioStreamCreateDataObjectThread : public CTrackStreamCreateDataObjectThread {
 public:
  CAudioStreamCreateDataObjectThread(ODataStream* stream, const CTimecode& start, resolution_t standard);

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
};

class CAngleStreamCreateDataObjectThread : public CTrackStreamCreateDataObjectThread {
 public:
  CAngleStreamCreateDataObjectThread(ODataStream* angle, const CTimecode& start, resolution_t standard);

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
};

// Nothing is made for a still-menu stream.
class CStillStreamCreateDataObjectThread : public CTrackStreamCreateDataObjectThread {
 public:
  CStillStreamCreateDataObjectThread(ODataStream* stream, const CTimecode& start, resolution_t standard);

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override;
};
