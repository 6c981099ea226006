/*
 * Drives the money field, the number rules and the bolívar line the way a shop form does, with key
 * events, pastes and rate changes, and checks the text, the value and the place on screen that
 * come out. Most rules are tables: a slot ending in _data fills the rows and its namesake runs
 * once per row. Money fields build the amount from digits alone, while the numero functions read
 * the point and comma as written. The bolívar tests share a Tasa that they install themselves, and
 * they call notifyListeners after changing it, before looking at the lines.
 */
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "monto_prueba.h"
#include "screens/clientes/clientes_metricas.h"
#include "theme/t_theme.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/monto.h"
#include "widgets/numero.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// A column with a label above and one below the bolívar line, to see whether the line takes room.
struct Columna {
    // Held by value: addWidget hands the labels and `medio` to this widget as children, so a line
    // made with new is deleted when the column goes out of scope.
    QWidget w;
    QLabel* abajo;
    explicit Columna(QWidget* medio)
    {
        auto* l = new QVBoxLayout(&w);
        l->setSpacing(6);
        l->addWidget(new QLabel(QStringLiteral("$ 10,00"), &w));
        l->addWidget(medio);
        abajo = new QLabel(QStringLiteral("debajo"), &w);
        l->addWidget(abajo);
        // The stretch takes the spare height. Without it the rows could spread over the 200
        // pixels, and the place of `abajo` would not tell whether the middle line takes room.
        l->addStretch(1);
        w.resize(300, 200);
        w.show();
        // Lets the pending layout requests run, so that abajo->y() is settled when the constructor
        // returns.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TstMonto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        instalarTema(*qApp);
        // Set once for the whole run. comaEntera switches between light and dark and then reads
        // colours and pixels, with no wait of its own for a change of theme to end.
        TemaOscuro::i().duracionMs = 0;
    }

    void tecleoDigitoADigito()
    {
        // The digits shift in from the right through the cents: after 1, 2 and 3 the field holds
        // 123 cents and shows 1,23.
        CampoMonto campo;
        campo.show();
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        QStringList vistos;
        for (char d : {'1', '2', '3', '4', '5'}) {
            QTest::keyClick(&campo, d);
            vistos << campo.text();
            // The caret is checked after each key, because a rewritten text that left it elsewhere
            // would send the next digit to the wrong place.
            QCOMPARE(campo.cursorPosition(), campo.text().size());
        }
        QCOMPARE(vistos, (QStringList{"0,01", "0,12", "1,23", "12,34", "123,45"}));
        QCOMPARE(campo.monto(), 123.45);

        // Backspace at the end drops the last cent digit and the rest moves right: 12345 becomes
        // 1234, shown as 12,34.
        QTest::keyClick(&campo, Qt::Key_Backspace);
        QCOMPARE(campo.text(), QStringLiteral("12,34"));
        // Separators, letters and the minus sign are not digits, so the amount stays as it was.
        for (char c : {',', '.', 'a', '-'})
            QTest::keyClick(&campo, c);
        QCOMPARE(campo.text(), QStringLiteral("12,34"));

        // A digit typed inside the amount goes in at that place, and the caret returns to the end.
        campo.setText(QStringLiteral("123,45"));
        // Position 1 is between the 1 and the 2 of 123,45. A 9 there makes the digits 192345,
        // which are written again with their thousands point as 1.923,45.
        campo.setCursorPosition(1);
        QTest::keyClick(&campo, '9');
        QCOMPARE(campo.text(), QStringLiteral("1.923,45"));
        QCOMPARE(campo.cursorPosition(), campo.text().size());
        QVERIFY(!campo.hasSelectedText());

        // Deleting the comma changes nothing; deleting everything leaves 0,00, never an empty field.
        campo.setCursorPosition(campo.text().indexOf(u',') + 1);
        // The caret stands just after the comma, so this key aims at the comma itself. The digits
        // are still 192345, and the same text comes back.
        QTest::keyClick(&campo, Qt::Key_Backspace);
        QCOMPARE(campo.text(), QStringLiteral("1.923,45"));
        campo.selectAll();
        QTest::keyClick(&campo, Qt::Key_Delete);
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        QCOMPARE(campo.monto(), 0.0);
    }

