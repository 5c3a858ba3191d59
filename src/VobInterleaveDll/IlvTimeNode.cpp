// IlvTimeNode: see IlvTimeNode.h.
#include "IlvTimeNode.h"

#include <new>

#include "IlvStream.h"

namespace weftwise {

// Keeps the section's streams in a list made on first use, reports failed allocations as 1 with an
// error text, and hands streams out through one cursor.
IlvTimeNode::IlvTimeNode() = default;
// Defined here, where IlvStream is complete, because destroying the list deletes the streams.
IlvTimeNode::~IlvTimeNode() = default;

int IlvTimeNode::AddIlvStream(std::unique_ptr<IlvStream> stream) {
  if (!m_ilv_stream_list) {
    m_ilv_stream_list.reset(new (std::nothrow) std::vector<std::unique_ptr<IlvStream>>());
    if (!m_ilv_stream_list) {
      m_error = "(m_ilv_stream_list in IlvTimeNode :: AddIlvStream())";
      return 1;
    }
  }
  try {
    m_ilv_stream_list->push_back(std::move(stream));
  } catch (const std::bad_alloc&) {
    m_error = "(m_ilv_stream_list->AddList() in IlvTimeNode :: AddIlvStream())";
    return 1;
  }
  return 0;
}

IlvStream* IlvTimeNode::GetFirstStream() {
  // The node has a single cursor, so starting a new pass ends one still running.
  m_cursor = 0;
  return GetNextStream();
}

IlvStream* IlvTimeNode::GetNextStream() {
  if (!m_ilv_stream_list || m_cursor >= m_ilv_stream_list->size()) return nullptr;
  return (*m_ilv_stream_list)[m_cursor++].get();
}

}  // namespace weftwise
