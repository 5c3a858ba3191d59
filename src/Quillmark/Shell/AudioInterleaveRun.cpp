// The checks before the MPEG-2 audio interleave.
#include "AudioInterleaveRun.h"

#include <filesystem>
#include <system_error>

#include "AudioInterleave.h"
#include "MessageAction.h"

namespace {

// The path with links, "." and ".." resolved as far as it exists.
std::filesystem::path Resolved(const MString& path) {
  std::error_code error;
  // The error_code form reports failure without throwing. It also accepts a path whose last parts
  // do not exist yet, as is usual for an output file.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path.ToUtf8(), error);
  // The fallback works on the text alone: "a/./b" becomes "a/b", but links are not followed.
  return error ? std::filesystem::path(path.ToUtf8()).lexically_normal() : resolved;
}

// Reports the text, with the path where it names one; false.
bool Refuse(const char16_t* format, const MString& path = MString()) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(nullptr, text.c_str());
  return false;
}

}  // namespace

bool RunMpeg2AudioInterleave(const MString& mainStream, const MString& extensionStream,
                             const MString& output) {
  std::error_code error;
  // An error while looking at the file gives false and so counts as not found; a folder is refused
  // as well.
  if (mainStream.IsEmpty() || !std::filesystem::is_regular_file(mainStream.ToUtf8(), error))
    return Refuse(u"The main stream file \"%s\" cannot be found.", mainStream);
  if (extensionStream.IsEmpty() || !std::filesystem::is_regular_file(extensionStream.ToUtf8(), error))
    return Refuse(u"The extension stream file \"%s\" cannot be found.", extensionStream);
  if (output.IsEmpty()) return Refuse(u"No output file is given.");
  const std::filesystem::path out = Resolved(output);
  // Compared in resolved form, so another spelling of an input's path or a link to it is caught
  // too.
  if (out == Resolved(mainStream) || out == Resolved(extensionStream))
    return Refuse(u"The output file \"%s\" is one of the input files and would be overwritten.", output);
  return Mpeg2AudioInterleave(mainStream.c_str(), extensionStream.c_str(), output.c_str());
}
