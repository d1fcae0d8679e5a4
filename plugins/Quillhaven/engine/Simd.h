#pragma once

// Two doubles side by side, for the left and right channel of one voice worked in one
// register (SSE2 on the x86-64 baseline). Each operation is the plain IEEE operation on
// each lane, so a loop over the pair gives, lane for lane, exactly what the scalar loop
// over each channel gives. GCC and Clang vector extensions; no intrinsics.

namespace simd
{
    typedef double Double2 __attribute__ ((vector_size (16)));

    inline Double2 pair (double left, double right) { return Double2 { left, right }; }
    inline Double2 splat (double value) { return Double2 { value, value }; }

    // Lane by lane: a where value < limit, else b (b where value is NaN).
    inline Double2 whereLess (Double2 value, double limit, Double2 a, Double2 b) { return value < splat (limit) ? a : b; }
}
