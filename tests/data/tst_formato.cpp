/*
 * Checks the texts made for money, plain numbers, dates and ages, the reading and writing of ISO
 * dates, a password hash and a catalogue link. Most tests come in pairs: the slot ending in _data
 * fills a table of inputs and expected results, and Qt Test runs the slot with the bare name once
 * for each row. QFETCH finds a column by its name, so names and types must agree in both halves.
 * The other tests hold their cases inline. The age test pins the clock first, so that its texts
 * depend on the rows alone.
 */
#include "config/ajustes.h"
#include "config/seguridad.h"
#include "config/sitio.h"
#include "data/fecha.h"
#include "data/formato.h"
#include "entorno_prueba.h"

#include <QTest>

#include <cmath>
#include <limits>

// Lets a FechaHora travel through a test table as a column value, which fechas_data and its QFETCH
// need.
Q_DECLARE_METATYPE(FechaHora)

namespace {
// The sign fmtMoney puts before the "$". fmtNum writes a plain hyphen instead, so the two must not
// be swapped in expected texts.
const QString menos = QString(QChar(signoMenos));
}

// Several slots share their name with the free function they test. Inside the class the slot hides
// that function, so those calls need the leading "::".
class TstFormato : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dinero_data()
    {
        QTest::addColumn<double>("monto");
        QTest::addColumn<bool>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << true << "$0,00";
        QTest::newRow("menos cero") << -0.0 << true << "$0,00";
        // No amount shown is "−0": a negative that rounds to nothing has no sign.
        QTest::newRow("negativo que redondea a cero") << -0.001 << true << "$0,00";
        // A half goes away from zero, so a negative amount grows in size: −0.005 shows as one
        // cent, with its sign.
        QTest::newRow("negativo de medio centavo") << -0.005 << true << menos + "$0,01";
        QTest::newRow("sin decimales, negativo que redondea a cero") << -0.4 << false << "$0";
        QTest::newRow("miles") << 1234.5 << true << "$1.234,50";
        QTest::newRow("miles negativo") << -1234.5 << true << menos + "$1.234,50";
        QTest::newRow("cien") << 100.0 << true << "$100,00";
        QTest::newRow("mil") << 1000.0 << true << "$1.000,00";
        // Rounding comes before grouping: 999.995 becomes 1000.00, and only then has the fourth
        // digit that calls for a point. Grouping the 999 first would lose it.
        QTest::newRow("agrupa tras redondear") << 999.995 << true << "$1.000,00";
        QTest::newRow("siete cifras") << 1234567.0 << true << "$1.234.567,00";
        // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0,12.
        QTest::newRow("mitad hacia arriba") << 0.125 << true << "$0,13";
        QTest::newRow("sin decimales") << 1234.5 << false << "$1.235";
        // Another exact tie: half to even would stop at 2, while away from zero gives 3.
        QTest::newRow("sin decimales negativo") << -2.5 << false << menos + "$3";
        QTest::newRow("sin decimales bajo medio") << 0.4 << false << "$0";
        // A value that is not finite keeps the "$" and shows a dash where the digits would be.
        QTest::newRow("no finito") << std::numeric_limits<double>::quiet_NaN() << true << QString::fromUtf8("$—");
        // 9 007 199 254 740 992 cents is 2^53, the point past which a double no longer holds every
        // whole number. The two decimals must still come out right here.
        QTest::newRow("2^53 centavos") << 90071992547409.92 << true << "$90.071.992.547.409,92";
        // 1e22 is past the range of a 64-bit integer (about 9.2e18), so the digits cannot come
        // from a cast to one.
        QTest::newRow("1e22") << 1e22 << false << "$10.000.000.000.000.000.000.000";
    }

    // The cent a line, a commission or a total adds: the amount as it is written, an exact decimal half
    // upward, though the double nearest to it may lie just below (where fmtMoney, handed that double, shows
    // the cent below).
    void alCentavo_data()
    {
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("centavo");
        QTest::newRow("cero") << 0.0 << 0.0;
        QTest::newRow("mitad exacta") << 0.125 << 0.13;
        // The double nearest to 1.005 is about 1.00499999999999989, so rounding the binary value
        // as it stands would give 1.00.
        QTest::newRow("mitad escrita, bajo la mitad en binario") << 1.005 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2.68;
        // Here the error comes from arithmetic as well as from the literal: 42.70 * 5 / 100 is
        // 2.135 on paper and must give 2.14. In the next row 3 * 4.935 is 14.805 and must give
        // 14.81.
        QTest::newRow("comisión del 5 % de 42,70") << 42.70 * 5 / 100 << 2.14;
        QTest::newRow("tres panes de 4,935") << 3 * 4.935 << 14.81;
        // Doubles of this size lie about 1.9e-9 apart, and the nearest one is some 7e-10 under the
        // half. Near 1.005 that gap is only about 1e-16, so an allowance fixed for small amounts
        // would miss this one.
        QTest::newRow("producto que cae en la mitad") << 12345678.905 << 12345678.91;
        // The other limit of the allowance: this is 0.0000001 below the half, a real difference
        // and not binary error, so it must stay at 2.13.
        QTest::newRow("bajo la mitad de verdad") << 2.1349999 << 2.13;
        QTest::newRow("negativo, mitad exacta") << -2.125 << -2.13;
        QTest::newRow("negativo, mitad escrita") << -1.005 << -1.01;
        QTest::newRow("negativo casi cero") << -0.004 << 0.0;
        QTest::newRow("fracción de bolívares") << 100.006 << 100.01;
        QTest::newRow("un tercio") << 1.0 / 3 << 0.33;
        // Doubles near 1e300 are far more than a cent apart, so there is nothing to round and the
        // value must come back as it went in.
        QTest::newRow("enorme") << 1e300 << 1e300;
        QTest::newRow("no finito") << std::numeric_limits<double>::infinity()
                                   << std::numeric_limits<double>::infinity();
    }
    void alCentavo()
    {
        QFETCH(double, monto);
        QFETCH(double, centavo);
        const double r = ::alCentavo(monto);
        QCOMPARE(r, centavo);
        // QCOMPARE takes −0.0 and 0.0 as equal, so the sign needs its own check. It may be set
        // only on a nonzero result: −1.01 passes, while −0.004 rounded to −0.0 would fail.
        QVERIFY(!std::signbit(r) || r != 0);
    }

    // Any finite value a file may hold gives all its digits, never an overflow text.
    void dineroEnorme()
    {
        for (double v : {1e308, -std::numeric_limits<double>::max(), 1.5e300}) {
            // The reference digits, with no sign, groups or decimals: 309 of them for 1e308.
            const QString digitos = QString::number(std::abs(v), 'f', 0);
            const QString m = fmtMoney(v, true);
            QVERIFY(m.endsWith(QStringLiteral(",00")));
            QCOMPARE(m.startsWith(menos), v < 0);
            // Takes what follows the "$", drops the three characters of ",00" and then the
            // grouping points, which leaves the bare digits to compare.
            QCOMPARE(m.mid(m.indexOf(u'$') + 1).chopped(3).remove(u'.'), digitos);
            QCOMPARE(fmtNum(v), (v < 0 ? QStringLiteral("-") : QString()) + digitos);
        }
    }

    void dinero()
    {
        QFETCH(double, monto);
        QFETCH(bool, decimales);
        QFETCH(QString, texto);
        QCOMPARE(fmtMoney(monto, decimales), texto);
    }

    void montoAgrupado_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("dos decimales") << 1234.5 << 2 << "1.234,50";
        QTest::newRow("millones") << 36543210.126 << 2 << "36.543.210,13";
        QTest::newRow("tres cifras") << 999.0 << 0 << "999";
        // As with money, the rounding to 1000 comes first and the point after it.
        QTest::newRow("redondea a mil") << 999.5 << 0 << "1.000";
    }

    void montoAgrupado()
    {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(::montoAgrupado(valor, decimales), texto);
    }

    void numeros_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 12.0 << "12";
        // fmtNum gives a whole number no decimals and any other finite one two, after a point and
        // not a comma, and never groups thousands.
        QTest::newRow("medio") << 12.5 << "12.50";
        // Whether a number is whole is decided before rounding: 2.999 is not, so it keeps its
        // decimals and reads "3.00", not "3".
        QTest::newRow("casi entero") << 2.999 << "3.00";
        QTest::newRow("sin agrupar") << 1500.0 << "1500";
        QTest::newRow("mitad hacia arriba") << 0.125 << "0.13";
        QTest::newRow("negativo con guion") << -2.0 << "-2";
        QTest::newRow("menos cero") << -0.0 << "0";
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << QString::fromUtf8("—");
    }

    void numeros()
    {
        QFETCH(double, x);
        QFETCH(QString, texto);
        QCOMPARE(fmtNum(x), texto);
    }

    // The rows go through all twelve months and all seven weekdays, so each abbreviation is
    // checked at least once. The day of the month has no leading zero, while the hour and the
    // minutes do.
    void fechas_data()
    {
        QTest::addColumn<FechaHora>("f");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("dia");
        QTest::newRow("domingo") << FechaHora::local(2025, 1, 5, 14, 7) << "5 ene 2025"
                                 << "14:07"
                                 << "dom";
        QTest::newRow("lunes") << FechaHora::local(2024, 2, 12, 9, 5) << "12 feb 2024"
                               << "09:05"
                               << "lun";
        // Both March and Tuesday shorten to "mar"; this row has the two at once.
        QTest::newRow("martes") << FechaHora::local(2024, 3, 12, 0, 0) << "12 mar 2024"
                                << "00:00"
                                << "mar";
        // Seconds are cut, not rounded: 23:59:59 stays 23:59 and does not move into the next day.
        QTest::newRow("miercoles") << FechaHora::local(2024, 4, 17, 23, 59, 59) << "17 abr 2024"
                                   << "23:59" << QString::fromUtf8("mié");
        QTest::newRow("jueves") << FechaHora::local(2024, 5, 16) << "16 may 2024"
                                << "00:00"
                                << "jue";
        QTest::newRow("viernes") << FechaHora::local(2024, 6, 14) << "14 jun 2024"
                                 << "00:00"
                                 << "vie";
        QTest::newRow("sabado") << FechaHora::local(2024, 7, 13) << "13 jul 2024"
                                << "00:00" << QString::fromUtf8("sáb");
        QTest::newRow("agosto") << FechaHora::local(2024, 8, 1) << "1 ago 2024"
                                << "00:00"
                                << "jue";
        QTest::newRow("septiembre") << FechaHora::local(2024, 9, 1) << "1 sep 2024"
                                    << "00:00"
                                    << "dom";
        QTest::newRow("octubre") << FechaHora::local(2024, 10, 1) << "1 oct 2024"
                                 << "00:00"
                                 << "mar";
        QTest::newRow("noviembre") << FechaHora::local(2024, 11, 1) << "1 nov 2024"
                                   << "00:00"
                                   << "vie";
        QTest::newRow("diciembre") << FechaHora::local(2024, 12, 28, 18, 30) << "28 dic 2024"
                                   << "18:30"
                                   << "sáb";
        // A UTC value shows its own fields; nothing is converted.
        QTest::newRow("utc") << FechaHora::utc(2024, 3, 10, 2, 30) << "10 mar 2024"
                             << "02:30"
                             << "dom";
    }

    void fechas()
    {
        QFETCH(FechaHora, f);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, dia);
        QCOMPARE(fmtFecha(f), fecha);
        QCOMPARE(fmtHora(f), hora);
        QCOMPARE(fmtDia(f), dia);
        // The month is the middle word of the expected date: "5 ene 2025" gives "ene". It needs no
        // column of its own.
        QCOMPARE(fmtMes(f), fecha.section(u' ', 1, 1));
    }

    void haceCuanto_data()
    {
        QTest::addColumn<qint64>("segundos");
        QTest::addColumn<QString>("texto");
        const qint64 m = 60, h = 3600, d = 86400;
        // The suffix matters: the column is qint64, and a plain int would not match its type. The
        // other rows get it from m, h and d.
        QTest::newRow("59 s") << 59LL << "ahora";
        QTest::newRow("60 s") << m << "hace 1 min";
        // Units are cut down, not rounded: 3599 seconds are 59 whole minutes.
        QTest::newRow("59 min 59 s") << 59 * m + 59 << "hace 59 min";
        QTest::newRow("60 min") << h << "hace 1 h";
        QTest::newRow("23 h 59 min") << 23 * h + 59 * m << "hace 23 h";
        QTest::newRow("24 h") << d << "ayer";
        // Days are spans of 24 hours, not calendar dates. With the clock at 10 March 00:30, 47
        // hours earlier is 8 March 01:30, two dates back, and the text is still "ayer".
        QTest::newRow("47 h") << 47 * h << "ayer";
        QTest::newRow("48 h") << 2 * d << QString::fromUtf8("hace 2 días");
        QTest::newRow("6 dias 23 h") << 6 * d + 23 * h << QString::fromUtf8("hace 6 días");
        // From seven whole days on, the date replaces the count: 10 March less 7 days is 3 March.
        QTest::newRow("7 dias") << 7 * d << "3 mar 2024";
        // A negative age is a moment still to come, here one hour ahead, and reads as the present.
        QTest::newRow("futuro") << -h << "ahora";
    }

    void haceCuanto()
    {
        QFETCH(qint64, segundos);
        QFETCH(QString, texto);
        EntornoPrueba entorno;
        const FechaHora ahora = FechaHora::local(2024, 3, 10, 0, 30);
        fecha::fijar(ahora);
        // The minus sign moves the moment back from the pinned time: a row of 60 asks about 00:29,
        // one minute before 00:30.
        QCOMPARE(::haceCuanto(ahora.mas(-segundos * FechaHora::microsPorSegundo)), texto);
    }

    void isoLectura_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("iso"); // empty when the text is no date
        QTest::newRow("fecha sola") << "2024-03-01"
                                    << "2024-03-01T00:00:00.000";
        QTest::newRow("milisegundos") << "2024-03-01T08:05:09.250"
                                      << "2024-03-01T08:05:09.250";
        QTest::newRow("microsegundos") << "2024-03-01T08:05:09.250123"
                                       << "2024-03-01T08:05:09.250123";
        // Digits past the sixth are dropped: rounding .2501239 would end in 124, not 123.
        QTest::newRow("mas de seis cifras") << "2024-03-01T08:05:09.2501239"
                                            << "2024-03-01T08:05:09.250123";
        QTest::newRow("microsegundos sin milis") << "2024-03-01T08:05:09.000001"
                                                 << "2024-03-01T08:05:09.000001";
        // The digits are a decimal fraction, not a count: ".2" is 200 milliseconds.
        QTest::newRow("una cifra") << "2024-03-01T08:05:09.2"
                                   << "2024-03-01T08:05:09.200";
        QTest::newRow("espacio") << "2024-03-01 08:05"
                                 << "2024-03-01T08:05:00.000";
        QTest::newRow("solo hora") << "2024-03-01T08"
                                   << "2024-03-01T08:00:00.000";
        QTest::newRow("compacta") << "20240301T080509"
                                  << "2024-03-01T08:05:09.000";
        QTest::newRow("zulu") << "2024-03-01T08:05:09Z"
                              << "2024-03-01T08:05:09.000Z";
        // An offset is subtracted and the result is kept as UTC: 08:05 at +02:00 is 06:05Z. The
        // offset itself is not kept.
        QTest::newRow("desfase") << "2024-03-01T08:05:09.5+02:00"
                                 << "2024-03-01T06:05:09.500Z";
        // Subtracting a negative offset adds it: 22:00 plus 4:30 is 02:30 on the next day.
        QTest::newRow("desfase negativo cruza el dia") << "2024-03-01T22:00:00-0430"
                                                       << "2024-03-02T02:30:00.000Z";
        QTest::newRow("desfase solo horas") << "2024-03-01T08:00:00-04"
                                            << "2024-03-01T12:00:00.000Z";
        QTest::newRow("anio con signo") << "+012024-03-01"
                                        << "+012024-03-01T00:00:00.000";
        QTest::newRow("anio cero") << "0000-01-01T00:00:00"
                                   << "0000-01-01T00:00:00.000";
        // A month past 12 is not refused but carried over: month 13 of 2024 is January 2025.
        QTest::newRow("mes que rueda") << "2024-13-01"
                                       << "2025-01-01T00:00:00.000";
        QTest::newRow("vacio") << ""
                               << "";
        QTest::newRow("cifras de menos") << "2024-3-1"
                                         << "";
        // The dashes must be all there or all absent, as in the compact row above; a mixture is no
        // date.
        QTest::newRow("guion a medias") << "2024-0301"
                                        << "";
        QTest::newRow("espacio al final") << "2024-03-01T10:00 "
                                          << "";
        QTest::newRow("espacio al inicio") << " 2024-03-01"
                                           << "";
        QTest::newRow("fraccion vacia") << "2024-03-01T10:00:00."
                                        << "";
        QTest::newRow("zona rara") << "2024-03-01T10:00:00X"
                                   << "";
        QTest::newRow("texto") << QString::fromUtf8("mañana") << "";
        // A FechaHora holds microseconds in 64 bits: some 292 000 years either side of 1970.
        QTest::newRow("año 300000") << "+300000-01-01"
                                    << "";
        QTest::newRow("año -300000") << "-300000-01-01"
                                     << "";
        QTest::newRow("año 999999 en UTC") << "+999999-12-31T23:59:59Z"
                                           << "";
        // 2^63 microseconds are about 292 277 years, so the count runs out in January 294247, some
        // seven months after this row.
        QTest::newRow("casi al final") << "+294246-06-01T00:00:00Z"
                                       << "+294246-06-01T00:00:00.000Z";
        QTest::newRow("casi al principio") << "-290307-06-01T00:00:00Z"
                                           << "-290307-06-01T00:00:00.000Z";
        QTest::newRow("año 290000 local") << "+290000-01-01"
                                          << "+290000-01-01T00:00:00.000";
        QTest::newRow("desfase que saca del rango") << "-290308-12-31T00:00:00+99:00"
                                                    << "";
    }

    // Both readers (UTF-16 and the UTF-8 of JSON values) and the writer.
    void isoLectura()
    {
        QFETCH(QString, texto);
        QFETCH(QString, iso);
        const std::optional<FechaHora> a = FechaHora::leerIso(QStringView(texto));
        // Kept in a variable because the string_view below only points to these bytes.
        const QByteArray utf8 = texto.toUtf8();
        const std::optional<FechaHora> b = FechaHora::leerIso(std::string_view(utf8.constData(), utf8.size()));
        // A failed reading counts as an empty text, so one column serves both the accepted and the
        // refused rows.
        QCOMPARE(a ? a->iso() : QString(), iso);
        QCOMPARE(b ? b->iso() : QString(), iso);
        if (a) {
            QCOMPARE(a->esUtc(), iso.endsWith(u'Z'));
            // What iso() writes must read back as the same value. Both sides are optionals, so a
            // second reading that fails shows up as a difference too.
            QCOMPARE(FechaHora::leerIso(QStringView(a->iso())), a);
        }
    }

    void isoEscritura()
    {
        // The fraction has three digits when the microseconds make whole milliseconds (250000
        // gives .250), and six otherwise, as in the next line.
        QCOMPARE(FechaHora::local(2024, 3, 1, 8, 5, 9, 250000).iso(), QStringLiteral("2024-03-01T08:05:09.250"));
        QCOMPARE(FechaHora::local(2024, 3, 1, 8, 5, 9, 7).iso(), QStringLiteral("2024-03-01T08:05:09.000007"));
        // One microsecond before 1970, a count of −1: splitting it into fields must round down,
        // not toward zero, to land in the last second of 1969.
        QCOMPARE(FechaHora::utc(1969, 12, 31, 23, 59, 59, 999999).iso(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
        // Years outside 0 to 9999 are written with a sign and six digits, the form the reader
        // takes for "+012024".
        QCOMPARE(FechaHora::utc(10000, 1, 1).iso(), QStringLiteral("+010000-01-01T00:00:00.000Z"));
        QCOMPARE(FechaHora::utc(-1, 1, 1).iso(), QStringLiteral("-000001-01-01T00:00:00.000Z"));
        // The UTC instant of a local time: Caracas is four hours behind.
        QCOMPARE(FechaHora::local(2024, 3, 1, 20).aUtc().iso(), QStringLiteral("2024-03-02T00:00:00.000Z"));
        // On 9 December 2007 Caracas turned its clocks back from 03:00 to 02:30: a quarter hour after the
        // change the wall clock reads 02:45 for the second time, and 02:45 written alone is the first.
        QCOMPARE(FechaHora::utc(2007, 12, 9, 7, 15).aLocal().iso(), QStringLiteral("2007-12-09T02:45:00.000"));
        // So the trip through local time is not always reversible: 07:15Z became 02:45 above, and
        // 02:45 gives 06:45Z, half an hour less.
        QCOMPARE(FechaHora::local(2007, 12, 9, 2, 45).aUtc().iso(), QStringLiteral("2007-12-09T06:45:00.000Z"));
    }

    // The expected hashes are literals, so any change in how the email and the password are
    // prepared or joined fails here. Such a change would also leave hashes made earlier without a
    // match.
    void hashClave_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("hash");
        const QString h1 = "84eea4d294dbf442f26aa05ddf40d071395f2544f987e600d196966bb111f10a";
        QTest::newRow("tal cual") << "ana@tienda.com"
                                  << "Secreta1" << h1;
        // Blanks around the email, tabs included, and its capitals do not count, so the hash is
        // that of the first row.
        QTest::newRow("correo con blancos y mayusculas") << "  Ana@Tienda.COM \t"
                                                         << "Secreta1" << h1;
        QTest::newRow("clave vacia") << "ana@tienda.com"
                                     << ""
                                     << "c75d552da998dc2411d7c0a375408cf0f99a7a7c99fa4c512aedd62975f1921a";
        // "ñ" has different bytes in different encodings, so this row also fixes the one used
        // before hashing.
        QTest::newRow("clave con enie") << "ana@tienda.com" << QString::fromUtf8("señal")
                                        << "6afe65f5f12958eec1f356600f35479554d1ccf0d138dd42f83d8a63dd52b26b";
    }

    void hashClave()
    {
        QFETCH(QString, email);
        QFETCH(QString, clave);
        QFETCH(QString, hash);
        QCOMPARE(::hashClave(email, clave), hash);
    }

    // Unlike the email, the password counts exactly as typed, capitals and trailing blank
    // included. The email is part of the hash too, so one password under two emails gives two
    // hashes.
    void hashClaveDistingueLaClave()
    {
        const QString base = ::hashClave("ana@tienda.com", "Secreta1");
        QVERIFY(::hashClave("ana@tienda.com", "secreta1") != base);
        QVERIFY(::hashClave("ana@tienda.com", "Secreta1 ") != base);
        QVERIFY(::hashClave("otra@tienda.com", "Secreta1") != base);
    }

    void enlaceCatalogo()
    {
        const QString base = QString::fromUtf8(ajustes::sitioUrl);
        QCOMPARE(::enlaceCatalogo("mi-tienda"), base + "/c/mi-tienda");
        // The name goes into the link as it is: capitals, "Ñ" and the blank are neither changed
        // nor percent-encoded.
        QCOMPARE(::enlaceCatalogo("Tienda_Ñ 2"), base + QString::fromUtf8("/c/Tienda_Ñ 2"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file comes after the
// class because Q_OBJECT is used in a .cpp and its generated code needs the full declaration.
QTEST_GUILESS_MAIN(TstFormato)
#include "tst_formato.moc"
