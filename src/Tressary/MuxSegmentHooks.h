// MuxSegmentHooks: what the scheduler asks of a segment beyond the element
// stream base, one interface per stream kind. A packetiser derives from
// ElementStream and from the interface of its kind; the scheduler finds
// the interface with a dynamic_cast. A segment without the interface of
// its kind is treated as the plain case: motion video, audio without
// carried values or attributes, a sub-picture stream of one unit starting
// at its mux start, a DivX stream that never moves on.
#pragma once

#include <cstdint>

class VobuNode;

// A video segment: motion video (kind 1) or the still-picture stream
// (kinds 5 to 8).
class MuxVideoSegment {
 public:
  virtual ~MuxVideoSegment() = default;
  // The mux list kind: 1 motion video, 5 to 8 the still kinds.
  virtual int GetVideoKind() = 0;
  // A still stream whose pictures last at most 2 frames, or longer.
  virtual bool IsShortStill() = 0;
  virtual bool IsLongStill() = 0;
  // The last byte of the current still has been packed.
  virtual bool IsStillSent() = 0;
  // Stills remain to be loaded by Reset.
  virtual bool HasStillsLeft() = 0;
  // Mux start and end frame of the still being played.
  virtual int32_t GetStillStart() = 0;
  virtual int32_t GetStillEnd() = 0;
  // A pack has been written since the last Reset.
  virtual bool PackWritten() = 0;
  // The presentation time reached by the pictures begun so far.
  virtual double GetPresentationEnd() = 0;
  // Whether a picture has been counted yet, and the next presentation
  // time minus the decode offset.
  virtual bool HasCountedPicture() = 0;
  virtual double GetLeadTime() = 0;
  // The Line 21 caption request (switch 0: none) and its two files.
  virtual int GetLine21Switch() { return 0; }
  virtual const char16_t* GetLine21File1() { return u""; }
  virtual const char16_t* GetLine21File2() { return u""; }
};

// The seven attributes of a linear PCM stream, in the parameter file's
// order.
struct MuxPcmAttributes {
  int32_t channels = 0;
  int32_t quantization = 0;
  int32_t frequency = 0;
  int32_t emphasis = 0;
  int32_t mute = 0;
  int32_t dynamicRangeX = 0;
  int32_t dynamicRangeY = 0;
};

// An audio segment (kinds 21 to 25).
class MuxAudioSegment {
 public:
  virtual ~MuxAudioSegment() = default;
  // The offset carried from the previous VOB; a non-zero result is a
  // failure.
  virtual int SetCarriedOffset(double offset) = 0;
  virtual void MarkEnded() = 0;
  virtual void SetEndTime(double time) = 0;
  virtual int32_t GetFramesRead() = 0;
  // Linear PCM only: the attributes (false for other kinds).
  virtual bool GetPcmAttributes(MuxPcmAttributes& attributes) = 0;
  // Linear PCM: payload bytes of a pack; DTS: bytes of its frame buffer.
  virtual int32_t GetPackPayloadBytes() = 0;
  virtual int32_t GetFrameBufferBytes() = 0;
  // MPEG audio: the job's current VOBU node.
  virtual void SetCurrentVobu(VobuNode* node) = 0;
};

// A sub-picture segment: a list of units played one after another.
class MuxSubpictureSegment {
 public:
  virtual ~MuxSubpictureSegment() = default;
  // The start frame of the next unit, -1 when no unit is left.
  virtual int32_t GetNextUnitStart() = 0;
  // The open unit is larger than 20232 bytes.
  virtual bool IsLargeUnit() = 0;
};

// A DivX segment: one pack every so many video frames.
class MuxDivxSegment {
 public:
  virtual ~MuxDivxSegment() = default;
  // Moves the mux start on by the per-pack step.
  virtual void ApplyMuxStartOffset() = 0;
};

// What the scheduler asks of its job.
class MuxSchedulerJob {
 public:
  virtual ~MuxSchedulerJob() = default;
  // The job's current VOBU node (null before the first VOBU).
  virtual VobuNode* GetCurrentVobu() = 0;
  // The current VOB's video end time from the mux time tree.
  virtual double GetVobVideoEndPtm() = 0;
  // What the repetition of sub-picture units and highlights asks of the
  // job: a further stream line (kind, number, mux, start and end time,
  // file, alias name) and a further navigation entry (0 or a failure), a
  // file to delete when the job ends, the frame of the next cell start
  // after a frame (or the video's end), and the job's own folder for the
  // copies (empty when it cannot be made). A job without them refuses.
  virtual int AddStream(int, int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                        const char16_t*) {
    return 1;
  }
  virtual int AddNavStream(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*) {
    return 1;
  }
  virtual void AddTempFile(const char16_t*) {}
  virtual int GetNextCellStart(int frame) { return frame; }
  virtual const char16_t* GetRepeatFolder() { return u""; }
};

// The highlight interval check of the navigation entries.
class MuxHighlightCheck {
 public:
  virtual ~MuxHighlightCheck() = default;
  virtual int CheckHighlightInterval(bool initial) = 0;
};
