#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// One program per data folder: the first start holds a lock file in the folder and listens for later
// starts; a later start asks it to come to the front instead of opening the same database a second time.
// The two speak one line each over a Unix socket of the user's own (plain POSIX sockets: Qt's network
// module would load a dozen libraries into every start for this one line).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        // The lock is ours, and later starts in this folder reach us.
        First,
        // No lock could be made (the folder does not accept files): the program runs without one.
        Unguarded,
        // A running program holds the folder.
        HeldByAnother,
    };

    // folder is the data folder, the one that holds corvala.mdb.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder's lock; a lock left by a program that no longer runs is taken over.
    Claim claim();

    // For a start whose folder is held: asks the running program to bring its window to the front. False
    // when it could not be reached or did not answer within timeoutMs.
    bool askRunningToActivate(int timeoutMs = 5000);

    // For a start whose folder is held by a program that did not answer the hand-over. A lock that cannot be
    // read, or that a process of this machine left and no longer holds, is taken over; any other (another
    // machine's, a live process's) is described to the user, who may take it over. First when the folder is
    // ours now; HeldByAnother when the user kept the lock or it could not be removed (the user was told).
    Claim takeOverUnanswered();

    // The window to bring to the front on request (an open modal dialog goes first).
    void setWindowToActivate(QWidget* window);

    // Un-minimises, raises and activates window, keeping it maximised if it was.
    static void bringToFront(QWidget* window);

    static const QString& lockFileName();
    // The local socket of the program that holds folder: one per user and canonical folder path.
    static QString serverName(const QString& folder);

signals:
    // A later start asked to come to the front; emitted after the window was brought forward.
    void activationRequested();

private:
    void listen();
    void stopListening();
    void onNewConnection();
    void onRequest(int client);

    QString m_folder;
    QLockFile m_lock;
    int m_listener = -1;
    QString m_socketPath;
    QSocketNotifier* m_notifier = nullptr;
    QPointer<QWidget> m_windowToActivate;
};
