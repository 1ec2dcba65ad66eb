#include "Weights.h"

#include "Messages.h"
#include "Schema.h"
#include "TableWalk.h"

bool LoadWeightRow(Database& db, const QString& table, const QStringList& columns, int row, QList<int>& weights)
{
    while (weights.size() < columns.size())
        weights.append(0);
    try {
        QList<int> read(columns.size(), 0);
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != row)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                read[i] = walk.readInt16(columns[i]);
            for (int i = 0; i < columns.size(); ++i)
                weights[i] = read[i];
        }
    } catch (const DbError&) {
        Messages::show(QStringLiteral("读取数据库失败!"));
        return false;
    }
    return true;
}

bool SaveWeightRow2(Database& db, const QString& table, const QStringList& columns, const QList<int>& weights)
{
    try {
        if (weights.size() < columns.size())
            throw DbError("fewer weights than columns");
        Transaction transaction(db);
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != Schema::kCurrentWeightRow)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                walk.setValue(columns[i], weights[i]);
            walk.update();
        }
        transaction.commit();
    } catch (const DbError&) {
        Messages::show(QStringLiteral("保存数据失败!"));
        return false;
    }
    return true;
}
