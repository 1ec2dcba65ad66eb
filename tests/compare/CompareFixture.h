#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QWidget;

// A delivered database in a temporary folder, open, with helpers to put rows in place directly.
class CompareFixture
{
public:
    CompareFixture();

    Database& db() { return m_db; }
    bool isReady() const { return m_db.isOpen(); }

    // Adds a subject: its person row and, unless the list is empty, an exponent or allPK row.
    void addSubject(int number, const QString& name, const QList<int>& indices, const QList<int>& scores);
    void setWeightRow(const QString& table, int row, const QList<int>& weights);
    void removeWeightRow(const QString& table, int row);
    QList<int> readRow(const QString& table, int number, const QStringList& columns);

private:
    QTemporaryDir m_dir;
    Database m_db;
};

// Runs `step` on the next modal dialog once it is up: queue it before the call that opens the dialog.
void onNextModal(std::function<void(QWidget*)> step);
