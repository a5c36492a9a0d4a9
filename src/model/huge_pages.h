#pragma once
// Memory of megabytes that a run fills from its start: aligned to 2 MB and advised into huge pages,
// so that the system takes one page fault for each 2 MB written rather than one for each 4 kB,
// which on a virtual machine cost more than the work done in them. Nothing is initialised.

#include <cstddef>

namespace orvella::model {

inline constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// bytes rounded up to whole huge pages.
constexpr std::size_t HugePageBytes(std::size_t bytes) {
    return (bytes + HugePageSize - 1) / HugePageSize * HugePageSize;
}

// At least bytes, in whole huge pages where the system has them (advice only).
void* AllocateHugePages(std::size_t bytes);
void ReleaseHugePages(void* memory) noexcept;

struct HugePagesDeleter {
    void operator()(void* memory) const noexcept { ReleaseHugePages(memory); }
};

}  // namespace orvella::model
