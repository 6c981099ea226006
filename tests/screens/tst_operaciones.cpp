// The forms that run an operation (a commission, a stock movement, a receipt of goods, a payment, a
// checkout, a member) on one table: what the user typed stays on a refusal, which the form says; a record
// that went while the form was open is named and nothing is written; a done operation closes the form
// and is reported where it was opened.

#include "catalogo/venta_prueba.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/clientes/clientes_pagos.h"
#include "screens/comisiones/comisiones_formulario.h"
#include "screens/equipo/equipo_formulario.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "vendedor/carrito_logica.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace venta_prueba;

namespace {

const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12, 0);

struct Negocio : EntornoPrueba, ServiciosPrueba {
    ServiciosShell servicios = ServiciosPrueba::servicios();

    Negocio() : EntornoPrueba(kAhora)
    {
        agregar(store.equipo, Empleado{.id = QStringLiteral("v1"),
                                       .nombre = QStringLiteral("Luis Pérez"),
                                       .rol = QStringLiteral("Vendedor")})
            ->comision = 5;
        agregar(store.equipo, Empleado{.id = QStringLiteral("a1"),
                                       .nombre = QStringLiteral("Ana Díaz"),
                                       .rol = QStringLiteral("Almacén")});
        producto(store, QStringLiteral("p1"), QStringLiteral("Jabón azul"), 10, 4)->transito = 4;
        cliente(store, QStringLiteral("c1"), QStringLiteral("Bodega Rosa"));
        carrito.cliente = store.cliente(u"c1");
        carrito.poner(clave(QStringLiteral("p1")), 2);
    }

    // Takes the record `id` out of `lista` and says so, as a sync that removed it does.
    template<class T>
    void quitar(Lista<T>& lista, const QString& id, TipoRegistro tipo)
    {
        std::erase_if(lista, [&](const auto& r) { return r->id == id; });
        store.notifyListeners(tipo);
    }
};

struct Operacion {
    // Opens the form on the window `v`.
    std::function<void(Negocio&, QWidget* v)> abrir;
    // The field the test types into, and what it types: accepted, and refused.
    std::function<QLineEdit*(QWidget* cuerpo)> campo;
    QString valido;
    QString rechazado;
    // When set, what makes the operation refuse (the typed text is then the accepted one).
    std::function<void(Negocio&)> rechazar;
    QString motivo;
    // The record the operation acts on goes while the form is open.
    std::function<void(Negocio&)> quitar;
    QString yaNoEsta;
    bool avisoEnLinea = false; // said on the form's error line rather than in a snack bar
    bool cierraSiFalta = false;
    // What the operation writes, as text.
    std::function<QString(Negocio&)> huella;
    // The snack bar once it is done (none for an empty text).
    QString informe;
};

QWidget* cuerpoArriba(QWidget* v)
{
    const auto capas = capasAbiertas(v);
    auto* f = capas.isEmpty() ? nullptr : qobject_cast<Formulario*>(capas.last()->panel());
    return f ? f->cuerpo() : nullptr;
}

// The form's action button, pressed.
void pulsar(QWidget* cuerpo)
{
    auto* acciones = Formulario::de(cuerpo)->findChild<FormActions*>();
    QVERIFY(acciones);
    QTest::mouseClick(acciones->botonAccion(), Qt::LeftButton);
}

// What the form says is wrong: a field's reason, or its error line.
QString errorVisible(QWidget* cuerpo)
{
    QStringList r;
    for (auto* c : cuerpo->findChildren<CampoEtiquetado*>())
        if (!c->error().isEmpty())
            r << c->error();
    for (auto* e : cuerpo->findChildren<TEtiqueta*>()) {
        bool deCampo = false;
        for (QWidget* w = e->parentWidget(); w && w != cuerpo; w = w->parentWidget())
            deCampo = deCampo || qobject_cast<CampoEtiquetado*>(w);
        if (!deCampo && e->objectName().startsWith(QStringLiteral("error")) && e->isVisibleTo(cuerpo))
            r << e->texto();
    }
    return r.join(QStringLiteral(" | "));
}

