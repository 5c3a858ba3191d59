// Messagers, prompters and selectors: the data of a message to
// acknowledge, a one-line question and a pick from a list (with an "Apply
// to All" choice). Their Execute and the static shortcuts ask through
// Groundel's ask-the-user service (CAskUser), which the program answers
// with FacetteUi's dialogs and tests answer from a script; without an
// answerer each gets the service's default answer. The window variants of
// FacetteUi override Execute to show their dialog over a parent window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MString.h"

class CMessager {
 public:
  CMessager() = default;
  CMessager(const CMessager&) = default;
  CMessager& operator=(const CMessager&) = default;
  virtual ~CMessager();

  virtual void SetMessage(const char16_t* text) { mMessage = text; }
  virtual void SetMessage(const MString& text) { mMessage = text; }
  const MString& GetMessage() const { return mMessage; }
  // Asks the service to show the message.
  virtual void Execute();

  // Shows the text through the service.
  static void Message(const MString& text);

 protected:
  MString mMessage;
};

class CPrompter {
 public:
  CPrompter() = default;
  CPrompter(const CPrompter&) = default;
  CPrompter& operator=(const CPrompter&) = default;
  virtual ~CPrompter();

  virtual void SetTitle(const char16_t* text) { mTitle = text; }
  virtual void SetTitle(const MString& text) { mTitle = text; }
  virtual void SetPrompt(const char16_t* text) { mPrompt = text; }
  virtual void SetPrompt(const MString& text) { mPrompt = text; }
  virtual void SetRespond(const char16_t* text) { mRespond = text; }
  virtual void SetRespond(const MString& text) { mRespond = text; }
  virtual MString GetRespond() const { return mRespond; }
  const MString& GetTitle() const { return mTitle; }
  const MString& GetPrompt() const { return mPrompt; }
  // True when answered with OK (the answer is then the edited text); asks
  // the service.
  virtual bool Execute();

  // Asks through the service (title "Quillmark"); on OK copies the answer
  // into respond and answers true, else leaves it as it was.
  static bool Prompt(const MString& prompt, MString& respond);

 protected:
  MString mTitle{u"Quillmark"};
  MString mPrompt;
  MString mRespond;
};

class CSelector {
 public:
  CSelector() = default;
  // No part of the system copies a selector.
  CSelector(const CSelector&) = delete;
  CSelector& operator=(const CSelector&) = delete;
  virtual ~CSelector();

  virtual void SetAskApplyToAll(bool ask) { mAskApplyToAll = ask; }
  virtual bool IfAskApplyToAll() const { return mAskApplyToAll; }
  virtual void SetApplyToAll(bool apply) { mApplyToAll = apply; }
  // The apply flag, only while the ask flag is set.
  virtual bool IfApplyToAll() const { return mAskApplyToAll && mApplyToAll; }
  virtual bool IsPopulated() const { return !mItems.empty(); }
  virtual void SetPrompt(const char16_t* text) { mPrompt = text; }
  virtual void SetPrompt(const MString& text) { mPrompt = text; }
  virtual MString GetPrompt() const { return mPrompt; }
  virtual void SetRespond(const char16_t* text) { mRespond = text; }
  virtual void SetRespond(const MString& text) { mRespond = text; }
  virtual MString GetRespond() const { return mRespond; }
  virtual void AddItem(const char16_t* text);
  virtual void AddItem(const MString& text) { AddItem(text.c_str()); }
  // The items in order (item number n is entry n - 1).
  const std::vector<std::unique_ptr<MString>>& GetItemList() const { return mItems; }
  // The number (from 1) of the first item equal to the text, case exact;
  // 0 when none.
  int32_t GetItemNumber(const MString& text) const;
  // Once "Apply to All" was ticked (and is asked for), answers true with
  // the same text and asks nothing; otherwise asks the service, which
  // preselects the first item beginning with the answer. On OK the answer
  // is the chosen item (empty when none) and the tick is kept.
  virtual bool Execute();

 protected:
  MString mPrompt;
  MString mRespond;
  std::vector<std::unique_ptr<MString>> mItems;
  bool mAskApplyToAll = false;
  bool mApplyToAll = false;
};
