#include "base/idioma.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace idioma {

void instalar(QCoreApplication& app)
{
    // The app's own texts never go through QLocale (numbers, dates and months have their own
    // formatting functions), so the default locale only reaches what the toolkit itself writes.
    const QLocale espanol(QLocale::Spanish, QLocale::Venezuela);
    QLocale::setDefault(espanol);

    // "qt" is the catalogue that brings in each module's own (qtbase, qtmultimedia, …).
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* traductor = new QTranslator(&app);
    if (!traductor->load(espanol, QStringLiteral("qt"), QStringLiteral("_"), carpeta)) {
        qWarning().noquote() << QStringLiteral("Idioma.instalar: no se encontraron las traducciones de Qt en ")
                                    + carpeta;
        delete traductor;
        return;
    }
    app.installTranslator(traductor);
}

} // namespace idioma
