// How the screens hand out the documents: the snack bar after a sale and its action, the statement, the
// catalogue's category sheet, and the desktop's save: a file written where the user chose, or a snack
// bar that says why not. The share-or-save function is replaced by one that keeps what it was given,
// except where the desktop's own is under test: Qt's save dialog driven with keys, the file read back,
// and "Abrir" through QDesktopServices.

#include "dialogo_prueba.h"
#include "documentos/pdf_bloques.h"
#include "imagen_prueba.h"
#include "nube/imagenes.h"
#include "screens/documentos/compartir_archivo.h"
#include "screens/documentos/documentos_compartir.h"
#include "screens/pedidos/pedido_detalle.h"
#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "visor_prueba.h"
#include "vistas_prueba.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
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

// Counts the events of one type that reach an object.
class FiltroEventos : public QObject {
public:
    FiltroEventos(QObject* objeto, QEvent::Type tipo, std::function<void()> alVer)
        : _tipo(tipo), _alVer(std::move(alVer))
    {
        objeto->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == _tipo)
            _alVer();
        return false;
    }

private:
    QEvent::Type _tipo;
    std::function<void()> _alVer;
};

QString leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(no está)");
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

        _s->store.categorias.push_back(std::make_shared<Categoria>(
            Categoria{.id = QStringLiteral("k1"), .nombre = QStringLiteral("Ropa de Niña"), .color = 0xFFE91E63}));
        _s->store.categorias.push_back(std::make_shared<Categoria>(Categoria{.id = QStringLiteral("k2"),
                                                                             .nombre = QStringLiteral("Agotados")}));
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("p%1").arg(i);
            p->nombre = QStringLiteral("Vestido %1").arg(i);
            p->cat = QStringLiteral("k1");
            p->precioBase = 10;
            p->stock = 2;
            _s->store.productos.push_back(p);
        }
        _s->store.clientes.push_back(std::make_shared<Cliente>(Cliente{.id = QStringLiteral("c1"),
                                                                       .nombre = QStringLiteral("Ferretería Ñandú")}));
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
        pdf::carpetasFuentes = {QStringLiteral(":/assets/fonts/"),
                                QStringLiteral(":/packages/tendalia_admin/assets/fonts/")};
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
        QCOMPARE(textos, (QStringList{"Catálogo completo", "3 productos", "Ropa de Niña", "3 productos", "Agotados",
                                      "0 productos"}));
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
        QTest::newRow("nota") << "nota"
                              << "nota-entrega-1042.pdf";
        QTest::newRow("aviso de venta") << "venta"
                                        << "nota-entrega-1042.pdf";
        QTest::newRow("estado de cuenta") << "estado"
                                          << "estado-de-cuenta-ferreter-a-and-.pdf";
        QTest::newRow("catálogo") << "catalogo"
                                  << "catalogo.pdf";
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
        CasaDePrueba casa;
        const QString documentos = casa.carpeta(QStringLiteral("Documents"));
        auto v = ventana(1280);
        GuardarEnEscritorio g;
        QString propuesta;
        QVERIFY(QDir().mkpath(_entorno->ruta(QStringLiteral("elegida"))));
        QString destino = _entorno->ruta(QStringLiteral("elegida/nota.pdf"));
        QString abierta;
        g.elegirRuta = [&](QWidget*, QString p) -> QCoro::Task<std::optional<QString>> {
            propuesta = p;
            co_return std::optional<QString>(QString(destino));
        };
        g.abrir = [&](const QString& r) { abierta = r; };
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF-prueba"), QStringLiteral("nota-entrega-7.pdf")));
        QCOMPARE(propuesta, documentos + QStringLiteral("/nota-entrega-7.pdf"));
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-prueba"));
        QVERIFY(!QFile::exists(destino + QStringLiteral(".tmp")));
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("Guardado en ") + QDir::toNativeSeparators(destino));
        barra(v.get())->findChild<QAbstractButton*>()->click();
        QCOMPARE(abierta, destino);

        // The next save starts in the folder the last one went to, while that folder is there.
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF-prueba"), QStringLiteral("nota-entrega-8.pdf")));
        QCOMPARE(propuesta, _entorno->ruta(QStringLiteral("elegida/nota-entrega-8.pdf")));
        QVERIFY(QDir(_entorno->ruta(QStringLiteral("elegida"))).removeRecursively());
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF-prueba"), QStringLiteral("nota-entrega-9.pdf")));
        QCOMPARE(propuesta, documentos + QStringLiteral("/nota-entrega-9.pdf"));

        // A folder that cannot be made (its parent is a file).
        QFile bloqueo(_entorno->ruta(QStringLiteral("archivo")));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        destino = _entorno->ruta(QStringLiteral("archivo/nota.pdf"));
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("x.pdf")));
        QVERIFY(barra(v.get())->mensaje().startsWith(QStringLiteral("No se pudo guardar el documento: ")));
        QVERIFY(!QFile::exists(destino));

        // A folder that is not there is not made by the save: only the user makes one.
        destino = _entorno->ruta(QStringLiteral("nota 3/4.pdf"));
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("x.pdf")));
        QCOMPARE(barra(v.get())->mensaje(),
                 QStringLiteral("No se pudo guardar el documento: no existe la carpeta «%1».")
                     .arg(QDir::toNativeSeparators(_entorno->ruta(QStringLiteral("nota 3")))));
        QVERIFY(!QFileInfo::exists(_entorno->ruta(QStringLiteral("nota 3"))));

        // Cancelled: nothing written, nothing said.
        toast(v.get(), QStringLiteral("marca"));
        g.elegirRuta = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("x.pdf")));
        QCOMPARE(barra(v.get())->mensaje(), QStringLiteral("marca"));
    }

    // The desktop's own save dialog, as a new user meets it: Qt's dialog over the window, in the
    // Documents folder or, on an account that has none yet, in the home folder, with the proposed name;
    // Return keeps it, or the path of another folder and a name are typed over it (the ".pdf" comes by
    // itself). The file is written and the snack bar says so with "Abrir"; Escape saves nothing and
    // says nothing.
    void dialogoDeGuardar_data()
    {
        QTest::addColumn<bool>("documentos");
        QTest::addColumn<QString>("otraCarpeta");
        QTest::addColumn<bool>("guardar");
        QTest::newRow("sin carpeta Documentos") << false << QString() << true;
        QTest::newRow("en Documentos") << true << QString() << true;
        QTest::newRow("en una carpeta escrita") << true << QStringLiteral("Facturas/2025") << true;
        QTest::newRow("cancelado") << true << QString() << false;
    }
    void dialogoDeGuardar()
    {
        QFETCH(bool, documentos);
        QFETCH(QString, otraCarpeta);
        QFETCH(bool, guardar);
        CasaDePrueba casa;
        const QString inicio = documentos ? casa.carpeta(QStringLiteral("Documents")) : casa.ruta();
        const QString destino = otraCarpeta.isEmpty() ? inicio : casa.carpeta(otraCarpeta);
        const QString archivo = otraCarpeta.isEmpty() ? QStringLiteral("nota-entrega-1042.pdf")
                                                      : QStringLiteral("nota.pdf");
        auto v = ventana(1280);
        toast(v.get(), QStringLiteral("antes"));
        GuardarEnEscritorio g;
        auto tarea = g.compartir(v.get(), QByteArray("%PDF-prueba"), QStringLiteral("nota-entrega-1042.pdf"));
        QFileDialog* d = dialogoEnPantalla(v.get(), QString());
        QVERIFY(d);
        QVERIFY(d->findChild<QDialogButtonBox*>()); // Qt's own dialog, the one a test can drive
        QCOMPARE(QDir(d->directory()).canonicalPath(), inicio);
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(campo);
        QCOMPARE(campo->text(), QStringLiteral("nota-entrega-1042.pdf"));
        if (!guardar) {
            QTest::keyClick(campo, Qt::Key_Escape);
        } else if (!otraCarpeta.isEmpty()) {
            escribirEnDialogo(d, destino + QStringLiteral("/nota"));
        } else {
            QTest::keyClick(campo, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(tarea.isReady(), 5000);
        if (guardar) {
            QCOMPARE(leer(QDir(destino).filePath(archivo)), QStringLiteral("%PDF-prueba"));
            QCOMPARE(toastVisible(v.get()),
                     QStringLiteral("Guardado en ") + QDir::toNativeSeparators(QDir(destino).filePath(archivo)));
            QCOMPARE(barra(v.get())->findChild<QAbstractButton*>()->text(), QStringLiteral("Abrir"));
            guardarImagen(v.get(), QStringLiteral("documentos-guardado-") + QString::fromUtf8(QTest::currentDataTag()));
        } else {
            QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList());
            QCOMPARE(toastVisible(v.get()), QStringLiteral("antes"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v->findChild<QFileDialog*>());
    }

    // "Abrir" hands the saved file to the system's viewer through QDesktopServices (here a viewer the
    // test puts in for file addresses); when nothing on the machine can open it, the snack bar says so.
    void abrirLoGuardado()
    {
        auto v = ventana(1280);
        GuardarEnEscritorio g;
        const QString destino = _entorno->ruta(QStringLiteral("nota.pdf"));
        g.elegirRuta = [destino](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(destino);
        };
        {
            VisorPrueba visor(QStringLiteral("file"));
            QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("nota.pdf")));
            barra(v.get())->findChild<QAbstractButton*>()->click();
            QCOMPARE(visor.abiertas, QList<QUrl>{QUrl::fromLocalFile(destino)});
            QCOMPARE(leer(destino), QStringLiteral("%PDF"));
        }

        // This platform has no viewer of its own.
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("nota.pdf")));
        barra(v.get())->findChild<QAbstractButton*>()->click();
        QCOMPARE(toastVisible(v.get()), QStringLiteral("No se pudo abrir el documento."));

        // A Linux desktop asked for its PDF program (xdg-mime, here one the test puts first on the
        // path): where it knows none, Qt would still start xdg-open and call it opened, so the snack bar
        // says there is none and where the file is; where it knows one, the file goes to the viewer.
        QTemporaryDir herramientas;
        const QByteArray camino = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(herramientas.path()) + ':' + camino);
        const auto xdgMime = [&](const QByteArray& programa) {
            QFile f(herramientas.filePath(QStringLiteral("xdg-mime")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("#!/bin/sh\n[ \"$*\" = \"query default application/pdf\" ] || exit 2\necho " + programa + "\n");
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        };
        xdgMime("");
        QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("nota.pdf")));
        barra(v.get())->findChild<QAbstractButton*>()->click();
        QTRY_COMPARE(toastVisible(v.get()),
                     QStringLiteral("No hay un programa para abrir archivos PDF en esta computadora. El documento "
                                    "quedó en ")
                         + QDir::toNativeSeparators(destino));
        {
            xdgMime("org.gnome.Evince.desktop");
            VisorPrueba visor(QStringLiteral("file"));
            QCoro::waitFor(g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("nota.pdf")));
            barra(v.get())->findChild<QAbstractButton*>()->click();
            QTRY_COMPARE(visor.abiertas, QList<QUrl>{QUrl::fromLocalFile(destino)});
        }
        qputenv("PATH", camino);
    }

    // From an order's sheet to a file on disk, with nothing replaced: "Nota de entrega", Qt's save
    // dialog in the proposed folder, Return. A second press while the first is on its way opens no
    // second dialog. Once the dialog has closed the window has the keyboard again and the very next
    // click on it reaches what it aims at (the sheet is dismissed by it, then a button of the window).
    void notaDesdeLaHojaDeLaOrden()
    {
        instalarCompartir(nullptr);
        CasaDePrueba casa;
        const QString documentos = casa.carpeta(QStringLiteral("Documents"));
        _s->store.pedidos.push_back(std::make_shared<Pedido>(_pedido));
        auto v = ventana(1280);
        // Where the sidebar's "Alertas" would be: outside the sheet.
        auto* alertas = new QPushButton(QStringLiteral("Alertas"), v.get());
        alertas->setGeometry(10, 10, 160, 40);
        alertas->show();
        QSignalSpy pulsado(alertas, &QPushButton::clicked);
        abrirPedido(v.get(), *_servicios, _pedido);
        QPushButton* nota = nullptr;
        QTRY_VERIFY((nota = v->findChild<QPushButton*>(QStringLiteral("notaEntrega"))));
        auto* hoja = v->findChild<DetallePedido*>();
        QTest::mouseClick(nota, Qt::LeftButton);
        QFileDialog* d = dialogoEnPantalla(v.get(), QStringLiteral("dialogoGuardar"));
        QVERIFY(d);
        QVERIFY(hoja->notaEnCurso());
        auto segunda = hoja->nota();
        QVERIFY(segunda.isReady());
        QCOMPARE(v->findChildren<QFileDialog*>().size(), 1);

        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        QTRY_COMPARE(toastVisible(v.get()),
                     QStringLiteral("Guardado en ") + QDir::toNativeSeparators(documentos + "/nota-entrega-1042.pdf"));
        QVERIFY(leer(documentos + QStringLiteral("/nota-entrega-1042.pdf")).startsWith(QStringLiteral("%PDF")));
        QTRY_VERIFY(!hoja->notaEnCurso());
        QTRY_COMPARE(QApplication::activeWindow(), v.get());

        // Clicks as the window receives them from the platform, not sent to a widget directly.
        QWindow* w = v->windowHandle();
        const QPoint enAlertas = alertas->mapTo(v.get(), alertas->rect().center());
        QTest::mouseClick(w, Qt::LeftButton, {}, enAlertas);
        QTRY_VERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(pulsado.count(), 0);
        QTest::mouseClick(w, Qt::LeftButton, {}, enAlertas);
        QCOMPARE(pulsado.count(), 1);
    }

    // While the save dialog is open the window under it takes no input; when it is brought to the front
    // all the same, the dialog comes back above it instead of staying hidden behind a window that
    // ignores every click.
    void elDialogoQuedaEncima()
    {
        CasaDePrueba casa;
        auto v = ventana(1280);
        GuardarEnEscritorio g;
        auto tarea = g.compartir(v.get(), QByteArray("%PDF"), QStringLiteral("nota.pdf"));
        QFileDialog* d = dialogoEnPantalla(v.get(), QStringLiteral("dialogoGuardar"));
        QVERIFY(d);
        QTRY_COMPARE(QApplication::activeWindow(), d);
        // The window raised and activated as another program or a click would: the dialog is raised
        // above it again (its stacking changes) and has the keyboard.
        int subido = 0;
        FiltroEventos orden(d, QEvent::ZOrderChange, [&subido] { ++subido; });
        v->raise();
        v->activateWindow();
        QTRY_VERIFY(subido > 0);
        QTRY_COMPARE(QApplication::activeWindow(), d);
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(tarea.isReady(), 5000);
        QTRY_COMPARE(QApplication::activeWindow(), v.get());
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
