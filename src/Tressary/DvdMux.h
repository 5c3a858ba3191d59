// DvdMux: one multiplexing job (one call of dvd_mux). It creates the
// scheduler, opens the output VOB, takes the block, seamless and disc
// options, reads the multiplexer, cell and navigation lists and turns every
// stream description into a registered packetiser made by its packetiser
// factory. The job owns what it creates; the scheduler owns the registered
// packetisers (the job's slots only find them again by number).
//
// Profile section "Multiplexer": "ExitVobuSizeError" (default 0) and
// "ExitSmlsVobNumFieldsError" (default 1) are read when the job is made
// and written back at once, so both keys are present after a job.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "DvdMuxJob.h"
#include "MString.h"
#include "MuxPacketiserFactory.h"
#include "MuxSegmentHooks.h"

class CellNode;
class ElementStream;
class HeaderWriterSet;
class IlvuInfo;
class MuxEntry;
class MFileUniv;
class MuxList;
class MuxReporter;
class MuxScheduler;
class MuxStream;
class VideoStream;
class VobNode;
class VobTree;
class VobuNode;

// Makes DvdMux jobs with the default packetiser factory (dvd_mux's maker).
std::unique_ptr<IDvdMuxJob> MakeDvdMuxJob();

class DvdMux : public IDvdMuxJob, public MuxSchedulerJob, public MuxHighlightCheck {
 public:
  static constexpr int32_t kVobuMinTicks = 36000;
  static constexpr int32_t kVobuMaxTicks = 90000;
  static constexpr int32_t kCellLastVobuMaxTicks = 108000;

  // A stream line of a multiplexer list, or of the single-file form.
  struct StreamLine {
    int kind = 0;
    int number = 0;
    const char16_t* muxTime = nullptr;
    const char16_t* startTime = nullptr;
    const char16_t* endTime = nullptr;
    const char16_t* file = nullptr;
    const char16_t* name = nullptr;
    int subpictOption = 0;
    int line21Switch = 0;
    int dropFrame = 0;
    const char16_t* line21File1 = nullptr;
    const char16_t* line21File2 = nullptr;
    const int* pcm = nullptr;  // seven values, or null
  };

  // Without a factory the job makes navigation packetisers only.
  explicit DvdMux(MuxPacketiserFactory* factory = nullptr);
  DvdMux(const DvdMux&) = delete;
  DvdMux& operator=(const DvdMux&) = delete;
  ~DvdMux() override;

  int InitMux() override;
  void SetMessageFile(const char16_t* path) override;
  MuxReporter* GetMessageFile() override;
  int SetLogFile(const char16_t* path) override;
  void WriteLog(const char16_t* text);
  int SetPictureRate(int rate) override;
  void SetAppend(int append) override { appendOutput = append; }
  void SetPartSectors(int sectors) override { partSectors = sectors; }
  int OpenOutputVob(const char16_t* path) override;
  int SetDiscAdaptation(int adaptationId, int pesScrambling) override;
  void SetSeamlessStart() override;
  void SetSeamlessEnd() override;
  int SetParameterFile(const char16_t* path) override;
  int SetNextParameterFile(const char16_t* path) override;
  int SetAngleNo(int angle) override;
  int SetInterleaveNo(int interleave) override;
  void SetStripSeqEnd() override { stripSeqEnd = 1; }
  void SetPreUnit() override;
  void SetNoNavRewrite() override { stillMode = 1; }
  int ReadMuxList(const char16_t* path) override;
  int AddStream(int kind, int number, const char16_t* muxTime, const char16_t* startTime,
                const char16_t* endTime, const char16_t* file, const char16_t* name) override;
  int AddStream(const StreamLine& line);
  int ReadCellList(const char16_t* path) override;
  int ReadNavList(const char16_t* path) override;
  int AddNavStream(int number, const char16_t* start, const char16_t* end, const char16_t* pciFile,
                   const char16_t* dsiFile) override;
  int CheckSubpictRepeat() override;
  int OpenOutList(const char16_t* path) override;
  void SetFirstVobId(int vobId) override { firstVobId = vobId; }
  void SetLbnBase(int base) override { lbnBase = base; }
  void SetStopFlagPtr(std::atomic<bool>* flag) override { stopFlag = flag; }
  void SetCanKillPtr(std::atomic<bool>* flag) override { canKill = flag; }
  void SetOutListLbnOffset(int offset) override { outListLbnOffset = offset; }
  void SetOutListNoOffset(int offset) override { outListNoOffset = offset; }
  int DoMux() override;
  int GetLastPackNo() override { return lastPackNo; }
  void Abort() override;
  void DeleteTempFiles() override;
  void AddTempFile(const char16_t* path) override;
  int GetNextCellStart(int frame) override;
  // The job's own folder beside the output VOB for the copies of repeated
  // sub-picture units, made at the first call; it goes with the temporary
  // files.
  const char16_t* GetRepeatFolder() override;

