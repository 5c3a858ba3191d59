// The scheduler's side files: the multiplexer log with its stream dump,
// and the parameter files that carry the decoder buffers and the audio
// streams from one VOB to the VOB that continues it.
//
// Parameter file: text, one record a line ("#" starts a comment):
//   V     block  gap  video-fill  next-vob-start
//   VFRM  block  time  bytes  [carried-time]       (one per video unit)
//   A     audio  offset  fill  frames-read  last-frame  "file" "alias" [7 PCM values]
//   AFRM  audio  model  time  bytes                 (one per audio unit)
// Unknown records and malformed lines are skipped.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>

#include "ElementStream.h"
#include "File.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MuxPacketiserFactory.h"
#include "MuxScheduler.h"
#include "QuillmarkFileType.h"
#include "Timecode.h"

namespace {

// Limit handed to FGetts; the read buffer holds one element more.
constexpr int kLineChars = 2048;

// Reads the fields of one line as the C library's scanf would with %s, %d
// and %f (single precision), in the C locale: each read skips blanks and
// stops the scan at the first field that does not convert.
class LineScanner {
 public:
  explicit LineScanner(const std::string& text) : line(text) {}
  bool Word(std::string& out) {
    if (failed || !SkipBlanks()) return Stop();
    const size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    out = line.substr(start, at - start);
    return true;
  }
  // std::from_chars accepts no leading plus sign, hence the skip. It stops at the first character
  // that is not part of an integer, so "12.5" yields 12 and leaves ".5", on which a following Int
  // fails. A number beyond 32 bits also fails. On failure out keeps its old value, so callers can
  // preset a default.
  bool Int(int32_t& out) {
    if (failed || !SkipBlanks()) return Stop();
    const char* first = line.data() + at;
    if (*first == '+') ++first;
    const auto r = std::from_chars(first, line.data() + line.size(), out);
    if (r.ec != std::errc()) return Stop();
    at = static_cast<size_t>(r.ptr - line.data());
    return true;
  }
  // std::from_chars always uses the dot as decimal point, whatever the process locale. A float
  // holds whole ticks exactly up to 16777216, about 186 seconds at 90 kHz; the unit times in the
  // file stay small because they are written relative to the oldest unit.
  bool Float(float& out) {
    if (failed || !SkipBlanks()) return Stop();
    const char* first = line.data() + at;
    if (*first == '+') ++first;
    const auto r = std::from_chars(first, line.data() + line.size(), out);
    if (r.ec != std::errc()) return Stop();
    at = static_cast<size_t>(r.ptr - line.data());
    return true;
  }
  size_t Position() const { return at; }
  // Clears the failure as well, so scanning can resume behind text that was handled by other
  // means.
  void MoveTo(size_t position) {
    at = position;
    failed = false;
  }

 private:
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  }
  // False at the end of the line, which makes a read of a missing field fail like a malformed one.
  bool SkipBlanks() {
    while (at < line.size() && IsBlank(line[at])) ++at;
    return at < line.size();
  }
  // The failure sticks: later reads return false without touching their output until MoveTo clears
  // it. This lets a caller chain reads and test them together.
  bool Stop() {
    failed = true;
    return false;
  }
  // A reference, not a copy: the scanned string must outlive the scanner.
  const std::string& line;
  size_t at = 0;
  bool failed = false;
};

}  // namespace

// One record as "%s %d %d %d %d %d" reads it, with the quoted file and
// alias and the seven numbers behind them when all six fields were read.
struct MuxParamRecord {
  std::string kind;
  int32_t number = 0;
  int32_t fields[4] = {};
  // Counts the converted items as scanf's return value would, with the keyword as item 1: "V 1 300
  // 5000 90000" gives 5, and its last value is in fields[2].
  int items = 0;
  std::string file;
  std::string alias;
  bool hasPcm = false;
  int32_t pcm[7] = {};
};

