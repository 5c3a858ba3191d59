// The VOB location information records (see VobLocation.h).
#include "VobLocation.h"

#include "File.h"
#include "GenFormat.h"

namespace {

// A short write counts as a failure, so the && chains of the callers stop at the first incomplete
// line.
bool Put(MFile& file, const std::string& text) {
  return file.FWrite(text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
}

bool PutText(MFile& file, const char* key, const std::string& value) {
  return Put(file, GenFormat("%s%s = \"%s\" \n", "\t\t", key, value.c_str()));
}

bool PutNumber(MFile& file, const char* key, int value) {
  return Put(file, GenFormat("%s%s = %d \n", "\t\t", key, value));
}

}  // namespace

// Another kind returns false before a byte is written, and that also fails the group holding the
// entry. The chain's order is the order of the lines in the file.
bool CVobLocationEntry::Write(MFile& file) const {
  if (mKind != 1) return false;
  return Put(file, GenFormat("%s%s %d\n", "\t", "Track", mNumber)) && Put(file, "\t{\n") &&
         PutText(file, "MuxFile", mMuxFile) && PutText(file, "StartVobFile", mStartVobFile) &&
         PutNumber(file, "StartRelSector", mStartRel) && PutNumber(file, "StartAbsSector", mStartAbs) &&
         PutText(file, "EndVobFile", mEndVobFile) && PutNumber(file, "EndRelSector", mEndRel) &&
         PutNumber(file, "EndAbsSector", mEndAbs) && Put(file, "\t}\n");
}

// The header is built before the first write, so an unknown kind leaves the file untouched. Kind
// kVtsMenu with number 2 gives "VTS 2 Menu"; kVmg ignores the number.
bool CVobLocationGroup::Write(MFile& file) const {
  std::string header;
  switch (mKind) {
    case kVmg:
      header = GenFormat("%s \n", "VMG");
      break;
    case kVtsMenu:
      header = GenFormat("%s %d %s \n", "VTS", mNumber, "Menu");
      break;
    case kVtsTitle:
      header = GenFormat("%s %d %s \n", "VTS", mNumber, "Title");
      break;
    default:
      return false;
  }
  if (!Put(file, header) || !Put(file, "{\n")) return false;
  for (const CVobLocationEntry& entry : mEntries) {
    // A failed entry ends the group at once, without its closing brace.
    if (!entry.Write(file) || !Put(file, "\n")) return false;
  }
  return Put(file, "}\n");
}
