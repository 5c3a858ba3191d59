// Reads older workstation script text in a test: the bytes go to a file of
// a temporary folder, which is read through the probe root, with the user
// messages that the reading sends and what it prints on the standard
// output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "SGIScriptProbe.h"

namespace sgiprobe {

struct Reading {
  int32_t kind = -1;
  int32_t version = -1;
  int32_t result = -1;
  std::vector<std::string> log;       // the probe's values and events
  std::vector<std::string> messages;  // "E:", "W:", "I:" and the text
  std::string output;                 // the standard output
};

// Reads the script file at path.
inline Reading ReadPath(const std::string& path) {
  Reading reading;
  Root root;
  filetest::MessageLog messages;
  testing::internal::CaptureStdout();
  reading.result = ReadScript(MString::FromUtf8(path), root, reading.version, reading.kind);
  reading.output = testing::internal::GetCapturedStdout();
  reading.log = root.mLog;
  reading.messages = messages.messages;
  return reading;
}

// Reads bytes (a whole file, header line included) as a script named name.
inline Reading ReadBytes(const std::string& bytes, const std::string& name = "test.scp") {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File(name), bytes);
  return ReadPath(folder.File(name));
}

// Reads a script body behind the header line "QuillmarkDVD.Script.3".
inline Reading ReadBody(const std::string& body) { return ReadBytes("QuillmarkDVD.Script.3\n" + body); }

// The report of the tokenizer as it stands on the Import page.
inline std::string SyntaxReport(const std::string& message, int line, const std::string& current) {
  return "E:syntax error: " + message + " near line " + std::to_string(line) + "\n              >>>  " +
         current;
}

}  // namespace sgiprobe
