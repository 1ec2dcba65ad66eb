#pragma once

#include <QString>
#include <QStringList>

// What a store call answers: whether it did what was asked, and what the user is to be told, in the order it
// happened. The store never shows a text itself; the caller does. Texts are in the source language, marked
// for the "Messages" context (the caller's message helper translates them), or already built with their
// arguments. A failure without a text needs no word (the user cancelled, or it was said already).
class StoreResult
{
public:
    StoreResult() = default;

    static StoreResult failure(const QString& message = {})
    {
        StoreResult result;
        result.m_ok = false;
        if (!message.isEmpty())
            result.m_messages << message;
        return result;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QStringList& messages() const { return m_messages; }

    // A text for the user that does not change the outcome.
    StoreResult& tell(const QString& message)
    {
        m_messages << message;
        return *this;
    }
    // Another call's texts, told after these; its outcome does not change this one's.
    StoreResult& tell(const StoreResult& other)
    {
        m_messages << other.m_messages;
        return *this;
    }
    // Another call's texts come first; its failure is this one's.
    StoreResult& include(const StoreResult& earlier)
    {
        m_messages = earlier.m_messages + m_messages;
        m_ok = m_ok && earlier.m_ok;
        return *this;
    }

private:
    bool m_ok = true;
    QStringList m_messages;
};

// The fixed texts of the store's failures, written once for every place that answers with one.
namespace StoreText {

inline const QString kReadFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "读取数据库失败!"));
inline const QString kSaveFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存数据失败!"));
inline const QString kConnectFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "连接数据库失败!"));
inline const QString kNotConnectedForBackup =
    QStringLiteral(QT_TRANSLATE_NOOP("Messages", "没有连接数据库，无法备份。"));

} // namespace StoreText
