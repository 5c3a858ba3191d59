// MuxScheduler: one multiplexing job's model of time and of its inputs.
// It keeps every input stream as a list of segments (element streams),
// knows which segment of each stream is current, holds the pack clock (the
// SCR of the next pack) and the per-pack duration, turns clock values into
// video frame numbers, starts and ends segments, owns the decoder buffer
// models, chooses the stream of the next pack and accounts each pack.
//
// Stream kinds: 1 and 5 to 8 video, 2 audio (21 MPEG audio, 22 MPEG-2
// audio with extension, 23 AC-3, 24 linear PCM, 25 DTS), 3 sub-picture,
// 4 navigation entries, 9 DivX, 100 an idle step. Numbers: video 1 to 9
// (only 1 carries data), audio 1 to 8, sub-picture 1 to 32. Times are
// 90 kHz ticks in doubles; frames count from 0 at the VOB's start.
//
// Results: 0, 1 memory, 8 a still that cannot be read, 18 a kind outside
// the table, 19 a number out of range, 21 buffer underflow, 22 picture
// rate, 23 video not starting at frame 0, 27/28 log, 38/40 parameter
// files, or a segment's own failure.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BufferModel.h"
#include "MString.h"
#include "MuxSchedulerValues.h"
#include "MuxSegmentHooks.h"
#include "NavSchedulerValues.h"

class ElementStream;
class HeaderWriterSet;
class MuxPacketiserFactory;
struct MuxParamRecord;
class MFileUniv;
class MuxReporter;
class MuxStream;
class VobuNode;

class MuxScheduler : public MuxSchedulerValues, public NavSchedulerValues {
 public:
  static constexpr double kNominalPackDuration = 146.28671428571428;
  static constexpr double kBlockPackDuration = 184.32;
  static constexpr double kSubpictureSpacing = 438.85714285714283;
  static constexpr double kAudioWindow = 12000.0;
  static constexpr int32_t kVideoModelBytes = 237568;
  static constexpr int32_t kPciModelBytes = 2940;
  static constexpr int32_t kHighlightModelBytes = 694;
  static constexpr int32_t kPciUnitBytes = 980;
  static constexpr int32_t kHighlightUnitBytes = 694;
  static constexpr int32_t kVideoRoom = 2028;
  static constexpr int32_t kSubpictureBuffer = 156000;
  static constexpr int32_t kSubpictureMargin = 2024;
  static constexpr int kIdleKind = 100;
  static constexpr int kVideoNumbers = 9;
  static constexpr int kAudioNumbers = 8;
  static constexpr int kSubpictureNumbers = 32;

  using SegmentList = std::deque<std::unique_ptr<ElementStream>>;

  MuxScheduler();
  MuxScheduler(const MuxScheduler&) = delete;
  MuxScheduler& operator=(const MuxScheduler&) = delete;
  ~MuxScheduler() override;

  // Links.
  void SetJob(MuxSchedulerJob* owner) { job = owner; }
  void SetReporter(MuxReporter* messages) { reporter = messages; }
  MuxReporter* GetReporter() const { return reporter; }
  void SetOutput(MuxStream* writer) { output = writer; }
  MuxStream* GetOutput() const { return output; }
  void SetScrambling(int flag) { scrambling = flag; }
  int GetScrambling() const { return scrambling; }
  void SetHeaderWriters(HeaderWriterSet* writers) { headerWriters = writers; }
  HeaderWriterSet* GetHeaderWriters() const { return headerWriters; }
  void SetHighlightCheck(MuxHighlightCheck* check) { highlightCheck = check; }

  // Registration: the scheduler takes the segment. 0, 1 (no list), 19 (a
  // number out of range) or the carried offset's failure.
  int AddStream(int kind, int number, std::unique_ptr<ElementStream> segment);
  int SetStreamRate(int kind, int number, int32_t bitsPerSecond);
  int ClearStream(int kind, int number);
  int SetStreamFrameBytes(int kind, int number, int32_t bytes);
  void SetVideoRate(int32_t bitsPerSecond);
  int32_t GetStreamRate(int kind, int number) const;
  int GetAudioType(int number) const { return ValidAudio(number) ? audioType[number] : 0; }

