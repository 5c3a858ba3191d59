// The emulated DVD-R/RW recorder of the emulated device set. Its medium is
// an image file of 2048-byte sectors. On the SCSI side it answers INQUIRY
// (type 5; 56 bytes with the vendor-specific byte 36 when configured),
// TEST UNIT READY, REQUEST SENSE, READ CAPACITY, READ DISC INFORMATION
// (the disc status in byte 2), READ TRACK INFORMATION (the free blocks in
// bytes 16 to 19), MODE SELECT(10) and MODE SENSE(10) keeping the write
// parameters page 05h, READ DVD STRUCTURE format 0 (the physical format
// information), SEND DVD STRUCTURE format 0 (kept) and format 5 (each
// copy-management switch logged with the next write address), RESERVE
// TRACK, WRITE(10) and WRITE(12) and SYNCHRONIZE CACHE, which closes the
// disc. Writes must follow each other from address 0 inside the
// reservation (or the capacity when nothing was reserved), else 05/21/00;
// in test-write mode nothing reaches the medium. BUSY and CHECK CONDITION
// answers come from the device set's fault script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScsiEmulation.h"

class CScsiEmulatedRecorder : public CScsiEmulatedDevice {
 public:
  static constexpr int32_t kSectorSize = 2048;
  static constexpr int32_t kPageSize = 52;  // page 05h with its code and length

  // A copy-management switch the recorder was sent.
  struct SSwitch {
    uint8_t value;    // 4 on, 0 off
    int64_t address;  // the next write address when it came
  };

  // inquiry: INQUIRY data (MakeInquiry with type 5); the medium file is
  // created empty (truncated) here; capacity in sectors.
  CScsiEmulatedRecorder(std::vector<uint8_t> inquiry, std::string mediumPath, int64_t capacity);
  ~CScsiEmulatedRecorder() override;

  void Handle(const SScsiCommand& command, SScsiOutcome& outcome) override;

  // Disc status of READ DISC INFORMATION: 0 empty, 1 incomplete, 2 closed.
  void SetDiscStatus(uint8_t status) { m_discStatus = status; }
  uint8_t GetDiscStatus() const { return m_discStatus; }
  const std::string& GetMediumPath() const { return m_mediumPath; }
  int64_t GetCapacity() const { return m_capacity; }
  // The 2048 bytes of the physical format information READ DVD STRUCTURE
  // format 0 answers (after its 4-byte header).
  std::vector<uint8_t>& PhysicalFormat() { return m_physical; }

  // What the commands left.
  const std::vector<uint8_t>& GetModePage() const { return m_page; }
  bool IsTestWrite() const { return (m_page[2] & 0x10) != 0; }
  const std::vector<uint8_t>& GetSentStructure() const { return m_sentStructure; }
  const std::vector<SSwitch>& GetSwitches() const { return m_switches; }
  int64_t GetReservation() const { return m_reservation; }
  int64_t GetNextAddress() const { return m_next; }
  bool IsClosed() const { return m_discStatus == 2; }

 private:
  void ReadCapacity(const SScsiCommand& command, SScsiOutcome& outcome);
  void ReadDiscInformation(const SScsiCommand& command, SScsiOutcome& outcome);
  void ReadTrackInformation(const SScsiCommand& command, SScsiOutcome& outcome);
  void ModeSelect(const SScsiCommand& command, SScsiOutcome& outcome);
  void ModeSense(const SScsiCommand& command, SScsiOutcome& outcome);
  void ReadStructure(const SScsiCommand& command, SScsiOutcome& outcome);
  void SendStructure(const SScsiCommand& command, SScsiOutcome& outcome);
  void Reserve(const SScsiCommand& command, SScsiOutcome& outcome);
  void Write(const SScsiCommand& command, SScsiOutcome& outcome, bool twelve);
  bool Blank(SScsiOutcome& outcome);

  std::string m_mediumPath;
  int64_t m_capacity;
  uint8_t m_discStatus = 0;
  std::vector<uint8_t> m_physical;
  std::vector<uint8_t> m_page;
  std::vector<uint8_t> m_sentStructure;
  std::vector<SSwitch> m_switches;
  int64_t m_reservation = 0;
  int64_t m_next = 0;
};
