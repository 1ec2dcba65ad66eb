#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One of the two sets of importance weights: what its dialog shows and where the set is stored.
// Row 1 of the table holds the defaults and is only read; row 2 holds the current set.
struct WeightSet
{
    QString title;
    QString table;
    QStringList columns; // in set order
    QStringList labels;  // field labels, in set order
    int limit = 0;       // the sum may not exceed it
    QString limitMessage;
    QString note;

    static const WeightSet& indexWeights();
    static const WeightSet& overallWeights();
};

int WeightSum(const QList<int>& weights);

// The running-sum rule: when the sum exceeds the limit, weight `changed` is cut back to what the others
// leave, never below 0. Returns true when it cut.
bool ApplyRunningSum(QList<int>& weights, int changed, int limit);

// A stored row may already exceed the limit (a damaged table): the running-sum rule applied field by field
// in set order, so the first weights keep their values and the later ones are cut, never below 0.
void cutToLimit(QList<int>& weights, int limit);