  // Clock.
  void SetScr(double value) { scr = value; }
  double GetScr() const { return scr; }
  double GetLastPackScr() const { return lastPackScr; }
  double GetLastDataPackScr() const { return lastDataPackScr; }
  void ResetPackDuration() { packDuration = nominalPackDuration; }
  double GetPackDuration() const { return lpcm96kMultichannel ? packDuration : nominalPackDuration; }
  double GetNominalPackDuration() const { return nominalPackDuration; }
  int32_t GetPacksWritten() const { return packsWritten; }
  void SetCurrentFrame(int frame) { currentFrame = frame; }
  int GetCurrentFrame() override { return currentFrame; }
  void AdvanceVideoFrameTime(double frames) { videoFrameTime += frames; }
  void SetVideoFrameTime(double frames) { videoFrameTime = frames; }
  double GetPresentationFrame() override;
  void SetAudioTimeLimit(double time) { audioTimeLimit = time; }
  double GetAudioTimeLimit() const { return audioTimeLimit; }
  void SetAudioScrLimit(int number, double time);
  double GetAudioTime(int number) const { return ValidAudio(number) ? audioTime[number] : 0; }
  double GetAudioEarliestScr(int number) const { return ValidAudio(number) ? audioEarliestScr[number] : 0; }
  void UndoAudioModelBytes(int number, int32_t delta);
  int GetStartMode(int which) override { return which == 1 ? videoStartMode : 0; }
  void SetCellNo(int cell) { cellNo = cell; }
  int GetCellNo() const { return cellNo; }
  double GetVideoLead() override;
  bool GetAdjustScr() override { return adjustScr != 0; }
  uint64_t GetExpectedBytes() const { return expectedBytes; }

  // Frames.
  int SetPictureRate(double rate);
  double GetPictureRate() const { return pictureRate; }
  int GetFrameType() const { return frameType; }
  static double FrameTicks(double rate);
  static double FramesToTicks(double frames, double rate);
  static int TicksToFrame(double time, double rate);

  // Start times.
  void SetFirstVideoTime(int time);
  int GetFirstVideoTime() const { return firstVideoTime; }
  void SetFirstDecodeTime(double time);
  double GetFirstDecodeTime() override { return firstDecodeTime; }
  void SetVideoStartTime(double time);
  double GetVideoStartTime() const { return videoStartTime; }
  double GetAudioStartTime(int number) const { return ValidAudio(number) ? audioStartTime[number] : 0; }
  void SetNextVobStart(double time);
  void SetNextVobStartFromVob();
  double GetNextVobStartTime() const { return nextVobStartTime; }
  double GetSeamlessAudioLimit(int number) const {
    return ValidAudio(number) ? seamlessAudioLimit[number] : 0;
  }
  bool IsAfterSeamlessLimit(int number, double time) const;
  // Whether the VOB's video end ends the audio's sequence (no seamless
  // continuation, no angle offset): its last audio frame is the last one
  // that starts before that end.
  bool EndsSequence(int number) const;
  void SetAudioStopPtmOnce(int32_t ptm, int number);
  void SetAudioGapLenOnce(int32_t length, int number);
  int32_t GetAudioStopPtm(int number) const { return ValidAudio(number) ? audioStopPtm[number] : 0; }
  int32_t GetAudioGapLen(int number) const { return ValidAudio(number) ? audioGapLen[number] : 0; }
  double GetStillEndTime();
  double GetCurrentStillEndTime();
  bool HasNextParameterData() const;

  // Block modes and flags.
  void SetAngleNo(int number);
  void SetInterleaveNo(int number);
  void UsePreUnitRate();
  void MarkAborted() { aborted = 1; }
  bool IsAborted() const { return aborted != 0; }
  void SetContinuation(int flag) { continuation = flag; }
  void SetContinuedByNext(int flag) { continuedByNext = flag; }
  bool IsContinuation() const { return continuation != 0; }
  bool IsContinuedByNext() const { return continuedByNext != 0; }
  int GetBlockMode() const { return blockMode; }
  int GetAngleNo() const { return angleNo; }
  int GetInterleaveNo() const { return interleaveNo; }
  bool IsLpcm96kMultichannel() const { return lpcm96kMultichannel != 0; }
  int32_t& SavedLpcmFrameCount() { return savedLpcmFrameCount; }

