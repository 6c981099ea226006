// A seller's sale made while his installation cannot reach the backend, against the real local backend:
// it stays in the Store and in the workspace file, goes up with the next sync, and the number the
// backend's sale notice gives it replaces the one it was made with in every place the seller sees it:
// the row of "Mis ventas", the order's sheet left open meanwhile, the saved file and the delivery note.

#include "backend_prueba.h"
#include "enchufe.h"
#include "data/reloj_app.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "documentos/nota_entrega.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "nube/cliente.h"
#include "nube/sincronizador.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedidos_logica.h"
#include "vendedor/carrito_logica.h"
#include "vistas_prueba.h"
#include "widgets/dialogos.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using prueba::backend;
using prueba::claveBuena;
using prueba::esperar;
using namespace std::chrono_literals;

namespace {

void alDia()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The engine of one installation, with no upload or periodic pass behind the test's back: the test
// says when the next sync runs.
std::unique_ptr<Sincronizador> motor(Store& store, ClienteNube* cliente)
{
    auto s = std::make_unique<Sincronizador>(store, [cliente] { return cliente; });
    s->_espera.setInterval(1h);
    return s;
}

QCoro::Task<> iniciar(Sincronizador& s, bool esDueno, const QString& negocio)
{
    co_await s.iniciar(esDueno, negocio);
    s._reloj.stop();
}

// The order's number as the workspace file holds it now; -1 when the file has no such order.
qint64 numeroEnArchivo(const QString& negocio, const QString& id)
{
    QFile f(Store::archivoDe(negocio));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object().value(u"pedidos").toArray())
        if (v[u"id"].toString() == id)
            return v[u"numero"].toInteger(-1);
    return -1;
}

// The delivery note's text as poppler reads it back.
QString textoPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falló: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// `n` as a number of its own, not as part of a longer one.
bool nombra(const QString& texto, qint64 n)
{
    return texto.contains(QRegularExpression(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(n)));
}

QString filaComoTexto(const pedidos::TextosFila& t)
{
    return QStringList{t.nombre, t.linea, t.total, t.estado, t.estadoBajo.value_or(QString())}.join(u" | ");
}

} // namespace

