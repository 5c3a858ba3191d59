// The multiplexing job's data and set-up: options, output, lists and the
// packetisers of every stream line.
#include "DvdMux.h"

#include "AudioStreamMaker.h"
#include "DivxStream.h"
#include "ElementStream.h"
#include "File.h"
#include "HeaderWriterSet.h"
#include "MessageAction.h"
#include "MuxEntry.h"
#include "MuxList.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "MuxTempFiles.h"
#include "NavStream.h"
#include "QuillmarkFileType.h"
#include "QuillmarkProfile.h"
#include "Timecode.h"
#include "TimecodeText.h"
#include "SubpictStream.h"
#include "Trace.h"
#include "UStringUtils.h"
#include "VideoStream.h"
#include "VobTree.h"

namespace {

// Sets up one multiplexing job: it takes the options, opens the output, reads the mux, cell and
// navigation lists, and turns stream lines into packetisers owned by the scheduler. InitMux comes
// first, as the list readers and many setters rely on the scheduler it makes. Picture rate, angle,
// scrambling and output must be set before streams are added, because times are converted and
// settings handed over at that moment. The job keeps plain pointers to the packetisers, by kind
// and number, so that later lines of the same stream extend the one already made.
constexpr char16_t kSection[] = u"Multiplexer";
constexpr char16_t kZeroTime[] = u"00:00:00:00";

// The packetisers: motion video, the still stream, audio, navigation,
// sub-picture and DivX streams.
class StreamKindFactory : public MuxPacketiserFactory {
 public:
  // The file type matters for audio alone. A kind without a packetiser gives null, which the
  // callers turn into result 1.
  std::unique_ptr<ElementStream> Make(int kind, int fileType, int number) override {
    if (kind == 1) return std::make_unique<VideoStream>(number);
    if (kind == 2) return MakeAudioStream(fileType, number);
    if (kind == 5) {
      auto stills = std::make_unique<VideoStream>(number);
      stills->SetStillMode(true);
      return stills;
    }
    if (kind == 4) return std::make_unique<NavStream>(number);
    if (kind == 3) return std::make_unique<SubpictStream>(number);
    if (kind == 9) return std::make_unique<DivxStream>(number);
    return nullptr;
  }
};

// Kind 1 is motion video; 5 to 8 are the still kinds, which share one stream.
bool IsVideoKind(int kind) { return kind == 1 || (kind >= 5 && kind <= 8); }

bool IsAudioFileType(int type) {
  switch (type) {
    case kFileTypeMpegAudio:
    case kFileTypeMpegAudioMultichannel:
    case kFileTypeAc3:
    case kFileTypeDts:
    case kFileTypeAiff:
    case kFileTypeAiffCompressed:
    case kFileTypeWav:
    case kFileTypeLpcm:
      return true;
    default:
      return false;
  }
}

// Opens the file and closes it again at once, so that a bad path is noticed before a packetiser is
// given it. A null path counts as unreadable.
bool IsReadable(const char16_t* path) {
  MFileUniv probe;
  if (!path || probe.FOpen(path, MFile::kReadBinary) < 0) return false;
  probe.FClose();
  return true;
}

}  // namespace

std::unique_ptr<IDvdMuxJob> MakeDvdMuxJob() { return std::make_unique<DvdMux>(); }

// A factory passed in is borrowed and must outlive the job's stream set-up; with null the job
// makes and owns its own.
DvdMux::DvdMux(MuxPacketiserFactory* maker) : factory(maker), reporter(std::make_unique<MuxReporter>()) {
  if (!factory) {
    ownFactory = std::make_unique<StreamKindFactory>();
    factory = ownFactory.get();
  }
  // Writing the value straight back puts the key into the profile even when the default was used:
  // 0 for this one, 1 for the next.
  exitVobuSizeError = CQuillmarkProfile::GetProfileIntW(kSection, u"ExitVobuSizeError", 0);
  CQuillmarkProfile::WriteProfileInt(kSection, u"ExitVobuSizeError", exitVobuSizeError);
  exitSmlsVobNumFieldsError = CQuillmarkProfile::GetProfileIntW(kSection, u"ExitSmlsVobNumFieldsError", 1);
  CQuillmarkProfile::WriteProfileInt(kSection, u"ExitSmlsVobNumFieldsError", exitSmlsVobNumFieldsError);
}

