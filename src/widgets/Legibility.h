#pragma once

#include <QColor>
#include <initializer_list>

// How well a text colour reads on a background, as the Web Content Accessibility Guidelines measure it.
namespace Legibility {

// The guidelines' minimum for ordinary text.
constexpr double kMinimumContrast = 4.5;

// Relative luminance of an sRGB colour, 0 for black to 1 for white; alpha is ignored.
double luminance(const QColor& color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);
// Of the colours offered, the one that stands out most on the background; the first of equals.
QColor clearestOn(const QColor& background, std::initializer_list<QColor> candidates);

} // namespace Legibility
