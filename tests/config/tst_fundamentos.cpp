/*
 * Checks the ground the rest of the app stands on: fonts bundled as resources, built-in settings,
 * a clock that can be pinned and a data folder private to the test. The four slots don't depend on
 * one another. The clock and folder slots first build an EntornoPrueba, which must outlive their
 * checks because it supplies the folder. The font slot needs registrarFuentes() to run before it
 * asks QFontDatabase for families.
 */
#include "config/ajustes.h"
#include "data/fecha.h"
#include "entorno_prueba.h"
#include "base/recursos.h"
#include "base/rutas.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSettings>
#include <QTest>

class TstFundamentos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fuentesDeLosRecursos()
    {
        QVERIFY(QFile::exists(recursos::fuenteRegular));
        QVERIFY(QFile::exists(recursos::fuenteNegrita));
        QVERIFY(QFile::exists(recursos::fuenteIconos));
        QVERIFY(recursos::registrarFuentes());
        const QStringList familias = QFontDatabase::families();
        QVERIFY2(familias.contains(QStringLiteral("Roboto")), qPrintable(familias.join(u", ")));
        QVERIFY2(familias.contains(QStringLiteral("Material Icons")), qPrintable(familias.join(u", ")));
        // Finding the family is not enough: without the bold file Roboto would still be listed,
        // but with no Bold style.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Roboto")).contains(QStringLiteral("Bold")));
    }

    void ajustesPorDefecto()
    {
        QCOMPARE(QString::fromUtf8(ajustes::backendUrl), QString());
        QCOMPARE(QString::fromUtf8(ajustes::backendClave), QString());
        QVERIFY(QString::fromUtf8(ajustes::tasaUrl).startsWith(u"https://"));
        QVERIFY(QString::fromUtf8(ajustes::sitioUrl).startsWith(u"https://"));
        QVERIFY(!QString::fromUtf8(ajustes::sitioUrl).endsWith(u'/'));
        QVERIFY(QString::fromUtf8(ajustes::tiendaUrl).startsWith(u"https://"));
        QVERIFY(QString::fromUtf8(ajustes::whatsappUrl).startsWith(u"https://"));
        QVERIFY(QString::fromUtf8(ajustes::demoCorreoDueno).contains(u'@'));
        QStringList vendedores;
        for (const char* c : ajustes::demoCorreosVendedores)
            vendedores << QString::fromUtf8(c);
        QCOMPARE(vendedores.size(), 3);
        // A set drops repeats, so a size of 3 proves that the three addresses differ.
        QCOMPARE(QSet<QString>(vendedores.begin(), vendedores.end()).size(), 3);
        for (const QString& c : vendedores)
            QVERIFY(c.contains(u'@'));
        const QString clave = QString::fromUtf8(ajustes::demoClave);
        QCOMPARE(clave.size(), 6);
        QVERIFY(std::all_of(clave.begin(), clave.end(), [](QChar c) { return c.isDigit(); }));
        QVERIFY(QString::fromUtf8(ajustes::telefonoEjemplo).startsWith(u"04"));
        QVERIFY(QString::fromUtf8(ajustes::rifEjemplo).startsWith(u"J-"));
        QVERIFY(!QString::fromUtf8(ajustes::version).isEmpty());
        QVERIFY(!QString::fromUtf8(ajustes::numeroBuild).isEmpty());
    }

    void relojFijable()
    {
        EntornoPrueba entorno;
        const FechaHora momento = FechaHora::local(2024, 3, 1, 8, 5, 9, 250000);
        fecha::fijar(momento);
        QCOMPARE(FechaHora::ahora(), momento);
        // The pinned clock moves by exactly the step given: 08:05:09.25 plus one minute must equal
        // 08:06:09.25.
        fecha::avanzar(FechaHora::microsPorMinuto);
        QCOMPARE(FechaHora::ahora(), momento.masMinutos(1));
        fecha::soltar();
        QVERIFY(FechaHora::ahora() > momento);
    }

    void carpetaYPreferenciasPropias()
    {
        EntornoPrueba entorno;
        QCOMPARE(rutas::carpetaDatos(), entorno.carpeta());
        rutas::preferencias()->setValue(QStringLiteral("tendalia.prueba"), 1);
        // QSettings may hold changes back for a while; sync() puts them on disk before the file is
        // looked for.
        rutas::preferencias()->sync();
        QVERIFY(QFile::exists(entorno.ruta(QStringLiteral("preferencias.ini"))));
    }
};

QTEST_MAIN(TstFundamentos)
#include "tst_fundamentos.moc"
