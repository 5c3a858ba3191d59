// QM_VECTOR_CLONES: marks a function whose loops are worth a second build
// for AVX2. On x86-64 with GCC the function is compiled twice and the
// processor picks one at load time; elsewhere the mark is empty, and so
// it is under ThreadSanitizer, whose instrumented code cannot run in the
// load-time resolver that picks the build (the program would crash before
// main). The build never contracts a multiply and an add
// (-ffp-contract=off), so both builds give the same floating-point
// results.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QM_VECTOR_CLONES
#endif
