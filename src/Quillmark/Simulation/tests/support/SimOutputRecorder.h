// Test support of the simulation front end: a navigation simulator that
// records what it is told to show (information, warnings and errors, the
// name reports among the information, as "I:", "W:" and "E:" followed by
// the text) and every write of a system parameter (SPRM), in order, and
// still shows the texts on the "Simulation" page as the simulator does.
#pragma once

#include "NavigationSimDB.h"

#include "Broadcaster.h"
#include "MString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSimOutputRecorder : public CThreadNavigationSimDB, public LListener {
 public:
  struct SprmWrite {
    int32_t index;
    int32_t value;
    bool operator==(const SprmWrite&) const = default;
  };

  explicit CSimOutputRecorder(std::unique_ptr<CNavigationPlayInfoDB> position = nullptr)
      : CThreadNavigationSimDB(std::move(position)) {
    GetCmdDecoder().AddListener(this);
  }
  ~CSimOutputRecorder() override { LeaveAllBroadcasters(); }

  void WriteInfo(const char16_t* text) override {
    Record("I:", text);
    CThreadNavigationSimDB::WriteInfo(text);
  }
  void WriteWarning(const char16_t* text) override {
    Record("W:", text);
    CThreadNavigationSimDB::WriteWarning(text);
  }
  void WriteError(const char16_t* text) override {
    Record("E:", text);
    CThreadNavigationSimDB::WriteError(text);
  }

  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != CNavigationParams::kSystemParamChanged || !parameter) return false;
    const auto* change = static_cast<const SNavigationParamChange*>(parameter);
    sprmWrites.push_back({change->index, change->value});
    return true;
  }

  void Clear() {
    texts.clear();
    sprmWrites.clear();
  }

  std::vector<std::string> texts;
  std::vector<SprmWrite> sprmWrites;

 private:
  void Record(const char* kind, const char16_t* text) {
    texts.push_back(kind + (text ? MString(text).ToUtf8() : std::string()));
  }
};