  // Segments.
  int Start();
  int AdvanceSegments(bool initial);
  void TrimAudioToStillVideoEnd();
  void SetPstdOnFirstSegments();
  ElementStream* FindSegment(int kind, int number, int frame);
  int GetVideoEnd() const;
  ElementStream* GetCurrentVideo() const { return currentVideo; }
  ElementStream* GetCurrentAudio(int number) const {
    return ValidAudio(number) ? currentAudio[number] : nullptr;
  }
  ElementStream* GetCurrentSubpicture(int number) const;
  ElementStream* GetCurrentDivx() const { return currentDivx; }
  ElementStream* GetCurrentHighlight() const { return currentHighlight; }
  void SetCurrentHighlight(ElementStream* entry) { currentHighlight = entry; }
  int GetAudioStreamCount() override { return audioStreamCount; }
  void SetAudioStreamCount(int count) { audioStreamCount = count; }
  int GetSubpictureSlots() const { return subpictureSlots; }
  void SetSubpictureSlots(int count) { subpictureSlots = count; }
  int GetSubpictureListCount() const { return subpictureListCount; }
  int GetVideoKind();
  int GetVideoStartMode() const { return videoStartMode; }
  void SetCurrentVobuForMpegAudio(VobuNode* node);
  // The lists as they stand (null when a list does not exist).
  const SegmentList* GetVideoList(int number) const;
  const SegmentList* GetAudioList(int number) const;
  const SegmentList* GetSubpictureList(int number) const;
  const SegmentList* GetHighlightList() const { return highlightEntries.get(); }
  const SegmentList* GetDivxList() const { return divxSegments.get(); }
  ElementStream* GetFinishedVideo() const { return finishedVideo.get(); }

  // Buffer models.
  BufferModel* GetVideoModel() { return &videoModel; }
  int32_t PushVideoUnit(double dts, int32_t size, int32_t tag);
  int32_t AddVideoBytes(int32_t count);
  void SetVideoCapacity(int32_t bytes);
  void SetVideoCarriedTime(double time);
  bool VideoModelsHaveRoom(int32_t bytes) const;
  int DrainVideoModels(double time);
  // Adds a further video model for angle k carrying entries of the
  // previous VOB (the parameter file's reader calls it).
  BufferModel* AddAngleModel(int angle);
  int GetAngleModelCount() const { return angleModelCount; }
  BufferModel* GetAngleModel(int index) const;
  int32_t GetCarriedVideoEntries() const { return carriedVideoEntries; }
  void SetCarriedVideoEntries(int32_t count) { carriedVideoEntries = count; }
  int CreateAudioModels(int number);
  // The same for a stream that is not current yet (its Reset asks before
  // the scheduler makes it current): the second model for stream type 22.
  int CreateAudioModels(int number, int streamType);
  void GetAudioModels(int number, BufferModel*& first, BufferModel*& second) const;
  BufferModel* GetPciModel() { return &pciModel; }
  BufferModel* GetHighlightModel() { return &highlightModel; }

  // Pack selection and accounting.
  int SelectNextPack(int& kind, int& number, ElementStream*& segment, double& packScr);
  int AccountPack(int kind, int number, int32_t bytes, double scrDelta);
  bool AllStreamsDone() const;
  bool SubpictureSpacingOk(int number, double time);
  void SetSubpictureLastScr(int number, double time);
  void ResetSubpictureScrs();
  int32_t GetSubpictureBytesSent(int number) const;
  void SetSubpictureBytesSent(int number, int32_t bytes);
  void PushPciUnit(double time);
  bool PciModelHasRoom() const { return pciModel.HasRoom(kPciUnitBytes); }
  void PushHighlightUnit(double time);
  bool HighlightModelHasRoom() const { return highlightModel.HasRoom(kHighlightUnitBytes); }
  int GetLastKind() const { return lastKind; }
  int GetForceVideo() const { return forceVideo; }

