#pragma once

#include <sqlcipher/sqlite3.h>

#include <cstdlib>

// A statement prepared once, as a hand-written floor would keep it. A benchmark has no one to report a
// failure to: it stops.
class BenchStatement
{
public:
    BenchStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~BenchStatement() { sqlite3_finalize(m_statement); }
    BenchStatement(const BenchStatement&) = delete;
    BenchStatement& operator=(const BenchStatement&) = delete;
    operator sqlite3_stmt*() const { return m_statement; }

    // Steps a statement that returns no rows, and makes it ready for the next run.
    void run()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(m_statement);
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};
