// The story choices of a video track's scenes as the multi-story wizard
// shows and stores them. A choice is a story stream number: 0 for the
// scene itself, k for the scene's story scene on story stream k (what the
// program chain building of a dropped track reads). A scene's page lists
// the scene first, then its story scenes in the order of its story scene
// list, which need not be stream order: entries and choices are mapped
// through each story scene's own stream number, never by position.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"
#include "OAction.h"

class OScene;
class OTrack;

// The names of the scene's entries: the scene, then its story scenes.
std::vector<MString> StoryEntryNames(OScene* scene);
// The entry that shows the choice; -1 when no entry has it.
int32_t StoryEntryOfChoice(OScene* scene, int32_t choice);
// The choice an entry stands for; -1 for an entry out of range.
int32_t StoryChoiceOfEntry(OScene* scene, int32_t entry);
// The name of the version the choice picks: the scene's own for 0, else
// its story scene's on that stream (the scene's own when it has none).
MString StoryChoiceName(OScene* scene, int32_t choice);

// The track's scenes in scene order.
std::vector<OScene*> StoryTrackScenes(OTrack* track);
// One choice 0 for each scene of the track.
dmStorySelection StoryInitialSelection(OTrack* track);
// The wizard's summary: one line "<n>.  <name>\r\n" for each scene of the
// track, naming the version its choice picks.
MString StorySummaryText(OTrack* track, const dmStorySelection& selection);