DvdMux::~DvdMux() {
  // The packetisers go with the scheduler; the writer after them.
  scheduler.reset();
  if (outList) outList->FClose();
}

// Shows the message and hands the result back, so that callers can report and return in one
// statement. The text must be null when the format takes a number alone, since otherwise the text
// would be the first argument.
int DvdMux::Report(int result, const char16_t* format, const char16_t* text, int value) {
  if (text) {
    messageText.Format(format, text, value);
  } else {
    messageText.Format(format, value);
  }
  CMessageAction::Error(nullptr, messageText.c_str());
  return result;
}

// Wires a new scheduler to this job, the factory and the header writers, which it receives as
// plain pointers. A picture rate set earlier is passed on here, so SetPictureRate may come before
// or after.
int DvdMux::InitMux() {
  scheduler = std::make_unique<MuxScheduler>();
  scheduler->SetJob(this);
  scheduler->SetHighlightCheck(this);
  scheduler->SetPacketiserFactory(factory);
  headerWriters = std::make_unique<HeaderWriterSet>();
  scheduler->SetHeaderWriters(headerWriters.get());
  scheduler->SetPictureRate(pictureRate);
  return 0;
}

void DvdMux::SetMessageFile(const char16_t* path) {
  if (!path) return;
  reporter->SetMessageFile(path);
  hasMessageFile = true;
  // The scheduler gets the reporter here and not in InitMux, so this call has to follow InitMux to
  // have an effect on it.
  if (scheduler) scheduler->SetReporter(reporter.get());
}

// The reporter exists from the constructor on, but callers see null until a message file was
// named.
MuxReporter* DvdMux::GetMessageFile() { return hasMessageFile ? reporter.get() : nullptr; }

int DvdMux::SetLogFile(const char16_t* path) {
  if (!path) return 26;
  return scheduler->OpenLog(path);
}

void DvdMux::WriteLog(const char16_t* text) {
  if (scheduler) scheduler->WriteLogText(text);
}

// Accepts 25 or 30 and refuses the rest with 22, leaving the old rate. FrameOf and the lists'
// frame type depend on it, so a change after reading a list does not reach times already
// converted.
int DvdMux::SetPictureRate(int rate) {
  if (rate != 25 && rate != 30) return Report(22, u"(picture rate = %d)", nullptr, rate);
  pictureRate = rate;
  frameType = rate == 25 ? kFrameType25 : kFrameType30;
  return scheduler ? scheduler->SetPictureRate(rate) : 0;
}

// The output must be open before streams are added, because each packetiser is given the pointer
// when it is set up.
int DvdMux::OpenOutputVob(const char16_t* path) {
  if (!path) return 13;
  vobName = BaseName(MString(path));
  reporter->SetPrefix(vobName.c_str());
  messageText.Format(u"\nCreating VOB : %s\n", vobName.c_str());
  WriteLog(messageText.c_str());
  output = std::make_unique<MuxStream>();
  int result = output->SetFileName(path);
  // A part limit is set for a new output, not when appending.
  if (!appendOutput) output->SetPartLimit(partSectors);
  if (result == 0) result = output->Open(appendOutput ? MuxStream::kAppend : MuxStream::kNew);
  if (result != 0) {
    // A failed output is dropped before the scheduler hears of it.
    output.reset();
    return result;
  }
  scheduler->SetOutput(output.get());
  return 0;
}

// Identifier 0 keeps the scrambling asked for, and 1, a recordable disc, forces it off; others
// give 3. The value is kept as well as passed on, because SetUpNewStream gives it to packetisers
// made later.
int DvdMux::SetDiscAdaptation(int id, int scrambling) {
  adaptationId = id;
  pesScrambling = scrambling;
  if (id == 0) {
    if (scrambling) {
      scheduler->SetScrambling(1);
      WriteLog(u"  PES_scrambling_control is ON\n");
    }
    return 0;
  }
  if (id == 1) {
    pesScrambling = 0;
    scheduler->SetScrambling(0);
    WriteLog(u"  VOB for a recordable DVD disc\n");
    return 0;
  }
  return Report(3, u" Adaptation Identifier(%d) is not valid.", nullptr, id);
}

