// IDvdMuxJob: what the dvd_mux driver asks of one multiplexing job, in the
// order it asks it. The job itself (set-up, run and end of the run) lives
// behind this interface; the driver creates one per call through a job
// factory and destroys it before dvd_mux returns.
//
// Every operation that answers an int answers 0 on success and otherwise a
// result code of MuxResultText.h (the job has reported its own message).
#pragma once

#include <atomic>

class MuxReporter;

class IDvdMuxJob {
 public:
  virtual ~IDvdMuxJob() = default;

  virtual int InitMux() = 0;
  virtual void SetMessageFile(const char16_t* path) = 0;
  // The job's reporter when a message file was set, else null.
  virtual MuxReporter* GetMessageFile() = 0;
  virtual int SetLogFile(const char16_t* path) = 0;
  virtual int SetPictureRate(int rate) = 0;
  virtual void SetAppend(int append) = 0;
  // Parts of at most this many sectors for a new output (0: one file).
  virtual void SetPartSectors(int /*sectors*/) {}
  virtual int OpenOutputVob(const char16_t* path) = 0;
  virtual int SetDiscAdaptation(int adaptationId, int pesScrambling) = 0;
  virtual void SetSeamlessStart() = 0;
  virtual void SetSeamlessEnd() = 0;
  virtual int SetParameterFile(const char16_t* path) = 0;
  virtual int SetNextParameterFile(const char16_t* path) = 0;
  virtual int SetAngleNo(int angleNo) = 0;
  virtual int SetInterleaveNo(int interleaveNo) = 0;
  virtual void SetStripSeqEnd() = 0;
  virtual void SetPreUnit() = 0;
  virtual void SetNoNavRewrite() = 0;
  virtual int ReadMuxList(const char16_t* path) = 0;
  // One stream of the single-file form: kind 1 video, 2 audio, 3
  // sub-picture; its number, multiplexing time, start and end times (the
  // text form of a timecode), file and name.
  virtual int AddStream(int kind, int number, const char16_t* muxTime, const char16_t* startTime,
                        const char16_t* endTime, const char16_t* file, const char16_t* name) = 0;
  virtual int ReadCellList(const char16_t* path) = 0;
  virtual int ReadNavList(const char16_t* path) = 0;
  virtual int CheckSubpictRepeat() = 0;
  virtual int OpenOutList(const char16_t* path) = 0;
  virtual void SetFirstVobId(int vobId) = 0;
  virtual void SetLbnBase(int lbnBase) = 0;
  virtual void SetStopFlagPtr(std::atomic<bool>* flag) = 0;
  virtual void SetCanKillPtr(std::atomic<bool>* flag) = 0;
  virtual void SetOutListLbnOffset(int offset) = 0;
  virtual void SetOutListNoOffset(int offset) = 0;
  // The run: 0, a result code, or -10000 when the caller cancelled.
  virtual int DoMux() = 0;
  // After a successful run: the last pack number of the last VOBU.
  virtual int GetLastPackNo() = 0;
  // Marks the job as ended by a failure.
  virtual void Abort() = 0;
  // Deletes (and forgets) the temporary files the job registered.
  virtual void DeleteTempFiles() = 0;
};
