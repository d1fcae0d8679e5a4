#include "AllocationGuard.h"

#include <cstddef>
#include <new>

// The global allocation functions, replaced once for the whole test program so that
// every allocation, through operator new or the C allocator, is noted by the guard.
// Sanitizer builds leave this file out: their allocator must stay in place, and
// SanitizerSupport.cpp notes allocations through it instead.

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

extern "C" void* malloc (size_t size) { allocguard::note(); return __libc_malloc (size); }
extern "C" void* calloc (size_t n, size_t size) { allocguard::note(); return __libc_calloc (n, size); }
extern "C" void* realloc (void* p, size_t size) { allocguard::note(); return __libc_realloc (p, size); }

void* operator new (size_t size)
{
    allocguard::note();

    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { allocguard::note(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { allocguard::note(); return __libc_malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