class TstVentaSinConexion : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TENDALIA_NUBE_INI"))
            QSKIP("sin backend local (TENDALIA_NUBE_INI)");
        QVERIFY(prueba::leerBackend());
        prepararVistas();
    }
    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>();
        QVERIFY(prueba::sinFallas());
    }
    void cleanup()
    {
        limpiarVistas();
        _entorno.reset();
    }

    void ventaRenumeradaEnTodasPartes()
    {
        // The owner's installation: a product, a client of the seller's and two orders, all synced.
        prueba::Dueno d = prueba::duenoNuevo();
        const QString negocio = d.negocio;
        const QString correoVendedor = prueba::correoNuevo("vendedor");
        const QString idVendedor = prueba::vendedorNuevo(d, correoVendedor);
        QVERIFY(!idVendedor.isEmpty());
        Store dueno(Store::Semilla::ninguna);
        dueno.espacio = negocio;
        dueno.esDemo = false;
        auto prod = std::make_shared<Producto>();
        prod->id = QStringLiteral("p1");
        prod->nombre = QStringLiteral("Arroz");
        prod->stock = 50;
        prod->precioBase = 4;
        dueno.productos = {prod};
        auto ana = std::make_shared<Cliente>();
        ana->id = QStringLiteral("c1");
        ana->nombre = QStringLiteral("Ana Pérez");
        ana->vendedor = idVendedor;
        dueno.clientes = {ana};
        dueno.crearOrden(*ana, {ItemPedido{"p1", 1, 4, {}, 0}}, QStringLiteral("Efectivo"), {}, true, 0);
        dueno.crearOrden(*ana, {ItemPedido{"p1", 1, 4, {}, 0}}, QStringLiteral("Efectivo"), {}, true, 0);
        auto syncDueno = motor(dueno, d.cliente.get());
        esperar(iniciar(*syncDueno, true, negocio));
        esperar(syncDueno->subir());
        QCOMPARE(syncDueno->estado(), QStringLiteral("ok"));

        // The seller's installation, on its own workspace file and behind a plug it can pull out.
        Enchufe enchufe(backend().url);
        ClienteNube cliente(QUrl(enchufe.url()), backend().clave);
        esperar(cliente.entrarConClave(correoVendedor, claveBuena));
        prueba::olvidarSesionGuardada(cliente);
        Store store(Store::Semilla::ninguna);
        QVERIFY(store.abrirEspacio(negocio));
        auto sync = motor(store, &cliente);
        esperar(iniciar(*sync, false, negocio));
        QCOMPARE(sync->estado(), QStringLiteral("ok"));
        QCOMPARE(store.pedidos.size(), std::size_t(2));
        QVERIFY(store.cliente(u"c1"));

        // Meanwhile the owner sells twice more: 1003 and 1004 are taken on the backend.
        dueno.crearOrden(*ana, {ItemPedido{"p1", 1, 4, {}, 0}}, QStringLiteral("Efectivo"), {}, true, 0);
        dueno.crearOrden(*ana, {ItemPedido{"p1", 1, 4, {}, 0}}, QStringLiteral("Efectivo"), {}, true, 0);
        esperar(syncDueno->subir());
        QCOMPARE(syncDueno->estado(), QStringLiteral("ok"));

        // Offline, the seller sells: the order takes the next number he knows of.
        CuentaService cuenta;
        auto vendedor = std::make_shared<Empleado>();
        vendedor->id = idVendedor;
        vendedor->nombre = QStringLiteral("Vero Vendedora");
        vendedor->rol = QStringLiteral("Vendedor");
        vendedor->comision = 7.5;
        cuenta.vendedor = vendedor;
        Tasa tasa;
        RelojApp reloj;
        Store::instalar(&store);
        Tasa::instalar(&tasa);
        Carrito carrito(store);
        ServiciosShell s{store, cuenta, *sync, tasa, reloj, carrito, {}};

        enchufe.desenchufar();
        const auto venta = store.crearOrden(*store.cliente(u"c1"), {ItemPedido{"p1", 2, 4, {}, 0}},
                                            QStringLiteral("Pago móvil"), {}, true, 0, idVendedor);
        const QString id = venta->id;
        const qint64 viejo = venta->numero;
        QCOMPARE(viejo, 1003);
        esperar(sync->sincronizar());
        QVERIFY2(sync->estado().startsWith(u"error: "), qPrintable(sync->estado()));
        QVERIFY(store.pedido(id));
        QCOMPARE(store.pedido(id)->numero, viejo);
        QTRY_COMPARE(numeroEnArchivo(negocio, id), viejo);
        const auto filaRemota = [&] {
            ConsultaDb c = d.cliente->desde(QStringLiteral("registros"));
            c.select(QStringLiteral("datos, vendedor_id"))
                .eq(QStringLiteral("negocio_id"), negocio)
                .eq(QStringLiteral("tipo"), QStringLiteral("pedido"))
                .eq(QStringLiteral("id"), id);
            return esperar(c.quizasUnaFila());
        };
        QVERIFY(!filaRemota());

        // The seller looks at his sale: its row in "Mis ventas" and its sheet, which stays open.
        auto v = ventana(1280);
        auto* pantalla = new MisVentasScreen(s, v.get());
        v->layout()->addWidget(pantalla);
        pantalla->show();
        alDia();
        const auto filaDeLaVenta = [&]() -> int {
            for (std::size_t i = 0; i < pantalla->pedidos().size(); ++i)
                if (pantalla->pedidos()[i]->id == id)
                    return int(i);
            return -1;
        };
        QVERIFY(filaDeLaVenta() >= 0);
        QVERIFY2(pantalla->pintor().textos(filaDeLaVenta()).linea.startsWith(QStringLiteral("#%1 ").arg(viejo)),
                 qPrintable(filaComoTexto(pantalla->pintor().textos(filaDeLaVenta()))));
        QTest::mouseClick(pantalla->lista(), Qt::LeftButton, {}, pantalla->lista()->rectFila(filaDeLaVenta()).center());
        alDia();
        DetallePedido* hoja = v->window()->findChild<DetallePedido*>();
        QVERIFY(hoja);
        QCOMPARE(hoja->pedidoId(), id);
        QCOMPARE(Formulario::de(hoja)->titulo(), QStringLiteral("Orden #%1").arg(viejo));

        // Back online, the next sync sends it and the sale notice renumbers it after the owner's orders.
        QVERIFY(enchufe.enchufar());
        esperar(sync->sincronizar());
        QCOMPARE(sync->estado(), QStringLiteral("ok"));
        QCOMPARE(sync->porAvisar(), QStringList());
        const auto fila = filaRemota();
        QVERIFY(fila);
        const qint64 nuevo = 1005;
        QCOMPARE(fila->json()["datos"]["numero"].GetInt64(), nuevo);
        QCOMPARE(QString::fromUtf8(fila->json()["vendedor_id"].GetString()), idVendedor);
        QCOMPARE(store.pedido(id)->numero, nuevo);
        QCOMPARE(store.pedidos.size(), std::size_t(5));
        alDia();

        // The row.
        const int f = filaDeLaVenta();
        QVERIFY(f >= 0);
        const QString textoFila = filaComoTexto(pantalla->pintor().textos(f));
        QVERIFY2(pantalla->pintor().textos(f).linea.startsWith(QStringLiteral("#%1 ").arg(nuevo)),
                 qPrintable(textoFila));
        QVERIFY2(!nombra(textoFila, viejo), qPrintable(textoFila));

        // The sheet that stayed open.
        QCOMPARE(v->window()->findChild<DetallePedido*>(), hoja);
        QCOMPARE(Formulario::de(hoja)->titulo(), QStringLiteral("Orden #%1").arg(nuevo));
        const QString textoHoja = hoja->textos().join(u" | ");
        QVERIFY2(!nombra(textoHoja, viejo), qPrintable(textoHoja));

        // The workspace file, once the autosave has run.
        QTRY_COMPARE(numeroEnArchivo(negocio, id), nuevo);

        // The delivery note.
        const Pedido& ahora = *store.pedido(id);
        QCOMPARE(nombreArchivoNota(ahora), QStringLiteral("nota-entrega-%1.pdf").arg(nuevo));
        const QString ruta = _entorno->ruta(nombreArchivoNota(ahora));
        {
            QFile pdf(ruta);
            QVERIFY(pdf.open(QIODevice::WriteOnly));
            pdf.write(generarNotaEntrega(ahora, store, pdf::NegocioPdf{.nombre = QStringLiteral("Tienda de prueba")},
                                         false));
        }
        const QString nota = textoPdf(ruta);
        QVERIFY2(nota.contains(QRegularExpression(QStringLiteral("N°\\s*%1(?!\\d)").arg(nuevo))), qPrintable(nota));
        QVERIFY2(!nombra(nota, viejo), qPrintable(nota));

        // And the owner gets it under the new number, beside his own 1003.
        esperar(syncDueno->bajar());
        QCOMPARE(syncDueno->estado(), QStringLiteral("ok"));
        QVERIFY(dueno.pedido(id));
        QCOMPARE(dueno.pedido(id)->numero, nuevo);

        cerrarDialogos(v.get());
        sync->detener();
        syncDueno->detener();
        Tasa::instalar(nullptr);
        Store::instalar(nullptr);
    }
};

QTEST_MAIN(TstVentaSinConexion)
#include "tst_venta_sin_conexion.moc"
