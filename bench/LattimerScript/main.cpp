// Script export and import benchmark: a list of N objects, each with a
// name, a number, a flag and a sub-object, is exported to a script file
// and imported back into an empty list; the figures are set beside iconv
// converting the same text, held as UTF-16LE, to Windows-1252.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "File.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "PropertyObject.h"

// Takes a list of objects through a full round trip and times each half. Items are exported
// through a property entry tree to a text file, whose bytes are then read back, widened to UTF-16
// and pasted into a second list by BenchRoot. Item's callbacks describe the properties for both
// directions. The property kinds are registered before any entry is made, and iconv runs last
// because its input is written from the imported text.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kNameId = 0xB4C015D6;

class Item : public CPropertyObject {
 public:
  // A full item makes its part with withSub false, which ends the nesting after one level.
  explicit Item(bool withSub = true) {
    if (withSub) mSub = std::make_unique<Item>(false);
  }
  MString GetObjectName() override { return mSub ? MString(u"Item") : MString(u"Part"); }
  // The id decides what value points to: an MString for the name, four bytes for the number, one
  // byte for the flag. These types must agree with SetPropertyValue and with the kinds given in
  // AddPropertyEntry. Id 4 has no case, since the part is added as an object of its own.
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    switch (id) {
      case kNameId:
        *static_cast<MString*>(value) = mName;
        return true;
      case 2:
        std::memcpy(value, &mNumber, sizeof mNumber);
        return true;
      case 3:
        std::memcpy(value, &mFlag, sizeof mFlag);
        return true;
      default:
        return false;
    }
  }
  bool SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    switch (id) {
      case kNameId:
        mName = *static_cast<MString*>(value);
        return true;
      case 2:
        std::memcpy(&mNumber, value, sizeof mNumber);
        return true;
      case 3:
        std::memcpy(&mFlag, value, sizeof mFlag);
        return true;
      default:
        return false;
    }
  }
  bool GetPropertyName(uint32_t id, MString& name) const override {
    switch (id) {
      case kNameId:
        name = u"Name";
        return true;
      case 2:
        name = u"Number";
        return true;
      case 3:
        name = u"Visible";
        return true;
      case 4:
        name = u"Part";
        return true;
      default:
        return CPropertyObject::GetPropertyName(id, name);
    }
  }
  bool CleanUp(CPropertyEntry*, message_action_t) override { return true; }
  // Only a full item adds id 4, so a part lists just its three values. The pointer is lent: mSub
  // keeps ownership.
  void AddPropertyEntry(CPropertyEntry* group) override {
    group->AddEntry(this, kNameId, PropertyKind("text"), false);
    group->AddEntry(this, 2, PropertyKind("slng"), false);
    group->AddEntry(this, 3, PropertyKind("bool"), false);
    if (mSub) group->AddEntry(mSub.get(), 4, PropertyKind("obj "), false);
  }

  MString mName;
  int32_t mNumber = 0;
  uint8_t mFlag = 0;
  std::unique_ptr<Item> mSub;
};

class ItemList : public CPropertyObjectList {
 public:
  ~ItemList() override { deleteList(); }
  // The argument is ignored, and each child is a full item with its part already in place. The
  // list keeps the item, so callers must not delete the returned pointer; main relies on its being
  // an Item when it casts.
  CPropertyObject* AddChild(int32_t) override {
    auto* item = new Item;
    addToList(item, LArray::kLastIndex);
    return item;
  }
};

// Top-level lines whose value is "Item" make an item and paste its block.
class BenchRoot : public CPasteRootEntry {
 public:
  explicit BenchRoot(ItemList* target) : CPasteRootEntry(nullptr, true), mTarget(target) {}

 protected:
  // Returns where parsing goes on: the next line if this one is passed over, otherwise whatever
  // PasteScript returns after the block. For "A=Item\n" eq is 1, end is 6 and next is 7.
  char16_t* ParseRootLine(char16_t* line, message_action_t target) override {
    char16_t* end = line;
    while (*end && *end != u'\n') ++end;
    char16_t* eq = line;
    while (eq < end && *eq != u'=') ++eq;
    // On a last line without a newline, next stays on the terminator, so parsing never steps past
    // the buffer.
    char16_t* next = *end ? end + 1 : end;
    if (eq == end) return next;
    // The value is trimmed in a copy, because PasteScript still has to read the same characters
    // from the script.
    std::u16string value(eq + 1, end);
    if (std::u16string(TrimString(value.data())) != u"Item") return next;
    CObjectPropertyEntry entry;
    entry.SetPasting(true);
    entry.SetImporting(true);
    // The item joins the list before its block is pasted, so the count alone does not prove a good
    // import; main tests the paste result as well.
    entry.SetObject(mTarget->AddChild(1));
    entry.ExpandAll();
    return entry.PasteScript(eq + 1, target);
  }

