// Picture-rate probes: see PictureRateProbe.h.
#include "PictureRateProbe.h"

#include <string>
#include <string_view>

#include "File.h"
#include "FileSpec.h"
#include "ListLineCursor.h"
#include "MpegVideoData.h"

namespace {

// Finds the picture rate, 25 or 30, of a video file or of the first video entry in a mux list. The
// list probe skips comment lines and other entries, then hands the quoted path to
// ProbePictureRate. Both return -1 when input is missing or cannot be opened, and 0 when no rate
// is found.
constexpr int kLineSize = 2048;

bool NamesVideo(std::u16string_view type) {
  for (std::u16string_view video : {u"V", u"S", u"MN", u"SL", u"ST", u"V_SM", u"V_NSM"}) {
    if (type == video) return true;
  }
  return false;
}

}  // namespace

int ProbePictureRate(const char16_t* path, int guessFromSize) {
  if (!path) return -1;
  MFileSpecWin spec(path);
  MpegVideoData video;
  if (video.SetFile(spec) != 0) return -1;
  switch (video.GetTVSystem()) {
    case MpegVideoData::kTvNtsc:
      return 30;
    case MpegVideoData::kTvPal:
      return 25;
    default:
      break;
  }
  // The height is consulted only when the TV system gave no answer and the caller allows a guess.
  if (!guessFromSize) return 0;
  switch (video.GetVerticalSize()) {
    case 64:
    case 112:
      return 30;
    case 80:
    case 144:
      return 25;
    default:
      return 0;
  }
}

int ProbeMuxListPictureRate(const char16_t* listPath, int guessFromSize) {
  if (!listPath) return -1;
  MFileUniv list;
  if (list.FOpen(listPath, MFile::kReadText) != 0) return -1;
  char16_t line[kLineSize];
  while (list.FGetts(line, kLineSize) == 0) {
    if (line[0] == u'#') continue;
    muxlist::LineCursor cursor(line);
    std::u16string type, third, name;
    int number = 0;
    // A line must open with word, integer, word to count as an entry; number and third only prove
    // that form.
    if (!cursor.Word(type) || !cursor.Integer(number) || !cursor.Word(third)) continue;
    if (!NamesVideo(type)) continue;
    muxlist::LineCursor whole(line);
    whole.Quoted(name);
    list.FClose();
    return ProbePictureRate(muxlist::PathOf(name).c_str(), guessFromSize);
  }
  list.FClose();
  return 0;
}
