// The pictures of an older script's sub-picture streams.
#include "MSgiSubPic.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ConversionRules.h"
#include "MSubPicDcs.h"
#include "MessageAction.h"
#include "OData.h"
#include "ODcsStream.h"
#include "ODataStream.h"
#include "OPlayReference.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "QuillmarkFileType.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIMediaPreparation.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "ZuzSwizzler.h"

namespace {

// The longest file path or name a project asset stores.
constexpr size_t kSGISubPicLongestText = 255;

// Where a sub-picture is checked once it is made: as after a paste.
constexpr message_action_t kSGISubPicPasted = kMessageTargetGeneral;

// The picture formats the sub-picture encoder reads.
bool IsSGISubPicImageType(file_type_t type) {
  return type == kFileTypeBmp || type == kFileTypePict || type == kFileTypeTiff || type == kFileTypeSgi;
}

// Takes a failed picture's sub-picture out of the project again, with the
// commands its stream holds.
void DiscardSGISubPicture(OSubPic& subPicture, ODataGroup* folder) {
  TZuzSwizzler<OSubPic> keep(&subPicture);
  if (folder) folder->RemoveData(&subPicture);
  CZuzDatabaseBase* database = subPicture.GetDatabase();
  if (!database) return;
  // The plays are gathered before one is removed, because the walk asks each play for its
  // successor; removing inside the loop would ask a play that has already left the database.
  std::vector<TZuzSwizzler<ooObj>> parts;
  if (ODcsStream* stream = subPicture.GetDataStream()) {
    for (OPlayReference* play = stream->GetFirstPlay(); play; play = play->GetNextPlay())
      parts.emplace_back(play);
  }
  // The commands go before the sub-picture, since they were reached through its stream.
  for (const TZuzSwizzler<ooObj>& part : parts) ooObj::RemoveFromDatabase(database, part.Get());
  ooObj::RemoveFromDatabase(database, &subPicture);
}

}  // namespace

// The rule object exists from the start, so ConvertInto and GetConversionRule can dereference it
// even when the script gives no ConversionRule block. Such a picture converts with whatever a new
// CConversionRules holds.
MSgiSubPic::MSgiSubPic() : mConversionRule(std::make_unique<CConversionRules>()) {}

// Defaulted here and not in the header, which only forward-declares the classes held by
// unique_ptr; their deleters need the complete types.
MSgiSubPic::~MSgiSubPic() = default;

int32_t MSgiSubPic::ReadBlock(CSGIScriptFile& file) {
  return ReadSGISubBlock(file, nullptr,
                         [this](const MString& key, CSGIScriptFile& in) { return ReadMember(key, in); });
}

// The answer is 1 for a member taken, 0 for a malformed one and -1 for a keyword that is not the
// picture's. Repeats differ by kind: a second time or path replaces the first, a second
// ConversionRule block adds to the same rule object, and a second command block appends another
// command.
int32_t MSgiSubPic::ReadMember(const MString& key, CSGIScriptFile& file) {
  if (IsSGIKeyword(key, u"Time")) {
    MString start;
    MString end;
    // Both texts are read before either time is set, so a malformed pair leaves the old start and
    // end together.
    if (file.ReadDurationTexts(start, end) != 1) return 0;
    mTimeStart.SetTime(start.c_str());
    mTimeEnd.SetTime(end.c_str());
    return 1;
  }
  if (IsSGIKeyword(key, u"StartTime")) return file.ReadTimecode(mStartTime) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"FilePath")) return file.ReadQuotedText(mFilePath) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"ConversionRule")) return ReadConversionRule(file);
  if (IsSGIKeyword(key, u"DisplayStart")) return ReadCommand(std::make_unique<MSubPicDispStart>(), file);
  if (IsSGIKeyword(key, u"DisplayStop")) return ReadCommand(std::make_unique<MSubPicDispStop>(), file);
  if (IsSGIKeyword(key, u"Fade")) return ReadCommand(std::make_unique<MSubPicFade>(), file);
  if (IsSGIKeyword(key, u"Scroll")) return ReadCommand(std::make_unique<MSubPicScroll>(), file);
  if (IsSGIKeyword(key, u"Wipe")) return ReadCommand(std::make_unique<MSubPicWipe>(), file);
  return -1;
}

int32_t MSgiSubPic::ReadCommand(std::unique_ptr<MSubPicDcs> command, CSGIScriptFile& file) {
  // The command must be read in full before it is added: AddCommand copies its start time at that
  // moment, and a block that fails is dropped without a trace in mCommands.
  if (command->ReadBlock(file) != 1) return 0;
  AddCommand(std::move(command));
  return 1;
}