  // Log: without a log file the text is an information message. 0, or 28
  // when the log refused the line.
  int WriteLogText(const char16_t* text);
  void WriteLog(const char16_t* text) override { WriteLogText(text); }
  // The log lines and the warning for a video whose last pack has no
  // padding packet: nothing after an abort or when the next VOB continues
  // this one. 0, or the reporter's answer.
  int WarnLastPackPadding(const char16_t* track, const char16_t* file);
  // In a multi-angle block, a further angle whose VOB ends elsewhere than
  // the main angle's: both errors and 57; else 0.
  int CheckAngleDurations();
  // Copies of a repeated sub-picture unit: without its display stop, or
  // with the display stop after frames. 0, or 53 when the unit cannot be
  // read, changed or written.
  int RemoveDisplayStop(const char16_t* unit, const char16_t* output);
  // Turns every sub-picture unit with a repeat interval into one unit per
  // repetition (and, for stream 1, the navigation entry starting with it
  // into one entry per repetition), once after the lists are read. 0, 4
  // for a sub-picture list without a segment, or the failing copy's code.
  int ReviseRepeatSubpict();
  // One unit or one navigation entry: the number of copies, 0 or 1 when
  // nothing changed, -1 on failure with its code in code (53 a unit copy,
  // 54 a navigation copy the job refuses).
  int RepeatSubpictEntry(ElementStream* segment, int number, int32_t index, int& code);
  int RepeatHighlightEntry(ElementStream* segment, int32_t index, int& code);
  int ModifyDisplayStopTime(const char16_t* unit, const char16_t* output, int32_t frames);

  // Log and parameter files.
  int OpenLog(const char16_t* path);
  const char16_t* GetLogPath() const { return logFile ? logPath.c_str() : nullptr; }
  void DumpStreams();
  void SetPacketiserFactory(MuxPacketiserFactory* maker) { factory = maker; }
  int SetParameterFile(const char16_t* path);
  int ReadParameterFile();
  int WriteParameterFile();
  void ComputeCarriedAudioOffsets();
  int CreateCarriedAudioStreams();
  int SetNextParameterFile(const char16_t* path);
  int ReadNextParameterFile();
  const char16_t* GetCarriedAudioFile(int number) const;
  double GetMainAngleAudioOffset(int number) const;
  double GetMainAngleEndTime() const { return mainAngleEndTime; }
  double GetCarriedVideoGap() const { return carriedVideoGap; }
  // The clock this job starts from: 0, or in a continuation whose
  // parameter file gives the previous VOB's video end, that end less the
  // carried video gap (the previous VOB's next SCR). Every SCR, PTS and
  // DTS of the job then goes on with the previous VOB's timeline.
  double GetTimeBase() const { return timeBase; }
  int32_t GetCarriedVideoFill() const { return carriedVideoFill; }
  int32_t GetCarriedModelFill(int number) const { return ValidAudio(number) ? carried[number].modelFill : 0; }
  int32_t GetCarriedFramesRead(int number) const {
    return ValidAudio(number) ? carried[number].framesRead : 0;
  }
  int32_t GetContinuationFrame(int number) const {
    return ValidAudio(number) ? carried[number].continuationFrame : 0;
  }
  double GetAudioEndTime(int number) const { return ValidAudio(number) ? audioEndTime[number] : 0; }

  // Carried buffer entries of a continuation, re-timed at Start.
  int RetimeCarriedVideoEntries();
  int RetimeCarriedAudioEntries();
  double GetCarriedAudioOffset(int number) const {
    return ValidAudio(number) ? carriedAudioOffset[number] : 0;
  }
  void SetCarriedAudioOffset(int number, double offset);

