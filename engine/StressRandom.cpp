#include "StressRandom.h"

#include "StressModel.h"

#include <chrono>
#include <cmath>

namespace {

quint32 randState = 0;

// One step of the generator; file-local so that the normal draw inlines it (position-
// independent code does not inline a global function that could be interposed).
inline double nextUniform()
{
    randState = randState * 134775813u + 1u;
    return static_cast<double>(randState) * 0x1p-32;
}

} // namespace

void Randomize()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    randState = static_cast<quint32>(static_cast<quint64>(ticks));
}

qint32 RandSeed()
{
    return static_cast<qint32>(randState);
}

void SetRandSeed(qint32 seed)
{
    randState = static_cast<quint32>(seed);
}

double Random()
{
    return nextUniform();
}

namespace {

// One pair of the polar method: u, v uniform in (-1, 1) and s = u² + v², accepted when s lies
// in (0, 1).
inline bool drawPair(double &u, double &s)
{
    u = 2 * nextUniform() - 1;
    const double v = 2 * nextUniform() - 1;
    s = u * u + v * v;
    return s < 1 && s > 0;
}

} // namespace

void SkipNormalDraw()
{
    double u;
    double s;
    while (!drawPair(u, s)) {
    }
}

// Normal draw by the polar method; the second value of each pair is dropped, so every
// accepted pair costs exactly two uniform draws.
double TStressEngine::NormRand(double Mx, double S)
{
    double u;
    double s;
    while (!drawPair(u, s)) {
    }
    return Mx + S * u * std::sqrt(-2 * std::log(s) / s);
}
