// The fuzz target over the settings and script readers. The first byte of an
// input, taken modulo 2, chooses what the rest is:
//   0: a settings file: it is read, written and read again, and must give
//      the same keys and values and, written again, the same bytes;
//   1: a script file, scanned token by token and list by list to its end.
#include "FuzzSupport.h"

#include "IniFile.h"
#include "MStringList.h"
#include "ScriptFile.h"

#include <string>
#include <string_view>

namespace {

// The scanning operations of the script reader.
class Scanner : public CScriptFile {
 public:
  using CScriptFile::GetListMember;
  using CScriptFile::GetString;
  using CScriptFile::GetToken;
  using CScriptFile::SkipOneLine;
};

void ReadSettings(const uint8_t* data, size_t size) {
  CIniFile loaded;
  loaded.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string saved = loaded.Format();
  CIniFile reloaded;
  reloaded.Parse(saved);
  if (reloaded.Format() != saved) abort();
  // Names the bytes may hold: a few short ones are compared.
  for (const char16_t* section : {u"s", u"General", u"a"})
    for (const char16_t* key : {u"k", u"Path", u"a"}) {
      MString a, b;
      const bool found = loaded.Find(section, key, a);
      if (found != reloaded.Find(section, key, b) || (found && a != b)) abort();
    }
}

void ReadScript(const uint8_t* data, size_t size) {
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put("script.scp", data, size));
  Scanner scanner;
  if (scanner.OpenForParse(path.c_str()) != 1) return;
  for (int step = 0; step < 4096; ++step) {
    MString token, rest;
    if (step % 3 == 2) {
      MStringList members;
      if (scanner.GetListMember(&members) < 0) break;
    } else if (scanner.GetToken(token, u" \t=,;", rest) != 1) {
      if (scanner.SkipOneLine() != 1) break;
    }
    if (scanner.SkipWhiteSpaceAndChar(u',') == -1) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0)
    ReadSettings(data + 1, size - 1);
  else
    ReadScript(data + 1, size - 1);
  return 0;
}
