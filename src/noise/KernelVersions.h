#pragma once

// Attributes for kernels that are plain loops the compiler vectorises, compiled once portably and
// once for each wider instruction set, the version chosen at run time (a plain branch rather than
// a load-time resolver, which would run before the sanitizers' runtimes are ready). Every version
// gives the same bits: the same IEEE operations in the same order, only more of them at once, and
// nothing fused (AVX2 alone brings no fused multiply-add, and contraction is off).

#if defined(__GNUC__) && defined(__x86_64__)
#define KERNEL_HAS_AVX2 1
#define KERNEL_AVX2 __attribute__((target("avx2")))
// The compiler prefers half-width vectors for AVX-512 unless told otherwise; full width is what
// pays for these loops.
#define KERNEL_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,prefer-vector-width=512")))
// The parts of a kernel are inlined into each of its versions, to be vectorised as wide as that one.
#define KERNEL_PART __attribute__((always_inline)) inline
#else
#define KERNEL_HAS_AVX2 0
#define KERNEL_PART inline
#endif