namespace {

MuxParamRecord ScanRecord(const std::string& line) {
  MuxParamRecord record;
  LineScanner scan(line);
  if (!scan.Word(record.kind)) return record;
  record.items = 1;
  if (!scan.Int(record.number)) return record;
  record.items = 2;
  // A fraction ends this loop early. "VFRM 1 3003.000000 2048" stores 3003, fails on ".000000" and
  // returns with items 3, so records with fractional times have to be scanned again from their
  // line.
  for (int32_t& field : record.fields) {
    if (!scan.Int(field)) return record;
    record.items += 1;
  }
  // The texts between the first two pairs of double quotes.
  size_t quotes[4];
  size_t from = 0;
  // Without four quotes the names stay empty and hasPcm stays false; both names are set together
  // or not at all.
  for (size_t& quote : quotes) {
    quote = line.find('"', from);
    if (quote == std::string::npos) return record;
    from = quote + 1;
  }
  record.file = line.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1);
  record.alias = line.substr(quotes[2] + 1, quotes[3] - quotes[2] - 1);
  scan.MoveTo(quotes[3] + 1);
  int read = 0;
  while (read < 7 && scan.Int(record.pcm[read])) ++read;
  // A partial set of PCM values may be left in pcm, so readers must test hasPcm before using it.
  record.hasPcm = read == 7;
  return record;
}

