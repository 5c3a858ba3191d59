// CMessageAction: the single sink of user messages (errors, warnings,
// information lines, plain output, line ends, clear requests) for the five
// pages of the information window. Any module on any thread calls the
// static entry points; listeners attach to GetMessageAction(). The message
// ids are listed in MessageIds.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "Broadcaster.h"

// The message target: 0 is the current default target.
enum message_action_t : int32_t {
  kMessageTargetDefault = 0,
  kMessageTargetGeneral = 1,
  kMessageTargetImport = 2,
  kMessageTargetExport = 3,
  kMessageTargetSimulation = 4,
  kMessageTargetBuild = 5,
};

// The parameter of every user message, valid for the call. The text is
// null for a clear request and never null otherwise.
struct SMessageActionInfo {
  const void* sender;
  const char16_t* text;
};

class CMessageAction : public LBroadcaster {
 public:
  CMessageAction();
  ~CMessageAction() override;

  static CMessageAction* GetMessageAction() { return &sMessageAction; }

  static void Error(const void* sender, const char16_t* text, int32_t target = 0);
  static void Warning(const void* sender, const char16_t* text, int32_t target = 0);
  static void Inform(const void* sender, const char16_t* text, int32_t target = 0);
  static void InformWithoutReturn(const void* sender, const char16_t* text, int32_t target = 0);
  static void SimpleOutput(const void* sender, const char16_t* text, int32_t target = 0);
  // Ends the page's current line (an empty text).
  static void Return(int32_t target = 0);
  // Empties the page (a null text).
  static void Clear(int32_t target = 0);

  static void SetDefault(int32_t target) { sDefaultType.store(target); }
  // The target itself when it is not 0, else the default target.
  static int32_t GetWindowType(int32_t target);

  // Builds the record and broadcasts the message with it.
  virtual void BroadcastInteraction(int32_t message, const void* sender, const char16_t* text);

 protected:
  void _Error(const void* sender, const char16_t* text, int32_t target);
  void _Warning(const void* sender, const char16_t* text, int32_t target);
  void _Inform(const void* sender, const char16_t* text, int32_t target);
  void _InformWithoutReturn(const void* sender, const char16_t* text, int32_t target);
  void _SimpleOutput(const void* sender, const char16_t* text, int32_t target);
  void _Return(int32_t target);
  void _Clear(int32_t target);

  // User messages are copied with their text (null stays null).
  LMessageCopy* CopyMessage(int32_t message, void* parameter) override;

 private:
  void Send(int32_t kind, const void* sender, const char16_t* text, int32_t target);

  static CMessageAction sMessageAction;
  static std::atomic<int32_t> sDefaultType;
};
