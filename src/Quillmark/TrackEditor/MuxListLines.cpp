// The line builders of the multiplexer lists.
#include "MuxListLines.h"

#include "OAudio.h"
#include "OStillTrack.h"
#include "dmListReads.h"

#include "Duration.h"
#include "MessageAction.h"

namespace muxlines {

namespace {

// A line break counts as a control character here, and it would end the entry just as a quote ends
// the field. The blank (0x20) and every code above 0x7F pass.
bool EndsAField(char16_t c) { return c == u'"' || c < 0x20 || c == 0x7F; }

}  // namespace

MString Text(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text;
}

MString Label(const MString& name) {
  std::u16string label(name.view());
  // The replacement is one for one, so the label keeps the length of the name: A"B becomes A_B.
  for (char16_t& c : label)
    if (EndsAField(c)) c = u'_';
  return MString(label);
}

MString LabelOf(ooObj* object) { return Label(dmNameOrEmpty(object)); }

// Unlike a name, a path is never altered, since a changed path would point to another file; it
// passes or is refused whole. An empty path passes.
bool IsQuotable(const MString& path) {
  for (const char16_t c : path.view())
    if (EndsAField(c)) return false;
  return true;
}

bool IsQuotableListPath(const MString& infoList, int32_t target) {
  if (IsQuotable(infoList)) return true;
  MString text;
  text.Format(
      u"The multiplexer list %s holds a double quote or a control character in its path: the info list "
      u"cannot name its lists.",
      Label(infoList));
  // The path goes into the message through Label, because the very characters that refuse it would
  // otherwise break up the text.
  CMessageAction::Error(nullptr, text.c_str(), target);
  return false;
}

// Only reports the error: the caller still has to leave the asset's line out of its list.
void RefusePath(const MString& asset, const MString& path, int32_t target) {
  MString text;
  text.Format(
      u"The file path of %s, %s, holds a double quote or a control character: no multiplexer list can "
      u"name it.",
      Label(asset), Label(path));
  CMessageAction::Error(nullptr, text.c_str(), target);
}

// The three paths are written as they come, so they must have passed IsQuotable before this call.
MString MainLine(const CTimecode& last, const CTimecode& length, const MString& muxList,
                 const MString& cellList, const MString& navList) {
  MString line;
  line.Format(u"MAIN  0  1   00:00:00:00 %s %s   \"%s\" \"%s\" \"%s\" 0", Text(last), Text(length), muxList,
              cellList, navList);
  return line;
}

// Only the name goes through Label. The file and both caption texts are put between the quotes
// unchanged, so the caller must hand over texts that are already quotable.
MString VideoLine(int32_t number, const MString& file, const CDuration& own, const CTimecode& start,
                  const CTimecode& end, const MString& name, int32_t captionMode, const MString& caption1,
                  const MString& caption2) {
  MString line;
  line.Format(u"V  %d  00:00:00:00 \"%s\" %s %s %s %s \"%s\" %d \"%s\" \"%s\" ", number, file,
              Text(own.GetStartTime()), Text(own.GetEndTime()), Text(start), Text(end), Label(name),
              captionMode, caption1, caption2);
  return line;
}

MString AudioLine(int32_t number, const CTimecode& muxTime, const MString& file, const CDuration& own,
                  const CTimecode& start, const CTimecode& end, ooObj* asset) {
  MString line;
  line.Format(u"A  %d  %s \"%s\" %s %s %s %s \"%s\" ", number, Text(muxTime), file, Text(own.GetStartTime()),
              Text(own.GetEndTime()), Text(start), Text(end), LabelOf(asset));
  // The format above ends in a blank, which parts the name from the seven numbers; dropping it
  // would run them together for PCM assets.
  if (auto* pcm = dynamic_cast<OPcmAudio*>(asset)) {
    MString numbers;
    numbers.Format(u"%d %d %d %d %d %d %d", pcm->GetChannel(), pcm->GetQuantization(), pcm->GetSamplingRate(),
                   int32_t(pcm->GetEmphasis()), int32_t(pcm->GetMute()), pcm->GetDynamicRangeX(),
                   pcm->GetDynamicRangeY());
    line += numbers;
  }
  return line;
}

MString SubPictureLine(int32_t number, const CTimecode& muxTime, const MString& file, const CDuration& own,
                       const MString& name) {
  const MString s = Text(own.GetStartTime()), e = Text(own.GetEndTime());
  MString line;
  line.Format(u"SP  %d  %s \"%s\" %s %s %s %s \"%s\" 0", number, Text(muxTime), file, s, e, s, e,
              Label(name));
  return line;
}

// The first class that matches decides the kind. The track is used without a test, so it must not
// be null.
const char16_t* StillKind(ooObj* track) {
  if (track->IsInstanceOf(kOStillMenuTrackClassId)) return u"MN";
  if (track->IsInstanceOf(kOSlideShowTrackClassId)) return u"SL";
  if (track->IsInstanceOf(kOStillShowTrackClassId)) return u"ST";
  return nullptr;
}

MString StillLine(const char16_t* kind, const CTimecode& muxTime, const MString& file,
                  const CTimecode& length, const MString& name) {
  // The length doubles as the last frame counted from zero, so the caller passes one frame less
  // than the showing time: at 30 frames a second, 00:00:04:29 shows the picture for 150 frames.
  const MString last = Text(length);
  MString line;
  line.Format(u"%s %d %s \"%s\" 00:00:00:00 %s   00:00:00:00 %s \"%s\"", kind, 1, Text(muxTime), file, last,
              last, Label(name));
  return line;
}

MString CellLine(int32_t n, const CTimecode& time, const MString& name) {
  MString line;
  line.Format(u"CEL %d %s \"%s\"", n, Text(time), Label(name));
  return line;
}

// Whatever pci and dsi held is overwritten. With the navigation list "menu.nav" and n = 3 they
// become "menu.nav.3.pci" and "menu.nav.3.dsi". Both lines carry the same number and time, PCI
// first.
void AddNavPoint(Lines& lines, const MString& navList, int32_t n, const CTimecode& time, MString& pci,
                 MString& dsi) {
  pci.Format(u"%s.%d.pci", navList, n);
  dsi.Format(u"%s.%d.dsi", navList, n);
  const MString at = Text(time);
  MString line;
  line.Format(u"PCI %d %s \"%s\"", n, at, pci);
  lines.push_back(line);
  line.Format(u"DSI %d %s \"%s\"", n, at, dsi);
  lines.push_back(line);
}

}  // namespace muxlines
