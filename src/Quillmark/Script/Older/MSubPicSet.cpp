// The sub-picture sets of an older workstation script and their streams.
#include "MSubPicSet.h"

#include "Duration.h"
#include "MImpose.h"
#include "MSgiSubPic.h"
#include "MessageAction.h"
#include "OData.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"
#include "ZuzSwizzler.h"
#include "ooDataModelFaces.h"

namespace {

// A track or angle play carries sub-picture streams 1 to 32.
constexpr int32_t kSGIMostSubPicStreams = 32;

// The name of the track a track or an angle play belongs to.
MString SGITrackNameOf(ooObj* trackOrPlay) {
  // The argument may be the track itself; for a play the search climbs to the enclosing track. A
  // null argument or a play outside a track leaves the buffer zeroed, so the name comes back
  // empty.
  auto* track = dynamic_cast<OTrack*>(trackOrPlay);
  if (!track && trackOrPlay) track = dynamic_cast<OTrack*>(trackOrPlay->FindParentOfClass(kOTrackClassId));
  char16_t name[256] = {};
  if (track) track->GetName(name);
  return MString(name);
}

}  // namespace

// ---- MSubPicStream -------------------------------------------------------------------

MSubPicStream::MSubPicStream() = default;

MSubPicStream::~MSubPicStream() = default;

int32_t MSubPicStream::ReadBlock(CSGIScriptFile& file) {
  MString name;
  // Members go through ReadMember while the block is read and mStreamId is set after that, so
  // ReadMember cannot rely on the number.
  const int32_t read = ReadSGISubBlock(
      file, &name, [this](const MString& key, CSGIScriptFile& in) { return ReadMember(key, in); });
  // The number as an integer value reads it: its sign and leading digits.
  mStreamId = UStringUtils::atoi(name.c_str());
  return read;
}

int32_t MSubPicStream::ReadMember(const MString& key, CSGIScriptFile& file) {
  if (IsSGIKeyword(key, u"SubPic")) {
    auto picture = std::make_unique<MSgiSubPic>();
    if (picture->ReadBlock(file) != 1) return 0;
    // The start is copied out before the picture is moved into the list. From then on the time
    // stands twice, here and in the picture, and AddPlays places by the list's copy.
    const CTimecode start = picture->GetStartTime();
    mPictures.push_back(STimedPicture{start, std::move(picture)});
    return 1;
  }
  if (IsSGIKeyword(key, u"StartTime")) return file.ReadTimecode(mStartTime) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"ScriptFile")) return file.ReadQuotedText(mScriptFile) == 1 ? 1 : 0;
  return -1;
}

// The list's start times and the pictures' own are separate copies and have to change together. A
// start of 00:00:03:00 keeps its digits and then stands for frame 75, 3 times 25.
void MSubPicStream::RetimeForPAL() {
  for (STimedPicture& timed : mPictures) RetimeTimecodeForPAL(timed.start);
  RetimeTimecodeForPAL(mStartTime);
  for (STimedPicture& timed : mPictures) timed.picture->RetimeForPAL();
}

bool MSubPicStream::PrepareFiles(const MString* directory, const char16_t* kindWord) {
  for (STimedPicture& timed : mPictures)
    if (!timed.picture->RelocateFilePath(directory, kindWord)) return false;
  return true;
}

// Works on what MSubPicSet::ConvertInto left in the project: pictures are looked up by key, so
// conversion has to come first and under the same set name. A play refused halfway returns before
// the commit at the end.
bool MSubPicStream::AddPlays(const MString& setName, ODataStream* stream, const CTimecode& offset) {
  if (!stream) return false;
  CZuzDatabaseBase* database = stream->GetDatabase();
  uint32_t progress = 0;
  int32_t number = 0;
  for (const STimedPicture& timed : mPictures) {
    MString key;
    // Numbers count from 1 in list order, as ConvertInto's n + 1 does. If the two drifted apart, a
    // play would show another picture or find none.
    MakeSubPictureKey(setName, mStreamId, ++number, key);
    TZuzSwizzler<OSubPic> subPicture(
        dynamic_cast<OSubPic*>(FindConvertedObjectByKey(database, key, kOSubPicClassId)));
    if (!subPicture) return false;
    // The sum takes the rate of its left side: the picture's time counts
    // at the set's own rate, whatever the offset's.
    if (!MSgiSubPic::InsertPlay(subPicture.Get(), timed.start + offset, stream)) return false;
    StepProgress(progress);
  }
  EndProgress(progress);
  if (database) ooObj::CommitDatabase(database);
  return true;
}