void DvdMux::SetSeamlessStart() {
  seamlessStart = 1;
  scheduler->SetContinuation(1);
}

void DvdMux::SetSeamlessEnd() {
  seamlessEnd = 1;
  scheduler->SetContinuedByNext(1);
}

int DvdMux::SetParameterFile(const char16_t* path) {
  if (!path) return 37;
  return scheduler->SetParameterFile(path);
}

int DvdMux::SetNextParameterFile(const char16_t* path) {
  if (!path) return 37;
  return scheduler->SetNextParameterFile(path);
}

// Takes angles 1 to 9. The angle decides which video and still lines AddStream accepts, so it must
// be set before the mux list is read.
int DvdMux::SetAngleNo(int angle) {
  if (angle < 1 || angle > 9) {
    Trace(u"error", u"Specified ANGLE # is wrong (%d)\n", angle);
    return Report(30, u" Wrong angle ID (%d)", nullptr, angle);
  }
  angleNo = angle;
  inBlock = 1;
  scheduler->SetAngleNo(angle);
  messageText.Format(u"  Angle no is %d.\n", angle);
  WriteLog(messageText.c_str());
  messageText.Format(u"\t\tAngle %d ", angle);
  reporter->Print(messageText.c_str(), false, true, true);
  return 0;
}

int DvdMux::SetInterleaveNo(int interleave) {
  if (interleave <= 0) {
    Trace(u"error", u"Specified number of interleaved stream is wrong (%d)\n", interleave);
    return Report(31, u" Wrong interleave ID (%d)", nullptr, interleave);
  }
  interleaveNo = interleave;
  inBlock = 1;
  scheduler->SetInterleaveNo(interleave);
  messageText.Format(u"  Interleave no is %d.\n", interleave);
  WriteLog(messageText.c_str());
  messageText.Format(u"\t\tInterleave %d ", interleave);
  CMessageAction::Inform(nullptr, messageText.c_str());
  return 0;
}

void DvdMux::SetPreUnit() {
  preUnit = 1;
  scheduler->UsePreUnitRate();
}

int DvdMux::FrameOf(const char16_t* text) const {
  // Frame numbers count from 1; a time that cannot be read is frame 0.
  const int frames = TimecodeToFrames(text, pictureRate);
  return frames < 0 ? 0 : frames + 1;
}

// ---------------------------------------------------------------------------
// Multiplexer list.

