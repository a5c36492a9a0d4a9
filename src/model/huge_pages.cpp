#include "model/huge_pages.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvella::model {

void* AllocateHugePages(std::size_t bytes) {
    const std::size_t rounded = HugePageBytes(bytes);
    void* memory = ::operator new (rounded, std::align_val_t{HugePageSize});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are not available the memory stays in small pages.
    ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void ReleaseHugePages(void* memory) noexcept {
    ::operator delete (memory, std::align_val_t{HugePageSize});
}

}  // namespace orvella::model
