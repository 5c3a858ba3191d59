// CAppCommandTable: the application's own commands, by command id: the
// menu text, what the command does and whether it is enabled now. The
// framework routes a command here when no window or document took it; the
// later parts of the program add their commands to the same table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "MString.h"

class CAppCommandTable {
 public:
  using Handler = std::function<void()>;
  // A handler that may decline: false when the command did nothing (the
  // framework then takes it as not handled).
  using DecliningHandler = std::function<bool()>;
  using StateQuery = std::function<bool()>;
  using TextQuery = std::function<MString()>;

  // Enters or replaces the command; without a state query it is always
  // enabled. A text query makes the menu text follow the state (the text
  // given is then not shown).
  void Add(uint32_t id, const MString& text, Handler handler, StateQuery enabled = {},
           TextQuery textNow = {});
  // The same for a command that may decline.
  void AddDeclining(uint32_t id, const MString& text, DecliningHandler handler, StateQuery enabled = {},
                    TextQuery textNow = {});
  bool Has(uint32_t id) const { return mCommands.count(id) != 0; }
  // The menu text now; empty for an unknown id.
  MString GetText(uint32_t id) const;
  // False for an unknown id.
  bool IsEnabled(uint32_t id) const;
  // Runs an enabled command; false when there is none, it is disabled or
  // it declined.
  bool Run(uint32_t id) const;

 private:
  struct SCommand {
    MString text;
    DecliningHandler handler;
    StateQuery enabled;
    TextQuery textNow;
  };
  std::map<uint32_t, SCommand> mCommands;
};
