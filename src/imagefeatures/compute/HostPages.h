#pragma once

#include <cstddef>

namespace quintrel {

// Zeroed host memory straight from the kernel, for device memory the host reads in place.
// Pages are mapped on first touch, so a large list that is rarely filled costs address space,
// not memory. Areas of 4 MB and more also ask for huge pages (2 MB each where the system
// allows them): a scale space is written whole on its first picture, and 4 KB at a time that
// cost a page fault per page, about half a second for a fresh 1920 x 1080 scale space on a
// virtual machine. A list then commits memory 2 MB at a time as it fills, the last one too.
class HostPages {
 public:
  // Stops the program when the memory cannot be mapped.
  explicit HostPages(std::size_t length);
  ~HostPages();
  HostPages(const HostPages&) = delete;
  HostPages& operator=(const HostPages&) = delete;

  std::byte* data() const { return pages_; }
  std::size_t length() const { return length_; }

 private:
  std::byte* pages_ = nullptr;
  std::size_t length_ = 0;
  std::size_t mapped_ = 0;
  std::byte* mapping_ = nullptr;
};

}  // namespace quintrel
