#pragma once

#include "LifeIndex.h"
#include "Selections.h"

#include <QString>

// The current analysis subject held by the main view. The trait pages work on its selection states.
struct Subject
{
    static QString newName() { return QStringLiteral("新建对象"); }
    static QString male() { return QStringLiteral("先生"); }
    static QString female() { return QStringLiteral("小姐"); }

    QString name = newName();
    QString sex = male();
    int sequenceNumber = 0; // 0 while never saved, else 1..49
    FaceSelections face;
    MannerSelections manner;
    LifeIndices indices{};
    int physiognomyIndex = 0;
};
