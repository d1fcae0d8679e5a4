#pragma once

// Two doubles side by side, for the left and right channel of one voice worked in one
// register (SSE2 on the x86-64 baseline). Each operation is the plain IEEE operation on
// each lane, so a loop over the pair gives, lane for lane, exactly what the scalar loop
// over each channel gives. GCC and Clang vector extensions; no intrinsics.

namespace simd
{
    typedef double Double2 __attribute__ ((vector_size (16)));
    typedef float Float2 __attribute__ ((vector_size (8)));

    inline Double2 pair (double left, double right) { return Double2 { left, right }; }
    inline Double2 splat (double value) { return Double2 { value, value }; }

    // Each lane rounded to single precision and widened back, as (double) (float) x does.
    // Written as vector conversions: GCC 12 at -O2 folds away the round trip of two scalar
    // casts gathered into a pair, keeping the unrounded doubles.
    inline Double2 roundToFloat (Double2 v) { return __builtin_convertvector (__builtin_convertvector (v, Float2), Double2); }

    // Lane by lane: a where value < limit, else b (b where value is NaN).
    inline Double2 whereLess (Double2 value, double limit, Double2 a, Double2 b) { return value < splat (limit) ? a : b; }
}
