// CMPEG2SplitterFilter: the numbered control codes and the still timer.
#include <type_traits>

#include "Clock.h"
#include "SplitterFilter.h"
#include "ThreadTimers.h"

namespace {

// Calls act with the argument when it holds a T; otherwise nothing.
template <class T, class Variant, class Act>
void With(const Variant& data, Act act) {
  // get_if looks for the exact alternative and converts nothing: code 1 sent with an int32_t 2
  // finds no uint16_t, so act is not run.
  if (const T* value = std::get_if<T>(&data)) act(*value);
}

}  // namespace

// The handlers named without a lambda are static: they write the process-wide settings and work
// with no parser. The others act on this filter. The result of Reinitialise is dropped, so S_OK
// does not tell the client that probing the stream again succeeded.
HRESULT CMPEG2SplitterFilter::SetValue(int32_t code, const SetArgument& data) {
  switch (code) {
    case 1:
      With<uint16_t>(data, [&](uint16_t v) { SetAudioNumber(v); });
      break;
    case 2:
      With<uint16_t>(data, [&](uint16_t v) { SetSubPictureNumber(v); });
      break;
    case 3:
      With<uint16_t>(data, [&](uint16_t v) { SetAngle(v); });
      break;
    case 6:
      With<ISplitterNotificationSink*>(data, [&](ISplitterNotificationSink* v) { SetNotificationSink(v); });
      break;
    case 7:
      With<int32_t>(data, SetVideoFormat);
      break;
    case 8:
      With<int32_t>(data, SetVideoFlagsMode);
      break;
    case 14:
      With<uint16_t>(data, [&](uint16_t v) { SetAngleMode(v); });
      break;
    case 16:
      With<int64_t>(data, SetStartOffset);
      break;
    case 18:
      With<int64_t>(data, SetStopOffset);
      break;
    case 19:
      With<int32_t>(data, SetNoEndNotice);
      break;
    case 22:
      Reinitialise();
      break;
    case 24:
      SendEndNotice();
      break;
    case 25:
      StartStillTimer();
      break;
    case 26:
      StopStillTimer();
      break;
    default:
      break;  // 20 is accepted with no effect, as is any other code
  }
  return S_OK;
}

// The argument carries a pointer or span into the client's memory and the handler writes through
// it. S_OK does not mean something was written, so a client that must know sets a value of its own
// there first.
HRESULT CMPEG2SplitterFilter::GetValue(int32_t code, const GetArgument& data) {
  switch (code) {
    case 5:
      With<HighlightBytes>(data, [&](HighlightBytes v) { GetHighlightBytes(v); });
      break;
    case 15:
      With<uint32_t*>(data, [&](uint32_t* v) { GetSpSyncAddress(v); });
      break;
    case 17:
      With<int64_t*>(data, GetLastSampleTime);
      break;
    case 23:
      With<int64_t*>(data, [&](int64_t* v) { GetVobuBytes(v); });
      break;
    default:
      break;
  }
  return S_OK;
}

