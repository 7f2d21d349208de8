// Stands in for the system's open-document service while it lives: whatever
// the program hands outside is recorded here instead of starting a browser.
// It takes every scheme a wrong address could carry, not only the web's, so
// that nothing reaches the real service whatever the program gets wrong.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    inline static const QStringList Schemes{QStringLiteral("http"), QStringLiteral("https"),
                                            QStringLiteral("file"), QStringLiteral("ftp"),
                                            QStringLiteral("mailto"), QStringLiteral("smb"),
                                            QStringLiteral("javascript"), QStringLiteral("data")};

    UrlCatcher()
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlCatcher(const UrlCatcher &) = delete;
    UrlCatcher &operator=(const UrlCatcher &) = delete;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};
