/*
 * A Qt proxy style over Fusion that draws the Tessaly look from one of two fixed colour sets,
 * light or dark, chosen when the style is built and kept for its life. The static palette() builds
 * the matching application palette from the same colours, and isDarkPalette() decides which set a
 * desktop palette calls for. The drawing overrides paint button faces, menus, the menu bar and
 * group frames flat, replacing Fusion's gradients and PNG images. For the dark set, they hand
 * Fusion a copied option whose Window colour makes Fusion's derived outline show. Everything not
 * caught falls through to Fusion unchanged.
 */
#include "TessalyStyle.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Parses a "#rrggbb" name; a name QColor cannot parse gives an invalid colour rather than an
// error.
QColor hex(const char* name)
{
    return QColor(QLatin1String(name));
}

// Only the Active and Inactive groups are set, so a focused and an unfocused window look the same;
// Disabled is set separately in palette().
void setActive(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

// Fusion's group frame is a PNG; reading it is what loads every image-format plugin at the first paint.
void drawGroupFrame(QPainter* painter, const QRect& rect, const QColor& outline)
{
    // Saving and restoring keeps the antialiasing, pen and brush from leaking into whatever Fusion
    // paints next with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts a one-pixel pen on pixel centres inside the rect: a 100-pixel-wide
    // rect becomes 0.5 to 99.5, so the line is crisp and not clipped.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->restore();
}

// The toolbar's overflow arrow, drawn for the same reason: Fusion's is a PNG.
QIcon extensionIcon(const QColor& ink, bool pointsLeft)
{
    // Drawn at 16 and 32 pixels so the icon has a sharp pixmap for both normal and doubled device
    // pixel ratios.
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(ink, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The chevrons are designed on a 16-unit grid and s scales it. At 32 pixels, s is 2, so a
        // point at x 4 lands at 8 pixels, and the pen is 3.2 pixels wide instead of 1.6.
        const qreal s = size / 16.0;
        for (const qreal x : {4.0, 8.0}) {
            QPainterPath chevron;
            // For a left-pointing arrow at x 4, the tip is at 4 and the back at 8, giving the path
            // (8,4), (4,8), (8,12), a "<"; the second chevron repeats this 4 units further right.
            const qreal tip = pointsLeft ? x : x + 4;
            const qreal back = pointsLeft ? x + 4 : x;
            chevron.moveTo(back * s, 4 * s);
            chevron.lineTo(tip * s, 8 * s);
            chevron.lineTo(back * s, 12 * s);
            painter.drawPath(chevron);
        }
        // The painter must finish before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

const TessalyStyle::Colours& TessalyStyle::colours(bool dark)
{
    // Each set is built once, on the first call; its sixteen values fill the Colours members in
    // their declared order, so a reordering there changes every colour role.
    static const Colours light{
        hex("#fdf6ee"), hex("#2b140c"), hex("#fffdf8"), hex("#f8eee6"), hex("#f2ddd1"), hex("#f8e8de"),
        hex("#7d1128"), hex("#b3243c"), hex("#fdf6ee"), hex("#7d1128"), hex("#8f7d74"), hex("#f4ebe4"),
        hex("#5a2523"), hex("#fdf6ee"), hex("#e4c9bb"), hex("#7d1128"),
    };
    // Dark paper of the same brown, light ink; the accent keeps its red where it is a face and turns to a
    // light rose where it is a text colour on the dark paper.
    static const Colours darkColours{
        hex("#221614"), hex("#f3e6dc"), hex("#1a100e"), hex("#2c1d1a"), hex("#3b2622"), hex("#4a302b"),
        hex("#7d1128"), hex("#b3243c"), hex("#fdf6ee"), hex("#f2a0a8"), hex("#8c7a72"), hex("#2e211e"),
        hex("#f3e6dc"), hex("#2b140c"), hex("#4d3630"), hex("#f2a0a8"),
    };
    return dark ? darkColours : light;
}

QPalette TessalyStyle::palette(bool dark)
{
    const Colours& c = colours(dark);
    // Derives the shades Fusion draws frames and bevels with from the button and window colours.
    QPalette p(c.button, c.window);
    // Each role is set for Active and Inactive. HighlightedText is base when base is light: light
    // base #fffdf8 has lightness about 251, over 128, so it is used; dark base #1a100e has
    // lightness 20, so onAccent is used.
    for (const auto& [role, colour] : {
             std::pair(QPalette::Window, c.window),
             std::pair(QPalette::WindowText, c.ink),
             std::pair(QPalette::Base, c.base),
             std::pair(QPalette::AlternateBase, c.alternateBase),
             std::pair(QPalette::Text, c.ink),
             std::pair(QPalette::Button, c.button),
             std::pair(QPalette::ButtonText, c.ink),
             std::pair(QPalette::BrightText, c.onAccent),
             std::pair(QPalette::Highlight, c.accent),
             std::pair(QPalette::HighlightedText, c.base.lightness() > 128 ? c.base : c.onAccent),
             std::pair(QPalette::ToolTipBase, c.tipBase),
             std::pair(QPalette::ToolTipText, c.tipInk),
             std::pair(QPalette::PlaceholderText, c.disabledInk),
             std::pair(QPalette::Link, c.link),
             std::pair(QPalette::LinkVisited, c.link),
         })
        setActive(p, role, colour);
    // A disabled window keeps its ground so a disabled form does not change colour, while fields
    // and buttons grey to disabledFace.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
        p.setColor(QPalette::Disabled, role, role == QPalette::Window ? c.window : c.disabledFace);
    p.setColor(QPalette::Disabled, QPalette::Button, c.disabledFace);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledInk);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.disabledFace);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, c.disabledInk);
    // These copy the Active values set above, so this loop must come after them; tooltips, links
    // and placeholders then look the same when disabled.
    for (const QPalette::ColorRole role : {QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Link,
                                           QPalette::LinkVisited, QPalette::PlaceholderText, QPalette::BrightText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    return p;
}

bool TessalyStyle::isDarkPalette(const QPalette& palette)
{
    // Dark means the window is darker than its text: light #fdf6ee on #2b140c is light. Equal
    // lightness counts as light.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

// QProxyStyle owns the Fusion style it is given; switching between dark and light needs a new
// TessalyStyle, since m_dark never changes.
TessalyStyle::TessalyStyle(bool dark) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_dark(dark) {}

QColor TessalyStyle::outline() const
{
    // On dark paper the outline is a lightened button colour; on light paper it is a darkened
    // window colour, so it contrasts with the ground in both.
    return m_dark ? c().button.lighter(160) : c().window.darker(140);
}

// Fusion draws the outlines of fields and indicators a shade darker than the window, which on dark paper
// cannot be seen; it is handed a window colour whose darker shade is the outline.
QColor TessalyStyle::outlineSource() const
{
    return outline().lighter(140);
}

void TessalyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
        // Flat faces as the look asks, not Fusion's gradient, which pales and greys the button colour.
        QColor face = enabled ? c().button : c().disabledFace;
        // Pressed or checked wins over hover, so a held button shows the accent even while the
        // pointer is on it.
        if (enabled && (option->state & (State_Sunken | State_On)))
            face = c().accent;
        else if (enabled && (option->state & State_MouseOver))
            face = c().buttonHover;
        // The accent focus ring is left off while the button is held down, where it would vanish
        // against the accent face.
        const bool focused = enabled && (option->state & State_HasFocus) && !(option->state & State_Sunken);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(focused ? c().accentInk : outline());
        painter->setBrush(face);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
        // Returning skips Fusion entirely for these panels.
        return;
    }
    case PE_PanelLineEdit:
        // Any other option type falls through to Fusion as it is.
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            QStyleOptionFrame field(*frame);
            // A read-only field with a frame is a value to look at; without one it is text on the form and
            // keeps the ground its owner gave it.
            if (enabled && (option->state & State_ReadOnly) && frame->lineWidth > 0)
                field.palette.setColor(QPalette::Base, c().alternateBase);
            if (m_dark)
                field.palette.setColor(QPalette::Window, outlineSource());
            QProxyStyle::drawPrimitive(element, &field, painter, widget);
            return;
        }
        break;
    // The outline rect is shrunk by one pixel on the right and bottom because a one-pixel pen on a
    // QRect covers one pixel beyond its width and height.
    case PE_PanelMenu:
    case PE_FrameMenu:
        painter->fillRect(option->rect, c().base);
        painter->setPen(outline());
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    // Together with CE_MenuBarEmptyArea and CE_MenuBarItem, this paints the whole bar in the
    // accent colour.
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, c().accent);
        return;
    case PE_IndicatorRadioButton:
    case PE_IndicatorCheckBox:
    case PE_FrameLineEdit:
    case PE_Frame:
        // Fusion reads what it needs through the option's own type, so each is copied as what it is.
        if (m_dark) {
            // The copy is taken by value as its concrete type, so recolouring it never alters the
            // caller's option.
            const auto drawCopy = [&](auto copy) {
                copy.palette.setColor(QPalette::Window, outlineSource());
                QProxyStyle::drawPrimitive(element, &copy, painter, widget);
            };
            // Button is tried before frame, and a plain QStyleOption is the last resort for other
            // kinds.
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
                drawCopy(*button);
            else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
                drawCopy(*frame);
            else
                drawCopy(*option);
            return;
        }
        // In the light set, Fusion's own darker outline already shows, so these go through
        // unchanged.
        break;
    case PE_FrameGroupBox:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            // The frame starts where Fusion's does: below the title, or a little down when there is none.
            QRect area = frame->rect;
            // A flat group box gets no frame at all.
            if (!(frame->features & QStyleOptionFrame::Flat))
                drawGroupFrame(painter, area, outline());
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TessalyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case CE_PushButtonLabel:
        // A pressed or checked label is drawn in onAccent so it reads on the accent face that
        // drawPrimitive paints.
        if (enabled && (option->state & (State_Sunken | State_On))) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton label(*button);
                label.palette.setColor(QPalette::ButtonText, c().onAccent);
                QProxyStyle::drawControl(element, &label, painter, widget);
                return;
            }
        }
        break;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, c().accent);
        return;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Hovered or open items take accentHover, and the rest take the plain bar colour.
            const bool pointed = enabled && (option->state & (State_Selected | State_Sunken));
            painter->fillRect(option->rect, pointed ? c().accentHover : c().accent);
            int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
            // TextShowMnemonic still consumes the "&"; this flag also hides its underline when the
            // style hint says so.
            if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
                flags |= Qt::TextHideMnemonic;
            QPalette onBar = item->palette;
            onBar.setColor(QPalette::ButtonText, c().onAccent);
            // Going through proxy() lets any style layered over this one handle the text.
            proxy()->drawItemText(painter, item->rect, flags, onBar, enabled, item->text, QPalette::ButtonText);
            return;
        }
        break;
    case CE_MenuItem:
    case CE_MenuEmptyArea:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The background is filled first, and Fusion then draws the item over it with the same
            // base colour.
            painter->fillRect(option->rect, c().base);
            QStyleOptionMenuItem entry(*item);
            // Fusion lightens the base for a menu's face; a base already at full value stays as it is.
            entry.palette.setColor(QPalette::Base, c().base);
            entry.palette.setColor(QPalette::Window, c().base);
            entry.palette.setColor(QPalette::HighlightedText, c().onAccent);
            QProxyStyle::drawControl(element, &entry, painter, widget);
            return;
        }
        break;
    case CE_HeaderSection:
    case CE_HeaderLabel:
        break;
    case CE_RadioButtonLabel:
    case CE_CheckBoxLabel:
        // Hover or keyboard focus colours the label text in accentInk as a pointer cue, since the
        // indicator itself stays unchanged.
        if (enabled && (option->state & (State_MouseOver | State_HasFocus))) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton label(*button);
                label.palette.setColor(QPalette::WindowText, c().accentInk);
                label.palette.setColor(QPalette::ButtonText, c().accentInk);
                QProxyStyle::drawControl(element, &label, painter, widget);
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TessalyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    // Disabled group boxes keep Fusion's own title colour.
    if (control == CC_GroupBox) {
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QStyleOptionGroupBox titled(*box);
            if (option->state & State_Enabled) {
                titled.textColor = c().accentInk;
                titled.palette.setColor(QPalette::WindowText, c().accentInk);
            }
            QProxyStyle::drawComplexControl(control, &titled, painter, widget);
            return;
        }
    }
    // Only spin boxes and combo boxes are recoloured; every other complex control goes straight to
    // Fusion.
    if (m_dark) {
        // Style options have no virtual destructor: each kind is copied as itself, on the stack.
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            QStyleOptionSpinBox framed(*spin);
            drawWithVisibleOutline(control, &framed, painter, widget);
            return;
        }
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QStyleOptionComboBox framed(*combo);
            drawWithVisibleOutline(control, &framed, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TessalyStyle::drawWithVisibleOutline(ComplexControl control, QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const
{
    // The option is always the caller's stack copy, so changing it here is local.
    option->palette.setColor(QPalette::Window, outlineSource());
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QIcon TessalyStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        // The widget's direction comes first, then the option's. With neither, the arrow points
        // right, as in a left-to-right layout.
        const bool rightToLeft =
            widget ? widget->layoutDirection() == Qt::RightToLeft : option && option->direction == Qt::RightToLeft;
        return extensionIcon(c().ink, rightToLeft);
    }
    if (icon == SP_ToolBarVerticalExtensionButton) {
        // Qt's y axis points down, so rotating a right-pointing arrow by 90 degrees makes it point
        // down.
        QIcon across = extensionIcon(c().ink, false);
        QIcon down;
        for (const int size : {16, 32}) {
            // The pixmap is taken at the exact sizes the icon was built at, so it is not rescaled
            // before rotation.
            QPixmap pixmap = across.pixmap(size, size);
            down.addPixmap(pixmap.transformed(QTransform().rotate(90)));
        }
        return down;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
