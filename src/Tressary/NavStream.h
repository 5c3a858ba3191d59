// NavStream: the element stream that produces the NAV packs of one
// highlight period. It loads a PCI template (979 bytes) and a DSI template
// (1017 bytes) into a 1996-byte image, rewrites the image for highlight
// time overrides, forced-button modes and recordable discs, and packs the
// image (after the current VOBU node has put its own values in) into
// 2048-byte NAV packs for the output writer.
//
// Results: 0 success, 1 no memory, 4 no template path (the function's name
// left in the message text), 8 a template file cannot be opened, 10 the PCI
// file is too short, 11 the DSI file is too short, 12 the templates cannot
// be read again, 15 the writer refused the pack (or there is no writer),
// 53 selection end before highlight start. A NAV pack asked of a stream
// whose template is not loaded gives 4 and writes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "ElementStream.h"
#include "HeaderWriterSet.h"

class NavSchedulerValues;
class PciDsiData;
class VobuNode;

class NavStream : public ElementStream {
 public:
  static constexpr int32_t kPciBytes = 979;
  static constexpr int32_t kDsiBytes = 1017;
  static constexpr int32_t kImageBytes = kPciBytes + kDsiBytes;

  explicit NavStream(int32_t number);
  ~NavStream() override;

  int Open() override;
  int Close() override;
  int FillPayload(int32_t) override;
  // Builds and writes one NAV pack; the SCR raised for the video lead is
  // not returned (MakeNavPack returns it).
  int MakePack(double scr, int flag) override;
  // The same with scr in and out: the caller keeps the raised SCR as the
  // VOBU's NV_PCK_SCR.
  int MakeNavPack(double& scr, int flag);

  int SetPciFile(const char16_t* path);
  int SetDsiFile(const char16_t* path);
  const char16_t* GetPciFile() const { return pci_file ? pci_file->c_str() : nullptr; }
  const char16_t* GetDsiFile() const { return dsi_file ? dsi_file->c_str() : nullptr; }
  PciDsiData* GetPciDsi() const { return pci_dsi.get(); }
  uint8_t* GetImage() const { return image.get(); }
  const MString& GetMessageText() const { return message_text; }

  void SetNavScheduler(NavSchedulerValues* values) { nav_scheduler = values; }

  // Applies the template to a VOBU once (the first application only may
  // start a new highlight); afterwards the stream is past its first pack.
  void ApplyToVobu(VobuNode* vobu, int newHighlight);
  // The template's 16-bit HLI status word (0 without paths); error gets
  // Open's result (the answer is then -1).
  int PeekHliStatus(int& error);

  // Overrides in video frames for HLI_S_PTM, HLI_E_PTM and BTN_SL_E_PTM;
  // a negative argument keeps the current override. Always 0.
  int SetHliOverrides(int32_t startFrames, int32_t endFrames, int32_t selectEndFrames);
  void SetForcedButtonMode1() { forced_button_mode = 1; }
  void SetForcedButtonMode2() { forced_button_mode = 2; }
  void SetForcedButtonMode3() { forced_button_mode = 3; }
  int GetForcedButtonMode() const { return forced_button_mode; }
  void SetRecordableMode(int mode) { recordable_mode = mode; }

  int RewriteHliPtm();
  int RewriteForceBottonN();
  int RewriteForRecordableDvd();

  // The 24-byte system header and the two 7-byte packet headers.
  SystemHeaderFields& GetSystemHeader() { return system_header; }
  const Private2HeaderFields& GetPciHeader() const { return pci_header; }
  const Private2HeaderFields& GetDsiHeader() const { return dsi_header; }

 private:
  int LoadTemplate(const MString* path, const char16_t* openText, const char16_t* readText, uint8_t* into,
                   int32_t size, int shortResult);
  bool NoPaths(const char16_t* function);
  HeaderWriterSet& Writer();

  std::unique_ptr<MString> pci_file;
  std::unique_ptr<MString> dsi_file;
  std::unique_ptr<PciDsiData> pci_dsi;
  VobuNode* last_vobu = nullptr;
  bool applied_once = false;
  SystemHeaderFields system_header;
  Private2HeaderFields pci_header;
  Private2HeaderFields dsi_header;
  int video_start_mode = 0;
  std::unique_ptr<uint8_t[]> image;
  int32_t hli_start_frames = -1;
  int32_t hli_end_frames = -1;
  int32_t select_end_frames = -1;
  int forced_button_mode = 0;
  int recordable_mode = 0;
  NavSchedulerValues* nav_scheduler = nullptr;
  std::unique_ptr<HeaderWriterSet> own_header_writer;
};
