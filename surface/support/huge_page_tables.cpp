// Gives the program's large tables transparent huge pages. Linked into the programs
// whose run is dominated by a few tables of hundreds of megabytes (the surface
// builder, the triangulation benchmark): with 4 KB pages, faulting those tables in
// costs about as much as filling them.
//
// Every allocation of at least one huge page is placed on a huge page boundary,
// rounded up to whole huge pages, and the huge pages it fills are advised as such;
// smaller ones are plain malloc. Both come from malloc, so the usual free releases either.
//
// Before such a table is placed, the memory that malloc keeps free among its small
// blocks goes back to the system: a phase that makes and frees millions of small
// blocks (the constraint phase of a triangulation) otherwise leaves tens of megabytes
// resident beside the next phase's tables, which are the largest of the run.
#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

void* allocate(std::size_t size) {
  if (size < hugePage) return std::malloc(size == 0 ? 1 : size);
  const std::size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
  malloc_trim(0);
  void* table = std::aligned_alloc(hugePage, rounded);
  // Only the whole huge pages the table fills: a huge page under its last few bytes
  // would make up to 2 MB resident for them.
  if (table != nullptr) madvise(table, size / hugePage * hugePage, MADV_HUGEPAGE);
  return table;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* p) noexcept { std::free(p); }

void operator delete[](void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
