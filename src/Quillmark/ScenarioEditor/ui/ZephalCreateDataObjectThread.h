// CZephalCreateDataObjectThread: media files dropped on a navigation object
// of the scenario graph. The track module's import makes their assets and
// tracks in the project's root track folder; each new track is then
// dropped on the navigation object, which builds its programs and cells.
// A refused drop is reported and the track stays.
//
// The drop runs on the engine thread (posted and waited for); the
// questions it asks (the story to play) reach the user through the
// ask-the-user service.
#pragma once

#include "TrackCreateDataObjectThread.h"

#include "MString.h"
#include "ZuzSwizzler.h"

#include <vector>

class OAction;
struct SGraphFileDrop;

class CZephalCreateDataObjectThread : public CTrackCreateDataObjectThread {
 public:
  // The action is held; the files are added in order.
  CZephalCreateDataObjectThread(OAction* action, const std::vector<MString>& files, resolution_t standard);
  ~CZephalCreateDataObjectThread() override;

  // False without an action.
  bool PrePlay() override;

 protected:
  void AfterTrack(OTrack* track) override;

 private:
  TZuzSwizzler<OAction> mAction;
};

// Makes the scenario graph's dropped files into navigation objects with
// this task (the graph's createNavigationObjects service).
void StartNavigationObjectCreation(const SGraphFileDrop& drop);