  // Layout checks. CheckVobuDuration reports a motion-video VOBU outside
  // 0.4 to 1.0 s (1.2 s for the last VOBU of a cell): 0 when it passes or
  // "ExitVobuSizeError" is 0 (after a warning), 46 otherwise, or 42 when
  // the message file did not take the report. firstField is the VOBU's
  // first field (from 1); videoFile names the video in the log line.
  int CheckVobuDuration(int32_t startTicks, int32_t endTicks, bool lastOfCell, int32_t firstField,
                        const char16_t* videoFile);
  // Checks the VOB before a seamless connection: a whole number of frames
  // (else 58) and at least 1.5 s of fields (else 59, or a warning when
  // "ExitSmlsVobNumFieldsError" is 0).
  int CheckSeamlessVobFields(double startTicks, double endTicks, const char16_t* trackName);
  int32_t GetFrameTicks() const { return pictureRate == 25 ? 3600 : 3003; }

  // The cell and VOBU layout of the VOB (DvdMuxLayout.cpp). BuildCellTree:
  // 0, 4 without a cell list, 1 when a node cannot be made, 46 for a
  // refused still, or a failing VOBU check.
  int BuildCellTree();
  // The VOBUs of one cell of motion video, cut at GOP starts.
  int SplitVobusByGop(CellNode* cell, VideoStream* video);
  // One still picture: its first and last frame.
  struct StillRange {
    int32_t first = 0;
    int32_t last = 0;
  };
  // The VOBUs of one cell of still pictures of the given kind (5 to 8).
  int SplitVobusByPicture(CellNode* cell, const std::vector<StillRange>& stills, int kind);
  VobTree* GetVobTree() const { return vobTree.get(); }
  VobNode* GetVob() const { return vob; }
  int GetMainVideoKind() const { return mainVideoKind; }

  // MuxSchedulerJob.
  VobuNode* GetCurrentVobu() override { return currentVobu; }
  double GetVobVideoEndPtm() override;
  void SetCurrentVobu(VobuNode* node) { currentVobu = node; }

  // MuxHighlightCheck: a navigation entry that has just become current
  // and starts a highlight puts one highlight unit into the highlight
  // buffer model at its HLI start time; 56 (after the error and the log
  // line) when the buffer still holds the previous one, else 0 or the
  // template's failure.
  int CheckHighlightInterval(bool initial) override;

  // For the run and for checks.
  MuxScheduler* GetScheduler() const { return scheduler.get(); }
  MuxStream* GetOutput() const { return output.get(); }
  HeaderWriterSet* GetHeaderWriters() const { return headerWriters.get(); }
  int GetFrameType() const { return frameType; }
  int GetPictureRate() const { return pictureRate; }
  int GetAngleNo() const { return angleNo; }
  int GetInterleaveNo() const { return interleaveNo; }
  bool IsInBlock() const { return inBlock != 0; }
  int GetScrambling() const { return pesScrambling; }
  int GetAdaptationId() const { return adaptationId; }
  bool IsAborted() const { return aborted != 0; }
  int GetExitVobuSizeError() const { return exitVobuSizeError; }
  int GetExitSmlsVobNumFieldsError() const { return exitSmlsVobNumFieldsError; }
  const std::vector<MString>& GetTempFiles() const { return tempFiles; }
  const MString& GetVobName() const { return vobName; }
  ElementStream* GetAudioSlot(int number) const;
  ElementStream* GetVideoSlot() const { return videoStream; }
  ElementStream* GetStillSlot() const { return stillStream; }
  ElementStream* GetSubpictureSlot(int number) const;
  ElementStream* GetDivxSlot() const { return divxStream; }
  MuxList* GetCellList() const { return cellList.get(); }

 private:
  int Report(int result, const char16_t* format, const char16_t* text, int value = 0);
  void WarnExitCanceled(const char16_t* key);
  // A cell moved to the GOP start after the field its list asked for: a
  // warning naming the cell (the scene) and both times.
  void ReportMovedCell(const CellNode* cell, int32_t askedField, int32_t takenField);
  int FrameOf(const char16_t* text) const;
  std::unique_ptr<ElementStream> MakePacketiser(const StreamLine& line, int& result);
  int SetUpNewStream(const StreamLine& line, ElementStream* stream, int32_t start, int32_t end, int first,
                     int last);

