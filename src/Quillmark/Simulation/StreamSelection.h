// The stream and angle choices the player controllers and the track
// designer share: the next audio stream of a track, the next sub-picture
// stream that suits the display shape, the next angle of a scene, and the
// button group of a highlight that serves a shape. Streams are numbered
// from 1, angles from 0 (the main angle). A null object gives each
// function's stated default.
//
// Display Mode of a sub-picture stream and Button Mode of a button group
// read alike: bit 0 wide, bit 1 letterbox, bit 2 pan-scan (a Display Mode
// of 0 means 4:3 only).
#pragma once

#include "TvShape.h"

#include <cstdint>

class OHighlightPlay;
class OScene;
class OTrack;

// System parameter 2 (the sub-picture stream): the stream bits (0-based)
// and the display flag.
inline constexpr int32_t kSubPicStreamBits = 0x3F;
inline constexpr int32_t kSubPicDisplayFlag = 0x40;

// n + 1, or 1 when that exceeds the track's audio stream count; n + 1
// without a track.
int32_t NextAudioStream(OTrack* track, int32_t n);
// The clamping form: n, or 1 when n exceeds the count; n without a track.
int32_t ClampAudioStream(OTrack* track, int32_t n);

// From n (1 when n exceeds the track's sub-picture stream count), the
// first stream in turn, wrapping over the count, that suits the shape;
// the start when none does; n without a track.
int32_t NextSubPicStream(OTrack* track, decoder_tv_shape_t shape, int32_t n);

// n + 1 when that is at most the scene's number of angle scenes (or, when
// it has none, of story scenes); else 0. 0 without a scene.
int32_t NextAngleIndex(OScene* scene, int32_t n);

// Every stream suits a track of 4:3 video; otherwise the stream must exist
// and its Display Mode hold the shape's bit (normal: Display Mode 0).
bool SubPicSuitsShape(OTrack* track, int32_t stream, decoder_tv_shape_t shape);
// The Display Mode of a sub-picture stream holds the shape's bit (normal:
// Display Mode 0); false for a value that is none of the four shapes.
bool SubPicDisplayModeSuitsShape(int32_t displayMode, decoder_tv_shape_t shape);

// The first of button groups 0 to 2 whose Button Mode holds the shape's
// bit (wide on a track of 4:3 video: group 0); 0 when none, for normal,
// or without a highlight play or track.
int32_t GetButtonGroupForShape(OHighlightPlay* highlight, decoder_tv_shape_t shape);
