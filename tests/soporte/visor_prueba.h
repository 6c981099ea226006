#pragma once

// Stands for the system's viewer or browser behind QDesktopServices: put in for a scheme, it receives
// every address the app asks the system to open, so a test goes through Qt's real launcher without
// starting anything.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

class VisorPrueba : public QObject {
    Q_OBJECT
public:
    explicit VisorPrueba(const QString& esquema) : _esquema(esquema)
    {
        QDesktopServices::setUrlHandler(_esquema, this, "abrir");
    }
    ~VisorPrueba() override { QDesktopServices::unsetUrlHandler(_esquema); }

    QList<QUrl> abiertas;

public Q_SLOTS:
    void abrir(const QUrl& url) { abiertas << url; }

private:
    QString _esquema;
};
