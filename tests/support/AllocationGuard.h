#pragma once

// Counts every heap allocation made on the current thread while a scope is armed:
// operator new in all its forms and the C allocator underneath it. The test program
// routes every allocation through note() once, so any test can check that the audio
// path never touches the heap: ReplacedAllocator.cpp replaces the global allocation
// functions in ordinary builds, SanitizerSupport.cpp hooks the sanitizer's
// allocator in sanitizer builds (which must keep their own).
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

    // Called by the allocation functions for every allocation.
    void note();
}
