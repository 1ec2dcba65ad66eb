#include "MessageBoxPresenter.h"

#include "Identity.h"
#include "Language.h"
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Simplified Chinese keeps the boxes it was designed with; the other languages' readers expect the
// program's name as the title and a warning icon only for what went wrong.
bool designedBoxes()
{
    return Language::current() == Language::Id::SimplifiedChinese;
}

QString boxTitle()
{
    return designedBoxes() ? Messages::caption() : Identity::productName();
}

void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, boxTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

} // namespace

void showMessageBox(const QString& text)
{
    showBox(QMessageBox::Warning, text);
}

void showInformationBox(const QString& text)
{
    showBox(designedBoxes() ? QMessageBox::Warning : QMessageBox::Information, text);
}

bool askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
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
    Messages::setInformer(&showInformationBox);
    Messages::setQuestioner(&askYesNo);
}
