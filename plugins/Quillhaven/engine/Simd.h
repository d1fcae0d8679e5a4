#pragma once

// The few vector helpers the engine's hot loops share. Every helper does lane by lane
// exactly what the plain code does to one value, so a vector loop gives the same bits
// as the scalar loop it stands for.

namespace simd
{
    // Two doubles side by side, for the left and right channel of one voice (or two
    // samples) worked in one register: SSE2 on the x86-64 baseline, written with GCC and
    // Clang vector extensions rather than intrinsics.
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

// Four lanes at once, with SSE4.1 intrinsics. The build's baseline is x86-64-v2, so
// SSE4.1 is always there; on any other target the loops that use these keep to their
// plain forms.
#if defined(__SSE4_1__)
 #define QUILLHAVEN_SIMD 1
 #include <smmintrin.h>

namespace simd
{
    // Four doubles, held as two pairs, rounded to four floats.
    inline __m128 toFloats (__m128d low, __m128d high)
    {
        return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
    }

    // The two neighbouring entries w[j] and w[j + 1] for each of four indices: one
    // eight-byte load per lane, then split into the lower and the upper entries.
    inline void loadNeighbours (const float* w, __m128i j, __m128& lower, __m128& upper)
    {
        const auto pair = [w] (int index)
        { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (w + index))); };

        const __m128 p0 = pair (_mm_cvtsi128_si32 (j));
        const __m128 p1 = pair (_mm_extract_epi32 (j, 1));
        const __m128 p2 = pair (_mm_extract_epi32 (j, 2));
        const __m128 p3 = pair (_mm_extract_epi32 (j, 3));
        const __m128 low = _mm_movelh_ps (p0, p1);    // w0 u0 w1 u1
        const __m128 high = _mm_movelh_ps (p2, p3);   // w2 u2 w3 u3
        lower = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        upper = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
    }

    // phi + increment, less one cycle where that reaches a whole cycle.
    inline __m128d advancePhase (__m128d phi, __m128d increment)
    {
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d next = _mm_add_pd (phi, increment);
        return _mm_sub_pd (next, _mm_and_pd (_mm_cmpge_pd (next, one), one));
    }
}
#else
 #define QUILLHAVEN_SIMD 0
#endif
