// The floor under processBlockBench: per sample, only the arithmetic that the typical and the worst setting cannot
// do without while the sound moves (the exponentials, curves, tangents, sines, divisions and filters of one
// control update and one sample), with the engine's own filters and none of the update's bookkeeping (no
// parameter reads, no caches, no block driver). What processBlockBench measures above this is the price of the
// bookkeeping.

#include <benchmark/benchmark.h>

#include "engine/ButterworthCascade.h"
#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const float logMin = std::log (20.0f);
    const float logRange = std::log (20000.0f) - std::log (20.0f);

    std::vector<double> makeInput()
    {
        std::vector<double> input ((size_t) blockSize * 2);
        std::minstd_rand noise (1);
        for (auto& x : input)
            x = (double) noise() / (double) noise.max() * 0.5 - 0.25;
        return input;
    }

    float triangle (float p) { return (float) (p >= 0.5f ? 4.0 * (0.75 - p) : 4.0 * p - 1.0); }

    float curve (float y, float c)
    {
        const float u = (float) std::clamp (((double) y + 1.0) * 0.5, 0.0, 1.0);
        return 2.0f * (c > 1.0f ? std::pow (u, c) : 1.0f - std::pow (1.0f - u, 1.0f / c)) - 1.0f;
    }

    void reportPerSample (benchmark::State& state)
    {
        state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
} // namespace

// One triangle LFO on the lowpass cut-off at 24 dB/oct, a still 12 dB/oct highpass, a second free triangle.
static void BM_ArithmeticFloorTypical (benchmark::State& state)
{
    ButterworthCascade hp, lp;
    hp.setup (rate, 20.0, 2, true);
    const auto input = makeInput();
    float phase1 = 0.0f, phase2 = 0.0f, glide = 0.6f;

    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            phase1 += 0.0001f;
            phase2 += 0.00013f;
            phase1 -= phase1 >= 1.0f ? 1.0f : 0.0f;
            phase2 -= phase2 >= 1.0f ? 1.0f : 0.0f;
            benchmark::DoNotOptimize (triangle (phase2));
            glide += (0.6f + 0.2f * triangle (phase1) - glide) * 0.005f;
            lp.setup (rate, (double) std::exp (logRange * glide + logMin), 4, false);

            double l = input[(size_t) (2 * n)], r = input[(size_t) (2 * n + 1)];
            hp.processStereo (l, r);
            lp.processStereo (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerSample (state);
}
BENCHMARK (BM_ArithmeticFloorTypical);

// Both LFOs moving everything: a curved sine and a curved random walk, both oscillator frequencies, both
// cut-offs, 48 dB/oct on both sides with both resonance peaks and their sine clippers.
static void BM_ArithmeticFloorWorst (benchmark::State& state)
{
    ButterworthCascade hp, lp;
    PeakingBiquad hpPeak, lpPeak;
    const auto input = makeInput();
    std::mt19937 engine (1);
    std::uniform_real_distribution<double> step (-1.0, 1.0);
    float phase1 = 0.0f, walk = 0.0f, out1 = 0.0f, out2 = 0.0f, hpGlide = 0.2f, lpGlide = 0.7f;
    constexpr double halfPi = 1.5707963267948966;

    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            // Each oscillator's speed moved by the other's output.
            const float m1 = 1.0f + 0.1f * out2, m2 = 1.0f + 0.1f * out1;
            const float speed1 = std::exp (0.6f * m1 * m1 * 6.9077554f - 3.912023f);
            const float speed2 = std::exp (0.7f * m2 * m2 * 6.9077554f - 3.912023f);
            phase1 += speed1 / 48000.0f;
            phase1 -= phase1 >= 1.0f ? 1.0f : 0.0f;
            walk = std::clamp ((float) ((double) walk + 0.003 * (double) speed2 * step (engine)), -1.0f, 1.0f);
            out1 = curve (std::sin ((float) ((double) (2.0f * phase1) * 3.141592653589793)), 1.97f);
            out2 = curve (walk, 1.97f);

            hpGlide += (0.2f + 0.1f * (out1 + out2) - hpGlide) * 0.005f;
            lpGlide += (0.7f + 0.1f * (out1 - out2) - lpGlide) * 0.005f;
            const double hpHz = std::exp (logRange * hpGlide + logMin);
            const double lpHz = std::exp (logRange * lpGlide + logMin);
            hp.setup (rate, hpHz, 8, true);
            lp.setup (rate, lpHz, 8, false);
            hpPeak.updateCoefficients (rate, hpHz, 0.5);
            lpPeak.updateCoefficients (rate, 0.9 * lpHz, 0.5);

            double l = input[(size_t) (2 * n)], r = input[(size_t) (2 * n + 1)];
            hp.processStereo (l, r);
            for (auto* peak : { &hpPeak, &lpPeak })
            {
                double pl = l, pr = r;
                peak->processStereo (pl, pr);
                l += std::sin (std::clamp ((pl - l) * 0.5, -halfPi, halfPi));
                r += std::sin (std::clamp ((pr - r) * 0.5, -halfPi, halfPi));
            }
            lp.processStereo (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerSample (state);
}
BENCHMARK (BM_ArithmeticFloorWorst);
