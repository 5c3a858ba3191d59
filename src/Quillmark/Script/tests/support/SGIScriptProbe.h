// A stand-in root for reading older workstation scripts in tests and fuzz
// drivers. Every top-level block becomes a probe object whose members are
// named after the value forms ("Integer", "Pair", "Flag", "Standard" ...);
// each value read is written to one log line, so a test compares a whole
// reading with one text. The "VideoManager" block reads with a plain name
// header into the root's own probe, the others with a parent qualifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Duration.h"
#include "MString.h"
#include "MStringList.h"
#include "SGIScriptBody.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "Timecode.h"

namespace sgiprobe {

// Turns a script reading into text lines in one log. ReadScript opens the file and lets only the
// script kind through to ReadSGIScriptBody, which works on the Root. The Root logs the block kinds
// and hands out Object probes. Each probe gives itself to ReadSGIScriptBlock and takes the members
// in ReadMember, where ReadValue picks the file reader by the key. All probes write to the Root's
// log by reference, so the lines stand in reading order and the Root must outlive its probes.
inline std::string TimeText(const CTimecode& timecode) {
  MString text;
  timecode.GetTime(text);
  // The frame rate's number follows the time, so equal time texts at different rates still compare
  // as different.
  return text.ToUtf8() + "@" + std::to_string(static_cast<int>(timecode.GetFrameRate()));
}

// "[text]". Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// a literal added in front of a temporary string.
inline std::string Bracketed(const MString& text) {
  // The brackets keep an empty text visible in a list, as "[]".
  std::string bracketed = "[";
  bracketed += text.ToUtf8();
  return bracketed += "]";
}

// Adds item to a list of items, separator between them.
inline void AppendItem(std::string& list, const char* separator, const std::string& item) {
  if (!list.empty()) list += separator;
  list += item;
}

// Numbers (an array or a vector) as text, separator between them.
template <typename Numbers>
std::string JoinNumbers(const Numbers& numbers, const char* separator) {
  // Taking the numbers by reference keeps a C array's length for the loop. Bytes come out as
  // decimal numbers, not characters: 0x0A and 0xFF with a space between give "10 255".
  std::string joined;
  for (const auto n : numbers) AppendItem(joined, separator, std::to_string(n));
  return joined;
}

inline std::string JoinTexts(MStringList& texts) {
  std::string joined;
  // GetHead restarts the list's own position and GetNext moves it, which is why the list can't be
  // const.
  for (MString* text = texts.GetHead(); text; text = texts.GetNext())
    AppendItem(joined, "|", Bracketed(*text));
  return joined;
}

class Object : public ISGIScriptObject {
 public:
  Object(std::vector<std::string>& log, bool qualified) : mLog(log), mQualified(qualified) {}

  // The closing line is logged after the block has been read, so it follows the lines of its
  // members. A block named A with parent kind 3 and parent B ends as "} A parent 3:B". A refused
  // block gives 0 and no closing line, but members already read stay in the log.
  int32_t ReadBlock(CSGIScriptFile& file) override {
    if (ReadSGIScriptBlock(file, mQualified, mHeader, *this) != 1) return 0;
    mLog.push_back("} " + mHeader.name.ToUtf8() + " parent " + std::to_string(mHeader.parentKind) + ":" +
                   mHeader.parentName.ToUtf8());
    return 1;
  }
  MString GetName() const override { return mHeader.name; }

  // Passes on ReadValue's result and logs a line only for 1. A nested block leaves value empty, so
  // it adds a bare "Sub=" after its own lines.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override {
    const std::string name = key.ToUtf8();
    std::string value;
    const int32_t read = ReadValue(MString(key), file, value);
    if (read == 1) mLog.push_back(name + "=" + value);
    return read;
  }

 private:
  // CaseCmp's 1 counts as a match here, unlike the 0 of strcmp.
  static bool Is(const MString& key, const char16_t* name) { return key.CaseCmp(name) == 1; }