// ---- MSubPicSet ------------------------------------------------------------------------

MSubPicSet::MSubPicSet() : MDataFile(10) {}

MSubPicSet::~MSubPicSet() = default;

bool MSubPicSet::Check() {
  // A set held by a subtitle can also be re-timed without this test: MSubTitle::Check goes by the
  // subtitle's resolution and calls RetimeForPAL directly.
  if (GetResolution() == kResolutionPAL) RetimeForPAL();
  return true;
}

int32_t MSubPicSet::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDataFile::ReadMember(key, file);
  // A base result of 0 or 1 settles the keyword, failure included; the set's own keywords are
  // tried after -1.
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"StreamID")) return ReadStream(file);
  if (IsSGIKeyword(key, u"SubPicSetMode"))
    return ReadSGIEnumWord(file, SGIVocabulary::kSubPicSetMode, mSetMode);
  if (IsSGIKeyword(key, u"ISRCSelectedGroup"))
    return ReadSGIEnumWord(file, SGIVocabulary::kISRCGroup, mIsrcSelectedGroup);
  if (SGINumberedKey(key, u"ISRC", 1, 8) != 0) return ReadSGIIsrcBlock(file);
  return -1;
}

int32_t MSubPicSet::ReadStream(CSGIScriptFile& file) {
  auto stream = std::make_unique<MSubPicStream>();
  if (stream->ReadBlock(file) != 1) return 0;
  // The number is known once the block is read, so the duplicate test follows. It compares
  // integers: blocks written 1 and 01 clash.
  for (const std::unique_ptr<MSubPicStream>& held : mStreams)
    if (held->GetStreamId() == stream->GetStreamId()) return 0;
  mStreams.push_back(std::move(stream));
  return 1;
}

void MSubPicSet::RetimeForPAL() {
  MDataFile::RetimeForPAL();
  for (const std::unique_ptr<MSubPicStream>& stream : mStreams) stream->RetimeForPAL();
}

bool MSubPicSet::PrepareFiles(MVolManager&, const MString* directory, const char16_t* kindWord) {
  for (const std::unique_ptr<MSubPicStream>& stream : mStreams) {
    if (!stream->PrepareFiles(directory, kindWord)) return false;
    // The mode counts as it stands now. MSubTitle::PrepareFiles turns older sets into plain
    // subtitles after this call, so an overlay set of such a script still has its script file
    // moved here.
    if (mSetMode != kModeOverlaySubtitle || !directory) continue;
    MString path = stream->GetScriptFile();
    const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
    stream->SetScriptFile(path);
    if (!inside) return false;
  }
  return true;
}

bool MSubPicSet::ConvertInto(ODataGroup* folder, int32_t dropType) {
  TZuzSwizzler<ODataGroup> subFolder(folder ? folder->CreateSubFolder(GetName()) : nullptr);
  if (!subFolder) return false;
  for (const std::unique_ptr<MSubPicStream>& stream : mStreams) {
    uint32_t progress = 0;
    for (int32_t n = 0; n < stream->GetPictureCount(); ++n) {
      // The stream number, the place from 1 and the set's name are handed over because AddPlays
      // later builds its lookup key from the same three.
      if (!stream->GetPicture(n).Convert(stream->GetStreamId(), n + 1, GetResolution(), GetName(),
                                         subFolder.Get(), dropType))
        return false;
      StepProgress(progress);
    }
    EndProgress(progress);
  }
  return true;
}

