/*
 * Sends every program message to a modal warning box, after loading Qt's Chinese base translation
 * once.
 */
#include "MessageBoxPresenter.h"

#include "Messages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {

void InstallQtTranslation()
{
    // A static flag makes repeat calls do nothing. It is set before loading, so a failed load is
    // not retried.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Parented to qApp so that it lives as long as the application; it is deleted at once if
    // loading fails.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void ShowMessageBox(const QString& text)
{
    // Parented to the active window, which may be null when no window of the program is active.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("corvala20"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void InstallMessageBoxPresenter()
{
    InstallQtTranslation();
    Messages::setPresenter(&ShowMessageBox);
}
