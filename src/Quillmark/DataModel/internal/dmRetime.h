// The re-timing pass of the tracks (the conversion to drop frame): a
// play's start and length set again through their display forms, one
// play or every play of a stream.
#pragma once

class ODataStream;
class OPlayReference;
class OTrack;

void dmRetimePlay(OPlayReference* play);
// Every play of the stream; nothing for a null stream.
void dmRetimeStream(ODataStream* stream);
// The track's main stream, its audio streams, its sub-picture streams and
// its highlight stream, in that order.
void dmRetimeTrackStreams(OTrack* track);