void asentar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template<class T>
std::function<QLineEdit*(QWidget*)> campoDe(QLineEdit* (T::*campo)() const)
{
    return [campo](QWidget* cuerpo) { return (qobject_cast<T*>(cuerpo)->*campo)(); };
}

QString empleados(Negocio& n)
{
    QStringList r;
    for (const auto& e : n.store.equipo)
        r << e->id + u' ' + e->nombre + u' ' + QString::number(e->comision);
    return r.join(u',');
}

QString existencias(Negocio& n)
{
    QStringList r;
    for (const auto& p : n.store.productos)
        r << p->id + u' ' + QString::number(p->stock) + u' ' + QString::number(p->transito);
    return r.join(u',') + u' ' + QString::number(n.store.movimientos.size());
}

} // namespace

Q_DECLARE_METATYPE(Operacion)

class TstOperaciones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    void operacion_data()
    {
        QTest::addColumn<Operacion>("op");
        const auto quitarVendedor = [](Negocio& n) {
            n.quitar(n.store.equipo, QStringLiteral("v1"), TipoRegistro::equipo);
        };
        const auto quitarProducto = [](Negocio& n) {
            n.quitar(n.store.productos, QStringLiteral("p1"), TipoRegistro::productos);
        };
        const auto quitarCliente = [](Negocio& n) {
            n.quitar(n.store.clientes, QStringLiteral("c1"), TipoRegistro::clientes);
        };
        const QString lectura = QStringLiteral(
            "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)");

        QTest::newRow("comisión") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { editarComision(v, n.store, n.store.empleado(u"v1")); },
            .campo = campoDe(&FormularioComision::campo),
            .valido = QStringLiteral("7,5"),
            .rechazado = QStringLiteral("150"),
            .motivo = QStringLiteral("La comisión va de 0 a 100%."),
            .quitar = quitarVendedor,
            .yaNoEsta = QStringLiteral("Este vendedor ya no está en la lista."),
            .huella = empleados,
        };
        QTest::newRow("movimiento") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { ajustarStock(v, n.store, n.store.producto(u"p1")); },
            .campo = campoDe(&FormularioMovimiento::campoCantidad),
            .valido = QStringLiteral("3"),
            .rechazado = QStringLiteral("1.23"),
            .motivo = lectura,
            .quitar = quitarProducto,
            .yaNoEsta = QStringLiteral("Este producto ya no está en la lista."),
            .huella = existencias,
        };
        QTest::newRow("recibir") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { recibirTransito(v, n.store, n.store.producto(u"p1")); },
            .campo = campoDe(&FormularioRecibir::campoCantidad),
            .valido = QStringLiteral("4"),
            .rechazado = QStringLiteral("1.23"),
            .motivo = lectura,
            .quitar = quitarProducto,
            .yaNoEsta = QStringLiteral("Este producto ya no está en la lista."),
            .huella = existencias,
            .informe = QStringLiteral("4 und agregados al stock"),
        };
        QTest::newRow("abono") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { abrirAbono(v, n.servicios, n.store.cliente(u"c1")); },
            .campo = [](QWidget* cuerpo) -> QLineEdit* { return qobject_cast<FormularioAbono*>(cuerpo)->campoMonto(); },
            .valido = QStringLiteral("10,00"),
            .rechazado = QString(),
            .motivo = QStringLiteral("Escribe el monto."),
            .quitar = quitarCliente,
            .yaNoEsta = QStringLiteral("Este cliente ya no está en la lista."),
            // A payment for nobody has nothing left to show: the form goes with its client.
            .cierraSiFalta = true,
            .huella = [](Negocio& n) { return QString::number(n.store.abonos.size()); },
            .informe = QStringLiteral("Abono de $10,00 registrado"),
        };
        QTest::newRow("venta") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { abrirCarrito(v, n.servicios); },
            .campo = campoDe(&FormularioCarrito::campoNota),
            .valido = QStringLiteral("entregar de tarde"),
            .rechazar = [](Negocio& n) { n.carrito.cliente = nullptr; },
            .motivo = QStringLiteral("Elige el cliente o regístralo."),
            .quitar = quitarCliente,
            .yaNoEsta = QStringLiteral("Este cliente ya no está en la lista."),
            .huella =
                [](Negocio& n) {
                    return QString::number(n.store.pedidos.size()) + u' ' + QString::number(n.carrito.unidades());
                },
            .informe = QStringLiteral("Venta #1001 registrada para Bodega Rosa"),
        };
        QTest::newRow("persona") << Operacion{
            .abrir = [](Negocio& n, QWidget* v) { editarEmpleado(v, n.store, n.cuenta, n.store.empleado(u"a1")); },
            .campo = campoDe(&FormularioEmpleado::campoNombre),
            .valido = QStringLiteral("Ana María Díaz"),
            .rechazado = QString(),
            .motivo = QStringLiteral("Escribe el nombre."),
            .quitar = [](Negocio& n) { n.quitar(n.store.equipo, QStringLiteral("a1"), TipoRegistro::equipo); },
            .yaNoEsta = QStringLiteral("Esta persona ya no está en la lista."),
            .avisoEnLinea = true,
            .huella = empleados,
        };
    }

    void operacion()
    {
        QFETCH(Operacion, op);
        const QString escrito = op.rechazar ? op.valido : op.rechazado;

        // Refused: the form says why and stays open with what was typed; nothing is written.
        {
            Negocio n;
            auto v = ventana(1280);
            if (op.rechazar)
                op.rechazar(n);
            const QString antes = op.huella(n);
            op.abrir(n, v.get());
            asentar();
            QPointer<QWidget> cuerpo = cuerpoArriba(v.get());
            QVERIFY(cuerpo);
            op.campo(cuerpo)->setText(escrito);
            const QString visto = op.campo(cuerpo)->text();
            pulsar(cuerpo);
            asentar();
            QVERIFY(cuerpo);
            QCOMPARE(cuerpoArriba(v.get()), cuerpo.data());
            QCOMPARE(errorVisible(cuerpo), op.motivo);
            QCOMPARE(op.campo(cuerpo)->text(), visto);
            QCOMPARE(op.huella(n), antes);
            cerrarDialogos(v.get());
            asentar();
        }

        // The record goes while the form is open: it is named, and the operation writes nothing.
        {
            Negocio n;
            auto v = ventana(1280);
            op.abrir(n, v.get());
            asentar();
            QPointer<QWidget> cuerpo = cuerpoArriba(v.get());
            QVERIFY(cuerpo);
            op.campo(cuerpo)->setText(op.valido);
            const QString visto = op.campo(cuerpo)->text();
            op.quitar(n);
            asentar();
            const QString antes = op.huella(n);
            if (cuerpo)
                pulsar(cuerpo);
            asentar();
            QCOMPARE(op.huella(n), antes);
            QCOMPARE(capasAbiertas(v.get()).isEmpty(), op.cierraSiFalta);
            if (op.avisoEnLinea)
                QCOMPARE(errorVisible(cuerpo), op.yaNoEsta);
            else
                QCOMPARE(toastVisible(v.get()), op.yaNoEsta);
            if (!op.cierraSiFalta)
                QCOMPARE(op.campo(cuerpo)->text(), visto);
            cerrarDialogos(v.get());
            asentar();
        }

        // Done: the form closes and the opener reports it.
        {
            Negocio n;
            auto v = ventana(1280);
            const QString antes = op.huella(n);
            op.abrir(n, v.get());
            asentar();
            QWidget* cuerpo = cuerpoArriba(v.get());
            QVERIFY(cuerpo);
            op.campo(cuerpo)->setText(op.valido);
            pulsar(cuerpo);
            asentar();
            QVERIFY(capasAbiertas(v.get()).isEmpty());
            QVERIFY(op.huella(n) != antes);
            QCOMPARE(toastVisible(v.get()), op.informe);
        }
    }
};

QTEST_MAIN(TstOperaciones)
#include "tst_operaciones.moc"
