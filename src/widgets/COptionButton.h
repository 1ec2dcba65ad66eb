#pragma once

#include <QColor>
#include <QPushButton>

// The option label button of the trait pages: a flat face with the label on one line and, while its
// option is the one being read, a thin frame. It paints itself completely, so neither the widget style
// nor a style sheet changes its look; it also keeps the program's font and palette under any skin.
class COptionButton : public QPushButton
{
    Q_OBJECT

public:
    static QColor faceColor() { return QColor(214, 215, 206); }
    static QColor textColor() { return QColor(10, 10, 10); }
    static QColor highlightFrameColor() { return QColor(99, 121, 140); }

    explicit COptionButton(QWidget* parent = nullptr);
    explicit COptionButton(const QString& text, QWidget* parent = nullptr);

    void SetHighlight();
    void ClearHighlight();
    bool isHighlighted() const { return m_highlighted; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepOwnFontAndPalette();

    bool m_highlighted = false;
};
