#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

// The Tessaly look: Fusion's shapes, sizes and metrics with the colours of the emblem. Paper cream for
// windows, ink brown for text, the deep red of 恋 for the menu bar, what is chosen and what has the focus; on
// a dark desktop the same roles in dark paper and light ink. Only colours change, so every window keeps the
// arrangement it has in the standard look. Most colours travel in the palette; the style paints the few
// faces a palette cannot name (hovered and pressed buttons, the menu bar, menus, read-only fields, group
// titles, pointed-at check boxes).
class TessalyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Every colour of one variant. Each text colour is chosen with what it stands on and reads at 4.5:1 or
    // better there; disabled texts are meant to read as not available.
    struct Colours
    {
        QColor window;
        QColor ink;
        QColor base;          // fields, lists, tables, menus
        QColor alternateBase; // every other row; read-only fields
        QColor button;
        QColor buttonHover;
        QColor accent;      // menu bar, pressed and checked buttons, selections
        QColor accentHover; // the menu bar's pointed-at title
        QColor onAccent;    // text on the accent
        QColor accentInk;   // the accent as a text colour on windows: group titles, pointed-at choices
        QColor disabledInk;
        QColor disabledFace;
        QColor tipBase;
        QColor tipInk;
        QColor grid;
        QColor link;
    };

    static const Colours& colours(bool dark);
    static QPalette palette(bool dark);
    // A palette reads as dark when its text is lighter than its windows.
    static bool isDarkPalette(const QPalette& palette);

    explicit TessalyStyle(bool dark);

    bool isDark() const { return m_dark; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    const Colours& c() const { return colours(m_dark); }
    // Frames of buttons, menus and groups.
    QColor outline() const;
    QColor outlineSource() const;
    // Fusion outlines spin and combo boxes in a shade of the window colour, which vanishes on dark paper.
    void drawWithVisibleOutline(ComplexControl control, QStyleOptionComplex* option, QPainter* painter,
                                const QWidget* widget) const;

    bool m_dark;
};
