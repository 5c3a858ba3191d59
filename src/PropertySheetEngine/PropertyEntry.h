// Property entries: one node of an object's property tree. CPropertyEntry
// binds an object, a property id and a kind, and knows its name, its value
// as text and its depth; CGroupPropertyEntry holds child entries and passes
// its object's notifications on to its own listeners (the display rows);
// CObjectPropertyEntry is a group whose children are the properties of a
// sub-object, named and permitted by the sub-object's parent;
// CBlobPropertyEntry is an object entry of its own kind; CPropertyEnum is
// one choice of an enumerated entry. Entries are made by kind through the
// registry of PropertyEntryMeta.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Broadcaster.h"
#include "LList.h"
#include "MString.h"
#include "MessageAction.h"
#include "PropertyObject.h"

class CExportFilePathList;
class CPropertyEntryMetaClass;
class MFileUniv;
class CPropertyEnum;

// The kind an entry of an unregistered class reports.
inline constexpr uint32_t kPropertyKindError = PropertyKind("errr");
// The id a freshly made entry carries until it is given one.
inline constexpr uint32_t kPropertyIdUnset = 0x00C00000;

class CPropertyEntry : public LResponder {
 public:
  CPropertyEntry() = default;
  // Member by member; the copy does not listen to the object.
  CPropertyEntry(const CPropertyEntry& other);
  CPropertyEntry& operator=(const CPropertyEntry&) = delete;
  ~CPropertyEntry() override;

  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  // 202 drops the object; notifications go to Respond.
  bool ListenToMessage(int32_t message, void* parameter) override;

