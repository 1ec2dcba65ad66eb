#pragma once

#include "Legibility.h"
#include "Skin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QWidget>

// Reads the colours a window's texts are shown in, and what they stand on, from the widgets themselves.
namespace LegibilityProbe {

inline QPalette darkPalette()
{
    QPalette dark(QColor(QStringLiteral("#2b2b2b")));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(QStringLiteral("#e8e8e8")));
    dark.setColor(QPalette::Base, QColor(QStringLiteral("#1e1e1e")));
    return dark;
}

// A dark desktop and the Tessaly look for as long as it lives, as asked; the palette and look it found come
// back when it goes.
class LookScope
{
public:
    LookScope(bool dark, bool skin) : m_saved(QApplication::palette())
    {
        if (dark)
            QApplication::setPalette(darkPalette());
        if (skin)
            Skin::apply(Skin::Look::Tessaly);
        m_applied = Skin::currentLook() == (skin ? Skin::Look::Tessaly : Skin::Look::Standard);
    }
    ~LookScope()
    {
        Skin::apply(Skin::Look::Standard);
        QApplication::setPalette(m_saved);
    }
    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;

    bool applied() const { return m_applied; }

private:
    QPalette m_saved;
    bool m_applied = true;
};

// The colour a widget's text stands on: that of the nearest widget, itself included, that paints its own
// background.
inline QColor backgroundOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground))
            return w->palette().color(QPalette::Active, w->backgroundRole());
    }
    return {};
}

// Every shown label, text field and table header of the window whose text reads below 4.5:1, one entry each;
// empty when all read well. Fields show their text on their own base.
inline QStringList illegibleTexts(const QWidget* window)
{
    QStringList bad;
    const auto check = [&](const QWidget* w, const QString& text, const QColor& ink, const QColor& face) {
        if (text.isEmpty() || !w->isVisibleTo(window))
            return;
        const double ratio = Legibility::contrastRatio(ink, face);
        if (ratio < Legibility::kMinimumContrast)
            bad << QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
                       .arg(w->objectName(), text, ink.name(), face.name())
                       .arg(ratio, 0, 'f', 2);
    };
    for (const QLabel* label : window->findChildren<QLabel*>())
        check(label, label->text(), label->palette().color(QPalette::Active, label->foregroundRole()),
              backgroundOf(label));
    for (const QLineEdit* field : window->findChildren<QLineEdit*>())
        check(field, field->text(), field->palette().color(QPalette::Active, QPalette::Text),
              field->palette().color(QPalette::Active, QPalette::Base));
    // A header's sections show their captions on the button colour.
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (header->model() && header->count() > 0)
            check(header, header->model()->headerData(0, header->orientation()).toString(),
                  header->palette().color(QPalette::Active, QPalette::ButtonText),
                  header->palette().color(QPalette::Active, QPalette::Button));
    }
    return bad;
}

} // namespace LegibilityProbe
