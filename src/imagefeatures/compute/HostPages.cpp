#include "imagefeatures/compute/HostPages.h"

#include <sys/mman.h>

#include <cstdint>

#include "base/Precondition.h"

namespace quintrel {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

HostPages::HostPages(std::size_t length) : length_(length == 0 ? 1 : length) {
  // Large areas start on a huge-page boundary, so every whole 2 MB of them can be one page.
  const bool large = length_ >= 2 * kHugePage;
  mapped_ = large ? length_ + kHugePage : length_;
  void* mapping = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  QUINTREL_PRECONDITION(mapping != MAP_FAILED, "the device could not allocate memory");
  mapping_ = static_cast<std::byte*>(mapping);
  pages_ = mapping_;
  if (large) {
    const auto address = reinterpret_cast<std::uintptr_t>(mapping_);
    pages_ = reinterpret_cast<std::byte*>((address + kHugePage - 1) & ~(kHugePage - 1));
    // Advice only: where huge pages are off, the area keeps small ones. The advice covers the
    // part-filled last huge page too (the mapping has room for it): that costs at most 2 MB
    // more memory once touched, and spares up to 511 faults of 4 KB.
    madvise(pages_, (length_ + kHugePage - 1) & ~(kHugePage - 1), MADV_HUGEPAGE);
  }
}

HostPages::~HostPages() { munmap(mapping_, mapped_); }

}  // namespace quintrel
