// A seller's "Mis ventas": the month's figures (cancelled orders, other sellers' orders, what is still
// owed), the months' arrows, the order rows and the empty page of an owner.

#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "ventas_prueba.h"
#include "screens/comisiones/comisiones_logica.h"
#include "screens/comisiones/comisiones_mes.h"
#include "screens/mis_ventas/mis_ventas_logica.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/pedidos/pedido_fila.h"
#include "vistas_prueba.h"
#include "widgets/ui.h"

#include <QTest>
#include <QToolButton>

using namespace ventas_prueba;

class TstMisVentas : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiciosPrueba> _s;

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void init()
    {
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        _s = std::make_unique<ServiciosPrueba>();
        sembrar(_s->store);
    }
    void cleanup()
    {
        _s.reset();
        limpiarVistas();
    }

    void cifras_data()
    {
        QTest::addColumn<QString>("vendedor");
        QTest::addColumn<FechaHora>("mes");
        QTest::addColumn<QStringList>("textos"); // subtitle, title, commission, foot
        QTest::addColumn<QStringList>("cifras"); // count, sold, owed
        QTest::addColumn<QStringList>("pedidos");
        // The cancelled order is listed and counts nowhere; 100 of lines, 10 of shipping and 30 paid
        // leave 80 owed.
        QTest::newRow("mes en curso") << "v1" << FechaHora::local(2026, 3, 1)
                                      << QStringList{"Comisión de 5% sobre lo vendido", "Tu comisión de este mes",
                                                     "$5,00", "5% de $100,00 vendidos"}
                                      << QStringList{"1", "100", "80"} << QStringList{"o1005", "o1004"};
        QTest::newRow("mes pasado") << "v1" << FechaHora::local(2026, 2, 1)
                                    << QStringList{"Comisión de 5% sobre lo vendido", "Tu comisión del mes", "$2,00",
                                                   "5% de $40,00 vendidos"}
                                    << QStringList{"1", "40", "0"} << QStringList{"o1001"};
        QTest::newRow("solo ventas de otros") << "v3" << FechaHora::local(2026, 3, 1)
                                              << QStringList{"Comisión de 3% sobre lo vendido",
                                                             "Tu comisión de este mes", "$0,00", "3% de $0,00 vendidos"}
                                              << QStringList{"0", "0", "0"} << QStringList{};
    }
    void cifras()
    {
        QFETCH(QString, vendedor);
        QFETCH(FechaHora, mes);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, cifras);
        QFETCH(QStringList, pedidos);
        const auto e = _s->store.empleado(vendedor);
        const mis_ventas::Contenido c = mis_ventas::contenido(_s->store, *e, mes, FechaHora::ahora());
        QCOMPARE((QStringList{c.subtitulo, c.tituloComision, c.comision, c.pieComision}), textos);
        QCOMPARE((QStringList{QString::number(c.ventas), QString::number(c.vendido), QString::number(c.deben)}),
                 cifras);
        QStringList ids;
        for (const auto& p : c.pedidos)
            ids << p->id;
        QCOMPARE(ids, pedidos);
    }

    // "Vendido" and "Tus clientes deben" add the orders as their rows show them, each in cents; the
    // commission is the seller's row on "Comisiones". Lines priced from bolívares are a fraction of a cent
    // off: unrounded, the two orders add up to $200,01.
    void sumasComoSeMuestran()
    {
        Store& s = _s->store;
        const auto e = miembro(s, QStringLiteral("v9"), QStringLiteral("Eva"), 5);
        pedido(s, 2001, e->id, FechaHora::local(2026, 3, 4, 10), 100.006, 5, 0, false);
        pedido(s, 2002, e->id, FechaHora::local(2026, 3, 5, 10), 100.006, 5, 0, false);
        const mis_ventas::Contenido c = mis_ventas::contenido(s, *e, FechaHora::local(2026, 3, 1), FechaHora::ahora());
        QStringList filas;
        for (const auto& p : c.pedidos)
            filas << fmtMoney(p->total());
        QCOMPARE(filas, (QStringList{"$100,01", "$100,01"}));
        QCOMPARE(fmtMoney(c.vendido), QStringLiteral("$200,02"));
        QCOMPARE(fmtMoney(c.deben), QStringLiteral("$200,02"));
        const comisiones::Contenido todos = comisiones::contenido(s, FechaHora::local(2026, 3, 1), FechaHora::ahora());
        const auto fila = std::find_if(todos.filas.begin(), todos.filas.end(),
                                       [&](const auto& f) { return f.vendedor == e; });
        QVERIFY(fila != todos.filas.end());
        QCOMPARE(c.comision, fila->monto);
        QCOMPARE(fmtMoney(c.vendido), fmtMoney(fila->vendido));
    }

    void pantalla()
    {
        _s->cuenta.vendedor = _s->store.empleado(QStringLiteral("v1"));
        auto v = ventanaDePrueba(1280);
        auto* s = new MisVentasScreen(_s->servicios(), v.get());
        v->layout()->addWidget(s);
        QCoreApplication::processEvents();
        QVERIFY(!s->vacia());
        QCOMPARE(s->textosComision(), (QStringList{"Tu comisión de este mes", "$5,00", "5% de $100,00 vendidos"}));
        // The commission card paints its texts as items, as the home's card on the same gradient does.
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("tarjetaComision"))->findChildren<TEtiqueta*>().isEmpty());
        QCOMPARE(s->cifras()[2]->etiquetaValor()->texto(), QStringLiteral("$80,00"));
        QCOMPARE(s->lista()->cantidad(), 2);
        QCOMPARE(s->pedidos()[0]->numero, 1005);
        QVERIFY(!s->barraMes()->botonSiguiente()->isEnabled());

        // An order that comes in (here or by sync) shows at once, in the same rows.
        ColumnaTarjetas* lista = s->lista();
        pedido(_s->store, 1006, QStringLiteral("v1"), FechaHora::local(2026, 3, 10, 9), 20, 5);
        std::rotate(_s->store.pedidos.rbegin(), _s->store.pedidos.rbegin() + 1, _s->store.pedidos.rend());
        _s->store.notifyListeners(TipoRegistro::pedidos);
        s->recalcular();
        QCOMPARE(s->lista(), lista);
        QCOMPARE(s->lista()->cantidad(), 3);
        QCOMPARE(s->pedidos()[0]->numero, 1006);
        // The backend's sale notice renumbers a seller's order: its row follows.
        _s->store.pedido(QStringLiteral("o1005"))->numero = 2040;
        _s->store.notifyListeners(TipoRegistro::pedidos);
        s->recalcular();
        QCOMPARE(s->pedidos()[1]->numero, 2040);

        // January goes back to December of the year before.
        QTest::mouseClick(s->barraMes()->botonAnterior(), Qt::LeftButton);
        QTest::mouseClick(s->barraMes()->botonAnterior(), Qt::LeftButton);
        QTest::mouseClick(s->barraMes()->botonAnterior(), Qt::LeftButton);
        QCOMPARE(s->barraMes()->texto(), QStringLiteral("DIC 2025"));
        QVERIFY(s->muestraVacio());
        QCOMPARE(s->textosComision()[0], QStringLiteral("Tu comisión del mes"));
        s->reiniciar();
        QCOMPARE(s->barraMes()->texto(), QStringLiteral("MAR 2026"));
    }

    void sinVendedor()
    {
        auto v = ventanaDePrueba(800);
        auto* s = new MisVentasScreen(_s->servicios(), v.get());
        v->layout()->addWidget(s);
        QVERIFY(s->vacia());
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        _s->cuenta.vendedor = _s->store.empleado(QStringLiteral("v1"));
        _s->store.pedidos.front()->cliente = QString(100, u'N');
        auto v = ventanaDePrueba(ancho, alto);
        auto* s = new MisVentasScreen(_s->servicios(), v.get());
        v->layout()->addWidget(s);
        guardarImagen(v.get(), QStringLiteral("mis-ventas-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro"));
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstMisVentas)
#include "tst_mis_ventas.moc"