int32_t MSgiSubPic::ReadConversionRule(CSGIScriptFile& file) {
  if (file.SkipWhiteSpaceAndChar(u'{') < 0) return 0;
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) return 0;
    if (key == u"}") return 1;
    // An unknown keyword (-1) ends the block just as a malformed entry (0) does. Entries read
    // before it stay in the rule; nothing is rolled back.
    if (ReadConversionEntry(key, file) != 1) return 0;
  }
}

int32_t MSgiSubPic::ReadConversionEntry(const MString& key, CSGIScriptFile& file) {
  const int32_t entry = SGIConversionEntryOf(key);
  if (entry < 0) return -1;
  // Read into a local array first, so that a malformed entry cannot half-change the rule. For
  // "Emphasis2 = (0, 0, 128, Equal, Equal, Near)" the first three items, 0, 0 and 128, become the
  // values, and the codes of the three words become the comparisons.
  int32_t values[6] = {};
  if (ReadSGIConversionEntry(file, values) != 1) return 0;
  // The values' low bytes; the flags replace the entry's comparisons.
  mConversionRule->SetValues(entry, values[0], values[1], values[2]);
  mConversionRule->SetCompare(entry, values[3], values[4], values[5]);
  return 1;
}

void MSgiSubPic::AddCommand(std::unique_ptr<MSubPicDcs> command) {
  // The start is copied out before the move, after which command is null. From here the time
  // exists twice, in the entry and in the command, and a change to one must be made to the other,
  // as RetimeForPAL does.
  const CTimecode start = command->GetCmdStart();
  mCommands.push_back(SCommand{std::move(command), start});
}

bool MSgiSubPic::Convert(int32_t streamIndex, int32_t pictureNumber, int32_t resolution,
                         const MString& setName, ODataGroup* folder, int32_t dropType) {
  // A longer path would be cut and name another file.
  if (mFilePath.view().size() > kSGISubPicLongestText) {
    MString message;
    message.Format(u"File path too long (%s).", mFilePath);
    CMessageAction::Error(nullptr, message, kMessageTargetImport);
    return false;
  }
  // Nothing has been entered anywhere up to this point, so these early returns have nothing to
  // undo. Once the asset is in the folder and the name map, a failure must go through
  // DiscardSGISubPicture and the erase below.
  TZuzSwizzler<OSubPic> subPicture(OSubPic::Create(static_cast<resolution_t>(resolution)));
  if (!subPicture) return false;
  if (!IsSGISubPicImageType(UQuillmarkFileType::GetFileType(mFilePath.c_str())))
    subPicture->SetPlaceHolder(true, false);
  subPicture->SetResolution(static_cast<resolution_t>(resolution));
  subPicture->SetDropType(static_cast<drop_nondrop_t>(dropType));
  subPicture->SetFilePath(mFilePath, true);
  // In the folder first: the database makes the name unique only among the
  // names it holds, and the name map must get the name the asset keeps.
  if (folder) folder->AddData(subPicture.Get());

  MString name;
  // The stream index counts from 0 and is shown from 1, while the picture number is used as given:
  // set "Subs", stream index 0 and picture 3 ask for "Subs-1-3".
  name.Format(u"%s-%d-%d", setName, streamIndex + 1, pictureNumber);
  // This is a view into name, which must stay unchanged until SetName has been called. A name over
  // 255 characters is cut at its end, so the numbers are lost first.
  const std::u16string_view asked = name.view();
  subPicture->SetName(asked.substr(0, std::min(asked.size(), kSGISubPicLongestText)), true, true);
  // Room for the longest name and its terminating zero. The name is read back because the one kept
  // may differ from the one asked for.
  char16_t taken[kSGISubPicLongestText + 1] = {};
  subPicture->GetName(taken);
  MString progress;
  progress.Format(u"Converting Sub-picture %s", taken);
  CMessageAction::Inform(nullptr, progress, kMessageTargetImport);
  MString key;
  // The key is built from the full set name and the numbers, not from the name the asset ended up
  // with, so it can be formed again from those three values alone.
  MakeSubPictureKey(setName, streamIndex, pictureNumber, key);
  SGIElementNameMap* names = GetSGIElementNameMap();
  if (names) (*names)[key] = MString(taken);
  subPicture->MakeIcon();

  // A refusal can leave the rule and some commands already filled in, so the whole sub-picture is
  // discarded rather than kept in part.
  if (!ConvertInto(*subPicture, resolution)) {
    DiscardSGISubPicture(*subPicture, folder);
    if (names) names->erase(key);
    return false;
  }
  // Checked last, when the rule and all the commands are in place. The conversion counts as done
  // after it in any case.
  subPicture->CleanUp(nullptr, kSGISubPicPasted);
  return true;
}

