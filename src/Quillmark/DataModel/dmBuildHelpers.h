// What the navigation file generator, the layout module and the programs
// ask of the project when they build: where a track is used and what its
// VOB, out-list and VOB-information files of a use are called, whether a
// use joins its neighbours seamlessly, whether its VOB must be made again,
// how many bytes the VOBs take, and small project look-ups. The domain
// kinds are those of OAction (1 video manager menus, 2 title set menus, 4
// titles, 8 first play).
#pragma once

#include "MString.h"

#include <cstdint>

class CZuzDatabaseBase;
class OAction;
class ooObj;

// The uses of the track before this one: the video manager's menu tracks,
// then per title set its menu tracks and its title tracks, counted up to
// the track's first entry in the list asked for (the video space's menu
// tracks for kind 2, its title tracks for kind 4); every use when the
// walk does not meet it there. 0 for kind 1.
int32_t CountEarlierTrackUses(ooObj* track, int32_t kind, OAction* videoSpace);
// The track's multiplex base name for its first use; for a later use the
// name without its "_t" and with "_vtsm" (kind 2) or "_vtst" (kind 4) and
// the title set's number. Empty for no track.
MString GetVobBaseName(ooObj* track, int32_t kind, OAction* videoSpace);
// The base name with ".vob", ".olt"; the track's own ".vof" file for the
// first use, empty for a later one.
MString GetVobFileName(ooObj* track, int32_t kind, OAction* videoSpace);
MString GetOutListFileName(ooObj* track, int32_t kind, OAction* videoSpace);
MString GetVofFileName(ooObj* track, int32_t kind, OAction* videoSpace);

// A video track whose next track in the domain's list has a seamless cell
// playing its first scene.
bool IsSeamlessToNextTrack(ooObj* track, int32_t kind, OAction* videoSpace);
bool IsSeamlessFromPreviousTrack(ooObj* track, int32_t kind, OAction* videoSpace);
// The last scene has angle scenes, or the next track joins seamlessly.
bool EndsAtSeamlessJoin(ooObj* track, int32_t kind, OAction* videoSpace);
// A title video track without angles at its end whose next title track
// starts with angle scenes and joins seamlessly.
bool LeadsIntoAngleBlock(ooObj* track, int32_t kind, OAction* videoSpace);

// True at the first of: not multiplexed; no VOB file; an earlier use; a
// seamless join with a neighbour; a highlight play; Line21 out of step.
bool MustMakeVob(ooObj* track, int32_t kind, OAction* videoSpace);
// Whether a video track's Line21 fields are those of the place it is used
// in; true for any other track.
bool IsLine21InStep(ooObj* track, int32_t kind, OAction* videoSpace);
// Every use's data bytes; with `estimateRemakes` a use whose VOB must be
// made again counts the track's required disk space instead.
int64_t EstimateDiscBytes(CZuzDatabaseBase* database, bool estimateRemakes);

// 0 gives 1, 1 gives 2, 2 gives 4, anything else 0.
int32_t DomainKindOfIndex(int32_t index);
int32_t CountProjectVTS(CZuzDatabaseBase* database);
// Title sets whose copy-management information has CP_SEC 1.
bool UsesCopyProtectionSystem(CZuzDatabaseBase* database);
int32_t CountCopyProtectedVTS(CZuzDatabaseBase* database);
ooObj* GetProjectDualScene(CZuzDatabaseBase* database);
// 0 clears the video manager's menu tracks' Multiplexed flags; 1 to 99
// the menu tracks and every title track of that title set. True when
// every flag changed; false (nothing changed) for a number naming no
// title set.
bool ClearMultiplexedFlags(CZuzDatabaseBase* database, int32_t number);
// The APS value of the video space's copy-management information; 0
// without.
int32_t GetVideoSpaceAPS(OAction* videoSpace);
