/*
 * Times ComputeLifeIndices over one fixed set of face and manner selections, beside a floor doing
 * the same kind of additions over plain arrays, and times RebuildFaceDeltas on its own. fill sets
 * the selections both real benchmarks start from, so their figures compare; the floor's tables are
 * static and keep their values between iterations.
 */
#include "LifeIndexComputation.h"
#include "Selections.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void fill(FaceSelections& face, MannerSelections& manner)
{
    face.choose(1, 1, 1);
    face.choose(2, 3, 2);
    face.choose(3, 5, 1);
    face.choose(5, 4, 5);
    face.choose(7, 2, 4);
    face.choose(9, 4, 1);
    manner.toggle(1, 1);
    manner.toggle(4, 10);
    manner.toggle(5, 6);
}

void BM_ComputeLifeIndices(benchmark::State& state)
{
    FaceSelections face;
    MannerSelections manner;
    fill(face, manner);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeLifeIndices(face, manner));
}
BENCHMARK(BM_ComputeLifeIndices);

// Floor: the same additions over plain arrays of the same shape, with no entry lookup.
void BM_ComputeFloor(benchmark::State& state)
{
    struct Entry
    {
        int selection;
        int deltas[10];
    };
    static Entry face[12][12] = {};
    static Entry manner[5][11] = {};
    // Only the first entry of each table is selected; the zero entries are skipped. Each iteration
    // starts v at 50 and ends, for example, with v[3] = 50 + 2 - 8 = 44 and v[6] = 50 + 15 - 21 =
    // 44, each then clamped to 0-100.
    face[0][0] = {1, {0, 0, 0, 2, -10, 20, 15, -5, 10, 0}};
    manner[0][0] = {1, {0, -5, 0, -8, 2, 0, -21, 0, 0, 2}};
    for (auto _ : state) {
        int v[10];
        std::fill(v, v + 10, 50);
        for (auto& row : face)
            for (auto& e : row)
                if (e.selection != 0)
                    for (int i = 0; i < 10; ++i)
                        v[i] += e.deltas[i];
        for (auto& row : manner)
            for (auto& e : row)
                if (e.selection == 1)
                    for (int i = 0; i < 10; ++i)
                        v[i] += e.deltas[i];
        for (int& x : v)
            x = std::clamp(x, 0, 100);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ComputeFloor);

void BM_RebuildFaceDeltas(benchmark::State& state)
{
    FaceSelections face;
    MannerSelections manner;
    fill(face, manner);
    for (auto _ : state) {
        // Rebuilt each iteration from the same selections, so every pass does the same work.
        RebuildFaceDeltas(face);
        benchmark::DoNotOptimize(face);
    }
}
BENCHMARK(BM_RebuildFaceDeltas);

} // namespace

BENCHMARK_MAIN();
