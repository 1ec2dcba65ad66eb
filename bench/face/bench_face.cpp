// The costs of a photo suggestion: loading the module and both models, and finding the face, its
// landmarks and its ratios and suggestions on the 512x512 sample portrait. A 4032x3024 photo with a small
// face shows what the windows at every scale cost on a phone's full-size picture.

#include "FaceFinder.h"
#include "FaceGeometry.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QImage portrait()
{
    return QImage(QStringLiteral(TESSALY_TEST_IMAGES "/astronaut.png")).convertToFormat(QImage::Format_RGB888);
}

void BM_LoadModels(benchmark::State& state)
{
    for (auto _ : state) {
        FaceFinder finder;
        if (!finder.load()) {
            state.SkipWithError(qPrintable(finder.error()));
            return;
        }
        benchmark::DoNotOptimize(finder.isLoaded());
    }
}
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond);

void suggestOn(benchmark::State& state, const QImage& image)
{
    FaceFinder finder;
    if (!finder.load()) {
        state.SkipWithError(qPrintable(finder.error()));
        return;
    }
    std::vector<FaceGeometry::Face> faces;
    for (auto _ : state) {
        finder.find(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()), &faces);
        if (faces.size() != 1) {
            state.SkipWithError("not exactly one face");
            return;
        }
        const auto rows = FaceGeometry::suggest(FaceGeometry::measure(faces.front().points));
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_SuggestOnPortrait(benchmark::State& state)
{
    suggestOn(state, portrait());
}
BENCHMARK(BM_SuggestOnPortrait)->Unit(benchmark::kMillisecond);

void BM_SuggestOnFullSizePhoto(benchmark::State& state)
{
    QImage photo(4032, 3024, QImage::Format_RGB888);
    photo.fill(QColor(150, 150, 150));
    QPainter painter(&photo);
    painter.drawImage(QPointF(2700, 1900), portrait());
    painter.end();
    suggestOn(state, photo);
}
BENCHMARK(BM_SuggestOnFullSizePhoto)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