int DvdMux::ReadMuxList(const char16_t* path) {
  // Starting from the scheduler's present count means that the final call below cannot lower it.
  highestAudio = scheduler->GetAudioStreamCount();
  highestSubpicture = 1;
  if (!muxList) muxList = std::make_unique<MuxList>();
  muxList->SetFrameType(frameType);
  if (!path || muxList->ReadList(path) != 0) {
    return Report(5, u"cannot read mux_list \"%s\".", path ? path : u"");
  }
  // The counts by number, and the audio lines that end before they start
  // (refused before any line is handled).
  for (MuxEntry* entry = muxList->GetHead(); entry; entry = muxList->GetNext()) {
    const int n = entry->GetId();
    switch (entry->GetType()) {
      case MuxEntry::kAudio:
        // A number out of range is left out of the count here, which protects the array; AddStream
        // refuses it with 19 in the second pass.
        if (n >= 1 && n <= 8) audioLines[n] += 1;
        // A start time that cannot be read is 0 here and passes this test; AddStream then returns
        // 20 for it.
        if (FrameOf(entry->GetStartTimeText()) > FrameOf(entry->GetEndTimeText())) {
          messageText.Format(u"start_time(%s) is more than end_time(%s) in audio(%d)\n",
                             entry->GetStartTimeText(), entry->GetEndTimeText(), n);
          WriteLog(messageText.c_str());
          return Report(32, u" (You may uncheck Audio(%d)'s Sync check box)", nullptr, n);
        }
        break;
      case MuxEntry::kSubpicture:
        if (n >= 1 && n <= 32) subpictureLines[n] += 1;
        break;
      case MuxEntry::kStillS:
      case MuxEntry::kStillMn:
      case MuxEntry::kStillSl:
      case MuxEntry::kStillSt:
        // Still lines are counted by angle, and the count of the job's own angle becomes the still
        // stream's capacity.
        if (n >= 1 && n <= 9) stillLines[n] += 1;
        break;
      default:
        break;
    }
  }
  for (MuxEntry* entry = muxList->GetHead(); entry; entry = muxList->GetNext()) {
    StreamLine line;
    switch (entry->GetType()) {
      case MuxEntry::kVideo:
      case MuxEntry::kVideoSm:
      case MuxEntry::kVideoNsm:
        line.kind = 1;
        line.line21Switch = entry->GetLine21Switch();
        line.dropFrame = entry->GetLine21DropFrame();
        line.line21File1 = entry->GetLine21File1().c_str();
        line.line21File2 = entry->GetLine21File2().c_str();
        break;
      case MuxEntry::kAudio:
        line.kind = 2;
        // A zero in the first PCM value means that the entry has no attributes, and the pointer
        // stays as it was.
        if (entry->GetPcmInfo(0) != 0) line.pcm = entry->GetPcmInfo();
        break;
      case MuxEntry::kSubpicture:
        line.kind = 3;
        line.subpictOption = entry->GetSubpictOption();
        break;
      case MuxEntry::kStillS:
      case MuxEntry::kStillMn:
      case MuxEntry::kStillSl:
      case MuxEntry::kStillSt:
        // Maps the four still types to kinds 5 to 8 by their distance from kStillS, so those
        // enumerators must stay consecutive and in this order.
        line.kind = 5 + (entry->GetType() - MuxEntry::kStillS);
        break;
      case MuxEntry::kDivx:
        line.kind = 9;
        break;
      default:
        continue;
    }
    line.number = entry->GetId();
    line.muxTime = entry->GetMuxTimeText();
    // Sub-picture lines count from time zero whatever the entry says, so their length is the end
    // time itself: an end at frame 49 gives 50 frames.
    line.startTime = line.kind == 3 ? kZeroTime : entry->GetStartTimeText();
    line.endTime = entry->GetEndTimeText();
    line.file = entry->GetFile().c_str();
    line.name = entry->GetTrackName().c_str();
    const int result = AddStream(line);
    // The first failing line stops the reading; streams added before it stay with the scheduler.
    if (result != 0) return result;
  }
  // The counts are passed on after the loop because AddStream raises them as it meets higher
  // numbers.
  scheduler->SetAudioStreamCount(highestAudio);
  scheduler->SetSubpictureSlots(highestSubpicture);
  return 0;
}

int DvdMux::AddStream(int kind, int number, const char16_t* muxTime, const char16_t* startTime,
                      const char16_t* endTime, const char16_t* file, const char16_t* name) {
  StreamLine line;
  line.kind = kind;
  line.number = number;
  line.muxTime = muxTime;
  line.startTime = startTime;
  line.endTime = endTime;
  line.file = file;
  line.name = name;
  return AddStream(line);
}

