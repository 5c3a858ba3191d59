// Test objects for the property engine's tests: a property object that
// records what the engine asks of it and answers from a small table of
// values, and a listener that counts messages.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Broadcaster.h"
#include "MessageAction.h"
#include "PropertyEntryMeta.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"
#include "Timecode.h"

// Registers the engine's kinds once for every test (a second call adds
// nothing).
inline void RegisterEngineKinds() { RegisterPropertyEntryKinds(); }

// A property kind from its four-letter code, short for tables of cases.
constexpr uint32_t K(const char (&code)[5]) { return PropertyKind(code); }

// Counts each message it hears.
class CountingListener : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    // The map's index operator creates a missing count at zero, so the first message of a kind
    // leaves 1.
    ++counts[message];
    lastParameter = parameter;
    return false;
  }
  std::map<int32_t, int> counts;
  void* lastParameter = nullptr;
};

// Records the user messages sent while it lives.
class MessageRecorder : public LListener {
 public:
  // The constructor and destructor pair the registration, so the shared broadcaster is not left
  // holding a pointer to a recorder that has gone out of scope.
  MessageRecorder() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~MessageRecorder() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    // The parameter is cast without a check, so this listener may only be attached to a
    // broadcaster that sends an SMessageActionInfo. A null text is stored as an empty string.
    auto* info = static_cast<SMessageActionInfo*>(parameter);
    messages.push_back({message, info->sender, info->text ? MString(info->text) : MString()});
    return true;
  }
  struct Message {
    int32_t id;
    const void* sender;
    MString text;
  };
  std::vector<Message> messages;
};

// A property object with a table of properties (id, kind, name) whose
// values it keeps by the kind of the asking entry; every hook is recorded.
class TestObject : public CPropertyObject {
 public:
  struct Property {
    uint32_t id;
    uint32_t kind;
    std::u16string name;
    CPropertyObject* subObject = nullptr;  // for 'obj ' rows
  };

  ~TestObject() override {
    // Runs before the members are destroyed, so the callback can still read what the object
    // recorded.
    if (onEnd) onEnd();
  }

