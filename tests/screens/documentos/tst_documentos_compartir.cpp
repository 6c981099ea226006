// How the screens hand out the documents: the snack bar after a sale and its action, the statement, the
// catalogue's category sheet, and the desktop's save: a file written where the user chose, or a snack
// bar that says why not. The share-or-save function is replaced by one that keeps what it was given.

#include "documentos/pdf_bloques.h"
#include "imagen_prueba.h"
#include "nube/imagenes.h"
#include "screens/documentos/compartir_archivo.h"
#include "screens/documentos/documentos_compartir.h"
#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "vistas_prueba.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <QCoro/QCoroTask>

namespace {

const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 30);

class Captura : public CompartirArchivo {
public:
    QStringList nombres;
    QList<QByteArray> bytes;
    QCoro::Task<> compartir(QWidget*, QByteArray b, QString nombre) override
    {
        nombres << nombre;
        bytes << b;
        co_return;
    }
};

// The snack bar on screen: the newest one (a replaced one may still await its deletion).
Toast* barra(QWidget* v)
{
    const QList<Toast*> todas = v->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return todas.isEmpty() ? nullptr : todas.last();
}

// A logo in the app's own picture folder: preparing it is a wait on a worker, as with any account that
// has one.
QString logoGuardado()
{
    QDir().mkpath(Imagenes::carpetaLocal());
    const QString ruta = QDir(Imagenes::carpetaLocal()).filePath(QStringLiteral("logo.png"));
    QImage img(120, 80, QImage::Format_ARGB32);
    img.fill(QColor(20, 120, 200));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytesDeImagen(img));
    return ruta;
}

QString salida(const QString& nombre)
{
    QDir().mkpath(QStringLiteral(TENDALIA_SALIDA_PRUEBAS));
    return QStringLiteral(TENDALIA_SALIDA_PRUEBAS) + u'/' + nombre;
}

} // namespace