// One line of at most 2048 characters as 8-bit text (characters beyond
// ASCII cannot be part of a record's keyword or numbers).
std::string ToAscii(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

MString FromAscii(const std::string& text) {
  // Widening char by char is correct because ToAscii leaves nothing above 0x7F.
  std::u16string wide(text.begin(), text.end());
  return MString(wide.c_str());
}

// Length of one audio frame in 90 kHz ticks: 1152 MPEG audio samples at 48 kHz last 24 ms, which
// is 2160 ticks. An unknown type gives 0, so a caller must check before dividing by it.
double AudioFrameTicksOf(int type) {
  return (type == 21 || type == 22) ? 2160 : type == 23 ? 2880 : type == 24 ? 150 : type == 25 ? 960 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Log.

int MuxScheduler::OpenLog(const char16_t* path) {
  if (logFile) logFile->FClose();
  logFile = std::make_unique<MFileUniv>();
  // Stored before the open so that the error message can name the path. A null path becomes an
  // empty text and takes the failure branch.
  logPath.Format(u"%s", path ? path : u"");
  if (!path || logFile->FOpen(path, MFile::kEndText) < 0) {
    // Dropping the object makes GetLogPath return null, so a failed open leaves the scheduler in
    // the same state as having no log, even when an earlier log was open.
    logFile.reset();
    messageText.Format(u"Cannot open log file \"%s\".", logPath.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 27;
  }
  return 0;
}

void MuxScheduler::DumpList(const SegmentList& list, int kind, int number) {
  const char16_t* label = kind == 1 ? u"V " : kind == 2 ? u"A " : u"SP";
  for (const auto& segment : list) {
    MuxVideoSegment* video = kind == 1 ? VideoHooks(segment.get()) : nullptr;
    if (video) {
      const int videoKind = video->GetVideoKind();
      // The label variable lives across the loop, so kind 1 has to set its text again after a
      // menu, slide or still entry of another kind.
      if (videoKind == 1) label = u"V ";
      if (videoKind == 5 || videoKind == 6) label = u"MN";
      if (videoKind == 7) label = u"SL";
      if (videoKind == 8) label = u"ST";
    }
    MString times[3];
    const int32_t values[3] = {segment->GetMuxStart(), segment->GetFirstFrame(), segment->GetLastFrame()};
    for (int i = 0; i < 3; ++i) {
      CTimecode timecode;
      // The stored frame numbers count from 0, and the timecode receives one more: frame 0 goes in
      // as a total of 1.
      timecode.SetTotalFrame(values[i] + 1, static_cast<frame_type_t>(frameType));
      timecode.GetTime(times[i]);
    }
    dumpText.Format(u"    Data : %s  id=%d  mux_time=%s  start=%s  end=%s\n", label, number, times[0].c_str(),
                    times[1].c_str(), times[2].c_str());
    WriteLogText(dumpText.c_str());
    const char16_t* file = segment->GetFileName() ? segment->GetFileName() : u"";
    dumpText.Format(u"               file=<%s>\n", file);
    WriteLogText(dumpText.c_str());
    // Sub-pictures end here; the alias, Line21 and PCM lines apply to video and audio.
    if (kind == 3) continue;
    const char16_t* alias = segment->GetAliasName() ? segment->GetAliasName() : u"";
    dumpText.Format(u"               data_name=<%s>\n", alias);
    WriteLogText(dumpText.c_str());
    if (video && video->GetLine21Switch() != 0) {
      dumpText.Format(u"               Line21 : switch=%d  file=<%s> <%s>\n", video->GetLine21Switch(),
                      video->GetLine21File1(), video->GetLine21File2());
      WriteLogText(dumpText.c_str());
    }
    MuxPcmAttributes pcm;
    MuxAudioSegment* audio = kind == 2 ? AudioHooks(segment.get()) : nullptr;
    // The stream type is tested first, so the segment is asked for attributes only when it is
    // linear PCM.
    if (audio && segment->GetStreamType() == 24 && audio->GetPcmAttributes(pcm)) {
      dumpText.Format(u"               PCM attr = ch:%d  q:%d  f:%d  emph:%d  mute:%d  dy_x:%d  dy_y:%d\n",
                      pcm.channels, pcm.quantization, pcm.frequency, pcm.emphasis, pcm.mute,
                      pcm.dynamicRangeX, pcm.dynamicRangeY);
      WriteLogText(dumpText.c_str());
    }
  }
}

void MuxScheduler::DumpStreams() {
  if (videoSegments[1]) DumpList(*videoSegments[1], 1, 1);
  // Slot 0 of each array is unused. The counts come from setters that do not check them, so the
  // loops are also bounded by the table sizes.
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    if (audioSegments[n]) DumpList(*audioSegments[n], 2, n);
  }
  for (int n = 1; n <= subpictureSlots && n <= kSubpictureNumbers; ++n) {
    if (subpictureSegments[n]) DumpList(*subpictureSegments[n], 3, n);
  }
}

// ---------------------------------------------------------------------------
// Parameter files.

const char16_t* MuxScheduler::GetCarriedAudioFile(int number) const {
  // Null until CreateCarriedAudioStreams has built a stream from the record; having read an A line
  // is not enough.
  return ValidAudio(number) && carried[number].hasAudioFile ? carried[number].audioFile.c_str() : nullptr;
}

double MuxScheduler::GetMainAngleAudioOffset(int number) const {
  // The file stores audio end minus VOB end, and the sign is turned here. Audio ending at 89000 in
  // a VOB ending at 90000 is stored as -1000 and returned as 1000, the time by which the audio
  // falls short.
  return ValidAudio(number) ? -mainAngleAudioOffset[number] : 0;
}

// One path serves both directions: a continuation reads it now, and WriteParameterFile creates it
// anew later. SetContinuation must therefore come first, as must the factory, reporter, output,
// picture rate, scrambling and header writers, because the carried streams receive those values
// while they are being made.
int MuxScheduler::SetParameterFile(const char16_t* path) {
  paramFile = std::make_unique<MFileUniv>();
  paramPath.Format(u"%s", path ? path : u"");
  if (!continuation) return 0;
  const int result = ReadParameterFile();
  if (result != 0) return result;
  return CreateCarriedAudioStreams();
}

int MuxScheduler::SetNextParameterFile(const char16_t* path) {
  nextParamFile = std::make_unique<MFileUniv>();
  nextParamPath.Format(u"%s", path ? path : u"");
  // Set before reading, so the flag stays true even when the file cannot be opened.
  hasNextParameterFile = true;
  return ReadNextParameterFile();
}

// The openFailure text must contain exactly one %s, which takes the path. An empty path is
// reported as an open failure without trying the file.
int MuxScheduler::ReadParamRecords(
    const MString& path, const char16_t* openFailure,
    const std::function<void(const std::string&, const MuxParamRecord&)>& apply) {
  MFileUniv file;
  if (path.IsEmpty() || file.FOpen(path.c_str(), MFile::kReadText) < 0) {
    messageText.Format(openFailure, path.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 38;
  }
  char16_t buffer[kLineChars + 1] = {};
  while (file.FGetts(buffer, kLineChars) >= 0) {
    const std::string line = ToAscii(buffer);
    if (!line.empty() && line[0] == '#') continue;
    const MuxParamRecord record = ScanRecord(line);
    // Three items is the most that can be asked of every record: a VFRM line stops at the fraction
    // of its time and has no more. Handlers that need further fields check items themselves.
    if (record.items >= 3) apply(line, record);
  }
  file.FClose();
  return 0;
}

int MuxScheduler::ReadParameterFile() {
  const int result = ReadParamRecords(
      paramPath, u"Cannot open param file \"%s\".",
      [this](const std::string& line, const MuxParamRecord& record) { ApplyParamRecord(line, record); });
  // The carried count is kept only when the file brought models for further angles.
  if (angleModelCount == 0) carriedVideoEntries = 0;
  // The gap was written as VOB end minus clock, so subtracting it from the end restores the
  // previous clock: end 900000 and gap 300 give 899700. Without a usable end the job starts from
  // 0.
  timeBase = carriedVideoEnd > 0 ? std::max(carriedVideoEnd - carriedVideoGap, 0.0) : 0;
  return result;
}

void MuxScheduler::ApplyParamRecord(const std::string& line, const MuxParamRecord& record) {
  const int32_t n = record.number;
  if (record.kind == "V") {
    // The first V record with a non-zero end wins; later ones leave it alone.
    if (carriedVideoEnd == 0 && record.items >= 5) carriedVideoEnd = record.fields[2];
    if (n == 1) {
      carriedVideoGap = record.fields[0];
      carriedVideoFill = record.items >= 4 ? record.fields[1] : 0;
    } else if (n > 1) {
      // The smallest gap of all blocks is kept, which gives the latest starting clock: 300 and
      // then 250 leaves 250. The line of block 1 has to come first, because it assigns the gap;
      // before it, the initial 0 would win the comparison.
      carriedVideoGap = std::min<double>(carriedVideoGap, record.fields[0]);
      AddAngleModel(n);
    }
  } else if (record.kind == "VFRM") {
    // The line is scanned again because the record's integer fields cannot hold the fractional
    // time.
    LineScanner scan(line);
    std::string kind;
    int32_t number = 0, bytes = 0;
    float time = 0, carriedTime = 0;
    if (!scan.Word(kind) || !scan.Int(number) || !scan.Float(time) || !scan.Int(bytes)) return;
    // The result is ignored on purpose: the field is optional, and carriedTime stays 0 when it is
    // absent.
    scan.Float(carriedTime);
    // Units of a further angle whose V line has not come have no model
    // to go to: they are skipped.
    BufferModel* model = number == 1 ? &videoModel : GetAngleModel(number - 2);
    if (number < 1 || !model) return;
    // The time is relative to the oldest unit of the previous VOB's model, so the first unit has 0
    // and the next perhaps 3003. It is no clock value until the entries are re-timed.
    model->PushAccessUnit(time, 0, 0);
    model->AddBytes(bytes);
    if (carriedTime > 0) model->SetCarriedTime(carriedTime);
    if (number == 1) carriedVideoEntries += 1;
  } else if (record.kind == "A") {
    // All six items are required, so a cut-off line changes nothing of the stream's carried
    // values.
    if (!ValidAudio(n) || record.items < 6) return;
    CarriedAudio& values = carried[n];
    carriedAudioOffset[n] = record.fields[0];
    values.modelFill = record.fields[1];
    values.framesRead = record.fields[2];
    values.lastFrame = record.fields[3];
    values.file = FromAscii(record.file);
    values.alias = FromAscii(record.alias);
    values.hasFile = !record.file.empty();
    if (record.hasPcm) {
      values.hasPcm = true;
      values.pcm = {record.pcm[0], record.pcm[1], record.pcm[2], record.pcm[3],
                    record.pcm[4], record.pcm[5], record.pcm[6]};
    }
  } else if (record.kind == "AFRM") {
    LineScanner scan(line);
    std::string kind;
    int32_t number = 0, which = 0, bytes = 0;
    float time = 0;
    if (!scan.Word(kind) || !scan.Int(number) || !scan.Int(which) || !scan.Float(time) || !scan.Int(bytes))
      return;
    if (!ValidAudio(number) || (which != 1 && which != 2)) return;
    std::unique_ptr<BufferModel>& model = which == 1 ? audioModel1[number] : audioModel2[number];
    // Created on demand, so AFRM lines do not depend on an A line having come before.
    if (!model) model = std::make_unique<BufferModel>();
    model->PushAccessUnit(time, 0, 0);
    model->AddBytes(bytes);
  }
}

int MuxScheduler::ReadNextParameterFile() {
  return ReadParamRecords(nextParamPath, u" Cannot open param file \"%s\".",
                          [this](const std::string&, const MuxParamRecord& record) {
                            // Here the last V record wins, unlike in ApplyParamRecord. No buffer
                            // units or streams are taken from this file, just the end time and the
                            // audio offsets.
                            if (record.kind == "V" && record.items >= 5) mainAngleEndTime = record.fields[2];
                            if (record.kind == "A" && ValidAudio(record.number)) {
                              mainAngleAudioOffset[record.number] = record.fields[0];
                            }
                          });
}

// Replaces the offsets read at the start with those for the next VOB, so it has to run before
// WriteParameterFile. An end at 895000 in a VOB ending at 900000 gives -5000. A result of 0 makes
// the next job create no carried stream.
void MuxScheduler::ComputeCarriedAudioOffsets() {
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    if (audioEndTime[n] != 0 && finishedAudio[n].hasFile)
      carriedAudioOffset[n] = audioEndTime[n] - nextVobStartTime;
  }
}

int MuxScheduler::WriteLine(MFileUniv& file, const MString& line) {
  if (file.FPutts(line.c_str()) < 0) return 40;
  return 0;
}

int MuxScheduler::WriteVideoRecords(MFileUniv& file) {
  const int block = blockMode == 2 ? interleaveNo : angleNo;
  MString line;
  // The casts drop fractions: with the clock at 899700.4 and the end at 900000 the gap is written
  // as 299, and the reader gets 899701 back.
  line.Format(u"%s  %d  %d  %d  %d\n", u"V", block, static_cast<int32_t>(nextVobStartTime - scr),
              videoModel.GetFullness(), static_cast<int32_t>(nextVobStartTime));
  int result = WriteLine(file, line);
  // Only units the model holds are written: an empty unit read back would
  // stop the next VOB's model from ever draining.
  const auto& units = videoModel.Units();
  // In an empty model this value goes unused, since the loop below runs Count() times.
  const double oldest = units[videoModel.ReadIndex()].dts;
  // The units form a ring: Next steps the index with its wrap, while i counts how many were
  // visited.
  for (int32_t i = 0, at = videoModel.ReadIndex(); result == 0 && i < videoModel.Count();
       ++i, at = videoModel.Next(at)) {
    // Ends the list at the first empty unit; those behind it are left out too.
    if (units[at].bytes_in == 0) break;
    if (i == 0) {
      // The oldest unit is the time origin, hence the literal 0.0, and it alone carries the fifth
      // field.
      line.Format(u"%s %d %f %d %f\n", u"VFRM", block, 0.0, units[at].bytes_in, videoModel.GetCarriedTime());
    } else {
      line.Format(u"%s %d %f %d\n", u"VFRM", block, units[at].dts - oldest, units[at].bytes_in);
    }
    result = WriteLine(file, line);
  }
  return result;
}

int MuxScheduler::WriteAudioRecords(MFileUniv& file) {
  // Jobs for further angles or interleaved blocks write video records only.
  if (angleNo != 1 || interleaveNo != 1) return 0;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    const FinishedAudio& last = finishedAudio[n];
    ElementStream* segment = currentAudio[n];
    // Nothing is carried for a stream without an end time, a remembered file or a current segment,
    // or whose segment reports its input done.
    if (audioEndTime[n] == 0 || !last.hasFile || !segment || segment->IsInputDone()) continue;
    // The gap below counts whole frames from the audio's end to the VOB's end. With 2160 ticks a
    // frame and 5000 ticks left it is 2, so 100 frames read gives a last frame of 102; audio
    // running past the end makes it negative. The next job uses both numbers as its seamless
    // range.
    const int32_t frameTicks = static_cast<int32_t>(AudioFrameTicksOf(last.streamType));
    // A stream of an unknown kind has no frame length: no gap frames.
    const int32_t gap =
        frameTicks > 0 ? static_cast<int32_t>(nextVobStartTime - audioEndTime[n]) / frameTicks : 0;
    const int32_t fill = audioModel1[n] ? audioModel1[n]->GetFullness() : 0;
    MString line;
    if (last.streamType == 24) {
      const MuxPcmAttributes& p = last.pcm;
      line.Format(u"%s  %d  %d  %d  %d  %d  \"%s\" \"%s\" %d %d %d %d %d %d %d\n", u"A", n,
                  static_cast<int32_t>(carriedAudioOffset[n]), fill, last.framesRead, last.framesRead + gap,
                  last.file.c_str(), last.alias.c_str(), p.channels, p.quantization, p.frequency, p.emphasis,
                  p.mute, p.dynamicRangeX, p.dynamicRangeY);
    } else {
      line.Format(u"%s  %d  %d  %d  %d  %d  \"%s\" \"%s\"\n", u"A", n,
                  static_cast<int32_t>(carriedAudioOffset[n]), fill, last.framesRead, last.framesRead + gap,
                  last.file.c_str(), last.alias.c_str());
    }
    int result = WriteLine(file, line);
    int which = 0;
    for (BufferModel* model : {audioModel1[n].get(), audioModel2[n].get()}) {
      // Counted before the null test so that the number stays tied to the model's slot: a second
      // model is written as 2 even when the first is missing.
      ++which;
      if (!model) continue;
      const auto& units = model->Units();
      // Each model has its own origin, so times of the two models cannot be compared with each
      // other.
      const double oldest = units[model->ReadIndex()].dts;
      for (int32_t i = 0, at = model->ReadIndex(); result == 0 && i < model->Count();
           ++i, at = model->Next(at)) {
        if (units[at].bytes_in == 0) break;
        line.Format(u"%s %d %d %f %d\n", u"AFRM", n, which, units[at].dts - oldest, units[at].bytes_in);
        result = WriteLine(file, line);
      }
    }
    if (result != 0) return result;
  }
  return 0;
}

int MuxScheduler::WriteParameterFile() {
  // Without SetParameterFile there is nothing to write, which counts as success.
  if (!paramFile) return 0;
  if (paramFile->FOpen(paramPath.c_str(), MFile::kCreateText) < 0) {
    messageText.Format(u" Cannot open param file \"%s\".", paramPath.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 38;
  }
  int result = 0;
  // The file is created in either case; a VOB that is neither continued nor in a block leaves it
  // without records.
  if (continuedByNext || blockMode != 0) {
    result = WriteVideoRecords(*paramFile);
    if (result == 0) result = WriteAudioRecords(*paramFile);
  }
  // Reached after a failed write as well, so the file is closed before the result is returned.
  paramFile->FClose();
  return result;
}

int MuxScheduler::CreateCarriedAudioStreams() {
  for (int n = 1; n <= kAudioNumbers; ++n) {
    CarriedAudio& values = carried[n];
    // An offset of 0 stands for nothing carried, which is also the value of a stream that had no A
    // line.
    if (carriedAudioOffset[n] == 0 || !values.hasFile) continue;
    const int type = UQuillmarkFileType::GetFileType(values.file.c_str());
    std::unique_ptr<ElementStream> stream = factory ? factory->Make(2, type, n) : nullptr;
    // A missing factory and a kind it cannot make both end as code 1. Streams added for lower
    // numbers stay registered.
    if (!stream) return 1;
    auto* setup = dynamic_cast<MuxSegmentSetup*>(stream.get());
    // Linear PCM is what remains once the other audio types are excluded. Its attributes must come
    // from the record, and they are applied when all seven were read.
    const bool pcm = !(type == kFileTypeMpegAudio || type == kFileTypeMpegAudioMultichannel ||
                       type == kFileTypeAc3 || type == kFileTypeDts);
    if (setup && pcm && values.hasPcm) setup->SetPcmAttributes(values.pcm);
    stream->SetScheduler(this);
    stream->SetReporter(reporter);
    stream->SetMuxStream(output);
    stream->SetFrameRate(pictureRate);
    if (setup) setup->SetSeamlessRange(values.framesRead, values.lastFrame);
    stream->SetAliasName(values.alias.c_str());
    if (setup) setup->SetScrambling(scrambling);
    stream->SetHeaderWriter(headerWriters);
    values.continuationFrame = values.lastFrame;
    values.audioFile = values.file;
    values.hasAudioFile = true;
    if (setup) {
      setup->SetSegmentCapacity(1);
      // One file covers the range from the frames already read to the last frame, hence the
      // capacity of 1 set just before.
      const int added =
          setup->AddFileSegment(values.file.c_str(), -1, -1, values.framesRead, values.lastFrame, 0);
      if (added != 0) return added;
    }
    // Ownership passes to the scheduler here and the local pointer becomes null, so all
    // configuration has to be finished before this call.
    const int result = AddStream(2, n, std::move(stream));
    if (result != 0) return result;
  }
  return 0;
}
