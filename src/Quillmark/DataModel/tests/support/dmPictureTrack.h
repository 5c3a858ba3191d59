// A small track kind for tests of what every track answers from its main
// stream: its main stream is an image stream whose span in track time the
// test gives (dmLimitedStream), and its main data is the data of that
// stream's first play. It stores as a plain track.
#pragma once

#include "dmLimitedStream.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"

#include "ooObjectCache.h"

#include <string>

class dmPictureTrack : public OTrack {
 public:
  ODataStream* GetMainStream() override { return picture; }
  ooObj* GetMainData() override {
    OPlayReference* first = picture ? picture->GetFirstPlay() : nullptr;
    return first ? first->GetData() : nullptr;
  }
  dmLimitedStream<OImageStream>* picture = nullptr;
};

// A picture track named and added to the folder, with its image stream
// (in the folder's database, the track as its parent); held.
inline dmPictureTrack* dmAddPictureTrack(OTrackGroup* folder, const std::u16string& name) {
  auto* track = new dmPictureTrack();
  track->InitNew();
  ooObjectHolder::Hold(track);
  track->SetName(name, true, false);
  folder->AddTrack(track);
  auto* picture = new dmLimitedStream<OImageStream>();
  picture->InitNew();
  ooObjectHolder::Hold(picture);
  if (CZuzDatabaseBase* database = folder->GetDatabase()) ooObj::InsertIntoDatabase(database, picture);
  picture->SetParent(track);
  track->picture = picture;
  return track;
}