    void pegadoYLimite()
    {
        // The field starts at 5,00 with the caret at the end, so the first paste would make
        // fifteen digits: 500 and twelve more.
        CampoMonto campo(5);
        campo.show();
        campo.end(false);
        pegar(campo, QStringLiteral("123456789012"));
        QCOMPARE(campo.text(), QStringLiteral("5,00"));
        QCOMPARE(campo.cursorPosition(), campo.text().size());
        // With everything selected the paste replaces the 5,00, but twelve digits are too many by
        // themselves. The paste is refused whole, not cut to what fits, and the selected amount
        // survives.
        campo.selectAll();
        pegar(campo, QStringLiteral("123456789012"));
        QCOMPARE(campo.text(), QStringLiteral("5,00"));

        campo.selectAll();
        // The currency letters, the blank and the separators are dropped, and the digits 150075
        // give 1.500,75.
        pegar(campo, QStringLiteral("Bs. 1.500,75"));
        QCOMPARE(campo.text(), QStringLiteral("1.500,75"));

        // Eleven digits, nine before the comma and two after, is the largest amount tried here
        // that the field takes. A twelfth digit leaves it unchanged.
        campo.setMonto(999999999.99);
        campo.end(false);
        QTest::keyClick(&campo, '9');
        QCOMPARE(campo.text(), QStringLiteral("999.999.999,99"));
    }

