#pragma once
// An allocator for the view's arrays with an entry per row: past a few megabytes it asks for memory
// in huge pages. A million rows' records are tens of megabytes written once, and a page fault per
// 4 KiB page of them costs more than writing them (far more inside a virtual machine).

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kivo::detail {

// The bytes mapped apart from the heap for such arrays now, which the heap's own figures leave out.
std::size_t mappedArrayBytes();
void countMappedArrayBytes(std::ptrdiff_t change);

template <class T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr std::size_t HugePage = std::size_t{2} << 20;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Mapped apart from the heap, so that its coming and going moves no other block of the heap
        // to fresh pages, and aligned to huge pages.
        if (bytes >= 2 * HugePage) {
            const std::size_t rounded = roundedUp(bytes);
            void* mapped = ::mmap(nullptr, rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) throw std::bad_alloc();
            auto* start = static_cast<char*>(mapped);
            const auto misalignment = reinterpret_cast<std::uintptr_t>(start) % HugePage;
            const std::size_t head = misalignment ? HugePage - misalignment : 0;
            if (head) ::munmap(start, head);
            if (HugePage - head) ::munmap(start + head + rounded, HugePage - head);
            ::madvise(start + head, rounded, MADV_HUGEPAGE);  // advice only: a refusal leaves small pages
            countMappedArrayBytes(static_cast<std::ptrdiff_t>(rounded));
            return reinterpret_cast<T*>(start + head);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (n * sizeof(T) >= 2 * HugePage) {
            ::munmap(p, roundedUp(n * sizeof(T)));
            countMappedArrayBytes(-static_cast<std::ptrdiff_t>(roundedUp(n * sizeof(T))));
            return;
        }
#endif
        ::operator delete(p);
    }
    static std::size_t roundedUp(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace kivo::detail
