/*
 * Leaves the wording to the base class whenever text is visible.
 */
#include "progressbar.h"

QString TProgressBar::text() const
{
    return isTextVisible() ? QProgressBar::text() : QString();
}