bool MSgiSubPic::ConvertInto(OSubPic& subPicture, int32_t resolution) {
  OConversionRule* rule = subPicture.GetConversionRule();
  if (!rule || !ConvertConversionRule(*mConversionRule, *rule)) return false;
  // Commands are converted in the order they were added, which for a script is the order written.
  for (const SCommand& command : mCommands)
    if (!ConvertCommand(*command.command, subPicture, resolution)) return false;
  return true;
}

bool MSgiSubPic::ConvertCommand(const MSubPicDcs& command, OSubPic& subPicture, int32_t resolution) {
  int32_t classId = 0;
  switch (command.GetCommandType()) {
    case MSubPicDcs::kDisplayStart: {
      // The display start is not created: the sub-picture supplies its own, and the script's
      // values are written into it. A second DisplayStart block therefore writes over the same
      // object instead of adding one.
      OSubPicDcsDisplayStart* start = subPicture.GetDisplayStart();
      return start && static_cast<const MSubPicDispStart&>(command).Convert(*start);
    }
    case MSubPicDcs::kDisplayStop:
      classId = kOSubPicDcsDisplayStopClassId;
      break;
    case MSubPicDcs::kFade:
      classId = kOSubPicDcsFadeClassId;
      break;
    case MSubPicDcs::kScroll:
      classId = kOSubPicDcsScrollClassId;
      break;
    case MSubPicDcs::kWipe:
      classId = kOSubPicDcsWipeClassId;
      break;
    default:
      // A type without a case is passed over and does not fail the picture.
      return true;
  }
  // The casts below also test the creation: a null or unexpected object matches none of them, and
  // converted stays false. The static casts of command rely on each command class passing its own
  // type to the MSubPicDcs constructor.
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(classId));
  bool converted = false;
  auto* stop = dynamic_cast<OSubPicDcsDisplayStop*>(made.Get());
  if (stop) {
    converted = static_cast<const MSubPicDispStop&>(command).Convert(*stop);
  } else if (auto* fade = dynamic_cast<OSubPicDcsFade*>(made.Get())) {
    converted = static_cast<const MSubPicFade&>(command).Convert(*fade);
  } else if (auto* scroll = dynamic_cast<OSubPicDcsScroll*>(made.Get())) {
    converted = static_cast<const MSubPicScroll&>(command).Convert(*scroll);
  } else if (auto* wipe = dynamic_cast<OSubPicDcsWipe*>(made.Get())) {
    converted = static_cast<const MSubPicWipe&>(command).Convert(*wipe);
  }
  // The command is filled before it is added, because the stream judges its times on entry; one
  // that failed to convert is never offered to it.
  if (!converted || !subPicture.AddCommand(static_cast<OSubPicDcs*>(made.Get()), false)) return false;
  // A display stop takes no time of its own: the sub-picture ends at its
  // start. Its length goes only once it is on the stream, which refuses a
  // command that ends before it starts.
  if (stop) {
    // Any resolution other than PAL counts 30 frames a second.
    const frame_type_t rate = resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    stop->SetDuration(CTimecode(0, 0, 0, 0, rate), false);
  }
  return true;
}

bool MSgiSubPic::InsertPlay(OSubPic* subPicture, const CTimecode& start, ODataStream* stream) {
  if (!subPicture || !stream) return false;
  return stream->InsertPlay(subPicture, start, true, true) != nullptr;
}

void MSgiSubPic::RetimeForPAL() {
  // The copies of the start times are retimed as well as the commands' own times in the last loop;
  // otherwise GetCommandStart would disagree with the command it describes.
  for (SCommand& command : mCommands) RetimeTimecodeForPAL(command.start);
  RetimeTimecodeForPAL(mTimeStart);
  RetimeTimecodeForPAL(mTimeEnd);
  RetimeTimecodeForPAL(mStartTime);
  for (SCommand& command : mCommands) command.command->RetimeForPAL();
}

bool MSgiSubPic::RelocateFilePath(const MString* directory, const char16_t* folderWord) {
  // The path is changed in place, so this has to run before Convert, whose length limit then
  // applies to the relocated path.
  return !directory || RelocateSGIMediaPath(mFilePath, *directory, folderWord);
}

void MakeSubPictureKey(const MString& setName, int32_t streamIndex, int32_t pictureNumber, MString& key) {
  // The leading blank and the 0 are part of the key. Set "Subs", stream index 0 and picture 3 give
  // " 0 Subs-1-3"; a lookup must use exactly this text.
  key.Format(u" %d %s-%d-%d", 0, setName, streamIndex + 1, pictureNumber);
}
