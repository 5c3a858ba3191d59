// The user-message sink.
#include "MessageAction.h"

#include <string>

// Turns the static calls into broadcasts from one shared object. Each static call forwards to its
// underscore method, which fixes the message kind; Send resolves the target and forms the id, and
// BroadcastInteraction wraps sender and text in a record for the listeners. That record lasts only
// for the call, so CopyMessage can produce a heap copy that holds its own text.
CMessageAction CMessageAction::sMessageAction;
// Atomic because any thread may set or read it. It starts at General, so target 0 works before
// SetDefault is called.
std::atomic<int32_t> CMessageAction::sDefaultType{kMessageTargetGeneral};

namespace {

class CMessageActionCopy : public LMessageCopy {
 public:
  explicit CMessageActionCopy(const SMessageActionInfo& info)
      : mHasText(info.text != nullptr), mText(info.text ? info.text : u"") {
    // The sender is copied as a bare pointer; only the text is duplicated.
    mInfo.sender = info.sender;
    // Points into this object's own mText, so the text lives as long as the copy. mHasText keeps a
    // null text (clear) apart from an empty one (line end).
    mInfo.text = mHasText ? mText.c_str() : nullptr;
  }
  void* GetParameter() override { return &mInfo; }

 private:
  bool mHasText;
  std::u16string mText;
  SMessageActionInfo mInfo{};
};

}  // namespace

CMessageAction::CMessageAction() = default;
CMessageAction::~CMessageAction() = default;

int32_t CMessageAction::GetWindowType(int32_t target) {
  // Only 0 is replaced. Other values pass through unchecked, and Send drops those outside 1..5.
  return target != kMessageTargetDefault ? target : sDefaultType.load();
}

void CMessageAction::Send(int32_t kind, const void* sender, const char16_t* text, int32_t target) {
  // With target 0, a default of 3 and kind 1 (warning), the id is 26000 + 10 x 2 + 1 = 26021.
  const int32_t id = UserMessageId(GetWindowType(target), kind);
  // Only a clear request has no text; listeners may rely on that.
  if (!text && kind != kMessageKindClear) text = u"";
  // An id of 0 means that the target or kind is out of range; nothing is broadcast then.
  if (id != 0) BroadcastInteraction(id, sender, text);
}

void CMessageAction::BroadcastInteraction(int32_t message, const void* sender, const char16_t* text) {
  // The record is on the stack and borrows the caller's text, so a listener must not keep either
  // pointer after it returns.
  SMessageActionInfo info{sender, text};
  BroadcastMessage(message, &info);
}

LMessageCopy* CMessageAction::CopyMessage(int32_t message, void* parameter) {
  // The range runs from 26000 to 26046. Only ids in it are known to carry an SMessageActionInfo,
  // which is what makes the cast valid; other messages go to the base class.
  if (message >= UserMessageId(1, 0) && message <= UserMessageId(5, 6) && parameter) {
    return new CMessageActionCopy(*static_cast<const SMessageActionInfo*>(parameter));
  }
  return LBroadcaster::CopyMessage(message, parameter);
}

void CMessageAction::_Error(const void* sender, const char16_t* text, int32_t target) {
  Send(kMessageKindError, sender, text, target);
}
void CMessageAction::_Warning(const void* sender, const char16_t* text, int32_t target) {
  Send(kMessageKindWarning, sender, text, target);
}
void CMessageAction::_Inform(const void* sender, const char16_t* text, int32_t target) {
  Send(kMessageKindInform, sender, text, target);
}
void CMessageAction::_InformWithoutReturn(const void* sender, const char16_t* text, int32_t target) {
  Send(kMessageKindInformWithoutReturn, sender, text, target);
}
void CMessageAction::_SimpleOutput(const void* sender, const char16_t* text, int32_t target) {
  Send(kMessageKindSimpleOutput, sender, text, target);
}
void CMessageAction::_Return(int32_t target) { Send(kMessageKindReturn, nullptr, u"", target); }
void CMessageAction::_Clear(int32_t target) { Send(kMessageKindClear, nullptr, nullptr, target); }

void CMessageAction::Error(const void* sender, const char16_t* text, int32_t target) {
  sMessageAction._Error(sender, text, target);
}
void CMessageAction::Warning(const void* sender, const char16_t* text, int32_t target) {
  sMessageAction._Warning(sender, text, target);
}
void CMessageAction::Inform(const void* sender, const char16_t* text, int32_t target) {
  sMessageAction._Inform(sender, text, target);
}
void CMessageAction::InformWithoutReturn(const void* sender, const char16_t* text, int32_t target) {
  sMessageAction._InformWithoutReturn(sender, text, target);
}
void CMessageAction::SimpleOutput(const void* sender, const char16_t* text, int32_t target) {
  sMessageAction._SimpleOutput(sender, text, target);
}
void CMessageAction::Return(int32_t target) { sMessageAction._Return(target); }
void CMessageAction::Clear(int32_t target) { sMessageAction._Clear(target); }
