#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "theme/t_theme.h"
#include "vistas_prueba.h"
#include "widgets/monto.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A column with a label above and one below the bolívar line, to see whether the line takes room.
struct Columna {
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
        l->addStretch(1);
        w.resize(300, 200);
        w.show();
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
        TemaOscuro::i().duracionMs = 0;
    }

    void tecleoDigitoADigito()
    {
        CampoMonto campo;
        campo.show();
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        QStringList vistos;
        for (char d : {'1', '2', '3', '4', '5'}) {
            QTest::keyClick(&campo, d);
            vistos << campo.text();
            QCOMPARE(campo.cursorPosition(), campo.text().size());
        }
        QCOMPARE(vistos, (QStringList{"0,01", "0,12", "1,23", "12,34", "123,45"}));
        QCOMPARE(campo.monto(), 123.45);

        QTest::keyClick(&campo, Qt::Key_Backspace);
        QCOMPARE(campo.text(), QStringLiteral("12,34"));
        for (char c : {',', '.', 'a', '-'})
            QTest::keyClick(&campo, c);
        QCOMPARE(campo.text(), QStringLiteral("12,34"));

        // A digit typed inside the amount goes in at that place, and the caret returns to the end.
        campo.setText(QStringLiteral("123,45"));
        campo.setCursorPosition(1);
        QTest::keyClick(&campo, '9');
        QCOMPARE(campo.text(), QStringLiteral("1.923,45"));
        QCOMPARE(campo.cursorPosition(), campo.text().size());
        QVERIFY(!campo.hasSelectedText());

        // Deleting the comma changes nothing; deleting everything leaves 0,00, never an empty field.
        campo.setCursorPosition(campo.text().indexOf(u',') + 1);
        QTest::keyClick(&campo, Qt::Key_Backspace);
        QCOMPARE(campo.text(), QStringLiteral("1.923,45"));
        campo.selectAll();
        QTest::keyClick(&campo, Qt::Key_Delete);
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        QCOMPARE(campo.monto(), 0.0);
    }

    void pegadoYLimite()
    {
        CampoMonto campo(5);
        campo.show();
        campo.end(false);
        pegar(campo, QStringLiteral("123456789012"));
        QCOMPARE(campo.text(), QStringLiteral("5,00"));
        QCOMPARE(campo.cursorPosition(), campo.text().size());
        campo.selectAll();
        pegar(campo, QStringLiteral("123456789012"));
        QCOMPARE(campo.text(), QStringLiteral("5,00"));

        campo.selectAll();
        pegar(campo, QStringLiteral("Bs. 1.500,75"));
        QCOMPARE(campo.text(), QStringLiteral("1.500,75"));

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
        QTest::newRow("negativo se muestra sin signo") << -3.456 << "3,46";
        QTest::newRow("millon") << 1000000.0 << "1.000.000,00";
    }
    void idaYVuelta()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        CampoMonto campo(valor, QStringLiteral("Bs "));
        QCOMPARE(campo.text(), texto);
        QCOMPARE(campo.monto(), leerMonto(texto));
        CampoMonto otro;
        otro.setMonto(campo.monto());
        QCOMPARE(otro.text(), texto);
    }

    void reglaEnCualquierCampo()
    {
        QLineEdit campo;
        montoFormatters(&campo);
        QCOMPARE(campo.text(), QStringLiteral("0,00"));
        QVERIFY(campo.inputMethodHints() & Qt::ImhDigitsOnly);
        QTest::keyClicks(&campo, QStringLiteral("705"));
        QCOMPARE(campo.text(), QStringLiteral("7,05"));
        QCOMPARE(leerMonto(campo.text()), 7.05);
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
        QCOMPARE(bolivares->textMargins().left(), fm.horizontalAdvance(QStringLiteral("Bs ")));
        QVERIFY(dolares->textMargins().left() < bolivares->textMargins().left());
        guardarImagen(&marco, QStringLiteral("monto-campos"));
    }

    void bolivaresSigueLaTasa()
    {
        EntornoPrueba entorno;
        Tasa tasa;
        Tasa::instalar(&tasa);
        tasa.setValor(36.5);
        tasa.notifyListeners();

        auto* delDia = new Bolivares(10);
        Columna col(delDia);
        QCOMPARE(delDia->texto(), std::optional<QString>(QStringLiteral("Bs 365,00")));
        QVERIFY(delDia->isVisible());
        const int conLinea = col.abajo->y();

        // An order's own rate stays; without one the line follows the day's rate.
        Bolivares delPedido(10, 40.0, 12, Qt::AlignRight, &col.w);
        Bolivares conCero(10, 0.0, 12, Qt::AlignLeft, &col.w);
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
        QCoreApplication::processEvents();
        QVERIFY(col.abajo->y() < conLinea);
        tasa.verBolivares = true;
        tasa.notifyListeners();
        QVERIFY(delDia->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(col.abajo->y(), conLinea);
        guardarImagen(&col.w, QStringLiteral("monto-bolivares"));

        delDia->setAmountUsd(2.5);
        QCOMPARE(delDia->texto(), std::optional<QString>(QStringLiteral("Bs 125,00")));
    }

    void bolivaresSinTasa()
    {
        EntornoPrueba entorno;
        Tasa tasa;
        Tasa::instalar(&tasa);

        // Built before it has a parent: it never opens a window of its own.
        auto* linea = new Bolivares(10);
        QVERIFY(!linea->isVisible());
        tasa.setValor(36.5);
        tasa.notifyListeners();
        QVERIFY(!linea->isVisible());
        const auto ventanas = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(ventanas.begin(), ventanas.end(), [](QWidget* w) { return w->isVisible(); }));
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

QTEST_MAIN(TstMonto)
#include "tst_monto.moc"