// Makes the packetiser and applies the settings that depend on its kind. The result stays 1 if the
// factory gives null, becomes 29 for an unsuitable audio file and 0 on success. A null packetiser
// needs no test before the casts, since dynamic_cast of null is null.
std::unique_ptr<ElementStream> DvdMux::MakePacketiser(const StreamLine& line, int& result) {
  result = 1;
  std::unique_ptr<ElementStream> made;
  switch (line.kind) {
    case 1:
      made = factory->Make(1, 0, 1);
      if (auto* setup = dynamic_cast<MuxSegmentSetup*>(made.get())) {
        setup->SetVideoKind(1);
        if (stripSeqEnd) setup->StripFinalSequenceEnd();
        if (line.line21Switch != 0)
          setup->SetLine21(line.line21Switch, line.dropFrame, line.line21File1, line.line21File2);
      }
      break;
    case 2: {
      const int type = UQuillmarkFileType::GetFileType(line.file);
      if (!IsAudioFileType(type)) {
        result = Report(29, u" Cannot read file \"%s\".", line.file);
        return nullptr;
      }
      made = factory->Make(2, type, line.number);
      if (auto* setup = dynamic_cast<MuxSegmentSetup*>(made.get())) {
        const bool pcm = type == kFileTypeAiff || type == kFileTypeAiffCompressed || type == kFileTypeWav ||
                         type == kFileTypeLpcm;
        // Attributes from the list go to AIFF, WAV and LPCM files; for the other audio types they
        // are ignored.
        if (pcm && line.pcm) {
          const int* p = line.pcm;
          setup->SetPcmAttributes(MuxPcmAttributes{p[0], p[1], p[2], p[3], p[4], p[5], p[6]});
        }
        setup->SetContinuedFromPrevious();
      }
      break;
    }
    case 3:
      made = factory->Make(3, 0, line.number);
      if (line.number > highestSubpicture) highestSubpicture = line.number;
      break;
    case 9:
      made = factory->Make(9, 0, 1);
      // For DivX the line number is no stream number: DivxStream takes it as an offset in frames
      // for its mux start. The packetiser itself is number 1.
      if (auto* setup = dynamic_cast<MuxSegmentSetup*>(made.get())) setup->SetDivxNumber(line.number);
      break;
    default:  // the still stream
      // Kinds 5 to 8 are made as kind 5, and the exact kind is passed on through SetVideoKind.
      made = factory->Make(5, 0, 1);
      if (auto* setup = dynamic_cast<MuxSegmentSetup*>(made.get())) {
        setup->SetVideoKind(line.kind);
        if (stillMode) setup->NoLastPackWarning();
      }
      break;
  }
  if (made) result = 0;
  return made;
}

int DvdMux::SetUpNewStream(const StreamLine& line, ElementStream* stream, int32_t start, int32_t end,
                           int first, int last) {
  // Motion video and DivX have one input file, given here. Audio, sub-picture and still lines hand
  // over theirs at the end of AddStream, where one stream can collect several.
  if (line.kind == 1 || line.kind == 9) {
    const int opened = stream->SetFile(line.file, first, last);
    if (opened != 0) {
      messageText.Format(u"Cannot open input stream \"%s\" (error no = %d).\n", line.file, opened);
      CMessageAction::Error(nullptr, messageText.c_str());
      return opened;
    }
  }
  stream->SetMuxStream(output.get());
  stream->SetFrameRate(pictureRate);
  // Sub-picture streams get no range here, nor when later lines are added.
  if (line.kind != 3) stream->SetMuxRange(start, end);
  stream->SetScheduler(scheduler.get());
  stream->SetAliasName(line.name);
  auto* setup = dynamic_cast<MuxSegmentSetup*>(stream);
  if (setup) setup->SetScrambling(pesScrambling);
  stream->SetReporter(reporter.get());
  stream->SetHeaderWriter(headerWriters.get());
  // The capacity is the number of lines counted in the first pass of ReadMuxList, which is why
  // that pass finishes before the first stream is made.
  if (setup && line.kind == 2) setup->SetSegmentCapacity(audioLines[line.number]);
  if (setup && line.kind == 3) setup->SetSegmentCapacity(subpictureLines[line.number]);
  // The still stream holds the still lines of the job's own angle.
  if (setup && IsVideoKind(line.kind) && line.kind != 1) setup->SetSegmentCapacity(stillLines[angleNo]);
  // Holds for motion video and stills alike, since both are VideoStream objects; one from another
  // factory may not be, and is then left out.
  if (auto* video = dynamic_cast<VideoStream*>(stream)) {
    video->SetMuxScheduler(scheduler.get());
    video->SetJob(this);
  }
  return 0;
}

