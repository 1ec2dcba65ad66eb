/*
 * Converts an index value or change to its text, bar height and arrow, apart from any widget; a
 * delta of -7 gives "7" and Arrow::Down.
 */
#include "IndexFigures.h"

#include <algorithm>
#include <cstdlib>

namespace IndexFigures {

QString valueText(int value)
{
    return QString::number(value);
}

int barHeight(int value)
{
    return std::clamp(value, 0, kBarMaximum);
}

QString changeText(int delta)
{
    return delta == 0 ? QString() : QString::number(std::abs(delta));
}

Arrow changeArrow(int delta)
{
    if (delta > 0)
        return Arrow::Up;
    if (delta < 0)
        return Arrow::Down;
    return Arrow::None;
}

} // namespace IndexFigures
