// Temporary folders and whole-file helpers for the engine's tests.
#include "ZuzTestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives each test its own folder under TMPDIR, or /tmp when that is unset or empty, and moves
// whole files as byte vectors with standard streams.
CZuzTempFolder::CZuzTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zuz-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern is the real path only after
  // this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  m_folder = pattern;
}

CZuzTempFolder::~CZuzTempFolder() {
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

std::string CZuzTempFolder::Path(const std::string& name) const { return m_folder + "/" + name; }

std::u16string CZuzTempFolder::WidePath(const std::string& name) const {
  return std::filesystem::path(Path(name)).u16string();
}

std::vector<uint8_t> ZuzReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ZuzWriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ZuzPatternBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Byte 8 is 255; byte 9 is 286, which wraps to 30.
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 31 + 7);
  return bytes;
}