// Checks a line, converts its times, and either makes the stream or extends the one already in its
// slot. Nothing is stored in a slot until the scheduler has accepted the packetiser.
int DvdMux::AddStream(const StreamLine& line) {
  if (!line.file || !line.file[0]) {
    CMessageAction::Error(nullptr, u"Elementary stream file name is empty");
    return 9;
  }
  int number = line.number;
  if (IsVideoKind(line.kind)) {
    if (number < 1 || number > 9) Report(0, u"(VIDEO stream=%d)", nullptr, number);
    // Lines of other angles are skipped with 0, so a list may hold several angles. The job's own
    // angle becomes stream 1.
    if (number != angleNo) return 0;
    number = 1;
  } else if (line.kind == 2) {
    if (number < 1 || number > 8) return Report(19, u"(AUDIO stream=%d)", nullptr, number);
  } else if (line.kind == 3) {
    if (number < 1 || number > 32) return Report(19, u"(SUB PICTURE stream=%d)", nullptr, number);
  } else if (line.kind == 9) {
    number = 1;
  } else {
    return Report(18, u"(stream type = %d)", nullptr, line.kind);
  }
  const int muxFrame = FrameOf(line.muxTime);
  const int startFrame = FrameOf(line.startTime);
  const int endFrame = FrameOf(line.endTime);
  // FrameOf gives 0 just for a time that cannot be read, because frame numbers start at 1.
  if (muxFrame == 0 || startFrame == 0 || endFrame == 0) return 20;
  const int32_t muxStart = muxFrame - 1;
  // Both ends count. Start frame 1 and end frame 100 give a length of 100; with a mux start of 0
  // the mux end is 100, one past the last frame.
  int32_t length = endFrame - startFrame + 1;
  // Equal times would give one frame. For stills, sub-pictures and DivX they mean no length, so
  // the mux end equals the mux start.
  if (startFrame == endFrame && line.kind != 1 && line.kind != 2) length = 0;
  const int32_t muxEnd = muxStart + length;
  if (line.kind == 1 && length <= 2) {
    return Report(20, u"(The duration is too short (%d frame(s)))", nullptr, length + 1);
  }

  // Points at the member for this kind and number, so that the code below can test and fill it
  // without repeating the choice. A null slot marks the first line of a stream.
  ElementStream** slot = nullptr;
  if (line.kind == 1) slot = &videoStream;
  if (IsVideoKind(line.kind) && line.kind != 1) slot = &stillStream;
  if (line.kind == 2) slot = &audioStreams[number];
  if (line.kind == 3) slot = &subpictureStreams[number];
  if (line.kind == 9) slot = &divxStream;
  const bool firstEntry = *slot == nullptr;
  if (firstEntry) {
    int result = 0;
    std::unique_ptr<ElementStream> made = MakePacketiser(line, result);
    if (!made) return result;
    result = SetUpNewStream(line, made.get(), muxStart, muxEnd, startFrame - 1, endFrame - 1);
    if (result != 0) return result;
    // Ownership moves to the scheduler in the next call, so the plain pointer has to be taken
    // first.
    ElementStream* stream = made.get();
    result = scheduler->AddStream(line.kind, number, std::move(made));
    if (result != 0) return result;
    *slot = stream;
    lastStream = stream;
    // Later lines reuse this start and set the end to their own, so lines of one number need to
    // come in time order.
    if (line.kind == 2) {
      audioRangeStart[number] = muxStart;
      audioFirstEntry[number] = 1;
      if (number > highestAudio) highestAudio = number;
    }
    if (IsVideoKind(line.kind) && line.kind != 1) stillRangeStart = muxStart;
  } else if (line.kind == 2) {
    // Each number widens from its own first line's start.
    (*slot)->SetMuxRange(audioRangeStart[number], muxEnd);
  } else if (IsVideoKind(line.kind) && line.kind != 1) {
    (*slot)->SetMuxRange(stillRangeStart, muxEnd);
  } else if (line.kind != 3) {
    (*slot)->SetMuxRange((*slot)->GetMuxStart(), muxEnd);
  }
  // Runs for first and later lines alike: each audio, sub-picture or still line adds its file as
  // one segment. The frames in the file count from 0 with the last one included, while the mux end
  // is one past the last.
  auto* setup = dynamic_cast<MuxSegmentSetup*>(*slot);
  if (setup && (line.kind == 2 || line.kind == 3 || (IsVideoKind(line.kind) && line.kind != 1))) {
    return setup->AddFileSegment(line.file, muxStart, muxEnd, startFrame - 1, endFrame - 1,
                                 line.subpictOption);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Cell and navigation lists.

int DvdMux::ReadCellList(const char16_t* path) {
  if (!cellList) cellList = std::make_unique<MuxList>();
  cellList->SetFrameType(frameType);
  if (!path || cellList->ReadList(path) != 0)
    return Report(7, u"cannot read cell_list \"%s\".", path ? path : u"");
  MuxEntry* last = nullptr;
  for (MuxEntry* entry = cellList->GetHead(); entry; entry = cellList->GetNext()) {
    messageText.Format(u"\tCELL : type=%s(%d)  id=%d  mux_time=%s\n", entry->GetTypeName().c_str(),
                       entry->GetType(), entry->GetId(),
                       entry->GetMuxTimeText() ? entry->GetMuxTimeText() : u"");
    WriteLog(messageText.c_str());
    // After the loop this is the list's last entry, whose number alone is tested: 255 passes, 256
    // gives 34.
    last = entry;
  }
  if (last && last->GetId() >= 256) return Report(34, u"(num of cells=%d)", nullptr, last->GetId());
  MuxEntry* first = cellList->GetHead();
  // An empty cell list gives cell number 0.
  cellNo = first ? first->GetId() : 0;
  return 0;
}

int DvdMux::ReadNavList(const char16_t* path) {
  if (!navList) navList = std::make_unique<MuxList>();
  navList->SetFrameType(frameType);
  if (!path || navList->ReadList(path) != 0)
    return Report(6, u"cannot read nav_list \"%s\".", path ? path : u"");
  // Collected first because a segment's end is read from the pair after it. Other entry types are
  // dropped so that they cannot upset the pairing.
  std::vector<MuxEntry*> entries;
  for (MuxEntry* entry = navList->GetHead(); entry; entry = navList->GetNext()) {
    if (entry->GetType() == MuxEntry::kPci || entry->GetType() == MuxEntry::kDsi) entries.push_back(entry);
  }
  // Pairs of lines: (PCI, DSI) of one segment, in file order.
  const size_t pairs = entries.size() / 2;
  // The division drops an entry without a partner: 5 entries make 2 pairs.
  for (size_t i = 0; i < pairs; ++i) {
    MuxEntry* first = entries[2 * i];
    MuxEntry* second = entries[2 * i + 1];
    // The two lines may come in either order; the type of the first one decides which file is
    // which.
    MuxEntry* pci = first->GetType() == MuxEntry::kPci ? first : second;
    MuxEntry* dsi = pci == first ? second : first;
    // A segment starts at the time of its pair's second line and ends at the first line of the
    // next pair. The last pair has no successor, so its end is its start.
    const char16_t* start = second->GetMuxTimeText();
    const char16_t* end = i + 1 < pairs ? entries[2 * i + 2]->GetMuxTimeText() : start;
    const bool last = i + 1 == pairs;
    // Segments without length are skipped. The last pair is exempt, since its two times are equal
    // by construction.
    if (!last && FrameOf(start) >= FrameOf(end)) continue;
    const int result =
        AddNavStream(first->GetId(), start, end, pci->GetFile().c_str(), dsi->GetFile().c_str());
    if (result != 0) return result;
    messageText.Format(u"\tNAVI : id=%d  mux_time=%s\n", first->GetId(), start ? start : u"");
    WriteLog(messageText.c_str());
    messageText.Format(u"\t\t\tpci=%s  dsi=%s\n", pci->GetFile().c_str(), dsi->GetFile().c_str());
    WriteLog(messageText.c_str());
  }
  return 0;
}

// Makes the packetiser for one navigation segment. Both files are probed before any is handed
// over, and either one failing gives 8 with nothing added to the scheduler.
int DvdMux::AddNavStream(int number, const char16_t* start, const char16_t* end, const char16_t* pciFile,
                         const char16_t* dsiFile) {
  std::unique_ptr<ElementStream> made = factory->Make(4, 0, number);
  if (!made) return 1;
  if (!IsReadable(pciFile)) {
    messageText.Format(u"Can't open input PCI stream (%s) (error no = %d)", pciFile ? pciFile : u"", 8);
    CMessageAction::Error(nullptr, messageText.c_str());
    return 8;
  }
  if (!IsReadable(dsiFile)) {
    messageText.Format(u"Can't open input DSI stream (%s) (error no = %d)\n", dsiFile ? dsiFile : u"", 8);
    CMessageAction::Error(nullptr, messageText.c_str());
    return 8;
  }
  // A packetiser of another class, from a factory passed in, goes on without these files.
  if (auto* nav = dynamic_cast<NavStream*>(made.get())) {
    int result = nav->SetPciFile(pciFile);
    if (result == 0) result = nav->SetDsiFile(dsiFile);
    if (result != 0) return result;
    nav->SetNavScheduler(scheduler.get());
    nav->SetRecordableMode(adaptationId);
  }
  const int startFrame = FrameOf(start);
  const int endFrame = FrameOf(end);
  made->SetMuxStream(output.get());
  made->SetFrameRate(pictureRate);
  // A time that cannot be read becomes frame 0 here and is no error. The end is the next segment's
  // start, so segments at frames 0 and 50 give the range 0 to 50.
  made->SetMuxRange(startFrame > 0 ? startFrame - 1 : 0, endFrame > 0 ? endFrame - 1 : 0);
  made->SetScheduler(scheduler.get());
  made->SetHeaderWriter(headerWriters.get());
  ElementStream* stream = made.get();
  const int result = scheduler->AddStream(4, number, std::move(made));
  if (result != 0) return result;
  // With several segments this holds the one added last.
  navStream = stream;
  return 0;
}

// Returns the first start later than the given frame, so cells must be in time order. With starts
// 0, 100 and 250, frame 100 gives 250, and frame 250 gives the end of the video. It moves the
// list's own position and must not be called during another walk of the cell list.
int DvdMux::GetNextCellStart(int frame) {
  if (cellList) {
    for (MuxEntry* entry = cellList->GetHead(); entry; entry = cellList->GetNext()) {
      const int start = FrameOf(entry->GetMuxTimeText()) - 1;
      if (start > frame) return start;
    }
  }
  return scheduler ? scheduler->GetVideoEnd() : 0;
}

// ---------------------------------------------------------------------------
// The rest of the set-up.

int DvdMux::CheckSubpictRepeat() { return scheduler ? scheduler->ReviseRepeatSubpict() : 0; }

int DvdMux::OpenOutList(const char16_t* path) {
  if (!path) return 16;
  outList = std::make_unique<MFileUniv>();
  if (outList->FOpen(path, appendOutput ? MFile::kEndText : MFile::kCreateText) < 0) {
    // Dropped so that the destructor does not close a file that did not open.
    outList.reset();
    return Report(16, u"Cannot open file \"%s\".", path);
  }
  return 0;
}

// Sets marks and stops nothing by itself. The job's mark is kept even without a scheduler.
void DvdMux::Abort() {
  aborted = 1;
  if (scheduler) scheduler->MarkAborted();
}

void DvdMux::AddTempFile(const char16_t* path) {
  if (path) tempFiles.emplace_back(path);
}

// Removes the noted files, then the repeat folder. Clearing both records makes a second call do
// nothing and lets GetRepeatFolder create a new folder.
void DvdMux::DeleteTempFiles() {
  for (const MString& path : tempFiles) muxtemp::RemoveFile(path.c_str());
  tempFiles.clear();
  if (!repeatFolder.IsEmpty()) muxtemp::RemoveFolder(repeatFolder.c_str());
  repeatFolder = MString();
}

// Creates the folder on first use, from the output's file name, so an output must be open; without
// one the text is empty. The pointer belongs to the job and holds until DeleteTempFiles.
const char16_t* DvdMux::GetRepeatFolder() {
  if (repeatFolder.IsEmpty() && output && output->GetFileName())
    repeatFolder = muxtemp::CreateJobFolder(MString(output->GetFileName()));
  return repeatFolder.c_str();
}

// Slots are numbered from 1. Null means a number outside 1 to 8 or one without a stream, and the
// scheduler keeps ownership of what is returned.
ElementStream* DvdMux::GetAudioSlot(int number) const {
  return number >= 1 && number <= 8 ? audioStreams[number] : nullptr;
}

// As for audio, with numbers 1 to 32.
ElementStream* DvdMux::GetSubpictureSlot(int number) const {
  return number >= 1 && number <= 32 ? subpictureStreams[number] : nullptr;
}