class TstDocumentosCompartir : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>(kAhora);
        _s = std::make_unique<ServiciosPrueba>();
        _servicios = std::make_unique<ServiciosShell>(_s->servicios());
        instalarCompartir(&_captura);

        _s->store.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k1"), .nombre = QStringLiteral("Ropa de Niña"), .color = 0xFFE91E63}));
        _s->store.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k2"), .nombre = QStringLiteral("Agotados")}));
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("p%1").arg(i);
            p->nombre = QStringLiteral("Vestido %1").arg(i);
            p->cat = QStringLiteral("k1");
            p->precioBase = 10;
            p->stock = 2;
            _s->store.productos.push_back(p);
        }
        _s->store.clientes.push_back(std::make_shared<Cliente>(Cliente{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ferretería Ñandú")}));
        _pedido.id = QStringLiteral("pe1");
        _pedido.numero = 1042;
        _pedido.clienteId = QStringLiteral("c1");
        _pedido.cliente = QStringLiteral("Ferretería Ñandú");
        _pedido.fecha = kAhora;
        _pedido.items = {ItemPedido{.productoId = QStringLiteral("p0"), .cantidad = 1, .precio = 10}};
    }
    void cleanup()
    {
        instalarCompartir(nullptr);
        pdf::carpetasFuentes = {QStringLiteral(":/assets/fonts/"), QStringLiteral(":/packages/tendalia_admin/assets/fonts/")};
        _captura = Captura();
        _servicios.reset();
        _s.reset();
        _entorno.reset();
        limpiarVistas();
    }

    // The snack bar after a sale stays until it is used; its action builds and shares the note.
    void ventaRegistradaOfreceLaNota()
    {
        auto v = ventana(1280);
        ventaRegistrada(v.get(), *_servicios, _pedido);
        Toast* t = barra(v.get());
        QVERIFY(t);
        QCOMPARE(t->mensaje(), QStringLiteral("Venta #1042 registrada para Ferretería Ñandú"));
        QVERIFY(!t->temporizador().isActive());
        auto* accion = t->findChild<QAbstractButton*>();
        QVERIFY(accion);
        QCOMPARE(accion->text(), QStringLiteral("Nota de entrega"));
        accion->click();
        QTRY_COMPARE(_captura.nombres, QStringList{QStringLiteral("nota-entrega-1042.pdf")});
        QVERIFY(_captura.bytes.first().startsWith("%PDF"));
    }

    void notaSinVista()
    {
        // A view already gone: no toast, the note is still built and shared.
        QCoro::waitFor(compartirNotaEntrega(nullptr, *_servicios, _pedido));
        QCOMPARE(_captura.nombres, QStringList{QStringLiteral("nota-entrega-1042.pdf")});
    }

    void estadoDeCuenta()
    {
        auto v = ventana(1280);
        auto tarea = compartirEstadoCuenta(v.get(), *_servicios, *_s->store.clientes.front());
        QVERIFY(barra(v.get()));
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("Preparando el estado de cuenta…"));
        QCoro::waitFor(std::move(tarea));
        QCOMPARE(_captura.nombres, QStringList{QStringLiteral("estado-de-cuenta-ferreter-a-and-.pdf")});
    }

    // Without its fonts a document is not built: nothing is shared and nothing more is said.
    void sinFuentesNoSeComparteNada()
    {
        pdf::carpetasFuentes = {QStringLiteral(":/no-existe/")};
        auto v = ventana(1280);
        QCoro::waitFor(compartirEstadoCuenta(v.get(), *_servicios, *_s->store.clientes.front()));
        QVERIFY(_captura.nombres.isEmpty());
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("Preparando el estado de cuenta…"));
    }

    void hojaDelCatalogo_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("completo, ancho") << 1280 << 0 << "catalogo.pdf";
        QTest::newRow("una categoría, estrecho") << 420 << 1 << "catalogo-ropa-de-niña.pdf";
        QTest::newRow("categoría sin productos") << 800 << 2 << "catalogo-agotados.pdf";
    }
    void hojaDelCatalogo()
    {
        QFETCH(int, ancho);
        QFETCH(int, opcion);
        QFETCH(QString, archivo);
        auto v = ventana(ancho);
        auto tarea = compartirCatalogo(v.get(), *_servicios);
        QList<QWidget*> opciones;
        QTRY_VERIFY((opciones = v->findChildren<QWidget*>(QStringLiteral("opcionCatalogo"))).size() == 3);
        QStringList textos;
        for (QWidget* o : opciones)
            for (auto* l : o->findChildren<QLabel*>())
                textos << l->text();
        QCOMPARE(textos, (QStringList{"Catálogo completo", "3 productos", "Ropa de Niña", "3 productos", "Agotados", "0 productos"}));
        v->grab().save(salida(QStringLiteral("documentos-hoja-catalogo-%1.png").arg(ancho)));
        QTest::mouseClick(opciones[opcion], Qt::LeftButton);
        QCoro::waitFor(std::move(tarea));
        QCOMPARE(_captura.nombres, QStringList{archivo});
    }

    void hojaDescartada()
    {
        auto v = ventana(1280);
        auto tarea = compartirCatalogo(v.get(), *_servicios);
        QTRY_VERIFY(!capasAbiertas(v.get()).isEmpty());
        cerrarDialogos(v.get());
        QCoro::waitFor(std::move(tarea));
        QVERIFY(_captura.nombres.isEmpty());
        QVERIFY(!barra(v.get()) || barra(v.get())->mensaje() != QStringLiteral("Generando PDF…"));
    }

    // A big note is laid out and written on a worker: the call returns at its first wait, the event
    // loop goes on turning meanwhile, and "Preparando…" stays on screen until the note is ready.
    void notaFueraDelHiloDeLaInterfaz()
    {
        auto v = ventana(1280);
        // Long enough that the worker is still at it when the call returns, on any machine.
        _pedido.cliente = QStringLiteral("Ferretería Ñandú ").repeated(12000);
        pdf::sondaMedidas().hiloEscritura = nullptr;
        int vueltas = 0;
        QTimer latido;
        latido.setInterval(0);
        connect(&latido, &QTimer::timeout, this, [&] { ++vueltas; });
        latido.start();
        auto tarea = compartirNotaEntrega(v.get(), *_servicios, _pedido);
        QVERIFY(_captura.nombres.isEmpty());
        Toast* t = barra(v.get());
        QVERIFY(t);
        QCOMPARE(t->mensaje(), QStringLiteral("Preparando la nota de entrega…"));
        QVERIFY(!t->temporizador().isActive());
        const int alVolver = vueltas;
        QCoro::waitFor(std::move(tarea));
        QVERIFY(vueltas > alVolver);
        QCOMPARE(_captura.nombres, QStringList{QStringLiteral("nota-entrega-1042.pdf")});
        QVERIFY(pdf::sondaMedidas().hiloEscritura.load() != nullptr);
        QVERIFY(pdf::sondaMedidas().hiloEscritura.load() != QThread::currentThreadId());
        // Done: the snack bar goes away by itself again.
        QCOMPARE(barra(v.get()), t);
        QVERIFY(t->temporizador().isActive());

        // The statement, too.
        pdf::sondaMedidas().hiloEscritura = nullptr;
        QCoro::waitFor(compartirEstadoCuenta(v.get(), *_servicios, *_s->store.clientes.front()));
        QVERIFY(pdf::sondaMedidas().hiloEscritura.load() != nullptr);
        QVERIFY(pdf::sondaMedidas().hiloEscritura.load() != QThread::currentThreadId());
    }

    // The sheet (or form) a share started from closes while the share waits: what the share reads
    // afterwards is its own, and the document is still built and handed out.
    void hojaCerradaAMitad_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("nota") << "nota" << "nota-entrega-1042.pdf";
        QTest::newRow("aviso de venta") << "venta" << "nota-entrega-1042.pdf";
        QTest::newRow("estado de cuenta") << "estado" << "estado-de-cuenta-ferreter-a-and-.pdf";
        QTest::newRow("catálogo") << "catalogo" << "catalogo.pdf";
    }
    void hojaCerradaAMitad()
    {
        QFETCH(QString, documento);
        QFETCH(QString, archivo);
        // An account with a logo: preparing it is a wait on a worker.
        Cuenta c = cuentaLocal();
        c.logo = logoGuardado();
        _s->cuenta.cuenta = c;
        auto v = ventana(1280);
        auto hoja = std::make_unique<QWidget>(v.get());
        hoja->show();
        auto servicios = std::make_unique<ServiciosShell>(_s->servicios());
        std::optional<QCoro::Task<>> tarea;
        if (documento == u"nota") {
            tarea = compartirNotaEntrega(hoja.get(), *servicios, _pedido);
        } else if (documento == u"estado") {
            tarea = compartirEstadoCuenta(hoja.get(), *servicios, *_s->store.clientes.front());
        } else if (documento == u"venta") {
            // The form that registered the sale is gone before its snack bar's action is used.
            ventaRegistrada(v.get(), *servicios, _pedido);
            hoja.reset();
            servicios.reset();
            barra(v.get())->findChild<QAbstractButton*>()->click();
            QTRY_COMPARE(_captura.nombres, QStringList{archivo});
            return;
        } else {
            tarea = compartirCatalogo(v.get(), *servicios);
            QList<QWidget*> opciones;
            QTRY_VERIFY((opciones = v->findChildren<QWidget*>(QStringLiteral("opcionCatalogo"))).size() == 3);
            servicios.reset();
            QTest::mouseClick(opciones[0], Qt::LeftButton);
        }
        QVERIFY(_captura.nombres.isEmpty());
        hoja.reset();
        servicios.reset();
        QCoro::waitFor(std::move(*tarea));
        QCOMPARE(_captura.nombres, QStringList{archivo});
        QVERIFY(_captura.bytes.first().startsWith("%PDF"));
    }

    // The desktop's save: the proposed name in the Documents folder, the file written, and a snack bar
    // that opens it; a write that fails says so and claims nothing.
    void guardarEnEscritorio()
    {
        auto v = ventana(1280);
        GuardarEnEscritorio g;
        QString propuesta;
        QString destino = _entorno->ruta(QStringLiteral("elegida/nota.pdf"));
        QString abierta;
        g.elegirRuta = [&](QWidget*, QString p) -> QCoro::Task<std::optional<QString>> {
            propuesta = p;
            co_return std::optional<QString>(QString(destino));
        };
        g.abrir = [&](const QString& r) { abierta = r; };
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF-prueba"), QStringLiteral("nota-entrega-7.pdf")));
        QCOMPARE(propuesta, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("nota-entrega-7.pdf")));
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-prueba"));
        QVERIFY(!QFile::exists(destino + QStringLiteral(".tmp")));
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("Guardado en nota.pdf"));
        barra(v.get())->findChild<QAbstractButton*>()->click();
        QCOMPARE(abierta, destino);

        // A folder that cannot be made (its parent is a file).
        QFile bloqueo(_entorno->ruta(QStringLiteral("archivo")));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        destino = _entorno->ruta(QStringLiteral("archivo/nota.pdf"));
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("x.pdf")));
        QVERIFY(barra(v.get())->mensaje().startsWith(QStringLiteral("No se pudo guardar el documento: ")));
        QVERIFY(!QFile::exists(destino));

        // Cancelled: nothing written, nothing said.
        toast(v.get(), QStringLiteral("marca"));
        g.elegirRuta = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("x.pdf")));
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("marca"));
    }

private:
    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    std::unique_ptr<ServiciosShell> _servicios;
    Captura _captura;
    Pedido _pedido;
};

QTEST_MAIN(TstDocumentosCompartir)
#include "tst_documentos_compartir.moc"
