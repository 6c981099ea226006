// File names made from free text: what is replaced, what is left out, where a long name is cut, and the
// names the documents propose for a category or a client named with such text.

#include "base/nombre_archivo.h"
#include "documentos/catalogo_pdf.h"
#include "documentos/estado_cuenta.h"

#include <QTest>

namespace {

// Builds the long inputs and their expected cuts; a count of zero gives an empty string.
QString repetido(QStringView trozo, int veces)
{
    QString r;
    for (int i = 0; i < veces; ++i)
        r += trozo;
    return r;
}

// What every proposed name must be, whatever it was made from.
void comprobarNombre(const QString& nombre)
{
    // A lone surrogate half makes the string invalid UTF-16. A failed check here returns from this
    // helper, not from the test that called it; the test is still marked as failed.
    QVERIFY2(QStringView(nombre).isValidUtf16(), qPrintable(nombre));
    // The limit is in UTF-8 bytes, not in characters, so an accented letter takes two and an emoji
    // four.
    QVERIFY2(nombre.toUtf8().size() <= nombre_archivo::maxBytes, qPrintable(QString::number(nombre.toUtf8().size())));
    for (const QChar c : nombre) {
        // This category covers the C0 controls, DEL and the C1 range.
        QVERIFY(c.category() != QChar::Other_Control);
        QVERIFY(c.direction() != QChar::DirLRE && c.direction() != QChar::DirRLE && c.direction() != QChar::DirLRO
                && c.direction() != QChar::DirRLO && c.direction() != QChar::DirPDF && c.direction() != QChar::DirLRI
                && c.direction() != QChar::DirRLI && c.direction() != QChar::DirFSI && c.direction() != QChar::DirPDI);
        // These three marks have an ordinary left or right direction of their own, so the check
        // above does not catch them and they are compared by code.
        QVERIFY(c != QChar(0x200E) && c != QChar(0x200F) && c != QChar(0x061C));
    }
    QVERIFY(nombre.endsWith(u".pdf"));
}

} // namespace

