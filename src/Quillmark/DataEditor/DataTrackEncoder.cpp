// The track module's encoder over the still encoder and the sub-picture
// encoder.
#include "DataTrackEncoder.h"

#include "StillEncodeArguments.h"
#include "SubPicEncode.h"

#include "TrackEncoder.h"

#include "MStringList.h"

namespace {

class CDataTrackEncoder final : public ITrackEncoder {
 public:
  // A false return from MakeStillEncodeArguments ends the job before the encoder is called, and no
  // text is added to message here.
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
    // Zero and positive results both count as success; a result of -2 fails and ends the message
    // with "(-2)".
    if (result >= 0) return true;
    message.Format(u"The picture %s could not be encoded (%d).", job.source, result);
    return false;
  }

  bool ReadSubPicture(OSubPic* asset, STrackEncodeJob& job) override {
    MStringList script;
    CSubPicEncode encode;
    // The job's script is replaced only once the new one is complete, so a nonzero status leaves
    // the job's earlier lines as they were.
    if (encode.PrepareScript(asset, nullptr, script) != 0) return false;
    job.script.clear();
    for (MString* line = script.GetHead(); line; line = script.GetNext()) job.script.push_back(*line);
    return true;
  }

  // Works from the lines that ReadSubPicture stored in the job, so the asset itself is not needed
  // here. An empty script is refused before the encoder is called.
  bool EncodeSubPicture(const STrackEncodeJob& job, MString& message) override {
    if (job.script.empty()) {
      message = u"The sub-picture's control script was not read.";
      return false;
    }
    MStringList script;
    for (const MString& line : job.script) script.Add(line.c_str());
    const int status = CSubPicEncode::CallEncoder(script);
    // Only 0 is success here, unlike the still encoder, where positive results pass too.
    if (status == 0) return true;
    // A status without a text of its own gives null and is reported by its number instead.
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
