// Program streams built byte by byte for the splitter's tests, benches and
// fuzz seeds: packs of 2048 bytes holding PES packets (with or without a
// PTS) and padding, navigation packs whose DSI and PCI fields a test sets,
// MPEG-2 video payloads that begin with a sequence header and extension,
// and recording stand-ins for the filter's output pins and owner.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PciDsiData.h"
#include "SplitterInterfaces.h"

namespace splittertest {

using Bytes = std::vector<uint8_t>;

// A PES packet of the stream id; PTS when pts >= 0.
inline Bytes PesPacket(uint8_t id, const Bytes& payload, int64_t pts = -1) {
  Bytes header = {0x81, static_cast<uint8_t>(pts >= 0 ? 0x80 : 0x00), static_cast<uint8_t>(pts >= 0 ? 5 : 0)};
  if (pts >= 0) {
    const uint64_t v = static_cast<uint64_t>(pts);
    header.push_back(static_cast<uint8_t>(0x21 | (v >> 30 & 7) << 1));
    header.push_back(static_cast<uint8_t>(v >> 22));
    header.push_back(static_cast<uint8_t>((v >> 15 & 0x7F) << 1 | 1));
    header.push_back(static_cast<uint8_t>(v >> 7));
    header.push_back(static_cast<uint8_t>((v & 0x7F) << 1 | 1));
  }
  const size_t length = header.size() + payload.size();
  Bytes packet = {0, 0, 1, id, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  packet.insert(packet.end(), header.begin(), header.end());
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

// A payload of private stream 1: the sub-stream byte, three header bytes
// and the data.
inline Bytes PrivatePayload(uint8_t subStream, const Bytes& data) {
  Bytes payload = {subStream, 1, 0, 1};
  payload.insert(payload.end(), data.begin(), data.end());
  return payload;
}

// An AC-3 sub-stream payload: private header, then a frame start at 48 kHz
// and 448 kbit/s, then filler bytes of the value.
inline Bytes Ac3Payload(uint8_t subStream, size_t bytes, uint8_t filler) {
  Bytes frame = {0x0B, 0x77, 0, 0, 30, 0};
  frame.resize(bytes, filler);
  return PrivatePayload(subStream, frame);
}

// An MPEG-1 layer II frame header (48 kHz, 224 kbit/s) and filler.
inline Bytes MpegAudioPayload(size_t bytes, uint8_t filler) {
  Bytes payload = {0xFF, 0xFD, 0xB4, 0x44};
  payload.resize(bytes, filler);
  return payload;
}

// A 720x480 sequence header without matrices and its extension, then
// filler; at least 200 bytes.
inline Bytes VideoPayload(size_t bytes, uint8_t filler) {
  Bytes payload = {0,    0, 1, 0xB3, 0x2D, 0x01, 0xE0, 0x24, 0x13, 0x88, 0x23,
                   0x80, 0, 0, 1,    0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00};
  payload.resize(std::max<size_t>(bytes, 200), filler);
  return payload;
}

// A pack: header, the packets in order, padding to 2048 bytes.
inline Bytes Pack(const std::vector<Bytes>& packets) {
  Bytes pack = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
  for (const Bytes& p : packets) pack.insert(pack.end(), p.begin(), p.end());
  if (pack.size() + 6 <= 2048) {
    const size_t pad = 2048 - pack.size() - 6;
    Bytes padding = {0, 0, 1, 0xBE, static_cast<uint8_t>(pad >> 8), static_cast<uint8_t>(pad)};
    padding.resize(6 + pad, 0xFF);
    pack.insert(pack.end(), padding.begin(), padding.end());
  }
  pack.resize(2048, 0xFF);
  return pack;
}

// A pack of one video packet (300 payload bytes ending in mark), or of
// one AC-3 packet of the sub-stream; PTS when pts >= 0.
inline Bytes VideoPack(uint8_t mark, int64_t pts = -1) {
  return Pack({PesPacket(0xE0, VideoPayload(300, mark), pts)});
}
inline Bytes Ac3Pack(uint8_t subStream, uint8_t mark, int64_t pts = -1) {
  return Pack({PesPacket(0xBD, Ac3Payload(subStream, 200, mark), pts)});
}

// The largest payload a pack's one PTS-stamped packet can carry.
inline constexpr size_t kPackPayload = 2048 - 14 - 14 - 6;

// A navigation pack: pack header, system header, PCI and DSI packets; the
// fields are set on the holder by fill before it is written.
inline Bytes NavPack(const std::function<void(Pci&, Dsi&)>& fill) {
  PciDsiData data;
  data.Init();
  fill(*data.GetPci(), *data.GetDsi());
  Bytes pack = Pack({});
  const uint8_t system[24] = {0,    0,    1,    0xBB, 0,    18,   0x80, 0x01, 0x01, 0x04, 0xE1, 0xFF,
                              0xE0, 0xE0, 0xE8, 0xBD, 0xE0, 0x3A, 0xC0, 0xC0, 0x20, 0xBF, 0xE0, 0x02};
  std::memcpy(pack.data() + 14, system, 24);
  const uint8_t pciHeader[7] = {0, 0, 1, 0xBF, 0x03, 0xD4, 0x00};
  const uint8_t dsiHeader[7] = {0, 0, 1, 0xBF, 0x03, 0xFA, 0x01};
  std::memcpy(pack.data() + 38, pciHeader, 7);
  std::memcpy(pack.data() + 45, data.PciInfoToBuf(), Pci::kBytes);
  std::memcpy(pack.data() + 1024, dsiHeader, 7);
  std::memcpy(pack.data() + 1031, data.DsiInfoToBuf(), Dsi::kBytes);
  return pack;
}

// A navigation pack of a VOBU of vobuPacks packs, not interleaved.
inline Bytes PlainNavPack(uint32_t vobuPacks) {
  return NavPack([&](Pci&, Dsi& dsi) { dsi.GetDsiGi()->SetVobuEa(vobuPacks - 1); });
}

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// One packet an output received.
struct DeliveredPacket {
  Bytes bytes;
  int64_t time;
  bool hasTime;
  const uint8_t* at;  // where the packet lay when delivered
};

class RecordingSink : public IPacketSink {
 public:
  explicit RecordingSink(std::string pinName) : name(std::move(pinName)) {}
  HRESULT DeliverPacket(uint8_t* data, int32_t length, int64_t time, bool hasTime) override {
    packets.push_back({Bytes(data, data + length), time, hasTime, data});
    return S_OK;
  }
  HRESULT AddMediaType(const CMediaType& type) override {
    types.push_back(type);
    return S_OK;
  }
  HRESULT SetMediaType(const CMediaType& type) override {
    connected = type;
    return S_OK;
  }
  HRESULT GetConnectionMediaType(CMediaType* type) override {
    *type = connected;
    return S_OK;
  }
  std::string name;
  std::vector<CMediaType> types;
  CMediaType connected;
  std::vector<DeliveredPacket> packets;
};

class RecordingPinFactory : public ISplitterPinFactory {
 public:
  HRESULT CreateOutputPin(const char* name, IPacketSink** sink) override {
    pins.push_back(std::make_unique<RecordingSink>(name));
    *sink = pins.back().get();
    return S_OK;
  }
  // The pin of the name, or null.
  RecordingSink* Find(const std::string& name) const {
    for (const auto& pin : pins)
      if (pin->name == name) return pin.get();
    return nullptr;
  }
  std::vector<std::unique_ptr<RecordingSink>> pins;
};

class RecordingOwner : public ISplitterOwner {
 public:
  bool IsStopped() const override { return stopped; }
  void PostNavigationNotice() override { ++notices; }
  void SetStillFlag(bool value) override { still = value; }
  void SetTimerParser(CProgramStreamParser* parser) override { timerParser = parser; }
  streamformats::VideoSettings GetVideoSettings() const override { return settings; }
  bool stopped = false;
  int notices = 0;
  bool still = false;
  CProgramStreamParser* timerParser = nullptr;
  streamformats::VideoSettings settings;
};

}  // namespace splittertest