template <class StreamFor>
bool MSubPicSet::PlaceStreams(const StreamFor& streamFor, const MString& where, const CTimecode& offset) {
  for (const std::unique_ptr<MSubPicStream>& stream : mStreams) {
    // StreamID 0 goes to stream 1 and StreamID 31 to stream 32; StreamID 32 gives 33 and ends in
    // the error below. The range is tested before streamFor is called, since the track's version
    // adds streams until the number is reached.
    const int32_t number = stream->GetStreamId() + 1;
    ODataStream* target = number >= 1 && number <= kSGIMostSubPicStreams ? streamFor(number) : nullptr;
    TZuzSwizzler<ODataStream> held(target);
    if (!target) {
      MString message;
      message.Format(u"No sub-picture stream %d on track %s.", number, where);
      CMessageAction::Error(nullptr, message, kMessageTargetImport);
      return false;
    }
    if (!stream->AddPlays(GetName(), target, offset)) return false;
  }
  return true;
}

bool MSubPicSet::PlaceOnTrack(OTrack* track, const CTimecode& offset) {
  if (!track) return false;
  // A track numbers its streams from 1 without gaps: the streams below the
  // number come first, so that each script stream keeps its own number.
  const auto streamFor = [track](int32_t number) -> ODataStream* {
    // With one stream on the track and number 3, two are added. The count test ends the loop when
    // the number is reached but the lookup still gives null; PlaceStreams then reports the stream.
    while (!track->GetSubPicStream(int16_t(number)) && track->GetSubPicStreamCount() < number)
      if (!track->CreateSubPicStream()) return nullptr;
    return track->GetSubPicStream(int16_t(number));
  };
  return PlaceStreams(streamFor, SGITrackNameOf(track), offset);
}

bool MSubPicSet::PlaceOnAnglePlay(OAlternativeVideoPlay* anglePlay, const CTimecode& offset) {
  if (!anglePlay) return false;
  // No filling up as on a track: the play is asked directly for the number, and a result that is
  // not a data stream becomes null and ends in PlaceStreams' error.
  const auto streamFor = [anglePlay](int32_t number) {
    return dynamic_cast<ODataStream*>(anglePlay->GetSubPicStream(number, true));
  };
  return PlaceStreams(streamFor, SGITrackNameOf(anglePlay), offset);
}

bool MSubPicSet::AddHighlight(ooObj* highlightStream, MImpose& overlay, const CDuration& span) {
  MButton* buttons = overlay.GetButtonSet(0);
  if (!buttons) return true;
  auto* stream = dynamic_cast<OHighlightStream*>(highlightStream);
  if (!stream) return false;
  TZuzSwizzler<OPlayReference> made(stream->CreateHighlightAt(span.GetStartTime()));
  auto* play = dynamic_cast<OHighlightPlay*>(made.Get());
  if (!play) return false;
  play->SetDuration(span.GetDuration(), true);
  if (!buttons->Convert(play)) return false;
  // Entered after the buttons have been converted, so a refused set leaves no entry. The key is
  // the object id as decimal text, "57" for id 57. Without a map the highlight play still counts
  // as made.
  if (SGIHighlightMap* highlights = GetSGIHighlightMap()) {
    MString id;
    id.Format(u"%d", play->GetObjectID());
    (*highlights)[id] = buttons;
  }
  return true;
}

bool MSubPicSet::AddOverlayHighlight(OTrack* track, MImpose& overlay, const CDuration& span) {
  // Tested before the track is looked at: without buttons even a null track succeeds, with buttons
  // it gives a null stream and AddHighlight fails.
  if (overlay.GetButtonSetCount() == 0) return true;
  return AddHighlight(track ? track->GetHighlightStream() : nullptr, overlay, span);
}

bool MSubPicSet::AddAngleOverlayHighlight(OAlternativeVideoPlay* anglePlay, MImpose& overlay,
                                          const CDuration& span) {
  if (overlay.GetButtonSetCount() == 0) return true;
  return AddHighlight(anglePlay ? anglePlay->GetHighlightStream() : nullptr, overlay, span);
}

bool MSubPicSet::HasDataDuration() const {
  // The digits are compared, so the frame rate plays no part: 00:00:00:01 gives false, while
  // 00:00:00:00 and 00:00:01:01 give true.
  const CTimecode length = GetDataDuration().GetDuration();
  return !(length.GetHour() == 0 && length.GetMinute() == 0 && length.GetSecond() == 0 &&
           length.GetFrame() == 1);
}
