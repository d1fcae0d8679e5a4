#pragma once

// Counts every heap allocation made on the current thread while a scope is armed:
// operator new in all its forms and the C allocator underneath it. The test program
// replaces the global allocation functions once (AllocationGuard.cpp), so any test can
// check that the audio path never touches the heap.
namespace allocguard
{
    struct Scope
    {
        Scope();
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    // Allocations counted since the last Scope was armed.
    int count();
}