// The parser exists only while the input is connected. A number set before that is not kept for
// the parser made later; the same holds for the next three setters.
void CMPEG2SplitterFilter::SetAudioNumber(uint16_t number) {
  if (mParser) mParser->SetAudioNumber(number);
}
void CMPEG2SplitterFilter::SetSubPictureNumber(uint16_t number) {
  if (mParser) mParser->SetSubPictureNumber(number);
}
void CMPEG2SplitterFilter::SetAngle(uint16_t angle) {
  if (mParser) mParser->SetAngle(angle);
}
void CMPEG2SplitterFilter::SetAngleMode(uint16_t mode) {
  // The mode is unsigned, so only the upper bound needs a test: 0 to 3 pass unchanged, while 4 or
  // 65535 becomes kNoInterleaving.
  if (mParser)
    mParser->SetAngleMode(mode <= 3 ? static_cast<int>(mode)
                                    : static_cast<int>(CNavPackTracker::kNoInterleaving));
}
void CMPEG2SplitterFilter::SetVideoFormat(int32_t format) {
  SplitterSettings::Shared().videoFormat.store(format);
}
void CMPEG2SplitterFilter::SetVideoFlagsMode(int32_t mode) {
  SplitterSettings::Shared().videoFlagsMode.store(mode);
}
// Read when the input pin next becomes active, and Stop puts both offsets back to 0, so a client
// sets them again before each start.
void CMPEG2SplitterFilter::SetStartOffset(int64_t bytes) {
  SplitterSettings::Shared().startOffset.store(bytes);
}
void CMPEG2SplitterFilter::SetStopOffset(int64_t bytes) {
  SplitterSettings::Shared().stopOffset.store(bytes);
}
void CMPEG2SplitterFilter::SetNoEndNotice(int32_t on) { SplitterSettings::Shared().noEndNotice.store(on); }
void CMPEG2SplitterFilter::GetLastSampleTime(int64_t* time) {
  // DeliverPacket stores this value for each timed packet, whichever pin or splitter delivers it.
  if (time) *time = SplitterSettings::Shared().lastSampleTime.load();
}

// The tracker changes on the streaming thread, under the receive lock.
void CMPEG2SplitterFilter::GetHighlightBytes(HighlightBytes out) {
  std::lock_guard<std::mutex> receive(mReceiveLock);
  if (mParser) mParser->Tracker().GetHighlightBytes(out.data());
}

void CMPEG2SplitterFilter::GetSpSyncAddress(uint32_t* address) {
  std::lock_guard<std::mutex> receive(mReceiveLock);
  if (mParser && address) *address = mParser->Tracker().GetSpSyncAddress(mParser->GetSubPictureNumber());
}

void CMPEG2SplitterFilter::GetVobuBytes(int64_t* bytes) {
  std::lock_guard<std::mutex> receive(mReceiveLock);
  if (mParser && bytes) *bytes = mParser->Tracker().GetVobuBytes();
}

void CMPEG2SplitterFilter::StartStillTimer() {
  if (!mParser || SplitterSettings::Shared().noEndNotice.load()) return;
  std::lock_guard<std::mutex> guard(mTimerLock);
  // A second start replaces the running timer, so one filter has at most one and the still's
  // seconds count again from zero.
  if (mTimers && mTimerId) mTimers->KillTimer(mTimerId);
  mTimerStartSeconds = CClock::Get().NowSeconds();
  mTimers = &CThreadTimers::ForThisThread();
  // The callback holds a bare this, which is why the destructor kills a timer that is still set.
  mTimerId = mTimers->SetTimer(1000, [this](uint32_t id) { OnStillTimer(id); });
}

void CMPEG2SplitterFilter::StopStillTimer() {
  if (!mParser) return;
  std::lock_guard<std::mutex> guard(mTimerLock);
  if (mTimers && mTimerId) mTimers->KillTimer(mTimerId);
  // Zero means no timer is set; start, stop and the destructor test it before they kill one.
  mTimerId = 0;
}

void CMPEG2SplitterFilter::OnStillTimer(uint32_t timerId) {
  // The parser comes from the shared settings, not from mParser, and is null once the filter that
  // owns it breaks its connection.
  CProgramStreamParser* parser = SplitterSettings::Shared().timerParser.load();
  if (!parser || !parser->IsStill()) return;
  const auto elapsed = static_cast<double>(CClock::Get().NowSeconds() - mTimerStartSeconds);
  // The limit must be exceeded, not just reached: for a still of 5 seconds the tick at 5 does
  // nothing and the tick at 6 sends the notice.
  if (elapsed <= static_cast<double>(parser->StillDuration())) return;
  // Sent before mTimerLock is taken: the mutex is not recursive, and a sink that calls
  // StopStillTimer from the notice would otherwise block on it.
  NotifyEndOfPlayback();
  std::lock_guard<std::mutex> guard(mTimerLock);
  if (mTimers) mTimers->KillTimer(timerId);
  mTimerId = 0;
}