 private:
  static bool ValidAudio(int number) { return number >= 1 && number <= kAudioNumbers; }
  static bool IsVideoKind(int kind) { return kind == 1 || (kind >= 5 && kind <= 8); }
  static bool IsAudioKind(int kind) { return kind == 2 || (kind >= 21 && kind <= 25); }
  static double AudioFrameTicks(int type);
  // 19 after its message when the number is outside the kind's range, 18
  // for a kind outside the table, else 0.
  int CheckStreamNumber(int kind, int number, bool anyNumberKinds);
  int Fail(int result, const char16_t* format, int value);
  static MuxVideoSegment* VideoHooks(ElementStream* segment);
  static MuxAudioSegment* AudioHooks(ElementStream* segment);
  static MuxSubpictureSegment* SubpictureHooks(ElementStream* segment);
  bool IsMotionVideo(ElementStream* segment) const;
  int32_t AudioRoomNeeded(int number) const;
  int32_t AudioFreeSpace(int number) const;
  // Takes the segment out of its list (the list keeps the others).
  static std::unique_ptr<ElementStream> TakeOut(SegmentList& list, ElementStream* segment);
  static void InsertByMuxStart(SegmentList& list, std::unique_ptr<ElementStream> segment);

  int ReadParamRecords(const MString& path, const char16_t* openFailure,
                       const std::function<void(const std::string&, const MuxParamRecord&)>& apply);
  void ApplyParamRecord(const std::string& line, const MuxParamRecord& record);
  int WriteVideoRecords(MFileUniv& file);
  int WriteAudioRecords(MFileUniv& file);
  int WriteLine(MFileUniv& file, const MString& line);
  void DumpList(const SegmentList& list, int kind, int number);

  int AdvanceVideo(bool initial);
  int AdvanceStill(MuxVideoSegment* hooks, bool& stepDone);
  int StartVideoSegment(ElementStream* segment);
  int AdvanceAudio(int number, bool initial);
  void FinishAudioSegment(int number);
  int StartAudioSegment(int number, ElementStream* segment);
  void SetEarliestAudioScrs();
  int AdvanceSubpicture(int number, bool initial);
  void RemoveSubpictureSegment(int number, ElementStream* segment, bool subtractBytes);
  void AdvanceDivx();
  int SelectAudio(int& kind, int& number, ElementStream*& segment);
  bool SelectSubpicture(int& kind, int& number, ElementStream*& segment);

  // Job link and the links handed on to streams.
  MuxSchedulerJob* job = nullptr;
  MuxReporter* reporter = nullptr;
  MuxStream* output = nullptr;
  HeaderWriterSet* headerWriters = nullptr;
  MuxHighlightCheck* highlightCheck = nullptr;
  int scrambling = 0;

  // Video.
  std::array<std::unique_ptr<SegmentList>, kVideoNumbers + 1> videoSegments;
  ElementStream* currentVideo = nullptr;
  std::unique_ptr<ElementStream> finishedVideo;
  int videoStartMode = 0;
  int firstLongStill = 1;
  std::array<int32_t, kVideoNumbers + 1> videoRate{};
  std::array<int32_t, kVideoNumbers + 1> videoFrameBytes{};

  // Audio.
  std::array<std::unique_ptr<SegmentList>, kAudioNumbers + 1> audioSegments;
  std::array<ElementStream*, kAudioNumbers + 1> currentAudio{};
  // The last segment of a stream, kept as its current object after its
  // list has gone.
  std::array<std::unique_ptr<ElementStream>, kAudioNumbers + 1> keptAudio;
  std::array<int32_t, kAudioNumbers + 1> audioRate{};
  std::array<int, kAudioNumbers + 1> audioType{};
  std::array<int32_t, kAudioNumbers + 1> audioFrameBytes{};
  std::array<double, kAudioNumbers + 1> audioEarliestScr{};
  std::array<double, kAudioNumbers + 1> audioTime{};
  std::array<double, kAudioNumbers + 1> audioStartTime{};
  std::array<double, kAudioNumbers + 1> audioEndTime{};
  std::array<double, kAudioNumbers + 1> audioFrameTicks{};
  std::array<std::unique_ptr<BufferModel>, kAudioNumbers + 1> audioModel1;
  std::array<std::unique_ptr<BufferModel>, kAudioNumbers + 1> audioModel2;
  int audioStreamCount = 0;

