// What the test program needs in a sanitizer build: the allocation guard's counting,
// and the sanitizers' settings, built in so that every way of running the tests
// (ctest, the executable alone, a debugger) reports the same way.

#include "AllocationGuard.h"

#include <cstddef>

// AddressSanitizer and ThreadSanitizer own malloc and operator new; they call these
// hooks for every allocation the program makes, which is all the guard needs.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
    void noteAllocation (const volatile void*, std::size_t) { allocguard::note(); }
    void ignoreFree (const volatile void*) {}

    // Installed while the program starts, before any test can arm a scope.
    [[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteAllocation, ignoreFree);
}

// A finding stops the test that made it, with a stack, so the test fails. Leaks count.
extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __tsan_default_options();

extern "C" const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=1:strict_string_checks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
