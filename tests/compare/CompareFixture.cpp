/*
 * Builds a delivered database in its own temporary folder with a random password, opens it, and
 * lets tests write rows straight into its tables through TableWalk. If creation fails the database
 * stays closed, and isReady reports false. Rows are found by their number column. A subject is a
 * person row plus, optionally, one exponent row and one allPK row under the same number.
 * onNextModal lets a test act inside a modal dialog that the next call will block in.
 */
#include "CompareFixture.h"

#include "DeliveredDatabase.h"
#include "Schema.h"
#include "TableWalk.h"

#include <QApplication>
#include <QTimer>

CompareFixture::CompareFixture()
{
    // The password lives only in this object; it is used once to open the database just created.
    const QString password = randomDatabasePassword();
    QString error;
    if (createDeliveredDatabase(m_dir.path(), password, &error))
        m_db.open(m_dir.filePath(QStringLiteral("corvala.mdb")), password);
}

void CompareFixture::addSubject(int number, const QString& name, const QList<int>& indices, const QList<int>& scores)
{
    TableWalk person(m_db, Schema::kPerson);
    person.addNew();
    person.setValue(Schema::kOrder, number);
    person.setValue(Schema::kName, name);
    // Every subject gets the same sex value; only order, name and number vary between subjects.
    person.setValue(Schema::kSex, QStringLiteral("小姐"));
    person.update();
    // Adds one row keyed by number. values.value(i) gives 0 past the end of the list, so eight
    // values written to ten columns leave the last two columns 0.
    auto addRow = [&](const QString& table, const QStringList& columns, const QList<int>& values) {
        if (values.isEmpty())
            return;
        TableWalk walk(m_db, table);
        walk.addNew();
        walk.setValue(Schema::kNumber, number);
        for (int i = 0; i < columns.size(); ++i)
            walk.setValue(columns[i], values.value(i));
        walk.update();
    };
    addRow(Schema::kExponent, Schema::indexColumns(), indices);
    addRow(Schema::kAllPK, Schema::overallColumns(), scores);
}

void CompareFixture::setWeightRow(const QString& table, int row, const QList<int>& weights)
{
    // Only the exponent-importance table takes the index columns; any other table is written with
    // the overall columns.
    const QStringList& columns =
        table == Schema::kExponentImportant ? Schema::indexColumns() : Schema::overallColumns();
    // Every row whose number matches is rewritten; if no row matches, nothing is added.
    for (TableWalk walk(m_db, table); !walk.atEnd(); walk.next()) {
        if (walk.readInt16(Schema::kNumber) != row)
            continue;
        for (int i = 0; i < columns.size(); ++i)
            walk.setValue(columns[i], weights.value(i));
        walk.update();
    }
}

void CompareFixture::removeWeightRow(const QString& table, int row)
{
    for (TableWalk walk(m_db, table); !walk.atEnd(); walk.next())
        if (walk.readInt16(Schema::kNumber) == row)
            walk.remove();
}

QList<int> CompareFixture::readRow(const QString& table, int number, const QStringList& columns)
{
    QList<int> values;
    // Each match clears the list first, so the last matching row wins; no match returns an empty
    // list.
    for (TableWalk walk(m_db, table); !walk.atEnd(); walk.next()) {
        if (walk.readInt16(Schema::kNumber) != number)
            continue;
        values.clear();
        for (const QString& column : columns)
            values << walk.readInt16(column);
    }
    return values;
}

void onNextModal(std::function<void(QWidget*)> step)
{
    // The zero-delay timer fires only once the event loop runs, which the caller's following call
    // provides when it opens its modal dialog. Polling every 10 ms for up to 500 tries waits about
    // five seconds; after that the step is dropped and never runs. The counter is shared because
    // the timeout lambda is copied and not mutable.
    QTimer::singleShot(0, [step] {
        // The dialog may not be up on the first turn of the event loop; poll briefly for it.
        auto* poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, step, tries] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                step(w);
            } else if (++*tries > 500) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(10);
    });
}