  // The run (DvdMuxRun.cpp) and its end (DvdMuxEnd.cpp).
  VobuNode* AddLayoutVobu(IlvuInfo* ilvu, int32_t firstField, int32_t lastField, int64_t start, int64_t end);
  int RunPackLoop();
  int MakeChosenPack(int kind, int number, ElementStream* stream, double scr, bool& hasData);
  void UpdateCellEnd();
  int RewriteLastAudioPacks();
  int AdvanceNodes();
  int StartVobu(double scr, bool& navWritten);
  int CheckPreUnit();
  void RecordAudioSync(int number, double before, double lastFrame);
  void ShowProgress();
  int EndRun();
  int CheckEndTime();
  int RewriteNavPacks();
  int WriteOutList();
  int FinalFlush();

  // Layout.
  std::unique_ptr<VobTree> vobTree;
  VobNode* vob = nullptr;
  int mainVideoKind = 0;
  VideoStream* mainVideo = nullptr;
  std::vector<MuxEntry*> cellEntries;

  // Run state.
  int32_t packCount = 0;
  bool vobuStartPending = true;
  bool gopStart = true;
  bool videoWritten = false;
  int packsSinceVideo = 0;
  int32_t lastVideoPack = -1;
  std::array<bool, 33> unitStartPending{};
  std::array<int32_t, 33> unitPack{};
  std::array<double, 33> unitEndTime{};
  bool vobOpened = false;
  bool cellDue = true;
  bool cellChanged = false;
  size_t runCellIndex = 0;
  CellNode* runCell = nullptr;
  IlvuInfo* runIlvu = nullptr;
  bool firstVobuOfRun = true;
  bool currentHasNav = false;
  int blockIndex = 0;
  int32_t minScrStep = 0;
  int progressMarks = 0;
  bool preUnitStarted = false;
  int32_t vobusWritten = 0;

  MuxPacketiserFactory* factory;
  std::unique_ptr<MuxPacketiserFactory> ownFactory;

  // Output.
  MString vobName;
  std::unique_ptr<MuxStream> output;
  std::unique_ptr<MFileUniv> outList;
  int appendOutput = 0;
  int partSectors = 0;

  // Timing.
  int pictureRate = 30;
  int frameType = 3;

  // Lists.
  std::unique_ptr<MuxList> muxList;
  std::unique_ptr<MuxList> cellList;
  std::unique_ptr<MuxList> navList;
  int cellNo = 0;

  // Streams (found again by number; the scheduler owns them).
  ElementStream* videoStream = nullptr;
  ElementStream* stillStream = nullptr;
  std::array<ElementStream*, 9> audioStreams{};
  std::array<ElementStream*, 33> subpictureStreams{};
  ElementStream* navStream = nullptr;
  ElementStream* divxStream = nullptr;
  ElementStream* lastStream = nullptr;

  // Counters of the multiplexer list.
  std::array<int, 9> audioLines{};
  std::array<int, 33> subpictureLines{};
  std::array<int, 10> stillLines{};
  int highestAudio = 0;
  int highestSubpicture = 1;
  std::array<int, 9> audioFirstEntry{};
  std::array<int32_t, 9> audioRangeStart{};
  int32_t stillRangeStart = 0;

  // Block settings.
  int angleNo = 1;
  int interleaveNo = 1;
  int inBlock = 0;
  int pesScrambling = 0;
  int adaptationId = 0;
  int stripSeqEnd = 0;
  int preUnit = 0;
  int stillMode = 0;
  // The run's current VOBU of a long still began without a new picture.
  bool stillVobuWithoutPicture = false;
  int seamlessStart = 0;
  int seamlessEnd = 0;
  int firstVobId = 1;
  int lbnBase = 0;
  int outListLbnOffset = 0;
  int outListNoOffset = 0;

  int exitVobuSizeError = 0;
  int exitSmlsVobNumFieldsError = 1;

  std::unique_ptr<MuxScheduler> scheduler;
  std::unique_ptr<MuxReporter> reporter;
  bool hasMessageFile = false;
  std::unique_ptr<HeaderWriterSet> headerWriters;
  VobuNode* currentVobu = nullptr;
  ElementStream* checkedHighlight = nullptr;
  std::vector<MString> tempFiles;
  MString repeatFolder;
  std::atomic<bool>* stopFlag = nullptr;
  std::atomic<bool>* canKill = nullptr;
  int aborted = 0;
  int lastPackNo = 0;
  MString messageText;
};
