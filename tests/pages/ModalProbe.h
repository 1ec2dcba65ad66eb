#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

// What a modal dialog showed while it was open.
struct ModalSeen
{
    bool opened = false;
    QString className;
    QString title;
    QString text;           // the text of a text dialog
    QStringList changes;    // changeLabel0..9 of an index-change dialog
    QList<bool> upArrows;   // visibility of upArrow0..9
    QList<bool> downArrows; // visibility of downArrow0..9
};

namespace ModalProbe {

inline void readDialog(QWidget* dialog, ModalSeen& seen)
{
    seen.opened = true;
    seen.className = QString::fromLatin1(dialog->metaObject()->className());
    seen.title = dialog->windowTitle();
    if (auto* edit = dialog->findChild<QPlainTextEdit*>())
        seen.text = edit->toPlainText();
    for (int i = 0; i < 10; ++i) {
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("changeLabel%1").arg(i)))
            seen.changes << label->text();
        if (auto* up = dialog->findChild<QWidget*>(QStringLiteral("upArrow%1").arg(i)))
            seen.upArrows << up->isVisibleTo(dialog);
        if (auto* down = dialog->findChild<QWidget*>(QStringLiteral("downArrow%1").arg(i)))
            seen.downArrows << down->isVisibleTo(dialog);
    }
}

// Waits for the modal dialog to be up, reads it and closes it. Re-arms itself until the dialog is there,
// so a click that opens nothing leaves no timer waiting on a window that will never come.
inline void inspectWhenOpen(const std::shared_ptr<ModalSeen>& seen, int triesLeft)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) {
        readDialog(modal, *seen);
        modal->close();
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(10, [seen, triesLeft] { inspectWhenOpen(seen, triesLeft - 1); });
}

// Clicks the button with the mouse and reports what the modal dialog it opened showed; wait for
// `opened` with QTRY_VERIFY. Shared, because the probe outlives the call when no dialog opens.
inline std::shared_ptr<ModalSeen> clickAndRead(QAbstractButton* button)
{
    auto seen = std::make_shared<ModalSeen>();
    QTimer::singleShot(0, [seen] { inspectWhenOpen(seen, 200); });
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
}

} // namespace ModalProbe
