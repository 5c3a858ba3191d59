// MuxLogSink: where a multiplexing job's log lines go (the multiplexer
// log). The job implements it; the output writer's header check and the
// streams' reports write through it.
#pragma once

class MuxLogSink {
 public:
  virtual ~MuxLogSink() = default;
  virtual void WriteLog(const char16_t* text) = 0;
};
