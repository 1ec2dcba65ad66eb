/*
 * Reads the database key and other [Database] values, and writes the text of a settings file.
 * settingsFileValues reads the file once with readSecretFile, then runs plainSettingsValue on it
 * for each name. If any of those refuses, every value is wiped and the file is read again through
 * QSettings, unless it is too large or gone. On the writing side, settingsValueText quotes a value
 * and settingsFileText wraps it in a whole file. The buffers holding a key are reserved ahead and
 * wiped before they are dropped.
 */
#include "SettingsFile.h"

#include "Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString databasePassword(const QString& databaseDir)
{
    // A set but empty variable counts as unset, so the settings file is read instead.
    const QString fromEnvironment = qEnvironmentVariable("CORVALA_DB_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return settingsFilePassword(databaseDir);
}

bool settingsFileTooLarge(const QString& path)
{
    struct stat info;
    // A missing file, or one stat cannot read, counts as not too large; stat follows a symbolic
    // link.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_size > kLargestSettingsFile;
}

// The whole file, read straight into a buffer of ours so that no reader keeps a copy of the key.
bool readSecretFile(const QString& path, QByteArray* content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // The size comes from fstat, so the loop reads exactly that many bytes; reaching the end of
    // the file earlier gives n == 0, which makes ok false.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestSettingsFile;
    if (ok) {
        // The old contents are wiped before resize can reallocate the buffer.
        wipeSecret(*content);
        content->resize(static_cast<qsizetype>(info.st_size));
        qsizetype done = 0;
        while (ok && done < content->size()) {
            const ssize_t n = ::read(fd, content->data() + done, static_cast<size_t>(content->size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? n : 0;
        }
    }
    ::close(fd);
    if (!ok)
        wipeSecret(*content);
    return ok;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Views, never copies: a copy of the key's line would be freed without being wiped.
QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

bool plainSettingsValue(QByteArrayView text, QByteArrayView name, QByteArray* password)
{
    wipeSecret(*password);
    QByteArrayView section;
    while (!text.isEmpty()) {
        qsizetype lineEnd = text.indexOf('\n');
        if (lineEnd < 0)
            lineEnd = text.size();
        QByteArrayView line = text.first(lineEnd);
        // min keeps the slice in range when the last line has no newline: lineEnd == size gives
        // sliced(size), which is empty.
        text = text.sliced(std::min(lineEnd + 1, text.size()));
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmedBlanks(line);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        // A line ending in a backslash continues on the next line for QSettings, so it is refused
        // here.
        if (line.endsWith('\\'))
            return false;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return false;
            // "[ Database ]" gives "Database"; "[]" gives an empty section.
            section = trimmedBlanks(line.sliced(1, line.size() - 2));
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            return false;
        const QByteArrayView key = trimmedBlanks(line.first(equals));
        // Key escapes are refused in every section, not only in [Database], so any such line sends
        // the whole file to QSettings.
        if (key.contains('%') || key.contains('\\') || key.contains('/'))
            return false;
        // Lines of other sections and other names were still checked above; only the refusal
        // checks apply to them.
        if (section != QByteArrayView("Database") || key != name)
            continue;

        const QByteArrayView value = trimmedBlanks(line.sliced(equals + 1));
        QByteArray unescaped;
        // Reserved whole, so appending never moves the bytes and leaves an unwiped copy behind.
        unescaped.reserve(value.size());
        bool plain = true;
        if (value.startsWith('"')) {
            qsizetype i = 1;
            // Each backslash must be followed by a backslash or a quote, so "a\"b" yields a"b and
            // "a\nb" is refused.
            for (; plain && i < value.size() && value.at(i) != '"'; ++i) {
                if (value.at(i) == '\\')
                    plain = ++i < value.size() && (value.at(i) == '\\' || value.at(i) == '"');
                if (plain)
                    unescaped.append(value.at(i));
            }
            // The closing quote must be the value's last byte: "ab"x and a value with no closing
            // quote both end with i != size - 1.
            plain = plain && i == value.size() - 1;
        } else {
            for (char c : value)
                plain = plain && c != '\\' && c != '"' && c != ',' && c != ';';
            if (plain)
                unescaped.append(value.data(), value.size());
        }
        // "@@x" becomes "@x"; a single leading @ would be a QSettings type tag, so it is refused.
        if (plain && unescaped.startsWith("@@"))
            unescaped.remove(0, 1);
        else if (unescaped.startsWith('@'))
            plain = false;
        if (!plain) {
            wipeSecret(unescaped);
            wipeSecret(*password);
            return false;
        }
        // A later Password= line replaces an earlier one, whose bytes are wiped first.
        wipeSecret(*password);
        *password = std::move(unescaped);
    }
    // True also when the name never appears; *password is then empty.
    return true;
}

QString settingsFilePassword(const QString& folder)
{
    // A single name is asked for, so the list holds exactly one entry.
    return settingsFileValues(folder, {QByteArrayLiteral("Password")}).first();
}

QStringList settingsFileValues(const QString& folder, const QList<QByteArray>& names)
{
    QStringList values;
    const QString settingsPath = QDir(folder).filePath(settingsFileName());
    if (!QFileInfo(settingsPath).isFile()) {
        for (qsizetype i = 0; i < names.size(); ++i)
            values << QString();
        return values;
    }
    QByteArray content;
    bool isPlain = readSecretFile(settingsPath, &content);
    for (const QByteArray& name : names) {
        QByteArray plain;
        // Once one name is refused, the && skips parsing the rest, and their plain stays empty.
        isPlain = isPlain && plainSettingsValue(content, name, &plain);
        values << QString::fromUtf8(plain);
        wipeSecret(plain);
    }
    wipeSecret(content);
    if (isPlain)
        return values;
    for (QString& value : values)
        wipeSecret(value);
    values.clear();
    // QSettings would read a file of any size whole, at every start: one too large is no settings file.
    if (settingsFileTooLarge(settingsPath) || !QFileInfo(settingsPath).isFile()) {
        for (qsizetype i = 0; i < names.size(); ++i)
            values << QString();
        return values;
    }
    // Files written by hand in QSettings' richer forms still open as they always did; QSettings' cache
    // then keeps a copy of the key that this process cannot wipe.
    QSettings settings(settingsPath, QSettings::IniFormat);
    for (const QByteArray& name : names)
        values << settings.value(QStringLiteral("Database/") + QString::fromLatin1(name)).toString();
    return values;
}

QByteArray settingsValueText(const QString& value)
{
    QByteArray key = value.toUtf8();
    QByteArray quoted;
    // Reserved for the worst case (every byte escaped), so the key is never left behind in a freed buffer.
    quoted.reserve(2 * key.size() + 3);
    quoted.append('"');
    // A leading @ is doubled: @x is written as "@@x", and plainSettingsValue turns it back into
    // @x.
    if (key.startsWith('@'))
        quoted.append('@');
    for (char c : std::as_const(key)) {
        if (c == '\\' || c == '"')
            quoted.append('\\');
        quoted.append(c);
    }
    quoted.append('"');
    wipeSecret(key);
    return quoted;
}

QByteArray settingsFileText(const QString& password)
{
    QByteArray value = settingsValueText(password);
    const QByteArray head = "[Database]\nPassword=";
    QByteArray file;
    // The buffer is reserved at exactly its final size, so the appends never reallocate and leave
    // a copy of the value behind.
    file.reserve(head.size() + value.size() + 1);
    file.append(head);
    file.append(value);
    file.append('\n');
    wipeSecret(value);
    return file;
}