 private:
  ItemList* mTarget;
};

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// This is the highest resident size the process has reached, in KiB on Linux, and it never falls.
// The import figure therefore includes the export's peak: with a base of 50000 and 60000 after the
// export, an import that needs no more also prints +10000.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

double RunIconv(const std::string& in, const std::string& out) {
  const char* args[] = {"/usr/bin/iconv", "-f", "UTF-16LE", "-t", "WINDOWS-1252", in.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child is opened on the output file, so iconv's standard output lands there
  // without a shell.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, const_cast<char**>(args), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  RegisterPropertyEntryKinds();
  const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  const std::string script = folder + "/lattimer_bench_" + std::to_string(::getpid()) + ".scp";

  ItemList list;
  for (int i = 1; i <= count; ++i) {
    auto* item = static_cast<Item*>(list.AddChild(1));
    // The accented letter takes one byte in Windows-1252 but lies outside ASCII, so the text is
    // not plain ASCII.
    item->mName.Format(u"Scene %d caf\u00e9", i);
    item->mNumber = i;
    item->mFlag = i & 1;
    item->mSub->mName = u"Part";
    item->mSub->mNumber = -i;
  }
  // Taken after the list is built, so the list's own memory is not charged to the export.
  const long baseKiB = PeakKiB();

  auto start = Clock::now();
  {
    MFileUniv file;
    if (file.FOpen(MString::FromUtf8(script), MFile::kCreateText) != 0) {
      std::fprintf(stderr, "cannot create %s\n", script.c_str());
      return 1;
    }
    CObjectPropertyEntry root;
    root.SetObject(&list);
    root.SetTag(kPropertySelf);
    root.SetExporting(true);
    root.ExpandAndCopy(&file);
    // Closing is inside the timed block, so the export pays for writing out whatever the file
    // still holds.
    file.FClose();
  }
  const double exportSeconds = Seconds(start);
  const long exportKiB = PeakKiB();
  const std::string bytes = ReadAll(script);
  // Decimal megabytes of the script file. All three rates use this size, even iconv's, whose input
  // has two bytes for each character.
  const double mb = static_cast<double>(bytes.size()) / 1e6;

  ItemList back;
  // The clock restarts after the file has been read, so the import covers widening the bytes and
  // parsing, but no disk access.
  start = Clock::now();
  MString text;
  text.ImportASCII(bytes.data(), static_cast<long>(bytes.size()));
  bool valid = false;
  {
    BenchRoot root(&back);
    root.PasteScript(text, kMessageTargetImport);
    valid = CPropertyEntry::GetValidPaste();
  }
  const double importSeconds = Seconds(start);
  const long importKiB = PeakKiB();

  // The same text as UTF-16LE for iconv.
  const std::string wide = script + ".utf16";
  {
    // The inner scope closes the stream, so the whole text is in the file before iconv opens it.
    // The characters go out in the machine's byte order, which matches UTF-16LE on a little-endian
    // one.
    std::ofstream out(wide, std::ios::binary);
    out.write(reinterpret_cast<const char*>(text.c_str()),
              static_cast<std::streamsize>(text.GetLength()) * 2);
  }
  const double iconvSeconds = RunIconv(wide, script + ".iconv");

  std::printf("Lattimer script: %d objects, %.1f MB script, import %s (%d objects back)\n", count, mb,
              valid ? "valid" : "INVALID", back.GetCount());
  std::printf("export  %8.1f MB/s   peak +%ld KiB\n", mb / exportSeconds, exportKiB - baseKiB);
  std::printf("import  %8.1f MB/s   peak +%ld KiB\n", mb / importSeconds, importKiB - baseKiB);
  std::printf("iconv UTF-16LE -> WINDOWS-1252  %8.1f MB/s\n", mb / iconvSeconds);
  // The size cancels out, leaving a quotient of times: iconv at 0.1 s and an export at 0.4 s give
  // 0.25, a quarter of iconv's speed.
  std::printf("ratio export/iconv %.2f   import/iconv %.2f\n", iconvSeconds / exportSeconds,
              iconvSeconds / importSeconds);
  ::unlink(script.c_str());
  ::unlink(wide.c_str());
  ::unlink((script + ".iconv").c_str());
  // Success needs both a valid paste and as many items as were exported; the property values are
  // not compared.
  return valid && back.GetCount() == count ? 0 : 1;
}
