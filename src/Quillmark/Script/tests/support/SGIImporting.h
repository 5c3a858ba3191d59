// Imports older workstation script text in a test: the bytes go to a file
// of a temporary folder, which an importer reads, with the user messages
// that the reading sends ("E:", "W:", "I:" and the text) and what it
// prints on the standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MString.h"
#include "SGIScriptImporter.h"

namespace sgiimport {

struct Imported {
  bool result = false;
  std::vector<std::string> messages;
  std::string output;
};

// Reads the script file at path into importer.
inline Imported ReadPath(CSGIScriptImporter& importer, const std::string& path) {
  Imported imported;
  filetest::MessageLog messages;
  testing::internal::CaptureStdout();
  imported.result = importer.ReadScript(MString::FromUtf8(path));
  imported.output = testing::internal::GetCapturedStdout();
  imported.messages = messages.messages;
  return imported;
}

// Reads a script body behind the header line "QuillmarkDVD.Script.3".
inline Imported ReadBody(CSGIScriptImporter& importer, const std::string& body) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("test.scp"), "QuillmarkDVD.Script.3\n" + body);
  return ReadPath(importer, folder.File("test.scp"));
}

// The error messages alone.
inline std::vector<std::string> Errors(const Imported& imported) {
  std::vector<std::string> errors;
  for (const std::string& message : imported.messages)
    if (message.starts_with("E:")) errors.push_back(message);
  return errors;
}

}  // namespace sgiimport
