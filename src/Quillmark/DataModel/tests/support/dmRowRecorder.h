// A property entry that notes the rows an object adds to it (object, id
// and kind, in order) and the choices it offers for an enumeration (value
// and text, in order), so that tests can read a class's property rows
// without a property sheet.
#pragma once

#include "PropertyEntry.h"

#include "MString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dmRowRecorder : public CPropertyEntry {
 public:
  struct Row {
    CPropertyObject* object;
    uint32_t id;
    uint32_t kind;
    bool operator==(const Row&) const = default;
  };
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({object, id, kind});
    return nullptr;
  }
  void AddEnum(int32_t value, const char16_t* text) override {
    choices.push_back(value);
    texts.push_back(MString(text).ToUtf8());
  }
  std::vector<Row> rows;
  std::vector<int32_t> choices;
  std::vector<std::string> texts;
};

// A row recorder that hands each group row ('grp ') a recorder of its own,
// so that the rows inside a group are told apart: groups holds them in the
// order the group rows were added.
class dmRowTree : public dmRowRecorder {
 public:
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool exclusive) override {
    dmRowRecorder::AddEntry(object, id, kind, exclusive);
    if (kind != PropertyKind("grp ")) return nullptr;
    groups.push_back(std::make_unique<dmRowTree>());
    return groups.back().get();
  }
  std::vector<std::unique_ptr<dmRowTree>> groups;
};
