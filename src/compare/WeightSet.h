#pragma once

#include "WeightRules.h"
#include "Weights.h"

#include <QString>
#include <QStringList>

// One of the two sets of importance weights as its dialog shows it; the store keeps the set's defaults and
// its current values.
struct WeightSet
{
    QString title;
    WeightSetKind kind = WeightSetKind::IndexWeights;
    QStringList labels; // field labels, in set order
    int limit = 0;      // the sum may not exceed it
    QString limitMessage;
    QString note;

    // Made at each call, so that the texts are those of the language chosen at that moment.
    static WeightSet indexWeights();
    static WeightSet overallWeights();
};