  virtual void ExpandAll();
  virtual void Expand(bool expand);
  virtual bool IsExpanded();
  virtual void SetIndent(uint32_t indent) { mIndent = indent; }
  virtual uint32_t GetIndent() { return mIndent; }
  virtual void SetExporting(bool on) { mExporting = on; }
  virtual void SetImporting(bool on) { mImporting = on; }
  virtual void SetPasting(bool on) { mPasting = on; }
  virtual void SetCopying(bool on) { mCopying = on; }
  virtual void SetObject(CPropertyObject* object, uint32_t id);
  // Stops listening to the old object, stores the new one and listens to
  // it.
  virtual void SetObject(CPropertyObject* object);
  virtual CPropertyObject* GetObjectW() { return mObject; }
  virtual CPropertyObject* GetParent() { return nullptr; }
  virtual bool SetValue(void* value);
  // The value buffer filled from the object; null when there is none.
  virtual void* GetValue();
  virtual void SetTag(uint32_t id) { mId = id; }
  virtual uint32_t GetTag() { return mId; }
  // The display name, fetched once from the object.
  virtual MString& GetName();
  virtual void SetReadOnly(bool) {}  // ignored: entries are never read-only
  virtual bool GetReadOnly() { return mReadOnly; }
  // The kind of the class's registration; kPropertyKindError without one.
  virtual uint32_t GetType();
  virtual bool SetValueStringSelf(MString& text);
  virtual MString GetValueStringSelf();
  virtual MString GetStringFromValue(void* value);
  virtual void AddEnum(int32_t value, const char16_t* text);
  virtual uint32_t GetEnumTotal() { return 0; }
  virtual CPropertyEnum* GetEnum(uint32_t index);
  // A plain entry has no children: null.
  virtual CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool exclusive);
  // Itself when the id is its own or 'self' (or the object is its object).
  virtual CPropertyEntry* FindEntry(uint32_t id);
  virtual CPropertyEntry* FindEntry(CPropertyObject* object);
  virtual bool CanModify();
  virtual bool CanShow();
  virtual void SetParent(CPropertyObject*) {}

  // Keep the text as the value text, then read it (SetValueStringSelf).
  bool SetValueString(const char16_t* text);
  bool SetValueString(MString& text);
  // The current value as text, kept as the value text.
  MString& GetValueString();
  MString& GetTempString() { return mValueText; }
  void SetExclusive(bool exclusive) { mExclusive = exclusive; }
  bool GetExclusive() const { return mExclusive; }
  bool GetExporting() const { return mExporting; }
  bool GetImporting() const { return mImporting; }
  bool GetPasting() const { return mPasting; }
  bool GetCopying() const { return mCopying; }
  bool GetMovingIn() const { return mImporting || mPasting; }
  bool GetMovingOut() const { return mExporting || mCopying; }
  // Reports a value the object did not keep, only while importing and
  // never for the ISRC recording year.
  void PrintErrorMessage();

  // Script text (PropertyScript.cpp). A property line is the depth in
  // tabs, the name, "=", the value text and CR LF; nothing is escaped.
  // The exact number of characters CopyScript writes, without the NUL.
  virtual uint32_t GetScriptLength();
  // Writes the script at out, where room characters are free (the NUL
  // included), never beyond them, and closes it with a NUL; returns the
  // position of the NUL.
  virtual char16_t* CopyScript(char16_t* out, size_t room, message_action_t target);
  // Writes the script to a file in the ANSI code page, lines ending in
  // CR LF, expanding groups as it goes and releasing what it wrote.
  virtual void ExpandAndCopy(MFileUniv* file);
  char16_t* WriteIndent(char16_t* out);
  void WriteIndent(MFileUniv* file);
  uint32_t GetIndentLength() { return mIndent * kIndentTabLength; }
  // Reads the value (for a group also its block) from text, which starts
  // right after the "=" of the entry's line; the position after what it
  // read, or null once the paste is no longer valid.
  virtual char16_t* PasteScript(char16_t* text, message_action_t target);
  // Where the value that starts at text ends: the start of its line end,
  // or null when the line has none.
  virtual char16_t* FindBlockEnd(char16_t* text);
  // Trims blanks and control characters from both ends in place; the new
  // front.
  static char16_t* TrimString(char16_t* text);
  // The start of the line end (CR LF or a bare LF) of the line text is on,
  // or the end of the text when the line has none.
  static char16_t* FindLineEnd(char16_t* text);
  // Past a line end at text; text itself when none stands there.
  static char16_t* PastLineEnd(char16_t* text);

  // Script text pieces and the state of the current copy, paste, export or
  // import. The state belongs to one paste or import and one export at a
  // time (see PasteRoot.h).
  static const char16_t kIndentTab[];
  static const char16_t kEqualSign[];
  static const char16_t kTerminator[];
  static const char16_t kLineBreak[];
  static const uint32_t kIndentTabLength;
  static const uint32_t kEqualSignLength;
  static const uint32_t kTerminatorLength;
  static const uint32_t kLineBreakLength;
  static std::atomic<bool> sValidPaste;
  static std::atomic<bool> sContinueImport;
  static MString mImportDirectory;
  static CExportFilePathList* sExportFilePathList;
  static bool GetValidPaste() { return sValidPaste; }
  static void SetImportDirectory(const char16_t* folder);
  static MString& GetImportDirectory() { return mImportDirectory; }
  static void SetExportFilePathList(CExportFilePathList* list) { sExportFilePathList = list; }
  static CExportFilePathList* GetExportFilePathList() { return sExportFilePathList; }

 protected:
  // The registration's kind, or kPropertyKindError.
  static uint32_t KindOf(const CPropertyEntryMetaClass* meta);

  CPropertyObject* mObject = nullptr;
  uint32_t mIndent = 0;
  uint32_t mId = kPropertyIdUnset;
  MString mName;
  bool mExclusive = false;
  bool mNameKnown = false;
  bool mReadOnly = false;
  bool mExporting = false;
  bool mImporting = false;
  bool mPasting = false;
  bool mCopying = false;
  MString mValueText;
};

