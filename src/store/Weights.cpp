#include "Weights.h"

#include "Messages.h"
#include "Schema.h"
#include "TableWalk.h"

bool LoadNumberedRow(Database& db, const QString& table, const QStringList& columns, int number, QList<int>& values)
{
    while (values.size() < columns.size())
        values.append(0);
    try {
        QList<int> read(columns.size(), 0);
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != number)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                read[i] = walk.readInt16(columns[i]);
            for (int i = 0; i < columns.size(); ++i)
                values[i] = read[i];
        }
    } catch (const DbError&) {
        Messages::show(QStringLiteral("读取数据库失败!"));
        return false;
    }
    return true;
}

bool SaveNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                     const QList<int>& values)
{
    try {
        if (values.size() < columns.size())
            throw DbError("fewer values than columns");
        Transaction transaction(db);
        int written = 0;
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != number)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                walk.setValue(columns[i], values[i]);
            walk.update();
            ++written;
        }
        // The row may have gone with its subject, deleted by another program meanwhile.
        if (written == 0)
            throw DbError("no row to write");
        transaction.commit();
    } catch (const DbError&) {
        Messages::show(QStringLiteral("保存数据失败!"));
        return false;
    }
    return true;
}
