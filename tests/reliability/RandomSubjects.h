#pragma once

#include "Subject.h"

#include <QRandomGenerator>
#include <QString>

// The kinds of change a user makes on the pages, `changes` times at random: choosing or clearing a face
// option, ticking or unticking a demeanour option.
void ChooseRandomly(Subject& subject, QRandomGenerator& rng, int changes);

// A family name and a number, as a partner's name.
QString RandomName(QRandomGenerator& rng);