 private:
  // What is remembered of a stream's last finished segment for the
  // parameter file.
  struct FinishedAudio {
    int32_t framesRead = 0;
    int streamType = 0;
    MString file;
    MString alias;
    bool hasFile = false;
    bool hasPcm = false;
    MuxPcmAttributes pcm;
  };
  std::array<FinishedAudio, kAudioNumbers + 1> finishedAudio;
  // Carried from the previous VOB (parameter file).
  std::array<double, kAudioNumbers + 1> carriedAudioOffset{};
  std::array<double, kAudioNumbers + 1> mainAngleAudioOffset{};
  double mainAngleEndTime = 0;
  bool hasNextParameterFile = false;
  // The audio values of one stream read from the parameter file.
  struct CarriedAudio {
    int32_t modelFill = 0;
    int32_t framesRead = 0;
    int32_t lastFrame = 0;
    MString file;
    MString alias;
    bool hasFile = false;
    bool hasPcm = false;
    MuxPcmAttributes pcm;
    MString audioFile;  // of the stream made from this record
    bool hasAudioFile = false;
    int32_t continuationFrame = 0;
  };
  std::array<CarriedAudio, kAudioNumbers + 1> carried;
  double carriedVideoGap = 0;
  int32_t carriedVideoFill = 0;
  double carriedVideoEnd = 0;  // field 5 of the first V record, 0 for none
  double timeBase = 0;
  MuxPacketiserFactory* factory = nullptr;
  std::unique_ptr<MFileUniv> paramFile;
  MString paramPath;
  std::unique_ptr<MFileUniv> nextParamFile;
  MString nextParamPath;
  std::vector<std::unique_ptr<BufferModel>> angleModels;
  int angleModelCount = 0;
  int32_t carriedVideoEntries = 0;

 private:
  // Sub-picture.
  std::array<std::unique_ptr<SegmentList>, kSubpictureNumbers + 1> subpictureSegments;
  std::array<ElementStream*, kSubpictureNumbers + 1> currentSubpicture{};
  std::array<int32_t, kSubpictureNumbers + 1> subpictureRate{};
  std::array<int32_t, kSubpictureNumbers + 1> subpictureFrameBytes{};
  std::array<int32_t, kSubpictureNumbers + 1> subpictureBytesSent{};
  std::array<double, kSubpictureNumbers + 1> subpictureLastScr{};
  int subpictureSlots = kSubpictureNumbers;
  int subpictureListCount = 0;

  // Navigation entries and DivX.
  std::unique_ptr<SegmentList> highlightEntries;
  ElementStream* currentHighlight = nullptr;
  std::unique_ptr<SegmentList> divxSegments;
  ElementStream* currentDivx = nullptr;

  // Pack clock.
  double scr = 0;
  double lastPackScr = 0;
  double lastDataPackScr = 0;
  double packDuration = kNominalPackDuration;
  double nominalPackDuration = kNominalPackDuration;
  int32_t packsWritten = 0;

  // Frames.
  double pictureRate = 0;
  int frameType = 3;
  int currentFrame = 0;
  double videoFrameTime = 0;
  double audioTimeLimit = 0;
  int cellNo = 0;

  // Start times.
  double videoStartTime = 0;
  int firstVideoTime = 0;
  double firstDecodeTime = 0;
  double nextVobStartTime = 0;
  std::array<double, kAudioNumbers + 1> seamlessAudioLimit{};
  std::array<int32_t, kAudioNumbers + 1> audioStopPtm{};
  std::array<int32_t, kAudioNumbers + 1> audioGapLen{};

  // Block mode and flags.
  int blockMode = 0;
  int angleNo = 1;
  int interleaveNo = 1;
  uint8_t adjustScr = 1;
  uint8_t lpcm96kMultichannel = 0;
  int continuation = 0;
  int continuedByNext = 0;
  int32_t savedLpcmFrameCount = 0;
  int aborted = 0;

  // Buffer models.
  BufferModel videoModel;
  BufferModel pciModel;
  BufferModel highlightModel;

  uint64_t expectedBytes = 0;

  // Pack selection.
  int forceVideo = 0;
  int videoStarted = 0;
  int lastKind = 0;

 private:
  // Files and texts.
  std::unique_ptr<MFileUniv> logFile;
  MString logPath;
  MString messageText;
  MString dumpText;
};
