// The pieces the older script's media blocks share.
#include "SGIMediaPreparation.h"

#include "DvdTables.h"
#include "Duration.h"
#include "FileSpec.h"
#include "MDataFile.h"
#include "MessageAction.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"

namespace {

// One member of an "ISRC" sub-block: 1 read, 0 refused or unknown.
int32_t ReadSGIIsrcMember(const MString& key, CSGIScriptFile& file) {
  if (IsSGIKeyword(key, u"ValidityFlag")) {
    // Member values are read to check them and move past them; the result tells only whether the
    // read succeeded.
    bool flag = false;
    return file.ReadBoolean(flag) == 1 ? 1 : 0;
  }
  if (IsSGIKeyword(key, u"CountryCode")) {
    MString country;
    if (file.ReadQuotedText(country) != 1) return 0;
    // A properly quoted text is still refused when the country table has no symbol for it.
    return UDvdCountry::GetCountrySymbol(country.c_str()) ? 1 : 0;
  }
  if (IsSGIKeyword(key, u"CopyrightHolderCode") || IsSGIKeyword(key, u"RecordingYear") ||
      IsSGIKeyword(key, u"RecordingNumber")) {
    int32_t number = 0;
    return file.ReadInteger(number) == 1 ? 1 : 0;
  }
  return 0;
}

}  // namespace

int32_t ReadSGIIsrcBlock(CSGIScriptFile& file) {
  if (file.SkipWhiteSpaceAndChar(u'{') < 0) return 0;
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) return 0;
    // The closing brace arrives as a key and must be tested before the member reader, which would
    // refuse it as unknown. An empty block therefore succeeds, and missing or repeated members are
    // not noticed.
    if (key == u"}") return 1;
    if (ReadSGIIsrcMember(key, file) != 1) return 0;
  }
}

MString JoinSGIMediaPath(const MString& directory, const char16_t* kindWord, const MString& path) {
  MString joined;
  joined.Format(u"%s/%s/%s", DeleteTailDirectorySeparator(directory.c_str()), kindWord,
                PathWithNativeSeparators(path.c_str()));
  return joined;
}

bool CheckSGIMediaPath(const MString& path, const MString& directory) {
  if (LiesInside(directory.c_str(), path.c_str())) return true;
  ReportSGIImportError(u"%s is outside the script folder.", path);
  return false;
}

bool RelocateSGIMediaPath(MString& path, const MString& directory, const char16_t* kindWord) {
  // The path is replaced before the check, so it holds the joined form even when false is
  // returned; a second call would prepend the folder again.
  path = JoinSGIMediaPath(directory, kindWord, path);
  return CheckSGIMediaPath(path, directory);
}

void CorrectSGIDurations(MDataFile& media, CDuration real, bool warn, const char16_t* warning) {
  CDuration& data = media.GetDataDuration();
  CDuration& play = media.GetPlayDuration();
  // The drop type is matched first so that the comparison below is made in the media's own type;
  // real is a copy, so the caller's duration is unchanged.
  real.SetDropType(data.GetDropType());
  if (warn && real != data) ReportSGIImportWarning(warning);
  const CTimecode length = real.GetDuration();
  // Must run before data is overwritten, since it asks whether play covered the old data length.
  // With data 100 and real 90, play 100 becomes 90 and play 60 stays; with real 50, play 60
  // becomes 50.
  if (play.GetDuration() == data.GetDuration() || length < play.GetDuration()) play.SetDuration(length);
  data = real;
}

// The format must hold exactly one %s, which takes the path.
void ReportSGIImportError(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetImport);
}

void ReportSGIImportWarning(const char16_t* text) {
  CMessageAction::Warning(nullptr, text, kMessageTargetImport);
}

void ReportSGIImportInform(const char16_t* text) {
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}