    void idaYVuelta_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << "0,00";
        QTest::newRow("cinco centavos") << 0.05 << "0,05";
        QTest::newRow("miles") << 1234.5 << "1.234,50";
        // Two things happen to -3.456: the sign is dropped and the value is rounded to cents,
        // giving 3,46.
        QTest::newRow("negativo se muestra sin signo") << -3.456 << "3,46";
        QTest::newRow("millon") << 1000000.0 << "1.000.000,00";
    }
    void idaYVuelta()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        CampoMonto campo(valor, QStringLiteral("Bs "));
        QCOMPARE(campo.text(), texto);
        // monto() has to match the text on show, not the number passed in: for -3.456 both sides
        // are the value of 3,46.
        QCOMPARE(campo.monto(), leerMonto(texto));
        // A second field filled from the first must show the same text, so saving and reopening an
        // amount does not make it drift.
        CampoMonto otro;
        otro.setMonto(campo.monto());
        QCOMPARE(otro.text(), texto);
    }

    void reglaEnCualquierCampo()
    {
        // The rule is put on a plain QLineEdit, with no CampoMonto around it. It writes 0,00 at
        // once, before a key is pressed.
        QLineEdit campo;
        montoFormatters(&campo);
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        // The hint asks an on-screen keyboard for digits only; the keys are filtered apart from
        // it.
        QVERIFY(campo.inputMethodHints() & Qt::ImhDigitsOnly);
        // The steps are 0,07, then 0,70, then 7,05: a zero in the middle counts as a digit like
        // the others.
        QTest::keyClicks(&campo, QStringLiteral("705"));
        QCOMPARE(campo.text(), QStringLiteral("7,05"));
        QCOMPARE(leerMonto(campo.text()), 7.05);
    }

    // Counts and quantities: what each rule reads, and why it refuses the rest.
    void reglaNumero_data()
    {
        // Each row gives the text, whether the whole-number rule applies, the reason for refusing
        // it and the value read. Reason and value are independent: a text can have no value and
        // still give no reason.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("entero");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<double>("valor"); // -1: no number
        QTest::newRow("entero") << "12" << false << "" << 12.0;
        QTest::newRow("coma") << "2,5" << false << "" << 2.5;
        // The shop's way: a point stands between thousands, the comma before the decimals.
        QTest::newRow("miles") << "9.000" << false << "" << 9000.0;
        QTest::newRow("miles y decimales") << "1.234,5" << false << "" << 1234.5;
        QTest::newRow("millones") << "12.345.678" << false << "" << 12345678.0;
        // No value, yet no reason either: 2.5 is also what stands in the field on the way to
        // 2.500, so refusing it would make thousands impossible to type. motivoLectura reports
        // such a text once it is final.
        QTest::newRow("punto decimal: no es un número") << "2.5" << false << "" << -1.0;
        QTest::newRow("miles a medio escribir") << "1.23" << false << "" << -1.0;
        QTest::newRow("punto tras cuatro cifras") << "1234.5" << false << "" << -1.0;
        QTest::newRow("grupo de cuatro") << "1.2345" << false << "" << -1.0;
        QTest::newRow("punto al principio") << ".5" << false << "" << -1.0;
        // Here a reason is given at once, since no further digit can turn a point after the comma
        // into a thousands point.
        QTest::newRow("punto tras la coma")
            << "1,2.3" << false << "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)" << -1.0;
        QTest::newRow("dias con miles") << "1.000" << true << "" << 1000.0;
        // A comma still waiting for its decimals reads as the whole number before it, and in the
        // next row a missing whole part reads as zero.
        QTest::newRow("coma al final") << "3," << false << "" << 3.0;
        QTest::newRow("sin entero") << ",5" << false << "" << 0.5;
        QTest::newRow("blancos") << " 4 " << false << "" << 4.0;
        QTest::newRow("vacio") << "" << false << "" << -1.0;
        QTest::newRow("negativo") << "-3" << false << "No puede ser negativo" << -1.0;
        QTest::newRow("menos unicode") << QString::fromUtf8("−5") << false << "No puede ser negativo" << -1.0;
        QTest::newRow("signo mas") << "+3" << false << "Solo números" << -1.0;
        // Common number parsers take both 1e5 and inf. These two rows keep those forms out of the
        // fields.
        QTest::newRow("exponente") << "1e5" << false << "Solo números" << -1.0;
        QTest::newRow("inf") << "inf" << false << "Solo números" << -1.0;
        QTest::newRow("dos comas") << "1,2,3" << false << "Una sola coma decimal" << -1.0;
        QTest::newRow("miles con coma") << "1.000,5" << false << "" << 1000.5;
        // The limit counts digits and not characters: without its three points this text has ten
        // digits, one over the nine allowed.
        QTest::newRow("10 cifras con puntos") << "9.999.999.999" << false << "Máximo 9 cifras" << -1.0;
        QTest::newRow("14 cifras") << "12345678901234" << false << "Máximo 9 cifras" << -1.0;
        // The last accepted cases: nine digits pass here and three decimals pass in the next row,
        // while a tenth digit or a fourth decimal gives a reason.
        QTest::newRow("9 cifras") << "999999999" << false << "" << 999999999.0;
        QTest::newRow("tres decimales") << "1,255" << false << "" << 1.255;
        QTest::newRow("cuatro decimales") << "1,2555" << false << "Máximo 3 decimales" << -1.0;
        QTest::newRow("dias") << "30" << true << "" << 30.0;
        // The minus sign keeps its own message under the whole-number rule too; the comma and
        // letters get the one about whole numbers.
        QTest::newRow("dias negativos") << "-30" << true << "No puede ser negativo" << -1.0;
        QTest::newRow("dias con coma") << "7,5" << true << "Solo números enteros" << -1.0;
        QTest::newRow("dias con letras") << "treinta" << true << "Solo números enteros" << -1.0;
    }
    void reglaNumero()
    {
        QFETCH(QString, texto);
        QFETCH(bool, entero);
        QFETCH(double, valor);
        const numero::Regla regla = entero ? numero::kEntero : numero::kCantidad;
        // QTEST compares with the named column of the current row.
        QTEST(numero::motivoRechazo(texto, regla), "motivo");
        const std::optional<double> leido = numero::leer(texto, regla);
        // -1 can stand for "no number" because both rules refuse a negative, so it is never a
        // value that was read.
        QCOMPARE(leido.value_or(-1.0), valor);
    }

    // Why a typed-out text is not a number, as a form says it at its save.
    void motivoLectura_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("motivo");
        // The same sentence serves 12.5 and 1.23. While typing, texts of this shape pass without a
        // reason; here they are final, and the point has to be explained.
        const QString miles = QStringLiteral("Usa el punto para los miles (9.000) y la coma para los decimales (12,5)");
        // An empty text gives no reason, so a form that requires the value cannot learn that from
        // this function.
        QTest::newRow("vacío") << ""
                               << "";
        QTest::newRow("número") << "1.234,5"
                                << "";
        QTest::newRow("punto decimal") << "12.5" << miles;
        QTest::newRow("miles incompletos") << "1.23" << miles;
        QTest::newRow("letras") << "abc"
                                << "Solo números";
        // A comma needs a digit on at least one side: "3," and ",5" are numbers, the comma alone
        // is not.
        QTest::newRow("solo una coma") << ","
                                       << "Escribe un número";
        QTest::newRow("cuatro decimales") << "0,1255"
                                          << "Máximo 3 decimales";
    }
    void motivoLectura()
    {
        QFETCH(QString, texto);
        QTEST(numero::motivoLectura(texto, numero::kCantidad), "motivo");
    }

    // A field's first text, which the rule reads back as the same value.
    void textoDeCampo_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << "0";
        // Negative zero is written without its sign, or an empty stock could show as -0.
        QTest::newRow("menos cero") << -0.0 << "0";
        QTest::newRow("entero") << 25.0 << "25";
        QTest::newRow("miles") << 9000.0 << "9.000";
        QTest::newRow("millón") << 1000000.0 << "1.000.000";
        QTest::newRow("media") << 12.5 << "12,5";
        QTest::newRow("miles y decimales") << 1234.5 << "1.234,5";
        QTest::newRow("milésima") << 0.001 << "0,001";
        QTest::newRow("negativo") << -3.25 << "-3,25";
        // In binary the sum is 0.30000000000000004, and the text must not show that tail.
        QTest::newRow("cola binaria") << 0.1 + 0.2 << "0,3";
        QTest::newRow("no finito") << qQNaN() << "";
    }
    void textoDeCampo()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(numero::texto(valor), texto);
        // The read-back is exact, because comparing optionals uses plain equality and no
        // tolerance. The sum row is left out since 0,3 reads as 0.3, a slightly different double,
        // and NaN has no text to read. The rule here allows a sign so that -3,25 can come back.
        if (std::isfinite(valor) && QTest::currentDataTag() != QLatin1String("cola binaria"))
            QCOMPARE(numero::leer(texto, numero::Regla{.signo = true}),
                     std::optional<double>(valor == 0 ? 0.0 : valor));
    }

    // Money is typed as a cash register takes it, whatever the keys: digits fill the cents from the
    // right and every other key is left out, so the field always shows the amount it holds in the shop's
    // writing. The same field serves salaries, prices, payments, debts, expenses and shipping.
    void montoTecleado_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("monto");
        // The same keys mean 9000 to the numero rules. Here the point is ignored and 9000 is a
        // count of cents, so 90,00; the row with 900000 shows what to type for nine thousand.
        QTest::newRow("9.000") << "9.000"
                               << "90,00" << 90.0;
        QTest::newRow("12,5") << "12,5"
                              << "1,25" << 1.25;
        QTest::newRow("1.234,5") << "1.234,5"
                                 << "123,45" << 123.45;
        QTest::newRow("900000") << "900000"
                                << "9.000,00" << 9000.0;
        QTest::newRow("abc") << "abc"
                             << "0,00" << 0.0;
        QTest::newRow("vacío") << ""
                               << "0,00" << 0.0;
    }
    void montoTecleado()
    {
        QFETCH(QString, teclas);
        // The prefix is not part of text(): the expected texts hold the amount alone.
        CampoMonto campo(0, QStringLiteral("$ "));
        QTest::keyClicks(&campo, teclas);
        QTEST(campo.text(), "texto");
        QTEST(campo.monto(), "monto");
    }

    // Typed into a labelled field: the refused keys never enter, the reason shows under the field and
    // goes with the next key the rule takes.
    void campoNumericoDiceElMotivo()
    {
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* campo = new QLineEdit(&w);
        auto* etiquetado = new CampoEtiquetado(QStringLiteral("Stock mínimo"), campo, &w);
        l->addWidget(etiquetado);
        // Only the line edit is passed, yet the reasons come up in the CampoEtiquetado around it.
        campoNumerico(campo);
        w.show();
        QTest::keyClick(campo, Qt::Key_Minus);
        QCOMPARE(campo->text(), QString());
        QCOMPARE(etiquetado->error(), QStringLiteral("No puede ser negativo"));
        // The 3 enters and the e is refused, so the reason changes from the minus sign's to the
        // letter's.
        QTest::keyClicks(campo, QStringLiteral("3e"));
        QCOMPARE(campo->text(), QStringLiteral("3"));
        QCOMPARE(etiquetado->error(), QStringLiteral("Solo números"));
        QTest::keyClicks(campo, QStringLiteral("5"));
        QCOMPARE(campo->text(), QStringLiteral("35"));
        QCOMPARE(etiquetado->error(), QString());
        // The field already holds 35, so seven more digits reach the limit of nine; the 8, 9 and 0
        // are refused.
        QTest::keyClicks(campo, QStringLiteral("1234567890"));
        QCOMPARE(campo->text(), QStringLiteral("351234567"));
        QCOMPARE(etiquetado->error(), QStringLiteral("Máximo 9 cifras"));
        // A check of the form's own stays until the form clears it.
        etiquetado->setError(QStringLiteral("Escribe la cantidad"));
        // Backspace is a change the rule takes, which would clear a reason of its own. The form's
        // message must outlast it.
        QTest::keyClick(campo, Qt::Key_Backspace);
        QCOMPARE(etiquetado->error(), QStringLiteral("Escribe la cantidad"));
    }

    // The comma keeps its tail at every size an amount is typed in, focused or not: the field's box
    // never cuts the foot of its line, so 1.234,50 never reads 1.234.50.
    void comaEntera_data()
    {
        // The type style is split into plain columns and put together again in the test as a
        // TipoTexto.
        QTest::addColumn<double>("px");
        QTest::addColumn<int>("peso");
        QTest::addColumn<double>("espaciado");
        QTest::addColumn<bool>("enfocado");
        const struct {
            const char* nombre;
            TipoTexto tipo;
        } tamanos[] = {{"campo", rampa::cuerpo},
                       {"abono y deuda", rampa::clientes::montoGrande},
                       {"cifra de pagina", rampa::tituloPagina},
                       {"gigante", rampa::ventasHero}};
        // Four sizes, each with and without focus, make eight rows; each row then runs in both
        // themes.
        for (const auto& t : tamanos)
            for (bool enfocado : {false, true})
                QTest::addRow("%s %s", t.nombre, enfocado ? "enfocado" : "sin foco")
                    << t.tipo.px << t.tipo.peso << t.tipo.espaciado << enfocado;
    }
    void comaEntera()
    {
        QFETCH(double, px);
        QFETCH(int, peso);
        QFETCH(double, espaciado);
        QFETCH(bool, enfocado);
        for (bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            QWidget marco;
            auto* l = new QVBoxLayout(&marco);
            // This second field is there to hold the focus in the rows where the amount must not
            // have it.
            auto* otro = new QLineEdit(&marco);
            l->addWidget(otro);
            auto* campo = new CampoMonto(1234.5, QStringLiteral("$ "), &marco);
            campo->setFont(fuente(TipoTexto{px, peso, espaciado}));
            l->addWidget(campo);
            l->addStretch(1);
            marco.resize(520, 240);
            marco.show();
            QApplication::setActiveWindow(&marco);
            // hasFocus() is true only inside the active window, so the window must be active
            // before the focus is set and checked.
            QVERIFY(QTest::qWaitForWindowActive(&marco));
            (enfocado ? static_cast<QWidget*>(campo) : otro)->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(campo->text(), QStringLiteral("1.234,50"));
            QCOMPARE(campo->hasFocus(), enfocado);
            // Its text sits inside the field's own box.
            QVERIFY(campo->height() <= campo->maximumHeight());
            // Taken after the change of theme, because the measure tells text from background by
            // these colours.
            const TPalette& pal = t(campo);
            const auto coma = monto_prueba::honduraBajoLaLinea(*campo, campo->text().indexOf(u','), pal.fondo,
                                                               pal.texto);
            const auto punto = monto_prueba::honduraBajoLaLinea(*campo, campo->text().indexOf(u'.'), pal.fondo,
                                                                pal.texto);
            // The comma has a tail below the line, the point none: the measure tells them apart.
            QVERIFY2(coma.libre >= 1, qPrintable(QString::number(coma.libre)));
            QVERIFY2(punto.libre <= 0, qPrintable(QString::number(punto.libre)));
            QVERIFY2(coma.campo >= coma.libre,
                     qPrintable(QStringLiteral("la coma baja %1 de %2").arg(coma.campo).arg(coma.libre)));
            QVERIFY2(punto.campo <= 0, qPrintable(QString::number(punto.campo)));
            // The file name carries the size and the theme but not the focus, so saving the
            // focused rows as well would overwrite the same pictures.
            if (!enfocado)
                guardarImagen(campo, QStringLiteral("monto-coma-%1-%2").arg(int(px)).arg(oscuro ? "oscuro" : "claro"));
        }
        // The loop ends in dark and the setting outlives this test, so it goes back to light for
        // the ones that follow.
        temaOscuro().fijar(false);
    }

    void prefijoAntesDelMonto()
    {
        QWidget marco;
        auto* l = new QVBoxLayout(&marco);
        auto* dolares = new CampoMonto(1234.5, QStringLiteral("$ "), &marco);
        auto* bolivares = new CampoMonto(36.55, QStringLiteral("Bs "), &marco);
        l->addWidget(dolares);
        l->addWidget(bolivares);
        marco.resize(320, 160);
        marco.show();
        const QFontMetrics fm(bolivares->font());
        // The prefix gets its room from the left text margin, as wide as "Bs " in the field's own
        // font, trailing blank included. A change of prefix or font has to change the margin with
        // it.
        QCOMPARE(bolivares->textMargins().left(), fm.horizontalAdvance(QStringLiteral("Bs ")));
        QVERIFY(dolares->textMargins().left() < bolivares->textMargins().left());
        guardarImagen(&marco, QStringLiteral("monto-campos"));
    }

    void bolivaresSigueLaTasa()
    {
        EntornoPrueba entorno;
        // Declared before the column and the lines, so the rate outlives the widgets that follow
        // it.
        Tasa tasa;
        Tasa::instalar(&tasa);
        tasa.setValor(36.5);
        tasa.notifyListeners();

        // Made without a parent; the column takes it over. Ten dollars at 36.5 give Bs 365,00.
        auto* delDia = new Bolivares(tasa, 10);
        Columna col(delDia);
        QCOMPARE(delDia->texto(), std::optional<QString>(QStringLiteral("Bs 365,00")));
        QVERIFY(delDia->isVisible());
        // The label's place while the line shows, kept as the reference for the checks with the
        // line hidden and back.
        const int conLinea = col.abajo->y();

        // An order's own rate stays; without one the line follows the day's rate.
        Bolivares delPedido(tasa, 10, 40.0, 12, Qt::AlignRight, &col.w);
        // A stored rate of zero counts as no rate: this line gives 10 × 50 = 500, where the one
        // above keeps 10 × 40 = 400.
        Bolivares conCero(tasa, 10, 0.0, 12, Qt::AlignLeft, &col.w);
        tasa.setValor(50);
        tasa.notifyListeners();
        QCOMPARE(delDia->texto(), std::optional<QString>(QStringLiteral("Bs 500,00")));
        QCOMPARE(delPedido.texto(), std::optional<QString>(QStringLiteral("Bs 400,00")));
        QCOMPARE(conCero.texto(), std::optional<QString>(QStringLiteral("Bs 500,00")));

        // Display off: no line and no room; back on: shown at once.
        tasa.verBolivares = false;
        tasa.notifyListeners();
        QVERIFY(!delDia->isVisible());
        QCOMPARE(delDia->texto(), std::nullopt);
        // The hidden line leaves the layout on the next turn of events, so the label's place can
        // only be read after this.
        QCoreApplication::processEvents();
        QVERIFY(col.abajo->y() < conLinea);
        tasa.verBolivares = true;
        tasa.notifyListeners();
        QVERIFY(delDia->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(col.abajo->y(), conLinea);
        guardarImagen(&col.w, QStringLiteral("monto-bolivares"));

        // A new amount shows at once, without notifyListeners: 2.5 × 50 = 125.
        delDia->setAmountUsd(2.5);
        QCOMPARE(delDia->texto(), std::optional<QString>(QStringLiteral("Bs 125,00")));
    }

    void bolivaresSinTasa()
    {
        EntornoPrueba entorno;
        Tasa tasa;
        Tasa::instalar(&tasa);

        // Built before it has a parent: it never opens a window of its own.
        auto* linea = new Bolivares(tasa, 10);
        QVERIFY(!linea->isVisible());
        // With a rate there is something to show, but a parentless widget made visible would be a
        // window, so the line stays hidden until it has a parent.
        tasa.setValor(36.5);
        tasa.notifyListeners();
        QVERIFY(!linea->isVisible());
        const auto ventanas = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(ventanas.begin(), ventanas.end(), [](QWidget* w) { return w->isVisible(); }));
        // Joining the column is enough to bring the line out; the rate is not announced again.
        Columna col(linea);
        QVERIFY(linea->isVisible());

        tasa.setValor(std::nullopt);
        tasa.notifyListeners();
        QVERIFY(!linea->isVisible());
        // With no rate of the day, the rate an order stored still gives its line.
        linea->setTasa(38.0);
        QVERIFY(linea->isVisible());
        QCOMPARE(linea->texto(), std::optional<QString>(QStringLiteral("Bs 380,00")));
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstMonto)
#include "tst_monto.moc"
