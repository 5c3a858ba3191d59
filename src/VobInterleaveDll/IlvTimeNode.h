// IlvTimeNode: one interleaved section of the main stream: a sector range
// of the main stream, the streams placed beside its cells and the
// section's interleave type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace weftwise {

class IlvStream;

class IlvTimeNode {
 public:
  IlvTimeNode();
  IlvTimeNode(const IlvTimeNode&) = delete;
  IlvTimeNode& operator=(const IlvTimeNode&) = delete;
  ~IlvTimeNode();

  void SetRange(uint32_t start, uint32_t end) {
    m_start = start;
    m_end = end;
  }
  uint32_t GetStart() const { return m_start; }
  uint32_t GetEnd() const { return m_end; }
  void SetType(int type) { m_ilv_type = type; }
  int GetType() const { return m_ilv_type; }
  // Takes the stream; 0, or 1 when the list cannot be extended.
  int AddIlvStream(std::unique_ptr<IlvStream> stream);
  // A cursor over the streams in the order they were added.
  IlvStream* GetFirstStream();
  IlvStream* GetNextStream();
  int GetStreamCount() const { return m_ilv_stream_list ? static_cast<int>(m_ilv_stream_list->size()) : 0; }
  const std::string& GetErrorText() const { return m_error; }

 private:
  uint32_t m_start = 0;
  uint32_t m_end = 0;
  std::unique_ptr<std::vector<std::unique_ptr<IlvStream>>> m_ilv_stream_list;
  size_t m_cursor = 0;
  int m_ilv_type = 0;
  std::string m_error;
};

}  // namespace weftwise
