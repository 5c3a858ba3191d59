// Where a track stands among the tracks of a domain, and how two scenes
// (or a scene and the cell before it) may be joined: the seamless
// candidates, logical adjacency, the connection class of a join and the
// report of an illegal one. Stateless reads of the model, shared by the
// cells, the programs and the navigation file generator.
#pragma once

#include <cstdint>

class OAction;
class OCell;
class OCellAbstract;
class OSceneAbstract;
class ooIterator;
class ooObj;

// The connection classes of a join between a scene (or cell) and the unit
// before it.
inline constexpr int32_t kJoinMustBeSeamless = 0;
inline constexpr int32_t kJoinCannotBeSeamless = 1;
inline constexpr int32_t kJoinFreeInOneTrack = 2;
inline constexpr int32_t kJoinFreeAcrossTracks = 3;
inline constexpr int32_t kJoinIllegal = 4;
inline constexpr int32_t kJoinWithoutPrevious = 5;

// ---- the track list of a domain ------------------------------------------------------------
// The list is the title set's title tracks for the title domain (kind 4),
// the video space's menu tracks for every other kind; positions are
// 1-based.

// A new iterator over the list (the caller deletes it); null without one.
ooIterator* NewDomainTrackIterator(int32_t kind, OAction* videoSpace);
// The track's first position; -1 when the list does not hold it.
int32_t GetTrackNumberInDomain(ooObj* track, int32_t kind, OAction* videoSpace);
int32_t CountTracksInDomain(int32_t kind, OAction* videoSpace);
// The entry before (after) the track's first entry; null at the ends and
// for a track the list does not hold.
ooObj* GetPreviousTrackInDomain(ooObj* track, int32_t kind, OAction* videoSpace);
ooObj* GetNextTrackInDomain(ooObj* track, int32_t kind, OAction* videoSpace);

// ---- scene joins ---------------------------------------------------------------------------
// Bit 0: the scene is multi-angle (an angle scene, or a scene with angle
// scenes); bit 1: the previous scene is. Without a previous scene 4 plus
// bit 0.
int32_t GetAngleJoinKind(OSceneAbstract* scene, OSceneAbstract* previousScene);
// Whether nothing about the two scenes' tracks or the dual-layer scene
// rules a seamless join out (false without a previous scene).
bool CanScenesJoinSeamlessly(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                             OAction* videoSpace);
// CanScenesJoinSeamlessly after the cell's scene, in the cell's domain;
// false without a cell or when it has a cell command or a still time.
bool CanSceneFollowCellSeamlessly(OSceneAbstract* scene, OCellAbstract* previousCell);
// The cell's scene after the unit before it.
bool CanCellBeSeamless(OCell* cell);
// The scenes follow each other in playback order: the next scene of one
// track, or the first scene of the track after the previous scene's last
// one in the domain's list. With `unlistedLast` a track the list does not
// hold stands after the last entry.
bool AreScenesLogicallyAdjacent(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                                OAction* videoSpace, bool unlistedLast);
// The connection class of the join (kJoin...; kJoinCannotBeSeamless
// without either scene). An illegal join is reported, without sender, to
// the page.
int32_t GetConnectionClass(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                           OAction* videoSpace, bool unlistedLast, int32_t page);
// kJoinCannotBeSeamless when the previous cell has a cell command object,
// else GetConnectionClass after the previous cell's scene.
int32_t GetCellConnectionClass(OSceneAbstract* scene, OCellAbstract* previousCell, int32_t kind,
                               OAction* videoSpace, bool unlistedLast, int32_t page);
// Whether the scene may stand between the two cells (either may be null):
// neither join, to the unit heads' scenes, is illegal. Reports on the
// General page.
bool CheckSceneConnection(OSceneAbstract* scene, OCell* cellBefore, OCell* cellAfter);
// CheckSceneConnection of the track's first scene after cellBefore and of
// its last scene before cellAfter.
bool CheckTrackConnection(ooObj* track, OCell* cellBefore, OCell* cellAfter);
// The three name the video manager's dual-layer scene.
bool IsDualScene(int32_t kind, OAction* videoSpace, OSceneAbstract* scene);
// The scene lies on a still menu, still show or slide show track.
bool IsOnMenuLikeTrack(OSceneAbstract* scene);
// A still show track that is no still menu track.
bool IsNonMenuStillShowTrack(ooObj* track);
bool IsOnNonMenuStillShowTrack(OCellAbstract* cell);

// The text of a domain kind in the report of an illegal join ("" for a
// kind that names none).
const char16_t* JoinDomainText(int32_t kind);
