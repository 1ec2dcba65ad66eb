#include "Secrets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

bool keepSecretsOutOfCoreDumps()
{
    const bool notDumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const struct rlimit none = {0, 0};
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return notDumpable && noCore;
}

void wipeSecret(QString& secret)
{
    if (!secret.isEmpty()) {
        // data() detaches a shared copy, so only what this object holds is overwritten.
        QChar* characters = secret.data();
        explicit_bzero(characters, static_cast<size_t>(secret.size()) * sizeof(QChar));
    }
    secret.clear();
}

void wipeSecret(QByteArray& secret)
{
    if (!secret.isEmpty()) {
        char* bytes = secret.data();
        explicit_bzero(bytes, static_cast<size_t>(secret.size()));
    }
    secret.clear();
}

KeyFilePrivacy keepKeyFilePrivate(const QString& settingsPath)
{
    // Through one descriptor, so the file checked is the file changed.
    const int fd = ::open(QFile::encodeName(settingsPath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return KeyFilePrivacy::Private; // nothing there to read, so nothing to keep
    struct stat info;
    KeyFilePrivacy result = KeyFilePrivacy::NotPrivate;
    if (::fstat(fd, &info) == 0) {
        if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
            result = KeyFilePrivacy::Private;
        // Root could change any file; a file of another user is still that user's to decide on.
        else if (info.st_uid == ::geteuid() && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0)
            result = KeyFilePrivacy::MadePrivate;
    }
    ::close(fd);
    return result;
}

QString keyFileNotPrivateText(const QString& settingsPath)
{
    return QCoreApplication::translate("Secrets", "密钥文件 %1 可被其他用户读取，请将其权限改为仅本人可读写。")
        .arg(QDir::toNativeSeparators(QFileInfo(settingsPath).absoluteFilePath()));
}

StoreResult keepKeyFilePrivateOrTell(const QString& settingsPath)
{
    StoreResult result;
    switch (keepKeyFilePrivate(settingsPath)) {
    case KeyFilePrivacy::Private:
        break;
    case KeyFilePrivacy::MadePrivate:
        std::fprintf(stderr, "corvala20: %s 曾可被其他用户读取，已改为仅本人可读写。\n",
                     qPrintable(QDir::toNativeSeparators(settingsPath)));
        break;
    case KeyFilePrivacy::NotPrivate:
        result.tell(keyFileNotPrivateText(settingsPath));
        break;
    }
    return result;
}
