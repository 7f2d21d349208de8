// Checks that a control shows its whole text, for the tests that lay the
// windows out in each language and at each scale. Each returns what is cut,
// or an empty string.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace fits {

// A label as wide as its text at least, and inside `room` (its window's
// client area, say), in its parent's coordinates.
inline QString labelCut(const QLabel *label, const QRect &room)
{
    const int text = label->fontMetrics().horizontalAdvance(label->text());
    if (label->width() < text || !room.contains(label->geometry()))
        return QStringLiteral("%1 \"%2\": %3 wide at %4,%5 for a text of %6, in %7x%8")
            .arg(label->objectName(), label->text()).arg(label->width()).arg(label->x()).arg(label->y())
            .arg(text).arg(room.width()).arg(room.height());
    return {};
}

// A button's text, with its icon, within the room its style gives them.
inline QString buttonCut(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    if (text + icon > room.width())
        return QStringLiteral("%1 \"%2\": %3 pixels of text and icon in %4")
            .arg(button->objectName(), button->text()).arg(text + icon).arg(room.width());
    return {};
}

} // namespace fits
