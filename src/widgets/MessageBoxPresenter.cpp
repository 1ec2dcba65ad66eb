#include "MessageBoxPresenter.h"

#include "Language.h"
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void showMessageBox(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, Messages::caption(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

bool askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Messages::caption(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("questionBox"));
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("MessageBoxPresenter", "是"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("MessageBoxPresenter", "否"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void installMessageBoxPresenter()
{
    // Qt's own translation, so that the standard buttons read in the interface's language.
    Language::apply(Language::current());
    Messages::setPresenter(&showMessageBox);
    Messages::setQuestioner(&askYesNo);
}
