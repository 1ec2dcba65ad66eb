#pragma once

#include "LifeIndex.h"
#include "Selections.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The current analysis subject held by the main view. The trait pages work on its selection states.
struct Subject
{
    // These stay as they are in every language: the sex is stored as this text and compared with it.
    static QString newName() { return QStringLiteral(QT_TRANSLATE_NOOP("Subject", "新建对象")); }
    static QString male() { return QStringLiteral(QT_TRANSLATE_NOOP("Subject", "先生")); }
    static QString female() { return QStringLiteral(QT_TRANSLATE_NOOP("Subject", "小姐")); }
    // What the windows show for them in the current language. A stored sex other than the two shows as stored.
    static QString shownNewName() { return QCoreApplication::translate("Subject", "新建对象"); }
    static QString shownSex(const QString& sex)
    {
        return sex == male() || sex == female() ? QCoreApplication::translate("Subject", sex.toUtf8().constData())
                                                : sex;
    }

    QString name = newName();
    QString sex = male();
    int sequenceNumber = 0; // 0 while never saved, else 1..49
    FaceSelections face;
    MannerSelections manner;
    LifeIndices indices{};
    int physiognomyIndex = 0;
    // The photo as stored (a JPEG without metadata), empty when the partner has none.
    QByteArray photo;
};
