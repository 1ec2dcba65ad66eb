/*
 * Turns sRGB channels into relative luminance and two luminances into a contrast ratio, then picks
 * the candidate with the highest ratio.
 */
#include "Legibility.h"

#include <algorithm>
#include <cmath>

namespace Legibility {
namespace {

double linear(double channel)
{
    // Undoes sRGB gamma: 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214; below 0.04045 the curve is a
    // straight line.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor clearestOn(const QColor& background, std::initializer_list<QColor> candidates)
{
    QColor best;
    double bestRatio = 0;
    for (const QColor& candidate : candidates) {
        const double ratio = contrastRatio(candidate, background);
        // The strict comparison keeps the first of equal candidates; an empty list returns a
        // default QColor.
        if (ratio > bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return best;
}

} // namespace Legibility
