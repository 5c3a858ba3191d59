// The track module's encoder over the still encoder and the sub-picture
// encoder library.
#include "DataTrackEncoder.h"

#include "EncodeSubPicThread.h"
#include "StillEncodeArguments.h"
#include "SubPicEncode.h"

#include "TrackEncoder.h"

#include "Image.h"
#include "MStringList.h"

namespace {

class CDataTrackEncoder final : public ITrackEncoder {
 public:
  bool EncodeStill(const STrackEncodeJob& job, MString& message) override {
    SStillAttributes still;
    still.input = job.source;
    still.output = job.target;
    still.yuv = job.yuv;
    still.resolution = job.resolution;
    still.encodeType = job.encodeType;
    still.aspectRatio = job.aspectRatio;
    still.sizeType = job.sizeType;
    still.width = job.width;
    still.height = job.height;
    still.bitRate = job.bitRate;
    SStillEncodeArguments arguments;
    if (!MakeStillEncodeArguments(still, arguments, message)) return false;
    const int32_t result = CallStillEncoder(arguments);
    if (result >= 0) return true;
    message.Format(u"The picture %s could not be encoded (%d).", job.source, result);
    return false;
  }

  bool EncodeSubPicture(const STrackEncodeJob& job, MString& message) override {
    if (job.target.GetLength() > CSubPicEncode::kMaxOutputPathLength) {
      message.Format(u"The output file path is longer than %d characters(%s).",
                     CSubPicEncode::kMaxOutputPathLength, job.target);
      return false;
    }
    uint32_t width = 0, height = 0;
    if (!CImage::getDimensions(job.source.c_str(), width, height) || width == 0 || height == 0) {
      message.Format(u"Can't open image file(%s)", job.source);
      return false;
    }
    MStringList script;
    script.Add(job.resolution == 0 ? u"TV_standard = NTSC\n" : u"TV_standard = PAL\n");
    script.AddFormat(u"input_file = \"%s\"\n", job.source);
    script.AddFormat(u"output_file = \"%s\"\n", job.target);
    script.Add(u"cmd_exe_time = 00:00:00:00\n");
    script.Add(u"sta_dsp\n");
    script.Add(u"set_color = 0,1,2,3\n");
    script.Add(u"set_contr = 0,15,15,15\n");
    script.AddFormat(u"set_darea = 0,0,%d,%d\n", int32_t(width) - 1, int32_t(height) - 1);
    script.Add(u"set_dspxa = 0\n");
    script.Add(u"cmd_end\n");
    const int status = gSubPicEncoderLibrary.Encode(script);
    if (status == 0) return true;
    if (const char16_t* text = CSubPicEncode::GetResultText(status))
      message = text;
    else
      message.Format(u"The sub-picture encoder answered %d.", status);
    return false;
  }
};

}  // namespace

ITrackEncoder& GetDataTrackEncoder() {
  static CDataTrackEncoder encoder;
  return encoder;
}

void InstallDataTrackEncoder() { SetTrackEncoder(&GetDataTrackEncoder()); }
