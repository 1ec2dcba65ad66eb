#pragma once

#include <QString>

// How the two index dialogs turn numbers into figures, bars and arrows; kept apart from the widgets.
namespace IndexFigures {

// The bar picture: every value 0..100 shows that many top rows of it.
constexpr int kBarWidth = 29;
constexpr int kBarPictureHeight = 180;
constexpr int kBarMaximum = 100;

constexpr int kArrowWidth = 19;
constexpr int kArrowHeight = 18;

enum class Arrow
{
    None,
    Up,
    Down,
};

// A life index as its dialog shows it: the value in decimal.
QString valueText(int value);

// Height in logical pixels of the bar of a value. Computed indices lie in 0..100; anything outside is
// held to that range so a bar never leaves its row.
int barHeight(int value);

// An index change: its size without sign, or nothing at all for 0.
QString changeText(int delta);
Arrow changeArrow(int delta);

} // namespace IndexFigures
