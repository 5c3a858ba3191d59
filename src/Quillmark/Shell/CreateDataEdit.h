// CreateDataEdit: makes a new asset of the data model from a media file.
// It tells the file's kind by its content, chooses the asset class (asking
// the user where the file may become more than one kind), makes the object,
// points it at the file (which reads the file's attributes) and reports
// files it cannot take. It neither names the object nor puts it in a
// folder, a stream or a track: the calling task does that.
//
// Three families of entry points, each with its own decision: the batch
// import of the data module (CreateFromPath, CreateFromFile; may ask which
// kind to make and may have stereo audio encoded into AC-3), the track
// creation from dropped files (CreateForTrackFromPath, CreateForTrack;
// video and stills only, never asks) and the per-kind operations of the
// stream creation tasks and the wizards (CreateVideoOrStill, CreateVideo,
// CreateAudio, CreateSubPicture, CreateStill, CreateAnyKind).
//
// Threads: the operations run in the calling task's thread, the media
// analysis, the questions and the AC-3 encoding included. Making and
// setting up the object, pointing it at its file and dropping a refused
// one run on the engine thread (posted and waited for), as every change of
// persistent objects does. A made object is held for the calling thread
// (ooObjectHolder) and handed back as a counted reference.
//
// A caller makes one on the stack for each call or file; it keeps no state
// between calls (while an encoding runs it remembers the two paths, for
// the encoder's reports). Only the caller's prompts remember an "Apply to
// All" answer.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Broadcaster.h"
#include "Duration.h"
#include "FileSpec.h"
#include "MString.h"
#include "Messager.h"
#include "QuillmarkFileType.h"
#include "ZuzSwizzler.h"

class MFiles;
class ODataFile;

// The kind questions of a batch import, one prompt for each kind of
// question, so that an "Apply to All" answer is reused only for the same
// question: the picture kind of an image file, the kind of a raw YUV file
// and the choice between plain and AC-3 audio. Each offers "Apply to All".
struct SCreateKindPrompts {
  SCreateKindPrompts();
  CSelector image;
  CSelector yuv;
  CSelector audio;
};

class CreateDataEdit : public LResponder {
 public:
  using DataRef = TZuzSwizzler<ODataFile>;

  // A notification of a made object or of the encoder task that carries a
  // text (value 2) to show in a message box.
  static constexpr int32_t kMessageShowText = 1001;

  CreateDataEdit();
  ~CreateDataEdit() override;
  CreateDataEdit(const CreateDataEdit&) = delete;
  CreateDataEdit& operator=(const CreateDataEdit&) = delete;

  // ---- the batch import -----------------------------------------------------
  // The out object is set only on success and emptied on failure; true
  // when an object was made. prompts may be null (each question then gets
  // a prompt of its own for this file only).
  bool CreateFromPath(DataRef& out, const MString& path, resolution_t standard, SCreateKindPrompts* prompts);
  bool CreateFromFile(DataRef& out, MFiles& file, resolution_t standard, SCreateKindPrompts* prompts);

  // ---- the track creation from dropped files ---------------------------------
  bool CreateForTrackFromPath(DataRef& out, const MString& path);
  bool CreateForTrack(DataRef& out, MFiles& file);

  // ---- the per-kind operations (null when nothing was made) ------------------
  DataRef CreateVideoOrStill(const MFileSpecWin& spec);
  DataRef CreateVideo(const MFileSpecWin& spec);
  DataRef CreateAudio(const MFileSpecWin& spec);
  DataRef CreateSubPicture(const MFileSpecWin& spec, resolution_t standard);
  DataRef CreateStill(const MFileSpecWin& spec, resolution_t standard);
  DataRef CreateAnyKind(const MFileSpecWin& spec, resolution_t standard);

