#pragma once

#include <QList>

// The arithmetic of a set of importance weights, shared by the weight dialogs, the comparisons and the
// store's physiognomy index.

int weightSum(const QList<int>& weights);

// The running-sum rule: when the sum exceeds the limit, weight `changed` is cut back to what the others
// leave, never below 0. Returns true when it cut.
bool applyRunningSum(QList<int>& weights, int changed, int limit);

// A stored row may already exceed the limit (a damaged table): the running-sum rule applied field by field
// in set order, so the first weights keep their values and the later ones are cut, never below 0.
void cutToLimit(QList<int>& weights, int limit);
