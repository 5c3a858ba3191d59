// The application's command table.
#include "AppCommandTable.h"

#include <utility>

// Maps command ids to a text, a handler and state callbacks. Plain handlers are wrapped into the
// declining form so that Run deals with a single kind. GetText and IsEnabled ask their callbacks
// on each call instead of caching the answers.
void CAppCommandTable::Add(uint32_t id, const MString& text, Handler handler, StateQuery enabled,
                           TextQuery textNow) {
  // Stays empty when no handler is given; wrapping an empty function would make Run throw
  // std::bad_function_call.
  DecliningHandler always;
  if (handler)
    always = [run = std::move(handler)] {
      run();
      return true;
    };
  AddDeclining(id, text, std::move(always), std::move(enabled), std::move(textNow));
}

void CAppCommandTable::AddDeclining(uint32_t id, const MString& text, DecliningHandler handler,
                                    StateQuery enabled, TextQuery textNow) {
  mCommands[id] = SCommand{text, std::move(handler), std::move(enabled), std::move(textNow)};
}

MString CAppCommandTable::GetText(uint32_t id) const {
  const auto found = mCommands.find(id);
  if (found == mCommands.end()) return MString();
  return found->second.textNow ? found->second.textNow() : found->second.text;
}

bool CAppCommandTable::IsEnabled(uint32_t id) const {
  const auto found = mCommands.find(id);
  if (found == mCommands.end()) return false;
  return !found->second.enabled || found->second.enabled();
}

bool CAppCommandTable::Run(uint32_t id) const {
  if (!IsEnabled(id)) return false;
  const auto found = mCommands.find(id);
  // An enabled command without a handler counts as handled.
  return !found->second.handler || found->second.handler();
}
