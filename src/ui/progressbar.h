#pragma once

#include <QProgressBar>

// The level's progress bar. It shows no text, but QProgressBar words its
// percentage through QLocale on every paint, and the first paint alone maps
// about 64 kB of Qt Core's number formatting that nothing else before the
// first frame needs; with the text hidden, it has no words to make.
class TProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    QString text() const override;
};
