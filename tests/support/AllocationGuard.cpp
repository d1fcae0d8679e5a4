#include "AllocationGuard.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace allocguard
{
    namespace
    {
        thread_local bool armed = false;
        std::atomic<int> allocations { 0 };
    }

    void note()
    {
        if (armed)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    Scope::Scope()
    {
        allocations = 0;
        armed = true;
    }

    Scope::~Scope() { armed = false; }

    int count() { return allocations.load(); }
}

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
