// The online catalogue card's plain parts: the price options with their labels and explanations, the
// segment an unknown stored value selects, the URI-component encoding, the WhatsApp text and address,
// and how the procedure's answer and the business row are read.

#include "config/ajustes.h"
#include "config/sitio.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_logica.h"

#include <QTest>

using namespace catalogo_en_linea;

// Checks the functions of `catalogo_en_linea` by plain calls, with no shared state and no set-up,
// so the tests can run in any order. The currency tests go from the option list to the segment and
// explanation of a stored value. The encoding tests lead to the WhatsApp address, which puts a
// message with the catalogue link through that encoding. The last test parses small JSON documents
// and gives each to both readers.
class TstCatalogoLogica : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opciones()
    {
        // Each option is flattened into one text, so a single comparison covers the order, the
        // number and the three fields of the options.
        QStringList filas;
        for (const OpcionMoneda& o : opcionesMoneda())
            filas << o.valor + QStringLiteral(" | ") + o.etiqueta + QStringLiteral(" | ") + o.explicacion;
        QCOMPARE(
            filas,
            QStringList({
                QStringLiteral(
                    "ambas | $ y Bs | Tus clientes ven el precio en dólares y en bolívares, a la tasa BCV del día."),
                QStringLiteral("usd | Solo $ | Tus clientes ven todos los precios en dólares."),
                QStringLiteral(
                    "ves | Solo Bs | Tus clientes ven todos los precios en bolívares, a la tasa BCV del día."),
            }));
        QCOMPARE(kMonedaInicial, QStringLiteral("ambas"));
    }

    // Stored values and the segment each selects; -1 means that no segment is marked.
    void segmento_data()
    {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<int>("segmento");
        QTest::addColumn<QString>("explicacion");
        const QString ambas = QStringLiteral(
            "Tus clientes ven el precio en dólares y en bolívares, a la tasa BCV del día.");
        QTest::newRow("ambas") << "ambas" << 0 << ambas;
        QTest::newRow("usd") << "usd" << 1 << "Tus clientes ven todos los precios en dólares.";
        QTest::newRow("ves") << "ves" << 2 << "Tus clientes ven todos los precios en bolívares, a la tasa BCV del día.";
        // An unknown value marks nothing but still gets the explanation of "ambas", so the text is
        // never blank.
        QTest::newRow("desconocido") << "eur" << -1 << ambas;
        // The match is exact, capitals included.
        QTest::newRow("mayúsculas") << "USD" << -1 << ambas;
        QTest::newRow("vacío") << "" << -1 << ambas;
    }
    void segmento()
    {
        QFETCH(QString, moneda);
        QFETCH(int, segmento);
        QFETCH(QString, explicacion);
        QCOMPARE(segmentoDe(moneda), segmento);
        QCOMPARE(explicacionMoneda(moneda), explicacion);
    }

    void codificar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codificado");
        // These are the characters that JavaScript's `encodeURIComponent` leaves as they are.
        QTest::newRow("sin escapes") << "AZaz09-_.!~*'()"
                                     << "AZaz09-_.!~*'()";
        QTest::newRow("blanco y dos puntos") << "a b:c"
                                             << "a%20b%3Ac";
        QTest::newRow("barras") << "/c/x"
                                << "%2Fc%2Fx";
        QTest::newRow("reservados") << "?&=#+,;@$"
                                    << "%3F%26%3D%23%2B%2C%3B%40%24";
        // The percent sign is escaped too, so text already encoded would be encoded a second time.
        QTest::newRow("porcentaje") << "100%"
                                    << "100%25";
        // The UTF-8 bytes are what gets escaped: "á" is two bytes and becomes two escapes.
        QTest::newRow("acentos") << "áñ"
                                 << "%C3%A1%C3%B1";
        // A `QString` keeps this character as two UTF-16 units, which must be joined into one
        // four-byte sequence and not escaped separately.
        QTest::newRow("fuera del plano básico") << QString::fromUtf8("\xF0\x9F\x9B\x92") << "%F0%9F%9B%92";
        QTest::newRow("salto de línea") << "a\nb"
                                        << "a%0Ab";
    }
    void codificar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, codificado);
        QCOMPARE(codificarComponente(texto), codificado);
    }

    // With or without a closing slash in the base, the result has exactly one before "?text=".
    void whatsapp_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("esperado");
        const QString texto = QStringLiteral(
            "Mira%20nuestro%20cat%C3%A1logo%3A%20https%3A%2F%2Ftendalia.app%2Fc%2Fmi-tienda");
        QTest::newRow("base con barra") << "https://wa.me/" << QStringLiteral("https://wa.me/?text=") + texto;
        QTest::newRow("base sin barra") << "https://wa.me" << QStringLiteral("https://wa.me/?text=") + texto;
    }
    void whatsapp()
    {
        QFETCH(QString, base);
        QFETCH(QString, esperado);
        const QString enlace = QStringLiteral("https://tendalia.app/c/mi-tienda");
        QCOMPARE(textoWhatsApp(enlace), QStringLiteral("Mira nuestro catálogo: https://tendalia.app/c/mi-tienda"));
        // The message is encoded whole, so the link's own ":" and "/" are escaped and cannot be
        // taken for parts of the outer address.
        QCOMPARE(enlaceWhatsApp(base, enlace), esperado);
    }

    // The build's own addresses put together: the link and the chat address built on it.
    void conAjustesDelBuild()
    {
        const QString enlace = enlaceCatalogo(QStringLiteral("mi-tienda"));
        // Only the ending is fixed, since the start comes from the build's settings.
        QVERIFY(enlace.endsWith(QStringLiteral("/c/mi-tienda")));
        QString base = QString::fromUtf8(ajustes::whatsappUrl);
        // Drops a closing slash because the expected text below adds its own.
        if (base.endsWith(u'/'))
            base.chop(1);
        // Qt leaves letters, digits and "-._~" alone; excluding "!*'()" as well gives the same set
        // as the function under test.
        QCOMPARE(enlaceWhatsApp(enlace), base + QStringLiteral("/?text=Mira%20nuestro%20cat%C3%A1logo%3A%20")
                                             + QString::fromLatin1(QUrl::toPercentEncoding(enlace, "!*'()")));
        QVERIFY(enlaceWhatsApp(enlace).endsWith(QStringLiteral("%2Fc%2Fmi-tienda")));
    }

    // Each JSON text with what the two readers make of it: the slug from a plain string, the
    // currency from an object.
    void respuestas_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("slug");   // "-" for none
        QTest::addColumn<QString>("moneda"); // "-" for none
        QTest::newRow("texto") << QByteArray(R"("mi-tienda")") << "mi-tienda"
                               << "-";
        QTest::newRow("nulo") << QByteArray("null") << "-"
                              << "-";
        QTest::newRow("número") << QByteArray("12") << "-"
                                << "-";
        // An empty text counts as no slug, just like null.
        QTest::newRow("texto vacío") << QByteArray(R"("")") << "-"
                                     << "-";
        QTest::newRow("lista") << QByteArray(R"(["mi-tienda"])") << "-"
                               << "-";
        QTest::newRow("fila con moneda") << QByteArray(R"({"catalogo_moneda":"ves"})") << "-"
                                         << "ves";
        // A null column means "ambas", whereas the row without the column, further down, yields
        // nothing.
        QTest::newRow("fila con moneda nula") << QByteArray(R"({"catalogo_moneda":null})") << "-"
                                              << "ambas";
        // An unknown text is passed on unchanged; it is `segmentoDe` that answers -1 for it.
        QTest::newRow("fila con otro valor") << QByteArray(R"({"catalogo_moneda":"eur"})") << "-"
                                             << "eur";
        QTest::newRow("fila sin la columna") << QByteArray(R"({"id":"n1"})") << "-"
                                             << "-";
        QTest::newRow("fila con número") << QByteArray(R"({"catalogo_moneda":3})") << "-"
                                         << "-";
    }
    // Both readers get every document, so each must also answer "none" for the other's kind.
    void respuestas()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, slug);
        QFETCH(QString, moneda);
        JsonDocumento doc;
        parsearJson(doc, json);
        // Stops on malformed JSON before the readers touch the document.
        QVERIFY(!doc.HasParseError());
        QCOMPARE(slugDeRespuesta(doc).value_or(QStringLiteral("-")), slug);
        QCOMPARE(monedaDeFila(doc).value_or(QStringLiteral("-")), moneda);
    }
};

QTEST_GUILESS_MAIN(TstCatalogoLogica)
#include "tst_catalogo_logica.moc"
