#pragma once

#include "Subject.h"

// Varied selections for the benchmark databases, so the stored rows look like a user's rather than 49
// copies of one subject.
inline void FillBenchSelections(Subject& s, int seed)
{
    s.face.choose(1, 1, 1 + seed % 3);
    s.face.choose(2, 3, 1 + seed % 3);
    s.face.choose(5, 4, 1 + seed % 5);
    s.face.choose(7, 2, 1 + seed % 5);
    s.face.choose(9, 4, 1 + seed % 2);
    s.manner.toggle(1, 1 + seed % 8);
    s.manner.toggle(4, 1 + seed % 10);
    s.manner.toggle(5, 1 + seed % 6);
}
