/*
 * Builds form pieces with shared settings, each owned by the given parent; retranslateForm saves
 * texts, reruns the form's translation, then puts the saved texts back.
 */
#include "FormWidgets.h"

#include <QLabel>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace FormWidgets {

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(objectName);
    pushButton->setAutoDefault(false);
    return pushButton;
}

QLineEdit* readOnlyField(const QString& objectName, int width, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(width);
    return field;
}

QFrame* dashedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border: none; border-top: 1px dashed #808080;"));
    line->setFixedHeight(2);
    return line;
}

void retranslateForm(QWidget* window, const std::function<void()>& retranslateUi, bool keepTitle,
                     const QList<QLabel*>& keptLabels)
{
    // Read before retranslateUi runs, because it resets the title and these labels to the form's
    // own translated texts.
    const QString title = window->windowTitle();
    QStringList texts;
    for (const QLabel* label : keptLabels)
        texts << label->text();
    retranslateUi();
    if (keepTitle)
        window->setWindowTitle(title);
    // texts holds one entry per label in the same order, so index i gives each label back its own
    // saved text.
    for (int i = 0; i < keptLabels.size(); ++i)
        keptLabels[i]->setText(texts[i]);
}

} // namespace FormWidgets