  // Gives 1 for a value read, 0 for one refused and -1 for a key that the probe doesn't know. Text
  // goes into value only after the reader has succeeded.
  int32_t ReadValue(const MString& key, CSGIScriptFile& file, std::string& value) {
    if (Is(key, u"Integer")) {
      int32_t n = 0;
      if (file.ReadInteger(n) != 1) return 0;
      value = std::to_string(n);
    } else if (Is(key, u"Pair")) {
      int32_t a = 0, b = 0;
      if (file.ReadIntegerPair(a, b) != 1) return 0;
      value = std::to_string(a) + "," + std::to_string(b);
    } else if (Is(key, u"Triple")) {
      int32_t v[3];
      if (file.ReadIntegerTriple(v) != 1) return 0;
      value = JoinNumbers(v, ",");
    } else if (Is(key, u"Quad")) {
      int32_t v[4];
      if (file.ReadIntegerQuad(v) != 1) return 0;
      value = JoinNumbers(v, ",");
    } else if (Is(key, u"Vector")) {
      int16_t v[3];
      if (file.ReadIntegerVector(v, 3) != 1) return 0;
      value = JoinNumbers(v, ",");
    } else if (Is(key, u"Five")) {
      int32_t v[5];
      bool flag = false;
      if (file.ReadFiveIntegersAndFlag(v, flag) != 1) return 0;
      value = JoinNumbers(v, ",") + (flag ? ",true" : ",false");
    } else if (Is(key, u"Flag")) {
      bool flag = false;
      if (file.ReadBoolean(flag) != 1) return 0;
      value = flag ? "true" : "false";
    } else if (Is(key, u"Word")) {
      MString text;
      if (file.ReadWord(text) != 1) return 0;
      value = text.ToUtf8();
    } else if (Is(key, u"Standard")) {
      MString text;
      if (file.ReadWord(text) != 1) return 0;
      const int32_t number = SGIVocabulary::kVideoStandard.FromKeyword(text);
      // A word outside the vocabulary refuses the member, although the word itself was read.
      if (number == CSGIVocabulary::kUnknown) return 0;
      value = std::to_string(number);
    } else if (Is(key, u"Text")) {
      MString text;
      if (file.ReadQuotedText(text) != 1) return 0;
      value = Bracketed(text);
    } else if (Is(key, u"Hex")) {
      std::vector<uint8_t> bytes;
      if (file.ReadHexBytes(bytes, 3) != 1) return 0;
      value = JoinNumbers(bytes, " ");
    } else if (Is(key, u"Names")) {
      MStringList names;
      if (file.ReadNameList(names) != 1) return 0;
      value = JoinTexts(names);
    } else if (Is(key, u"Quoted")) {
      MStringList texts;
      if (file.ReadQuotedList(texts) != 1) return 0;
      value = JoinTexts(texts);
    } else if (Is(key, u"Timed")) {
      MStringList names;
      CTimecodeList times;
      if (file.ReadTimedNameList(names, times) != 1) return 0;
      CTimecode* time = times.GetHead();
      // Names and times are walked in step, and the shorter list ends the text.
      for (MString* n = names.GetHead(); n && time; n = names.GetNext(), time = times.GetNext())
        AppendItem(value, " ", n->ToUtf8() + "@" + TimeText(*time));
    } else if (Is(key, u"Spans")) {
      MStringList names;
      CDurationList spans;
      if (file.ReadTimedNameDurations(names, spans) != 1) return 0;
      CDuration* span = spans.GetHead();
      for (MString* n = names.GetHead(); n && span; n = names.GetNext(), span = spans.GetNext())
        AppendItem(value, " ",
                   n->ToUtf8() + " " + TimeText(span->GetStartTime()) + "+" + TimeText(span->GetDuration()));
    } else if (Is(key, u"Time")) {
      CTimecode time;
      if (file.ReadTimecode(time) != 1) return 0;
      value = TimeText(time);
    } else if (Is(key, u"DurationTexts")) {
      MString first, second;
      if (file.ReadDurationTexts(first, second) != 1) return 0;
      value = first.ToUtf8() + "," + second.ToUtf8();
    } else if (Is(key, u"Duration")) {
      CDuration span;
      if (file.ReadDuration(span) != 1) return 0;
      value = TimeText(span.GetStartTime()) + "+" + TimeText(span.GetDuration());
    } else if (Is(key, u"Sub")) {
      // The nested probe lives only for this call, but its lines stay because it shares the log.
      // Its header is read without a parent qualifier.
      Object sub(mLog, false);
      return sub.ReadBlock(file);
    } else {
      return -1;
    }
    return 1;
  }

  std::vector<std::string>& mLog;
  bool mQualified;
  // Filled while ReadBlock runs, so GetName has the block's name only after that.
  SSGIBlockHeader mHeader;
};

class Root : public ISGIScriptRoot {
 public:
  // This probe is dropped after reading and never reaches mObjects; only its log lines remain.
  int32_t ReadVideoManager(CSGIScriptFile& file) override {
    mLog.push_back("VideoManager");
    Object manager(mLog, false);
    return manager.ReadBlock(file);
  }
  std::unique_ptr<ISGIScriptObject> CreateObject(sgi_object_kind_t kind) override {
    // Logged before the block is read, so a block that then fails can show a "kind" line with no
    // "add" line.
    mLog.push_back("kind " + std::to_string(kind));
    return std::make_unique<Object>(mLog, true);
  }
  void AddObject(sgi_object_kind_t kind, std::unique_ptr<ISGIScriptObject> object) override {
    // The name must be taken before the move below, which leaves object null.
    mLog.push_back("add " + std::to_string(kind) + " " + object->GetName().ToUtf8());
    mObjects.push_back(std::move(object));
  }

  // Declared before mObjects and so destroyed after it, because the probes there hold references
  // to this log.
  std::vector<std::string> mLog;
  std::vector<std::unique_ptr<ISGIScriptObject>> mObjects;
};

// Reads a whole script into root: the header's kind (-1 when refused), then
// 1 or 0 from the body. version gets the header's version.
inline int32_t ReadScript(const MString& path, Root& root, int32_t& version, int32_t& kind) {
  CSGIScriptFile file;
  // Set before opening, so a file that can't be opened also reports -1; version is then left as
  // the caller had it.
  kind = -1;
  if (file.OpenForParse(path) != 1) return 0;
  kind = file.ReadHeader(version);
  if (kind != kSGIKindScript) return 0;
  return ReadSGIScriptBody(root, file);
}

}  // namespace sgiprobe
