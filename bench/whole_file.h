#pragma once
// A file's bytes as one string, for building the CA bundle and checking saved pictures.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace postpics::bench {

// Throws when the file cannot be opened.
inline std::string wholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace postpics::bench
