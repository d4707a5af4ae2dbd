#pragma once

// Some library code that runs before a calculation (seen with Qt's string routines) leaves
// the upper halves of the AVX registers in use. Every SSE instruction of the engine then
// pays a transition penalty, which made a series several times slower. The engine's entry
// points clear that state once before their loops.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("avx"))) inline void ClearUpperVectorStateAvx()
{
    __builtin_ia32_vzeroupper();
}

inline void ClearUpperVectorState()
{
    if (__builtin_cpu_supports("avx"))
        ClearUpperVectorStateAvx();
}
#else
inline void ClearUpperVectorState() {}
#endif
