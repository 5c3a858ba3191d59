// The story choices of a track's scenes.
#include "StoryChoices.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoScene.h"
#include "dmListReads.h"
#include "ooIterator.h"
#include "ooList.h"

#include <memory>

namespace {

// The scene's story scenes in the order of its story scene list: its page's
// entries 1, 2 ...
std::vector<OStoryScene*> StoryEntryScenes(OScene* scene) {
  std::vector<OStoryScene*> stories;
  ooOrderedList* list = scene ? scene->GetStorySceneList() : nullptr;
  // A null scene or a missing list gives a count of 0 and an empty result. Objects that are not
  // story scenes are left out, so they take up no entry number.
  for (int32_t i = 0, count = list ? list->GetCount() : 0; i < count; ++i)
    if (auto* story = dynamic_cast<OStoryScene*>(list->GetObjectAt(i))) stories.push_back(story);
  return stories;
}

}  // namespace

std::vector<MString> StoryEntryNames(OScene* scene) {
  std::vector<MString> names;
  if (!scene) return names;
  names.push_back(dmNameOf(scene));
  for (OStoryScene* story : StoryEntryScenes(scene)) names.push_back(dmNameOf(story));
  return names;
}

// The entry comes from the place in the list, the choice from the stream number. With story scenes
// on streams 3 and 1, in that order, choice 3 gives entry 1, choice 1 gives entry 2 and choice 2
// gives -1.
int32_t StoryEntryOfChoice(OScene* scene, int32_t choice) {
  if (!scene || choice < 0) return -1;
  if (choice == 0) return 0;
  const std::vector<OStoryScene*> stories = StoryEntryScenes(scene);
  for (size_t i = 0; i < stories.size(); ++i)
    if (stories[i]->GetStreamNumber() == choice) return int32_t(i + 1);
  return -1;
}

int32_t StoryChoiceOfEntry(OScene* scene, int32_t entry) {
  if (!scene || entry < 0) return -1;
  if (entry == 0) return 0;
  const std::vector<OStoryScene*> stories = StoryEntryScenes(scene);
  // Entry is at least 1 here, so the subtraction cannot wrap. With story scenes on streams 3 and
  // 1, entry 1 gives 3, and entry 3 is past the end and gives -1.
  return size_t(entry) <= stories.size() ? int32_t(stories[size_t(entry - 1)]->GetStreamNumber()) : -1;
}

MString StoryChoiceName(OScene* scene, int32_t choice) {
  if (!scene) return MString();
  if (choice > 0)
    if (OStoryScene* story = scene->GetStoryScene(choice)) return dmNameOf(story);
  return dmNameOf(scene);
}

std::vector<OScene*> StoryTrackScenes(OTrack* track) {
  std::vector<OScene*> scenes;
  if (!track) return scenes;
  // The order in which a dropped track's scenes become programs.
  std::unique_ptr<ooIterator> walk(track->GetSceneIterator(nullptr, true, -1));
  for (ooObj* each = ooIterator::SafeCurrent(walk.get()); each; each = ooIterator::SafeNext(walk.get()))
    if (auto* scene = dynamic_cast<OScene*>(each)) scenes.push_back(scene);
  return scenes;
}

dmStorySelection StoryInitialSelection(OTrack* track) {
  // Sized by the same walk that StorySummaryText uses, so index i means the same scene in both.
  return dmStorySelection(StoryTrackScenes(track).size(), 0);
}

MString StorySummaryText(OTrack* track, const dmStorySelection& selection) {
  MString text;
  const std::vector<OScene*> scenes = StoryTrackScenes(track);
  for (size_t i = 0; i < scenes.size(); ++i) {
    MString line;
    // Lines are numbered from 1 while the selection is indexed from 0: index 0 prints as "1.".
    line.Format(u"%d.  %s\r\n", int32_t(i + 1), StoryChoiceName(scenes[i], dmStoryAt(&selection, i)));
    text += line;
  }
  return text;
}