  MString GetObjectName() override { return name; }
  MString GetObjectText() override { return text; }
  // The kind of the asking entry picks the table, and the id is then looked up in that table
  // alone. The value must point at an MString, a CTimecode or a raw buffer to match the kind. An
  // id that is missing from its table returns false and leaves the value untouched.
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override {
    const uint32_t kind = entry->GetType();
    if (IsText(kind)) {
      auto it = texts.find(id);
      if (it == texts.end()) return false;
      *static_cast<MString*>(value) = it->second;
      return true;
    }
    if (kind == PropertyKind("time")) {
      auto it = times.find(id);
      if (it == times.end()) return false;
      *static_cast<CTimecode*>(value) = it->second;
      return true;
    }
    auto it = bytes.find(id);
    if (it == bytes.end()) return false;
    // Copies as many bytes as were stored, not as many as the kind needs, so a test that fills
    // this table by hand must store the width that SizeOf gives.
    std::memcpy(value, it->second.data(), it->second.size());
    return true;
  }
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override {
    // Counted before the refusal test, so a refused set still raises the count while the tables
    // keep their old values.
    ++sets;
    if (refuse) return false;
    const uint32_t kind = entry->GetType();
    if (IsText(kind)) {
      MString stored = *static_cast<MString*>(value);
      // Trims a local copy, so the text that GetPropertyValue later returns can differ from the
      // one that was set.
      if (trimTexts) stored.RemoveTailSpace(true);
      texts[id] = stored;
    } else if (kind == PropertyKind("time")) {
      times[id] = *static_cast<CTimecode*>(value);
    } else {
      const auto* p = static_cast<const uint8_t*>(value);
      // Replaces the whole stored vector, so its length follows the kind of the latest set: two
      // bytes for ssht, eight for dble.
      bytes[id].assign(p, p + SizeOf(kind));
    }
    return true;
  }
  // Two ids are reserved: 99 answers as not modifiable and 98 as not shown. A test gets such a row
  // by giving a property that id.
  bool CanModify(CPropertyEntry*, uint32_t id) override { return id != 99; }
  bool CanShow(CPropertyEntry*, uint32_t id) override { return id != 98; }
  void AddPropertyEntry(CPropertyEntry* group) override {
    ++fills;
    for (const Property& p : properties) {
      // A row with a subObject passes that object to AddEntry in place of this one, so later
      // questions about the entry are not answered from this object's tables.
      group->AddEntry(p.subObject ? p.subObject : this, p.id, p.kind, false);
    }
  }
  bool GetPropertyName(uint32_t id, MString& out) const override {
    for (const Property& p : properties) {
      if (p.id == id) {
        out = MString(std::u16string_view(p.name));
        return true;
      }
    }
    return CPropertyObject::GetPropertyName(id, out);
  }
  void AddEnum(CPropertyEntry* entry) override {
    for (const auto& [value, label] : choices) entry->AddEnum(value, label.c_str());
  }
  bool IsInstanceOf(int32_t classId) override {
    for (int32_t c : classes) {
      if (c == classId) return true;
    }
    return false;
  }
  // Each direction has its own counter, so a test can check that the calls balance.
  void Lock(bool lock) override { ++(lock ? locks : unlocks); }
  bool RemoveThisSelf() override {
    ++removals;
    return true;
  }
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override {
    cleanUps.push_back(where);
    // A null entry counts as not pasting. One element is added per call, which keeps this list in
    // step by index with cleanUps.
    cleanUpSawPasting.push_back(entry && entry->GetPasting());
    return acceptCleanUp;
  }
  bool SelectAction(select_t action) override { return action == kSelectQuery && selected; }
  CPropertyObject* GetNextSelection() override { return next; }
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& command, int32_t number) override {
    // A command Copy with number 2 is recorded as Copy/2.
    done.push_back(command.ToUtf8() + "/" + std::to_string(number));
    return true;
  }

  static bool IsText(uint32_t kind) {
    return kind == PropertyKind("text") || kind == PropertyKind("font") || kind == PropertyKind("rtf ");
  }
  // A kind without a case here is taken to be 4 bytes wide. A new kind of another width needs its
  // own case, because SetPropertyValue reads exactly this many bytes from the caller's value.
  static size_t SizeOf(uint32_t kind) {
    if (kind == PropertyKind("bool") || kind == PropertyKind("schr") || kind == PropertyKind("ubyt"))
      return 1;
    if (kind == PropertyKind("ssht") || kind == PropertyKind("usht")) return 2;
    if (kind == PropertyKind("dble")) return 8;
    return 4;
  }

  MString name = MString(u"Test");
  MString text = MString(u"Test");
  std::vector<Property> properties;
  std::map<uint32_t, std::vector<uint8_t>> bytes;
  std::map<uint32_t, MString> texts;
  std::map<uint32_t, CTimecode> times;
  std::vector<std::pair<int32_t, std::u16string>> choices;
  std::vector<std::pair<std::u16string, bool>> offers;  // commands
  std::vector<int32_t> classes;
  std::vector<message_action_t> cleanUps;
  std::vector<bool> cleanUpSawPasting;  // the entry's pasting flag at each clean-up
  std::vector<std::string> done;
  std::function<void()> onEnd;
  bool trimTexts = false;
  bool refuse = false;
  bool acceptCleanUp = true;
  bool selected = false;
  CPropertyObject* next = nullptr;
  int sets = 0;
  int locks = 0;
  int unlocks = 0;
  int removals = 0;
  int fills = 0;
};

inline void TestObject::AddCommands(ooObjectCommands* commands) {
  for (const auto& [label, enabled] : offers) commands->AddCommand(label.c_str(), enabled);
}
