#pragma once
// The real file layer on a disk with room for only so many more bytes: writes go through until
// the room is used up, then stop short as they would with ENOSPC.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "actions/file_system.h"

namespace postpics::faults {

class DiskWithRoom : public FileSystem {
 public:
  explicit DiskWithRoom(std::size_t bytes) : room_(bytes) {}

 protected:
  bool writeBytes(int descriptor, std::string_view bytes) override {
    const std::size_t fitting = std::min(room_, bytes.size());
    room_ -= fitting;
    return FileSystem::writeBytes(descriptor, bytes.substr(0, fitting)) && fitting == bytes.size();
  }

 private:
  std::size_t room_;
};

}  // namespace postpics::faults