  // True when the picture may become a sub-picture: its header can be read
  // and it is at most 720 pixels wide (a wider one is reported). The MFiles
  // form reads the current part of the opened set.
  bool CheckSubPictureWidth(MFiles& file);
  bool CheckSubPictureWidth(const MFileSpecWin& spec);
  // "What kind of object do you want to create from <name>?", the name
  // being the path's text after its last "/" or "\".
  static MString BuildKindPrompt(MFiles& file);

  // ---- AC-3 encoding of imported stereo audio ------------------------------------
  // For MPEG audio (3), AIFF (18) and WAV (20) of the batch import: plain
  // audio without a question unless the file qualifies for AC-3, else the
  // user's choice; null when the question was cancelled. The object is
  // not yet pointed at its file.
  DataRef CreateAudioOrEncodeAC3(file_type_t kind, MFiles& file, CSelector* prompt);
  // Stereo DVD MPEG audio, or 16-bit stereo AIFF or WAV at 48 kHz.
  bool CanEncodeToAC3(file_type_t kind, MFiles& file);
  // Encodes the file into AC-3 beside it (in this thread) and answers a
  // new AC-3 asset; the file then designates the AC-3 file.
  DataRef EncodeToAC3(MFiles& file);
  // spec: in, the input file; out, the AC-3 file beside it: name.ac3, else
  // name_1.ac3, name_2.ac3 ... The chosen name is created (empty, never
  // replacing a file) so that no other import can take it; when the folder
  // takes no new file the first name is given and the encoder reports.
  // Always true.
  static bool MakeAC3OutputPath(MFileSpecWin& spec);

  // ---- notifications ------------------------------------------------------------
  // 1001 with a text: the text in a message box. 12041 (an encoder error,
  // value 1 its code): a message box naming the file being encoded and the
  // fault. Others go to the base.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  // The encoder's 12041 reaches Respond as well.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The kind of the file by its content (a test may pretend another).
  virtual file_type_t GetFileKind(MFiles& file);
  virtual file_type_t GetFileKind(const MFileSpecWin& spec);

 private:
  enum class PerKind { kVideoOrStill, kVideo, kAudio, kSubPicture, kStill, kAnyKind };
  // What a decision table makes of a file.
  struct SChoice {
    int32_t classId = 0;  // 0: nothing
    bool unsupported = false;
    bool standard = false;     // the caller's video standard is set
    int32_t forcedStart = -1;  // a sub-picture's forced start, 0 or 1
    bool widthCheck = false;   // the picture must pass CheckSubPictureWidth
  };

  DataRef CreatePerKind(PerKind operation, const MFileSpecWin& spec, resolution_t standard);
  SChoice ChoosePerKind(PerKind operation, file_type_t kind, const MFileSpecWin& spec);
  // Asks the kind question with the caller's prompt, or one of this
  // operation's own for this file; a prompt without items gets these, the
  // first preselected. False when cancelled, else the chosen item.
  static bool AskKind(MFiles& file, CSelector* prompt, std::initializer_list<const char16_t*> items,
                      MString& answer);
  // The image and raw YUV questions of the batch; nothing when cancelled.
  SChoice AskImageKind(MFiles& file, CSelector* prompt);
  SChoice AskYuvKind(MFiles& file, CSelector* prompt);
  // MPEG video of one picture (the file opened for reading, its current
  // part analysed).
  static bool IsSinglePicture(MFiles& file);
  static bool IsSinglePicture(const MString& path);

  // A new object of the class (InitNew, held), then the standard and the
  // forced start as the choice says; on the engine thread.
  DataRef Make(const SChoice& choice, resolution_t standard);
  // Points the object at the file (listening to it first when asked);
  // a refused object is dropped and null answered.
  DataRef Finish(DataRef made, const MString& path, bool listen);

  static void ReportUnsupported(const MString& path);
  // The message of an encoder error (its 12041 value).
  static MString EncodeErrorText(const MString& input, const MString& output, int32_t value);

  // The encoding in progress, for the encoder's reports.
  MString mEncodingInput;
  MString mEncodingOutput;
  bool mEncodingFailed = false;
};
