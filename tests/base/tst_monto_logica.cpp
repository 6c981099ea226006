/*
 * Checks the conversion of amounts to text and back, with a dot between thousands and a comma
 * before two decimals, and the rewriting of a text after one edit. A slot ending in _data fills a
 * table, and QtTest runs the slot of the same name once for each row, fetching the columns by
 * name. Text is read as a run of digits counted in cents, so the separators carry no value; the
 * reading and editing rows both rest on that.
 */
#include "base/monto_logica.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

class TstMontoLogica : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatear_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << "0,00";
        // Minus zero compares equal to zero but keeps its sign bit, which must not reach the text.
        QTest::newRow("cero negativo") << -0.0 << "0,00";
        QTest::newRow("miles con medio") << 1234.5 << "1.234,50";
        // The sign is dropped as well as the third decimal rounded: -3.456 shows as 3,46.
        QTest::newRow("negativo redondea") << -3.456 << "3,46";
        QTest::newRow("millon") << 1000000.0 << "1.000.000,00";
        QTest::newRow("centavos sueltos") << 5.07 << "5,07";
        QTest::newRow("tres cifras sin punto") << 999.0 << "999,00";
        // 0.125 is held exactly in binary, so this is a true tie at 12.5 cents. It goes up to 13;
        // rounding to even would give 12.
        QTest::newRow("mitad sube") << 0.125 << "0,13";
        QTest::newRow("el mayor") << 999999999.99 << "999.999.999,99";
        // Values that are not finite give the text of zero instead of letters such as "nan" or
        // "inf".
        QTest::newRow("no es numero") << std::numeric_limits<double>::quiet_NaN() << "0,00";
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << "0,00";
        // A file may hold any finite amount: past 2^53 cents the cents are rounded on their own.
        QTest::newRow("2^53 centavos") << 90071992547409.92 << "90.071.992.547.409,92";
        // Just under 2^52 doubles are half a unit apart, so the ,50 is exact. Multiplying by 100
        // first would round 450359962737049550 to 450359962737049536, and the text would end in
        // ,36.
        QTest::newRow("media bajo 2^52") << 4503599627370495.5 << "4.503.599.627.370.495,50";
        QTest::newRow("2^53") << 9007199254740992.0 << "9.007.199.254.740.992,00";
        // A double holds 1e22 exactly, but it is far beyond a 64-bit integer, so the digits cannot
        // come from a cast to one.
        QTest::newRow("1e22") << 1e22 << "10.000.000.000.000.000.000.000,00";
        QTest::newRow("el menor") << 5e-324 << "0,00";
    }
    void formatear()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(formatearMonto(valor), texto);
    }

    // The largest doubles: every digit of the value, grouped, and no sign.
    void formatearEnormes()
    {
        for (double v : {1e308, -1e308, std::numeric_limits<double>::max(), 1.5e300, 123456789012345678.0}) {
            const QString t = formatearMonto(v);
            // One to three digits without a leading zero, then groups of three. The cents must be
            // 00 because doubles of this size are whole numbers, and the anchored pattern leaves
            // no place for a sign.
            QVERIFY2(QRegularExpression(QStringLiteral("^[1-9][0-9]{0,2}(\\.[0-9]{3})*,00$")).match(t).hasMatch(),
                     qPrintable(t));
            // With ",00" and the dots removed, the digits must be those of the stored double, not
            // of the literal: 123456789012345678.0 is held as 123456789012345680.
            QCOMPARE(t.chopped(3).remove(u'.'), QString::number(std::abs(v), 'f', 0));
        }
    }

    void leer_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("miles") << "1.234,50" << 1234.5;
        QTest::newRow("vacio") << "" << 0.0;
        // Separators and letters alone hold no digit, which reads as zero just as the empty text
        // does.
        QTest::newRow("sin digitos") << "Bs ,." << 0.0;
        QTest::newRow("cinco centavos") << "0,05" << 0.05;
        // The digits 1, 2, 3 and 4 make 1234 cents, so 12.34.
        QTest::newRow("todo lo que no es digito se descarta") << "$ 1x2,3-4" << 12.34;
        // U+0661 and U+0662 are digits to Unicode, and QChar::isDigit accepts them. Just the ASCII
        // 5 counts, which leaves 5 cents.
        QTest::newRow("digitos de otra escritura no cuentan") << QString::fromUtf8("\u0661\u0662 5") << 0.05;
    }
    void leer()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        // QCOMPARE on doubles allows a tiny relative difference, but for the rows that expect 0.0
        // this leaves no room.
        QCOMPARE(leerMonto(texto), valor);
    }

    void idaYVuelta()
    {
        // Amounts of at most two decimals must survive the trip through text, and formatting what
        // was read back must give the same text again.
        for (double v : {0.0, 0.01, 0.05, 0.1, 1.0, 12.34, 1234.5, 36.55, 1000000.0, 999999999.99}) {
            QCOMPARE(leerMonto(formatearMonto(v)), v);
            QCOMPARE(formatearMonto(leerMonto(formatearMonto(v))), formatearMonto(v));
        }
    }

    // Each row is one edit: the text before it and the text the control would hold after it.
    void edicion_data()
    {
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QString>("resultado");
        // A digit typed at the end pushes the others one place left: "0,001" holds the digits
        // 0001, that is 1 cent.
        QTest::newRow("primer digito") << "0,00"
                                       << "0,001"
                                       << "0,01";
        QTest::newRow("segundo") << "0,01"
                                 << "0,012"
                                 << "0,12";
        QTest::newRow("tercero") << "0,12"
                                 << "0,123"
                                 << "1,23";
        QTest::newRow("cuarto") << "1,23"
                                << "1,234"
                                << "12,34";
        QTest::newRow("quinto") << "12,34"
                                << "12,345"
                                << "123,45";
        QTest::newRow("desde vacio") << ""
                                     << "7"
                                     << "0,07";
        // Deleting the last digit shifts the rest right: 12345 cents become 1234, so 12,34.
        QTest::newRow("retroceso al final") << "123,45"
                                            << "123,4"
                                            << "12,34";
        QTest::newRow("borrar todo") << "123,45"
                                     << ""
                                     << "0,00";
        QTest::newRow("digito dentro del texto") << "123,45"
                                                 << "1923,45"
                                                 << "1.923,45";
        QTest::newRow("coma tecleada") << "12,34"
                                       << "12,34,"
                                       << "12,34";
        QTest::newRow("letra tecleada") << "12,34"
                                        << "12,3a4"
                                        << "12,34";
        // Deleting a separator leaves the digits 123450 as they were, so the same amount comes
        // back with its comma restored.
        QTest::newRow("borrar la coma") << "1.234,50"
                                        << "1.23450"
                                        << "1.234,50";
        QTest::newRow("borrar el punto") << "1.234,50"
                                         << "1234,50"
                                         << "1.234,50";
        QTest::newRow("pegado con simbolos") << "0,00"
                                             << "0,00$ 1.5-0"
                                             << "1,50";
        // Twelve digits are one too many, so the edit is refused whole and the earlier text stays;
        // nothing is cut to fit.
        QTest::newRow("el mayor no admite otro digito") << "999.999.999,99"
                                                        << "999.999.999,999"
                                                        << "999.999.999,99";
        QTest::newRow("pegar doce digitos") << "5,00"
                                            << "5,00123456789012"
                                            << "5,00";
        QTest::newRow("pegar doce sobre todo") << "5,00"
                                               << "123456789012"
                                               << "5,00";
        // Leading zeros do not count toward the limit: 000 followed by eleven digits is still an
        // eleven-digit amount.
        QTest::newRow("pegar once digitos en cero") << "0,00"
                                                    << "0,0012345678901"
                                                    << "123.456.789,01";
        // The new text still has twelve digits, more than may be typed, yet it is accepted because
        // it is shorter than the thirteen before it. Otherwise a long amount could not be
        // corrected with backspace.
        QTest::newRow("un monto ya largo se puede acortar") << "12.345.678.901,23"
                                                            << "12.345.678.901,2"
                                                            << "1.234.567.890,12";
    }
    void edicion()
    {
        QFETCH(QString, anterior);
        QFETCH(QString, nuevo);
        QFETCH(QString, resultado);
        QCOMPARE(MontoFormatter::formatEditUpdate(anterior, nuevo), resultado);
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TstMontoLogica)
#include "tst_monto_logica.moc"