class CGroupPropertyEntry : public CPropertyEntry, public virtual LNotifier {
 public:
  CGroupPropertyEntry() = default;
  CGroupPropertyEntry(const CGroupPropertyEntry&) = delete;
  // Destroys the children.
  ~CGroupPropertyEntry() override;

  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  // Passes every notification of the object on through its own notifier.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  void ExpandAll() override;
  void Expand(bool expand) override;
  bool IsExpanded() override { return mExpanded; }
  void SetExporting(bool on) override;
  void SetImporting(bool on) override;
  void SetPasting(bool on) override;
  void SetCopying(bool on) override;
  uint32_t GetType() override;
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool exclusive) override;
  // Itself, then a direct child, then depth first.
  CPropertyEntry* FindEntry(uint32_t id) override;
  CPropertyEntry* FindEntry(CPropertyObject* object) override;

  virtual void ExportMessage(message_action_t) {}
  virtual CPropertyEntry* ShallowFindEntry(uint32_t id);
  virtual CPropertyEntry* ShallowFindEntry(CPropertyObject* object);
  virtual CPropertyEntry* DeepFindEntry(uint32_t id);
  virtual CPropertyEntry* DeepFindEntry(CPropertyObject* object);
  virtual void ExpandSelf() {}
  virtual void CollapsSelf() {}
  // 1-based; null outside 1..count.
  virtual CPropertyEntry* GetEntry(int32_t index);
  virtual int32_t GetEntryCount() { return mChildren.GetCount(); }

  uint32_t GetScriptLength() override;
  char16_t* CopyScript(char16_t* out, size_t room, message_action_t target) override;
  void ExpandAndCopy(MFileUniv* file) override;
  char16_t* PasteScript(char16_t* text, message_action_t target) override;
  // The "}" line that closes the block opened at text (a "{" line), or the
  // end of the text when it is never closed.
  char16_t* FindBlockEnd(char16_t* text) override;
  // The "{" of the first brace line after the line text is on, passing
  // over blank lines only; null when another line comes first.
  virtual char16_t* FindBlockStart(char16_t* text);
  // Reads one line of the block; see PasteScript.
  virtual char16_t* ParseLine(char16_t* line, message_action_t target);
  // The first direct child whose name is name exactly; null when none.
  virtual CPropertyEntry* FindPropertyEntry(const char16_t* name);

  static const char16_t kBlockStart[];
  static const char16_t kBlockEnd[];
  static const uint32_t kBlockStartLength;
  static const uint32_t kBlockEndLength;

 protected:
  // Destroys every child and empties the list.
  void DeleteChildren();
  // Calls a mode setter on every child.
  void ForEachChild(void (CPropertyEntry::*setter)(bool), bool on);

  bool mExpanded = false;
  LList mChildren;  // of CPropertyEntry*, owned
  bool mBlock = true;
};

class CObjectPropertyEntry : public CGroupPropertyEntry {
 public:
  CObjectPropertyEntry() = default;
  // An entry made during a paste lets its object check itself (CleanUp)
  // and removes an object that refuses.
  ~CObjectPropertyEntry() override;

  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;

  // The parent's end makes the entry forget the parent; any other 202
  // drops the object.
  bool ListenToMessage(int32_t message, void* parameter) override;
  using CGroupPropertyEntry::SetObject;
  void SetObject(CPropertyObject* object) override;
  CPropertyObject* GetParent() override { return mParent; }
  MString& GetName() override;
  uint32_t GetType() override;
  MString GetValueStringSelf() override;
  bool CanModify() override;
  bool CanShow() override;
  void SetParent(CPropertyObject* parent) override;
  void ExportMessage(message_action_t target) override;
  // Without an object, asks the parent to create one first.
  char16_t* PasteScript(char16_t* text, message_action_t target) override;
  void ExpandSelf() override;
  void CollapsSelf() override;

 protected:
  // An entry made during a paste lets its object check itself (CleanUp)
  // and removes an object that refuses; once.
  void FinishPaste();

  CPropertyObject* mParent = nullptr;
  bool mPasteFinished = false;
};

class CBlobPropertyEntry : public CObjectPropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;
  uint32_t GetType() override;
};

class CPropertyEnum {
 public:
  CPropertyEnum(int32_t value, const MString& text) : mValue(value), mText(text) {}
  CPropertyEnum(int32_t value, const char16_t* text) : mValue(value), mText(text) {}
  virtual ~CPropertyEnum();
  virtual void SetValue(int32_t value) { mValue = value; }
  virtual void SetText(const char16_t* text) { mText = text; }
  virtual void SetText(MString& text) { mText = text; }
  virtual int32_t GetValue() { return mValue; }
  virtual MString& GetText() { return mText; }

 private:
  int32_t mValue;
  MString mText;
};
