#include "base/idioma.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's Spanish catalogue is Spain's: "fichero" where the shop, as all of Venezuela, says "archivo". The
// catalogue's texts go through here on their way to the screen.
class TraductorVenezolano : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* contexto, const char* texto, const char* desambiguacion, int n) const override
    {
        return idioma::alEspanolDeVenezuela(QTranslator::translate(contexto, texto, desambiguacion, n));
    }
};

} // namespace

namespace idioma {

QString alEspanolDeVenezuela(QString texto)
{
    texto.replace(QStringLiteral("fichero"), QStringLiteral("archivo"));
    texto.replace(QStringLiteral("Fichero"), QStringLiteral("Archivo"));
    texto.replace(QStringLiteral("FICHERO"), QStringLiteral("ARCHIVO"));
    return texto;
}

void instalar(QCoreApplication& app)
{
    // The app's own texts never go through QLocale (numbers, dates and months have their own
    // formatting functions), so the default locale only reaches what the toolkit itself writes.
    const QLocale espanol(QLocale::Spanish, QLocale::Venezuela);
    QLocale::setDefault(espanol);

    // "qt" is the catalogue that brings in each module's own (qtbase, qtmultimedia, …).
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* traductor = new TraductorVenezolano(&app);
    if (!traductor->load(espanol, QStringLiteral("qt"), QStringLiteral("_"), carpeta)) {
        qWarning().noquote() << QStringLiteral("Idioma.instalar: no se encontraron las traducciones de Qt en ")
                                    + carpeta;
        delete traductor;
        return;
    }
    app.installTranslator(traductor);
}

} // namespace idioma
