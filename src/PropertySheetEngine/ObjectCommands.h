// Object commands: the texts that objects offer in the context menus of
// object views. ooObjectCommands gathers the commands of an object, or of
// every object of the application-wide selection, keeps those that all of
// them offer, numbers them with menu command ids from a start id, and runs
// a chosen id on the same objects. One shared instance serves every context
// menu; only the 30 ids from sStartId are object commands.
#pragma once

#include <cstdint>

#include "LList.h"
#include "MString.h"
#include "PropertyObject.h"

class ooObjectCommand {
 public:
  ooObjectCommand(const char16_t* text, uint32_t id, bool enabled);
  virtual ~ooObjectCommand();

  void SetString(const char16_t* text) { mString = text; }
  void SetId(uint32_t id) { mId = id; }
  void SetEnable(bool enabled) { mEnable = enabled; }
  MString& GetString() { return mString; }
  uint32_t GetId() const { return mId; }
  bool GetEnable() const { return mEnable; }
  // How many offers of this text were made.
  void IncrementObjectCount() { ++mObjectCount; }
  int16_t GetObjectCount() const { return mObjectCount; }

 private:
  MString mString;
  uint32_t mId;
  bool mEnable;
  int16_t mObjectCount = 1;
};

// Stands between the commands and the objects to run them differently.
class ooObjectCommandsHandler {
 public:
  virtual ~ooObjectCommandsHandler();
  virtual bool EnableCommand(MString& text, CPropertyObject* object);  // false
  // The object's DoCommand(text, 0).
  virtual bool DoCommand(MString& text, CPropertyObject* object);
};

class ooObjectCommands {
 public:
  // The number of ids from sStartId that are object commands.
  static constexpr uint32_t kCommandIdCount = 30;

  ooObjectCommands() = default;
  ooObjectCommands(const ooObjectCommands&) = delete;
  ooObjectCommands& operator=(const ooObjectCommands&) = delete;
  virtual ~ooObjectCommands();  // RemoveCommands

  // Gathers the commands of the object (not null), or of the whole
  // selection when it is selected, numbered from startId (0: sStartId).
  void SetObject(CPropertyObject* object, uint32_t startId, ooObjectCommandsHandler* handler);
  // Called by the objects from AddCommands: a text already offered counts
  // one more offer and keeps its first enabled flag.
  ooObjectCommand* AddCommand(const char16_t* text, bool enabled);
  void RemoveCommands();
  // Drops the commands that not every asked object offered.
  void CleanUpCommands();

  ooObjectCommand* FindCommandById(uint32_t id);
  ooObjectCommand* FindCommandByString(const char16_t* text);
  MString FindCommandStringById(uint32_t id);            // empty when none
  uint32_t FindCommandIdByString(const char16_t* text);  // 0 when none
  uint32_t GetCommandCount() const { return static_cast<uint32_t>(mCommands.GetCount()); }
  ooObjectCommand* GetCommand(uint32_t index);  // 1-based; null outside
  bool EnableCommand(uint32_t id);              // false when none

  // Runs the command's text on the objects the commands were gathered for;
  // always false.
  bool ExecuteCommand(uint32_t id);
  // Runs one text on one object, through the handler when there is one.
  bool ExecuteCommand(MString& text, CPropertyObject* object);

  // Runs an object command id; answers 0 so that command routing goes on.
  static int HandleObjectCommand(unsigned int id);
  // 1 for the 30 ids from sStartId (none when sStartId is 0), else 0.
  static int IsObjectCommand(unsigned int id);

  static uint32_t sStartId;
  static ooObjectCommands sObjectCommands;

 private:
  uint32_t mNextId = 0;
  ooObjectCommandsHandler* mHandler = nullptr;  // not owned
  CPropertyObjectHolder mObject;
  LList mCommands;  // of ooObjectCommand*, owned, in the order first offered
  int32_t mObjectCount = 0;
};
