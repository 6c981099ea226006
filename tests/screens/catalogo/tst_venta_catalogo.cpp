// The selling catalogue and the cart form through their widgets: a whole sale from the card to the
// order in the Store, the steppers and their limits, the seller's clients and commission, the sale
// that refuses when every line went stale or the client is another seller's, one sale per double
// click, the cart kept across visits to the section, and the gallery.

#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_modelo.h"
#include "screens/catalogo/catalogo_screen.h"
#include "screens/catalogo/catalogo_tarjetas.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/comisiones/comisiones_screen.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/pedidos/pedido_detalle.h"
#include "shell/secciones.h"
#include "vendedor/carrito_logica.h"
#include "vendedor/elegir_presentacion.h"
#include "venta_prueba.h"
#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/desplegable.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QToolButton>
#include <QWheelEvent>

#include "widgets/pieza.h"

using namespace venta_prueba;

class TstVentaCatalogo : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiciosPrueba> _s;
    // The app's cart, the one the screens are handed.
    Carrito* _carrito = nullptr;

    CatalogoScreen* pantalla(QWidget* v)
    {
        auto* s = new CatalogoScreen(_s->servicios(), v);
        v->layout()->addWidget(s);
        QCoreApplication::processEvents();
        return s;
    }

    // The card's control of a product as the user taps it (the stepper's minus or plus half).
    void tocar(CatalogoScreen* s, const QString& productoId, catalogo::Control control, int lado = 0)
    {
        int fila = -1;
        for (int i = 0; i < s->filtro()->rowCount(); ++i)
            if (s->filtro()->producto(s->filtro()->index(i, 0))->id == productoId)
                fila = i;
        QVERIFY(fila >= 0);
        s->tarjetas()->mostrarFila(fila);
        const QRectF c = s->pintor()->rectControl(fila, control);
        QPointF punto = c.center();
        if (lado < 0)
            punto.setX(c.left() + 8);
        if (lado > 0)
            punto.setX(c.right() - 8);
        QTest::mouseClick(s->tarjetas(), Qt::LeftButton, {}, punto.toPoint());
    }

    FormularioCarrito* formulario(QWidget* v)
    {
        const auto capas = capasAbiertas(v);
        return capas.isEmpty() ? nullptr : capas.last()->findChild<FormularioCarrito*>();
    }

    // The catalogue on `v` and its cart form opened over it.
    FormularioCarrito* carritoAbierto(QWidget* v)
    {
        pantalla(v)->abrirCarrito();
        return formulario(v);
    }

    // A seller of the team, signed in.
    void entraVendedor(const QString& id, const QString& nombre, double comision = 0)
    {
        auto v = std::make_shared<Empleado>();
        v->id = id;
        v->nombre = nombre;
        v->rol = QStringLiteral("Vendedor");
        v->comision = comision;
        _s->store.equipo.push_back(v);
        _s->cuenta.vendedor = v;
    }

    void elegirCliente(FormularioCarrito* f, const QString& nombre)
    {
        Desplegable* d = f->selectorCliente();
        const int i = d->findText(nombre);
        QVERIFY(i >= 0);
        d->setCurrentIndex(i);
        Q_EMIT d->activated(i);
    }

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void init()
    {
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        _s = std::make_unique<ServiciosPrueba>();
        _carrito = &_s->carrito;
    }
    void cleanup()
    {
        _carrito = nullptr;
        _s.reset();
        limpiarVistas();
    }

    void ventaCompleta()
    {
        producto(_s->store, "p1", "Jabón azul", 3, 2.5);
        producto(_s->store, "p2", "Arroz", 0, 1);
        cliente(_s->store, "c1", "Ana");
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        QVERIFY(!s->barra()->isVisible());
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("2 productos"));

        // A sold-out card's button does nothing.
        tocar(s, "p2", catalogo::Control::agregar);
        QVERIFY(_carrito->vacio());

        // The first tap puts 1, the card turns into a stepper; at 3 plus only says why.
        tocar(s, "p1", catalogo::Control::agregar);
        QCOMPARE(_carrito->cantidad(clave("p1")), 1.0);
        QVERIFY(s->barra()->isVisible());
        tocar(s, "p1", catalogo::Control::stepper, +1);
        tocar(s, "p1", catalogo::Control::stepper, +1);
        QCOMPARE(_carrito->cantidad(clave("p1")), 3.0);
        tocar(s, "p1", catalogo::Control::stepper, +1);
        QCOMPARE(_carrito->cantidad(clave("p1")), 3.0);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Solo hay 3 und"));
        QCOMPARE(s->barra()->textoUnidades(), QStringLiteral("3"));
        QCOMPARE(s->barra()->textoTotal(), QStringLiteral("$7,50"));

        // The bar opens the cart; without a client the sale is refused and nothing is stored.
        QTest::mouseClick(s->barra(), Qt::LeftButton, {}, s->barra()->rect().center());
        FormularioCarrito* f = formulario(v.get());
        QVERIFY(f);
        QCOMPARE(f->textosLineas(), (QStringList{"Jabón azul |  | $2,50 c/u | $7,50"}));
        QCOMPARE(f->selectorPago()->currentText(), QStringLiteral("Pago móvil"));
        QVERIFY(f->interruptorCobrada()->isChecked());
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QCOMPARE(f->error(), QStringLiteral("Elige el cliente o regístralo."));
        QVERIFY(_s->store.pedidos.empty());

        elegirCliente(f, "Ana");
        QCOMPARE(_carrito->cliente->id, QStringLiteral("c1"));
        f->campoEnvio()->selectAll();
        QTest::keyClicks(f->campoEnvio(), QStringLiteral("1250"));
        QCOMPARE(f->textoTotal(), QStringLiteral("$20,00"));
        QTest::keyClicks(f->campoNota(), QStringLiteral("  entregar de tarde "));
        QCOMPARE(f->textoComision(), QString());

        // A double click sells once.
        // What the window system sends for a double click: press, release, a second press as a double
        // click, release; the form is still there for the second one until the event loop deletes it.
        QPointer<QPushButton> registrar(f->acciones()->botonAccion());
        QTest::mouseClick(registrar, Qt::LeftButton);
        QVERIFY(registrar);
        QTest::mouseDClick(registrar, Qt::LeftButton);
        QTest::mouseRelease(registrar, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(_s->store.pedidos.size(), std::size_t(1));
        const Pedido& p = *_s->store.pedidos.front();
        QCOMPARE(p.clienteId, QStringLiteral("c1"));
        QCOMPARE(p.items.size(), std::size_t(1));
        QCOMPARE(p.items[0].cantidad, 3.0);
        QCOMPARE(p.items[0].precio, 2.5);
        QCOMPARE(p.envio, 12.5);
        QCOMPARE(p.pago, QStringLiteral("Pago móvil"));
        QCOMPARE(p.nota, QStringLiteral("entregar de tarde"));
        QVERIFY(p.pagada);
        QCOMPARE(p.vendedor, QString());
        QVERIFY(_carrito->vacio());
        QVERIFY(!_carrito->cliente);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QVERIFY(!s->barra()->isVisible());
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("2 productos"));
        // The snack bar offers the delivery note of that order.
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Venta #1001 registrada para Ana"));
    }

    void vendedorYComision()
    {
        entraVendedor("v1", "Ana", 5);
        producto(_s->store, "p1", "Jabón", 10, 20);
        cliente(_s->store, "c1", "Mayorista Central", true, "v1");
        cliente(_s->store, "c2", "De Luis", false, "v2");
        _carrito->poner(clave("p1"), 5);
        auto v = ventana(1280);
        FormularioCarrito* f = carritoAbierto(v.get());
        QVERIFY(f);
        QCOMPARE(f->selectorCliente()->count(), 1);
        QCOMPARE(f->selectorCliente()->itemText(0), QStringLiteral("Mayorista Central · mayorista"));
        QCOMPARE(f->selectorCliente()->currentIndex(), -1);
        // Efectivo, then a wholesale client: credit and unpaid.
        f->selectorPago()->setCurrentIndex(1);
        Q_EMIT f->selectorPago()->activated(1);
        elegirCliente(f, "Mayorista Central · mayorista");
        QCOMPARE(f->selectorPago()->currentText(), QStringLiteral("Crédito"));
        QVERIFY(!f->interruptorCobrada()->isChecked());
        f->campoEnvio()->selectAll();
        QTest::keyClicks(f->campoEnvio(), QStringLiteral("1000"));
        QCOMPARE(f->textoComision(), QStringLiteral("Tu comisión: $5,00 (5%)"));
        f->registrar();
        QCoreApplication::processEvents();
        QCOMPARE(_s->store.pedidos.size(), std::size_t(1));
        QCOMPARE(_s->store.pedidos.front()->vendedor, QStringLiteral("v1"));
        QCOMPARE(_s->store.pedidos.front()->comisionPct, 5.0);
        QVERIFY(!_s->store.pedidos.front()->pagada);
    }

    // 5 % of $42,70 is $2,135, whose nearest double lies just below the half: the seller reads $2,14, as
    // the month's commissions add it.
    void comisionComoSeEscribe()
    {
        auto ana = agregar(_s->store.equipo, Empleado{.id = "v1", .nombre = "Ana", .rol = "Vendedor", .comision = 5});
        _s->cuenta.vendedor = ana;
        producto(_s->store, "p1", "Queso", 5, 42.70);
        cliente(_s->store, "c1", "Luis", false, "v1");
        _carrito->poner(clave("p1"), 1);
        auto v = ventana(1280);
        FormularioCarrito* f = carritoAbierto(v.get());
        QVERIFY(f);
        QCOMPARE(f->textoTotal(), QStringLiteral("$42,70"));
        QCOMPARE(f->textoComision(), QStringLiteral("Tu comisión: $2,14 (5%)"));
        elegirCliente(f, "Luis");
        f->registrar();
        QCoreApplication::processEvents();
        QCOMPARE(_s->store.pedidos.size(), std::size_t(1));
        QCOMPARE(_s->store.resumenVendedor(*ana, FechaHora::ahora()).comision, 2.14);
    }

    // Bread priced at Bs 260,00 and flour at $1,50, at Bs 52,75 per dollar: the dollars add the lines in
    // cents, the bolívares come from the prices the shop typed (780 + 158,25), on the bar, in the cart and
    // on the order's sheet.
    void bolivaresDeLosPrecios()
    {
        _s->tasa.setValor(52.75);
        producto(_s->store, "p1", "Pan", 10, 260)->moneda = "VES";
        producto(_s->store, "p2", "Harina", 10, 1.5);
        cliente(_s->store, "c1", "Ana");
        _carrito->poner(clave("p1"), 3);
        _carrito->poner(clave("p2"), 2);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        QCOMPARE(s->barra()->textoTotal(), QStringLiteral("$17,79"));
        QCOMPARE(s->barra()->textoBolivares(), std::optional<QString>(QStringLiteral("Bs 938,25")));
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        QVERIFY(f);
        QCOMPARE(f->textosLineas(), (QStringList{"Pan |  | $4,93 c/u | $14,79", "Harina |  | $1,50 c/u | $3,00"}));
        QCOMPARE(f->textoTotal(), QStringLiteral("$17,79"));
        QCOMPARE(f->findChild<Bolivares*>()->texto(), std::optional<QString>(QStringLiteral("Bs 938,25")));
        elegirCliente(f, "Ana");
        f->registrar();
        QCoreApplication::processEvents();
        QCOMPARE(_s->store.pedidos.size(), std::size_t(1));
        const auto pedido = _s->store.pedidos.front();
        QCOMPARE(pedido->tasa, 52.75);
        abrirPedido(v.get(), _s->servicios(), *pedido);
        auto* bs = v->window()->findChild<Bolivares*>(QStringLiteral("bolivaresPedido"));
        QVERIFY(bs);
        QCOMPARE(bs->texto(), std::optional<QString>(QStringLiteral("Bs 938,25")));
    }

    // Without the day's rate a bolívar-priced card reads "Sin tasa" and cannot be added; touched, it says why.
    void sinTasaDicepor()
    {
        producto(_s->store, "p1", "Pan", 10, 260)->moneda = "VES";
        const QString porque = QStringLiteral("Falta la tasa del día para el precio en bolívares");
        {
            auto v = ventana(1280);
            CatalogoScreen* s = pantalla(v.get());
            tocar(s, "p1", catalogo::Control::agregar);
            QVERIFY(_carrito->vacio());
            QCOMPARE(toastVisible(v.get()), porque);
        }
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        QTest::mouseClick(s->tarjetas(), Qt::LeftButton, {}, s->pintor()->rectTarjeta(0).center().toPoint());
        QCOMPARE(toastVisible(v.get()), porque);
        QVERIFY(_carrito->vacio());
    }

    // The cart holds a client the signed-in seller may not sell to (another seller's): the form shows
    // no client, and the sale is refused as one without a client instead of going to him.
    void clienteAjenoNoRecibeLaVenta()
    {
        entraVendedor("v1", "Luis");
        producto(_s->store, "p1", "Jabón", 10, 20);
        cliente(_s->store, "c1", "Bodega de Luis", false, "v1");
        _carrito->cliente = cliente(_s->store, "c2", "Ana Martínez", false, "v2");
        _carrito->poner(clave("p1"), 2);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        QVERIFY(f);
        QCOMPARE(f->selectorCliente()->currentIndex(), -1);
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QCOMPARE(f->error(), QStringLiteral("Elige el cliente o regístralo."));
        QVERIFY(_s->store.pedidos.empty());
        QVERIFY(formulario(v.get()));
        // His own client, chosen in the form, gets it.
        elegirCliente(f, "Bodega de Luis");
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(_s->store.pedidos.size(), std::size_t(1));
        QCOMPARE(_s->store.pedidos.front()->clienteId, QStringLiteral("c1"));
    }

    void abreConElClienteDelCarrito()
    {
        producto(_s->store, "p1", "Jabón", 10, 20);
        _carrito->cliente = cliente(_s->store, "c1", "Mayorista", true);
        _carrito->poner(clave("p1"), 1);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("Vendiendo a Mayorista"));
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        QCOMPARE(f->selectorCliente()->currentText(), QStringLiteral("Mayorista · mayorista"));
        QCOMPARE(f->selectorPago()->currentText(), QStringLiteral("Crédito"));
        QVERIFY(!f->interruptorCobrada()->isChecked());
        // Closing without a sale keeps the cart and its client.
        QTest::mouseClick(f->acciones()->botonCancelar(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(_carrito->cantidad(clave("p1")), 1.0);
        QVERIFY(_carrito->cliente);
    }

    // Every line's product went (a sync, the owner): no order without lines.
    void lineasViejas()
    {
        producto(_s->store, "p1", "Jabón", 10, 20);
        _carrito->cliente = cliente(_s->store, "c1", "Ana");
        _carrito->poner(clave("p1"), 2);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        _s->store.productos.clear();
        _s->store.notifyListeners(TipoRegistro::productos);
        QCOMPARE(f->textosLineas(), QStringList{});
        f->registrar();
        QCOMPARE(f->error(), QStringLiteral("Agrega productos al carrito."));
        QVERIFY(_s->store.pedidos.empty());
        QVERIFY(!capasAbiertas(v.get()).isEmpty());
    }

    void pasosEnElFormulario()
    {
        auto p = producto(_s->store, "p1", "Camisa", 25, 2);
        p->unidadesBulto = 12;
        p->bultoBase = 20;
        _carrito->poner(clave("p1", {}, true), 1);
        _carrito->poner(clave("p1"), 13);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        auto steppers = f->steppers();
        QCOMPARE(steppers.size(), std::size_t(2));
        // Raising the units lowers the pack line's room below what it holds: its limit shows in red.
        QTest::mouseClick(steppers[1]->botonMas(), Qt::LeftButton);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Solo hay 13 und"));
        QCOMPARE(_carrito->cantidad(clave("p1")), 13.0);
        QTest::mouseClick(steppers[1]->botonMenos(), Qt::LeftButton);
        QCOMPARE(_carrito->cantidad(clave("p1")), 12.0);
        _carrito->poner(clave("p1"), 14);
        QCOMPARE(f->textosLineas()[0], QStringLiteral("Camisa | Bulto de 12 | Solo alcanzan 0 bultos | $20,00"));
        // The delete sign at 1 removes the line.
        QTest::mouseClick(f->steppers()[0]->botonMenos(), Qt::LeftButton);
        QVERIFY(!_carrito->lineas().contiene(clave("p1", {}, true)));
        QCOMPARE(f->steppers().size(), std::size_t(1));
    }

    void clienteNuevoDesdeElCarrito()
    {
        producto(_s->store, "p1", "Jabón", 10, 20);
        _carrito->poner(clave("p1"), 1);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->abrirCarrito();
        FormularioCarrito* f = formulario(v.get());
        f->selectorPago()->setCurrentIndex(2);
        Q_EMIT f->selectorPago()->activated(2);
        QTest::mouseClick(f->botonNuevoCliente(), Qt::LeftButton);
        auto capas = capasAbiertas(v.get());
        QCOMPARE(capas.size(), 2);
        auto* fc = capas.last()->findChild<FormularioCliente*>();
        QVERIFY(fc);
        fc->campoNombre()->setText(QStringLiteral("Cliente nuevo"));
        fc->interruptorMayorista()->setChecked(true);
        fc->guardar();
        QCoreApplication::processEvents();
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        QVERIFY(_carrito->cliente);
        QCOMPARE(_carrito->cliente->nombre, QStringLiteral("Cliente nuevo"));
        QCOMPARE(f->selectorCliente()->currentText(), QStringLiteral("Cliente nuevo · mayorista"));
        // The payment stays as it was.
        QCOMPARE(f->selectorPago()->currentText(), QStringLiteral("Zelle"));
    }

    void elegirYAgregar()
    {
        auto p = producto(_s->store, "p1", "Camisa", 5, 10);
        p->tallas = Tallas{{"M", 0}, {"L", 5}};
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        tocar(s, "p1", catalogo::Control::elegir);
        auto capas = capasAbiertas(v.get());
        QCOMPARE(capas.size(), 1);
        auto* sel = capas.last()->findChild<SelectorPresentacion*>();
        QVERIFY(sel);
        sel->campoCantidad()->setText(QStringLiteral("2"));
        sel->agregar();
        QCoreApplication::processEvents();
        QCOMPARE(_carrito->cantidad(clave("p1", "L")), 2.0);
        QCOMPARE(catalogo::tarjeta(*p, *_carrito).insignia, QStringLiteral("2"));
    }

    // A name too long for the card's two lines is cut with "…" and shows whole as the card's tooltip;
    // a short one has none.
    void nombreLargoComoAyuda()
    {
        const QString largo = QStringLiteral("Harina de maíz precocida blanca extra fina en paquete familiar de "
                                             "un kilo, marca de la casa, edición especial");
        producto(_s->store, "p1", largo, 5, 2);
        producto(_s->store, "p2", "Sal", 5, 1);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->tarjetas()->repaint();
        const auto ayudaEn = [s](const QString& id) {
            for (int i = 0; i < s->filtro()->rowCount(); ++i) {
                const QModelIndex fila = s->filtro()->index(i, 0);
                if (s->filtro()->producto(fila)->id != id)
                    continue;
                QToolTip::hideText();
                if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                    return QStringLiteral("<la ayuda anterior sigue abierta>");
                const QPoint donde = s->tarjetas()->rectFila(i).center();
                QHelpEvent e(QEvent::ToolTip, donde, s->tarjetas()->mapToGlobal(donde));
                QApplication::sendEvent(s->tarjetas(), &e);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            }
            return QStringLiteral("<no está>");
        };
        QCOMPARE(ayudaEn(QStringLiteral("p1")), largo);
        QCOMPARE(ayudaEn(QStringLiteral("p2")), QString());
        QToolTip::hideText();
    }

    // With no product at all the empty catalogue says there are none yet; a search that finds none says
    // it is the filter.
    void catalogoVacio()
    {
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        const auto mensaje = [s] {
            auto* texto = buscarPieza<PiezaTexto>(s, QStringLiteral("mensajeVacio"));
            return texto ? texto->texto() : QStringLiteral("<sin mensaje>");
        };
        QVERIFY(s->muestraVacio());
        QCOMPARE(mensaje(), QStringLiteral("Aún no hay productos para vender. Agrégalos en Productos."));
        producto(_s->store, "p1", "Sal", 5, 1);
        _s->store.notifyListeners(TipoRegistro::productos);
        QTRY_VERIFY(!s->muestraVacio());
        QTest::keyClicks(s->buscador(), QStringLiteral("zzz"));
        QTRY_VERIFY(s->muestraVacio());
        QCOMPARE(mensaje(), QStringLiteral("No hay productos con ese filtro."));
    }

    // The search and category start afresh at each visit; the cart stays, and a new screen shows it too.
    void carritoEntreSecciones()
    {
        producto(_s->store, "p1", "Jabón", 10, 20, "c1");
        producto(_s->store, "p2", "Arroz", 10, 2, "c2");
        auto cat = std::make_shared<Categoria>();
        cat->id = "c1";
        cat->nombre = "Limpieza";
        _s->store.categorias.push_back(cat);
        auto v = ventana(1280);
        CatalogoScreen* s = pantalla(v.get());
        s->buscador()->setText(QStringLiteral("jab"));
        QCOMPARE(s->filtro()->rowCount(), 1);
        QTest::mouseClick(s->chips()[1], Qt::LeftButton);
        QCOMPARE(s->filtro()->categoria(), std::optional<QString>("c1"));
        QTest::mouseClick(s->chips()[1], Qt::LeftButton);
        QCOMPARE(s->filtro()->categoria(), std::nullopt);
        tocar(s, "p1", catalogo::Control::agregar);
        s->reiniciar();
        QCOMPARE(s->buscador()->text(), QString());
        QCOMPARE(s->filtro()->rowCount(), 2);
        QCOMPARE(_carrito->cantidad(clave("p1")), 1.0);
        delete s;
        CatalogoScreen* otra = pantalla(v.get());
        QVERIFY(otra->barra()->isVisible());
        QCOMPARE(catalogo::tarjeta(*_s->store.producto(QStringLiteral("p1")), *_carrito).control,
                 catalogo::Control::stepper);
        // An empty filter shows the empty card.
        otra->buscador()->setText(QStringLiteral("nada así"));
        QVERIFY(otra->muestraVacio());
    }

    // The shell's four selling sections show these screens; "Vender" and "Catálogo" share the app's cart.
    void secciones()
    {
        const auto fabricas = pantallasDeSecciones(_s->servicios());
        QWidget padre;
        for (IdSeccion id : {IdSeccion::vender, IdSeccion::catalogo, IdSeccion::misVentas, IdSeccion::comisiones})
            QVERIFY2(fabricas.count(id), qPrintable(QString::number(int(id))));
        std::unique_ptr<QWidget> vender(fabricas.at(IdSeccion::vender)(&padre));
        std::unique_ptr<QWidget> catalogo(fabricas.at(IdSeccion::catalogo)(&padre));
        std::unique_ptr<QWidget> misVentas(fabricas.at(IdSeccion::misVentas)(&padre));
        std::unique_ptr<QWidget> comisiones(fabricas.at(IdSeccion::comisiones)(&padre));
        QVERIFY(qobject_cast<CatalogoScreen*>(vender.get()));
        QVERIFY(qobject_cast<CatalogoScreen*>(catalogo.get()));
        QVERIFY(qobject_cast<MisVentasScreen*>(misVentas.get()));
        QVERIFY(qobject_cast<ComisionesScreen*>(comisiones.get()));
        Carrito::i().poner(clave("p1"), 1);
        QVERIFY(!Carrito::i().vacio());
        Carrito::i().vaciar();
    }

    // The cards stay in name order, equal names in the Store's, whatever a notice changed, and a filter
    // made afterwards (the section opened again) finds the same order: what is kept from before is only
    // trusted for the products that kept their names and their places among equals.
    void ordenPorNombre_data()
    {
        QTest::addColumn<int>("cambio");
        QTest::newRow("nada") << 0;
        QTest::newRow("un nombre") << 1;
        QTest::newRow("uno nuevo") << 2;
        QTest::newRow("uno menos") << 3;
        QTest::newRow("iguales en otro orden") << 4;
    }
    void ordenPorNombre()
    {
        QFETCH(int, cambio);
        const QStringList nombres{"Pan", "Arroz", "Café", "Arroz", "Azúcar", "Leche", "Pan", "arroz"};
        for (int i = 0; i < nombres.size(); ++i)
            producto(_s->store, QStringLiteral("p%1").arg(i), nombres[i], 5, 1);
        CatalogoModel modelo(_s->store);
        FiltroCatalogo filtro;
        filtro.setSourceModel(&modelo);
        Lista<Producto>& lista = _s->store.productos;
        switch (cambio) {
        case 1:
            lista[2]->nombre = QStringLiteral("Aceite");
            break;
        case 2:
            producto(_s->store, "p9", "Bizcocho", 5, 1);
            break;
        case 3:
            lista.erase(lista.begin() + 1);
            break;
        case 4:
            std::swap(lista[0], lista[6]);
            std::swap(lista[1], lista[3]);
            break;
        }
        _s->store.notifyListeners(TipoRegistro::productos);
        FiltroCatalogo otro;
        otro.setSourceModel(&modelo);
        auto ids = [](const FiltroCatalogo& f) {
            QStringList r;
            for (int i = 0; i < f.rowCount(); ++i)
                r << f.producto(f.index(i, 0))->id;
            return r;
        };
        Lista<Producto> ordenados = lista;
        std::stable_sort(ordenados.begin(), ordenados.end(), [](const auto& a, const auto& b) {
            return QString::compare(a->nombre, b->nombre, Qt::CaseSensitive) < 0;
        });
        QStringList esperados;
        for (const auto& p : ordenados)
            esperados << p->id;
        QCOMPARE(ids(filtro), esperados);
        QCOMPARE(ids(otro), esperados);
    }

    // The header, the search and the chips scroll with the cards under one bar: the wheel over the cards
    // first takes them out of sight (pinned, they keep a third of a narrow window), and back up they come
    // again before the first cards.
    // The cards wrap to the page's width and lay themselves out again when it changes: as many side by
    // side as fit, the next one at the left of a new row.
    void tarjetasSiguenAlAncho()
    {
        for (int i = 0; i < 7; ++i)
            producto(_s->store, QStringLiteral("p%1").arg(i), QStringLiteral("Producto %1").arg(i), 5, 2);
        auto v = ventanaDePrueba(1280, 860);
        CatalogoScreen* s = pantalla(v.get());
        ColumnaTarjetas* t = s->tarjetas();
        const auto enFila = [t] {
            int n = 1;
            while (n < t->cantidad() && t->rectFila(n).top() == t->rectFila(0).top())
                ++n;
            return n;
        };
        QTRY_VERIFY(t->columnas() > 2);
        const int anchas = t->columnas();
        QCOMPARE(enFila(), std::min(anchas, t->cantidad()));
        v->resize(420, 860);
        QTRY_VERIFY(t->columnas() < anchas);
        QCOMPARE(enFila(), t->columnas());
        const QRect siguiente = t->rectFila(t->columnas());
        QCOMPARE(siguiente.left(), t->rectFila(0).left());
        QVERIFY(siguiente.top() > t->rectFila(0).bottom());
        QVERIFY(t->rectFila(t->columnas() - 1).right() <= t->width());
    }

    void cabeceraSeVaConLasTarjetas()
    {
        for (int i = 0; i < 40; ++i)
            producto(_s->store, QStringLiteral("p%1").arg(i), QStringLiteral("Producto %1").arg(i), 5, 2);
        auto v = ventanaDePrueba(420, 860);
        CatalogoScreen* s = pantalla(v.get());
        auto arribaDe = [s](QWidget* w) { return w->mapTo(s, QPoint(0, 0)).y(); };
        QScrollBar* barra = s->pagina()->verticalScrollBar();
        QVERIFY(arribaDe(s->tarjetas()) > arribaDe(s->encabezado()));
        // Over the cards: a wheel the cards do not take goes up to the page (a wheel sent by hand, unlike
        // the window system's, goes no further than its receiver).
        auto rueda = [s](int pasos) {
            QWidget* vista = s->pagina()->viewport();
            const QPoint p = s->tarjetas()->mapTo(vista, s->tarjetas()->visibleRegion().boundingRect().center());
            for (int i = 0; i < std::abs(pasos); ++i) {
                QWheelEvent e(p, vista->mapToGlobal(p), {}, {0, pasos < 0 ? -120 : 120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(vista, &e);
            }
            QCoreApplication::processEvents();
        };
        rueda(-40);
        // The header is gone above the window and the cards fill it.
        QVERIFY(arribaDe(s->encabezado()) + s->encabezado()->height() <= 0);
        QVERIFY(arribaDe(s->chips().front()) + s->chips().front()->height() <= 0);
        QVERIFY(arribaDe(s->tarjetas()) < 0);
        QVERIFY(barra->value() > arribaDe(s->encabezado()) + s->encabezado()->height());
        rueda(80);
        QCOMPARE(barra->value(), 0);
        QCOMPARE(arribaDe(s->encabezado()), 0);
        // Coming back to the section starts at the top again.
        rueda(-40);
        s->reiniciar();
        QCOMPARE(arribaDe(s->encabezado()), 0);
        QCOMPARE(barra->value(), 0);
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        _s->tasa.setValor(36.5);
        const QString sufijo = QStringLiteral("%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");
        auto c1 = std::make_shared<Categoria>();
        c1->id = "c1";
        c1->nombre = "Ropa";
        c1->color = 0xFFE4572E;
        _s->store.categorias.push_back(c1);
        auto c2 = std::make_shared<Categoria>();
        c2->id = "c2";
        c2->nombre = QString(100, u'K');
        c2->color = 0xFF3B82F6;
        _s->store.categorias.push_back(c2);
        {
            // An empty business first.
            auto v = ventanaDePrueba(ancho, alto);
            pantalla(v.get());
            guardarImagen(v.get(), QStringLiteral("catalogo-vacio-") + sufijo);
        }
        auto camisa = producto(_s->store, "p1", "Camisa de algodón", 7, 12, "c1");
        camisa->tallas = Tallas{{"S", 2}, {"M", 0}, {"L", 5}};
        producto(_s->store, "p2", QString(100, u'N'), 40, 1234.5, "c2")->ofertaBase = 999.99;
        auto harina = producto(_s->store, "p3", "Harina de maíz", 60, 1.2, "c2");
        harina->unidadesBulto = 20;
        harina->bultoBase = 20;
        producto(_s->store, "p4", "Queso blanco", 3.5, 6, "c2")->unidad = "kg";
        producto(_s->store, "p5", "Arroz", 0, 1.1, "c2");
        producto(_s->store, "p6", "Jabón azul", 3, 2.5, "c1");
        auto ana = cliente(_s->store, "c1", QString(100, u'A'));
        {
            auto v = ventanaDePrueba(ancho, alto);
            pantalla(v.get());
            guardarImagen(v.get(), QStringLiteral("catalogo-dueno-") + sufijo);
        }
        _carrito->poner(clave("p6"), 2);
        _carrito->poner(clave("p1", "L"), 1);
        _carrito->poner(clave("p3", {}, true), 1);
        _carrito->poner(clave("p3"), 45);
        _carrito->cliente = ana;
        auto vendedor = std::make_shared<Empleado>();
        vendedor->id = "v1";
        vendedor->nombre = "Vendedora";
        vendedor->rol = "Vendedor";
        vendedor->comision = 7.5;
        _s->store.equipo.push_back(vendedor);
        ana->vendedor = "v1";
        _s->cuenta.vendedor = vendedor;
        auto v = ventanaDePrueba(ancho, alto);
        CatalogoScreen* s = pantalla(v.get());
        guardarImagen(v.get(), QStringLiteral("catalogo-vendedor-carrito-") + sufijo);
        s->abrirCarrito();
        guardarImagen(v.get(), QStringLiteral("carrito-") + sufijo);
        if (FormularioCarrito* f = formulario(v.get())) {
            f->registrar();
            guardarImagen(v.get(), QStringLiteral("carrito-error-") + sufijo);
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstVentaCatalogo)
#include "tst_venta_catalogo.moc"
