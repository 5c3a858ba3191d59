// The lines of the multiplexer lists, one builder per kind of line, shared
// by both list writers (the track's and the preview generator's): the
// spacing the multiplexer and the VOB maker read, timecodes in their text
// form, and names made into labels. A name or path stands between double
// quotes and the readers find its end at the next double quote, one entry
// a line: a name is written with every double quote and control character
// as "_", and a path holding one cannot be written at all (the writer
// refuses the asset's line).
#pragma once

#include "MString.h"
#include "Timecode.h"

#include <cstdint>
#include <vector>

class CDuration;
class ooObj;

namespace muxlines {

using Lines = std::vector<MString>;

// The text form of the timecode ("00:00:01:02", "00:00:01;02" at 25 frames).
MString Text(const CTimecode& time);
// The name with each double quote and control character made "_".
MString Label(const MString& name);
// The element's Name as a label; empty for an object without one.
MString LabelOf(ooObj* object);
// True when the path can stand between double quotes on one line.
bool IsQuotable(const MString& path);
// True when the info list's path, and so the names of its lists, can be
// named in the info list; otherwise an error on the page says why.
bool IsQuotableListPath(const MString& infoList, int32_t target);
// The error that the path of the named asset cannot be named in a list,
// sent on the page with no sender.
void RefusePath(const MString& asset, const MString& path, int32_t target);

// The info list's line of the main stream: its last frame and length,
// both from the start of the job's time range, and its three lists.
MString MainLine(const CTimecode& last, const CTimecode& length, const MString& muxList,
                 const MString& cellList, const MString& navList);
// A video line: the file's own range, the frames used (start and end in
// the file's time), the name and the closed captions.
MString VideoLine(int32_t number, const MString& file, const CDuration& own, const CTimecode& start,
                  const CTimecode& end, const MString& name, int32_t captionMode, const MString& caption1,
                  const MString& caption2);
// An audio line; a linear PCM asset's line goes on with its seven numbers,
// any other ends with the blank behind the name.
MString AudioLine(int32_t number, const CTimecode& muxTime, const MString& file, const CDuration& own,
                  const CTimecode& start, const CTimecode& end, ooObj* asset);
// A sub-picture line: the encoded file's range given twice.
MString SubPictureLine(int32_t number, const CTimecode& muxTime, const MString& file, const CDuration& own,
                       const MString& name);
// The kind of the still lines of a still-menu ("MN"), slide-show ("SL")
// or still-show track ("ST"); null for any other track.
const char16_t* StillKind(ooObj* track);
// A still line of the kind ("MN", "SL", "ST"): the picture shown from the
// mux time for length plus one frame.
MString StillLine(const char16_t* kind, const CTimecode& muxTime, const MString& file,
                  const CTimecode& length, const MString& name);
MString CellLine(int32_t n, const CTimecode& time, const MString& name);
// Adds navigation point n's PCI and DSI lines at the time, with its
// template files named from the navigation list's path into pci and dsi.
void AddNavPoint(Lines& lines, const MString& navList, int32_t n, const CTimecode& time, MString& pci,
                 MString& dsi);

}  // namespace muxlines