class TstNombreArchivo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show two treatments: lone halves, controls and reserved characters become a dash,
    // while the invisible direction characters vanish without leaving one. The length rows then
    // count bytes with ".pdf" included.
    void seguro_data()
    {
        QTest::addColumn<QString>("raiz");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin cambios") << QStringLiteral("catalogo-ropa-de-niña")
                                     << QStringLiteral("catalogo-ropa-de-niña.pdf");
        QTest::newRow("par completo") << QStringLiteral("a😀b") << QStringLiteral("a😀b.pdf");
        QTest::newRow("mitad alta sola") << (QStringLiteral("a") + QChar(0xD83D) + u'b') << QStringLiteral("a-b.pdf");
        QTest::newRow("mitad baja sola") << (QStringLiteral("a") + QChar(0xDE00) + u'b') << QStringLiteral("a-b.pdf");
        // Here the high half is the last unit, so looking for its partner must not run past the
        // end of the text.
        QTest::newRow("mitad alta al final") << (QStringLiteral("a") + QChar(0xD83D)) << QStringLiteral("a-.pdf");
        // The first half is followed by another high half and becomes a dash; the second pairs
        // with the low half after it and is kept as the emoji.
        QTest::newRow("dos mitades altas")
            << (QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00)) << QStringLiteral("-😀.pdf");
        QTest::newRow("marcas de dirección") << QStringLiteral("\u200Fabc\u200E\u061C") << QStringLiteral("abc.pdf");
        QTest::newRow("incrustaciones y anulaciones")
            << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee") << QStringLiteral("abcde.pdf");
        // A name that would show as "…fdp.exe" while it ends in ".pdf".
        QTest::newRow("aislamientos") << QStringLiteral("fac\u2066\u2067\u2068tura\u2069")
                                      << QStringLiteral("factura.pdf");
        // The dot that ends the root is kept, so the extension adds a second one.
        QTest::newRow("anulación que da vuelta la extensión")
            << QStringLiteral("catalogo-\u202Eexe.") << QStringLiteral("catalogo-exe..pdf");
        QTest::newRow("controles C0 y DEL")
            << (QStringLiteral("a\tb\nc") + QChar(0x7F) + u'd') << QStringLiteral("a-b-c-d.pdf");
        QTest::newRow("controles C1") << (QStringLiteral("a") + QChar(0x85) + u'b' + QChar(0x9F) + u'c')
                                      << QStringLiteral("a-b-c.pdf");
        // Unicode does not class U+2028 and U+2029 as controls, so the category check in
        // comprobarNombre would miss them. The expected text is what covers them.
        QTest::newRow("separadores de línea y párrafo")
            << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a-b-c.pdf");
        QTest::newRow("separadores de carpeta y reservados")
            << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QStringLiteral("a-b-c-d-e-f-g-h-i-j.pdf");
        // 251 letters and the 4 bytes of ".pdf" make 255.
        QTest::newRow("largo en ASCII") << repetido(u"a", 300) << repetido(u"a", 251) + QStringLiteral(".pdf");
        QTest::newRow("justo en el límite") << repetido(u"a", 251) << repetido(u"a", 251) + QStringLiteral(".pdf");
        // Two bytes each: 125 of them and ".pdf" make 254; one more would make 256.
        QTest::newRow("largo de dos bytes") << repetido(u"ñ", 200) << repetido(u"ñ", 125) + QStringLiteral(".pdf");
        // An "e" and its combining accent are one character: cut before it, never between them.
        QTest::newRow("acento que combina") << QStringLiteral("x") + repetido(u"e\u0301", 100)
                                            << QStringLiteral("x") + repetido(u"e\u0301", 83) + QStringLiteral(".pdf");
        // 250 letters, 4 bytes of emoji and 4 of extension would make 258. The emoji goes whole,
        // as half of it would be invalid, and the name ends at 254 bytes.
        QTest::newRow("emoji que no cabe")
            << repetido(u"a", 250) + QStringLiteral("😀") << repetido(u"a", 250) + QStringLiteral(".pdf");
        // 247 + 4 + 4 is exactly 255, so the emoji stays.
        QTest::newRow("emoji que cabe") << repetido(u"a", 247) + QStringLiteral("😀")
                                        << repetido(u"a", 247) + QStringLiteral("😀.pdf");
        // The 300 marks take 900 bytes. Cutting before removing them would lose the "abc" at the
        // end.
        QTest::newRow("se limpia antes de medir")
            << repetido(u"\u200F", 300) + QStringLiteral("abc") << QStringLiteral("abc.pdf");
    }
    void seguro()
    {
        QFETCH(QString, raiz);
        // The extension is passed apart from the root so that the cut shortens the root and ".pdf"
        // survives.
        const QString nombre = nombre_archivo::seguro(raiz, u".pdf");
        QTEST(nombre, "esperado");
        comprobarNombre(nombre);
    }

    // The documents' own names go through the rule, after their slugs.
    void nombresDeLosDocumentos_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("catalogo");
        // The lone half passes through the slug and is then replaced, which leaves a dash before
        // the extension.
        QTest::newRow("mitad sola") << (QStringLiteral("Ropa") + QChar(0xD800)) << QStringLiteral("catalogo-ropa-.pdf");
        QTest::newRow("anulación de dirección")
            << QStringLiteral("Ropa \u202Efdp.exe") << QStringLiteral("catalogo-ropa-fdp.exe.pdf");
        QTest::newRow("C1") << (QStringLiteral("Ropa") + QChar(0x85)) << QStringLiteral("catalogo-ropa-.pdf");
        // The slug puts the letters in lower case. "catalogo-" takes 9 bytes, 121 letters of two
        // bytes take 242 and ".pdf" takes 4, which makes 255.
        QTest::newRow("largo") << repetido(u"Ñ", 300)
                               << QStringLiteral("catalogo-") + repetido(u"ñ", 121) + QStringLiteral(".pdf");
    }
    void nombresDeLosDocumentos()
    {
        QFETCH(QString, nombre);
        Categoria c{.nombre = nombre};
        const QString catalogo = nombreArchivoCatalogo(&c);
        QTEST(catalogo, "catalogo");
        comprobarNombre(catalogo);
        // The statement's name is held to the shared rule and its prefix here; the exact text of a
        // cut one is checked in estadoDeUnNombreLargo.
        const QString estado = nombreArchivoEstado(Cliente{.nombre = nombre});
        comprobarNombre(estado);
        QVERIFY(estado.startsWith(u"estado-de-cuenta-"));
    }

    void estadoDeUnNombreLargo()
    {
        const QString estado = nombreArchivoEstado(Cliente{.nombre = repetido(u"abc ", 100)});
        // The prefix takes 17 bytes, 58 groups of "abc-" take 232, "ab" takes 2 and ".pdf" 4: 255
        // in total, so the cut falls inside a group.
        QCOMPARE(estado, QStringLiteral("estado-de-cuenta-") + repetido(u"abc-", 58) + QStringLiteral("ab.pdf"));
        QCOMPARE(estado.toUtf8().size(), 255);
    }
};

QTEST_GUILESS_MAIN(TstNombreArchivo)
#include "tst_nombre_archivo.moc"
