// Whole journeys through the app as a shopkeeper makes them: the root window at 1280 × 800 on a first
// start, the welcome, the sign-in, clicks and keys on the real widgets, and every paper saved through the
// real save dialog (Qt's own file dialog: a name typed into it and Return) and read back with pdftotext.
// Nothing is put in place of the save: a journey passes only when the file the user named is on disk.

#include "app.h"
#include "base/idioma.h"
#include "config/ajustes.h"
#include "cuenta/cuenta_service.h"
#include "data/formato.h"
#include "data/store.h"
#include "dialogo_prueba.h"
#include "documentos/estado_cuenta.h"
#include "entorno_prueba.h"
#include "esperar.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_metricas.h"
#include "screens/catalogo/catalogo_tarjetas.h"
#include "screens/catalogo/catalogo_modelo.h"
#include "screens/catalogo/catalogo_screen.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_tarjetas.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_screen.h"
#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "shell/admin_shell_partes.h"
#include "vendedor/carrito_logica.h"
#include "vendedor/elegir_producto.h"
#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta.h"
#include "widgets/monto.h"
#include "widgets/pieza.h"
#include "widgets/ui_busqueda.h"
#include "widgets/ui_encabezado.h"

#include <QDirIterator>
#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

// A step of a journey made by a helper that checks as it goes: the journey stops at the first step that
// failed instead of going on from a screen it never reached.
#define PASO(paso)                                                                                                     \
    do {                                                                                                               \
        paso;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {

// A paper takes a while under the sanitizers (the catalogue most): this long for its dialog to show, and
// as long again for the file once the dialog closed.
constexpr int kEsperaMs = 20000;

QString correoDueno() { return QString::fromUtf8(ajustes::demoCorreoDueno); }
QString correoVendedora() { return QString::fromUtf8(ajustes::demoCorreosVendedores[0]); }

// The texts a widget shows or is known by: a button's text, a painted row's accessible name, an icon
// button's tooltip.
bool nombrado(const QWidget* w, const QString& texto)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->text().remove(u'&') == texto)
        return true;
    return w->accessibleName() == texto || w->toolTip() == texto;
}

// The widget named `texto` that the user can see inside `dentro`.
QWidget* visible(QWidget* dentro, const QString& texto)
{
    if (!dentro)
        return nullptr;
    for (QWidget* w : dentro->findChildren<QWidget*>())
        if (w->isVisible() && nombrado(w, texto))
            return w;
    return nullptr;
}

// Where the user's clicks land: the topmost dialog or sheet, else the window itself.
QWidget* alFrente(QWidget* ventana)
{
    const QList<CapaModal*> capas = capasAbiertas(ventana);
    return capas.isEmpty() ? ventana : capas.last()->panel();
}

// The newest snack bar (a replaced one may still await its deletion).
Toast* barra(QWidget* ventana)
{
    const QList<Toast*> todas = ventana->findChildren<Toast*>(QStringLiteral("toast"));
    return todas.isEmpty() ? nullptr : todas.last();
}

QString textoBarra(QWidget* ventana)
{
    Toast* t = barra(ventana);
    return t ? t->mensaje() : QString();
}

// The save dialog on screen: a top-level file dialog of its own, not a layer of the window.
QFileDialog* dialogoGuardar()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The paper's text as poppler reads it back.
QString textoPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falló: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of `texto` around the first `buscado`, to say where a paper went wrong.
QString alrededor(const QString& texto, const QString& buscado)
{
    const QStringList lineas = texto.split(u'\n');
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].contains(buscado))
            return lineas.mid(std::max(0, i - 4), 5).join(u'\n');
    return {};
}

// The entries of a folder, hidden ones too (a left-over temporary file would be one).
QStringList contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Types `texto` as a keyboard does: QTest's own typing knows the ASCII keys only, so every other letter
// is a key press that carries it as its text.
void escribir(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Waits for `condicion` as long as `ms`, turning the event loop meanwhile.
bool hasta(const std::function<bool()>& condicion, int ms = kEsperaMs)
{
    QDeadlineTimer plazo(ms);
    while (!condicion()) {
        if (plazo.hasExpired())
            return condicion();
        QTest::qWait(20);
    }
    return true;
}

void asentar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TstRecorridos : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    std::unique_ptr<Carrito> _carrito;
    std::unique_ptr<TendaliaApp> _app;
    // The user's home folder, and his Documents folder in it, where the save dialog opens.
    std::unique_ptr<CasaDePrueba> _casa;
    QString _documentos;
    // Every snack bar the window showed, in order (each goes away after a few seconds).
    QStringList _barras;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ChildPolished)
            if (auto* t = qobject_cast<Toast*>(static_cast<QChildEvent*>(e)->child()))
                _barras << t->mensaje();
        return QObject::eventFilter(o, e);
    }

    // What the root view starts without waiting: the workspace is written as the app writes it; nothing
    // here reaches the network (no rate service, no backend, no update check).
    static ServiciosApp sinRed()
    {
        ServiciosApp s;
        s.guardar = [] { Store::i().guardar(); };
        s.subir = []() -> QCoro::Task<> { co_return; };
        s.sincronizar = [] {};
        s.actualizarTasa = [] {};
        s.refrescarAcceso = [] {};
        return s;
    }

    AdminShell* shell() const { return _app->findChild<AdminShell*>(); }

    // Clicks the widget named `texto` at the front of the window, once it shows.
    void pulsar(const QString& texto)
    {
        QWidget* w = nullptr;
        QTRY_VERIFY2((w = visible(alFrente(_app.get()), texto)) != nullptr,
                     qPrintable(QStringLiteral("no se ve \"%1\"").arg(texto)));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // A first start: the welcome, "Saltar", "Ya tengo cuenta", then the e-mail and the password typed and
    // Return, as the user signs in.
    void entrar(const QString& correo)
    {
        QCOMPARE(_app->claveRaiz(), QStringLiteral("bienvenida"));
        PASO(pulsar(QStringLiteral("Saltar")));
        PASO(pulsar(QStringLiteral("Ya tengo cuenta")));
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("login-false"));
        asentar();
        auto* email = _app->findChild<QLineEdit*>(QStringLiteral("campoEmail"));
        auto* clave = _app->findChild<QLineEdit*>(QStringLiteral("campoClave"));
        QVERIFY(email && clave && email->isVisible());
        QTest::mouseClick(email, Qt::LeftButton);
        QTest::keyClicks(email, correo);
        QTest::mouseClick(clave, Qt::LeftButton);
        QTest::keyClicks(clave, QString::fromUtf8(ajustes::demoClave));
        QTest::keyClick(clave, Qt::Key_Return);
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("admin"));
        QTRY_VERIFY(shell() && shell()->isVisible());
        asentar();
    }

    // A section chosen in the sidebar.
    void seccion(const QString& titulo)
    {
        ShellSidebar* lado = shell()->sidebar();
        QVERIFY(lado);
        ShellFila* fila = lado->fila(titulo);
        QVERIFY2(fila && fila->isVisible(), qPrintable(titulo));
        QTest::mouseClick(fila, Qt::LeftButton, {}, fila->rect().center());
        QTRY_COMPARE(shell()->seccionesEnVigor()[std::size_t(shell()->indiceEnVigor())].titulo, titulo);
        asentar();
    }

    template<class T>
    T* pantalla()
    {
        return qobject_cast<T*>(shell()->pantallaActual());
    }

    // The form, sheet or chooser of type T at the front of the window.
    template<class T>
    T* arriba()
    {
        const QList<CapaModal*> capas = capasAbiertas(_app.get());
        return capas.isEmpty() ? nullptr : capas.last()->findChild<T*>();
    }

    // What the save dialog offered when it opened: the folder it showed and the name in its field.
    struct Propuesta {
        QString carpeta;
        QString nombre;
    };

    // The save dialog as the user meets it: he types `escrito` (a name in the folder shown, or a path of
    // his own) into its file-name field and presses Return. `vista` gets what the dialog offered.
    void guardarComo(const QString& escrito, Propuesta* vista)
    {
        QFileDialog* d = nullptr;
        QVERIFY2(hasta([&] { return (d = dialogoGuardar()) != nullptr; }),
                 qPrintable(QStringLiteral("no se abrió el diálogo de guardar; barras: ") + _barras.join(u'|')));
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(nombre, "el diálogo de guardar no es el de Qt");
        *vista = {d->directory().absolutePath(), nombre->text()};
        PASO(escribirEnDialogo(d, escrito));
        QTRY_VERIFY2(!dialogoGuardar(), "Return no cerró el diálogo de guardar");
    }

    // The saved file, once the app has written it and said so.
    void esperarGuardado(const QString& ruta)
    {
        const QString dicho = QStringLiteral("Guardado en ") + QDir::toNativeSeparators(ruta);
        QVERIFY2(hasta([&] { return _barras.contains(dicho); }) && QFile::exists(ruta),
                 qPrintable(QStringLiteral(
                                "el diálogo se cerró con %1 y el documento no se guardó; barras: %2; en la carpeta: %3")
                                .arg(ruta, _barras.join(u'|'), contenido(QFileInfo(ruta).path()).join(u' '))));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // Written in place of a temporary file: none is left beside it.
        const QFileInfo info(ruta);
        QCOMPARE(contenido(info.path()).filter(info.completeBaseName()), QStringList{info.fileName()});
    }

    // A paper saved through the dialog, which offers Documents and `nombre`, under that name; `texto` gets
    // the paper's text as poppler reads it back.
    void papelGuardado(const QString& nombre, QString* texto)
    {
        Propuesta vista;
        PASO(guardarComo(nombre, &vista));
        QCOMPARE(vista.carpeta, _documentos);
        QCOMPARE(vista.nombre, nombre);
        const QString ruta = QDir(_documentos).filePath(nombre);
        PASO(esperarGuardado(ruta));
        *texto = textoPdf(ruta);
    }

    // The cart bar pressed: the cart's form, once it stands over the catalogue.
    void abrirCarrito(CatalogoScreen* catalogo, FormularioCarrito** f)
    {
        QTRY_VERIFY(catalogo->barra()->isVisible());
        QTest::mouseClick(catalogo->barra(), Qt::LeftButton, {}, catalogo->barra()->rect().center());
        QTRY_VERIFY((*f = arriba<FormularioCarrito>()) != nullptr);
    }

    // "Nueva orden" pressed in "Órdenes": its form, once it stands.
    void nuevaOrden(FormularioPedido** f)
    {
        PASO(seccion(QStringLiteral("Órdenes")));
        PASO(pulsar(QStringLiteral("Nueva orden")));
        QTRY_VERIFY((*f = arriba<FormularioPedido>()) != nullptr);
        asentar();
    }

    // The first order of "Órdenes" opened with a click: its sheet, and the order it shows.
    void abrirPrimeraOrden(DetallePedido** hoja, std::shared_ptr<Pedido>* pedido)
    {
        PASO(seccion(QStringLiteral("Órdenes")));
        auto* ordenes = pantalla<PedidosScreen>();
        QVERIFY(ordenes);
        QTRY_VERIFY(ordenes->lista()->rectFila(0).isValid());
        QTest::mouseClick(ordenes->lista(), Qt::LeftButton, {}, ordenes->lista()->rectFila(0).center());
        QTRY_VERIFY((*hoja = arriba<DetallePedido>()) != nullptr);
        *pedido = _s->store.pedido((*hoja)->pedidoId());
        QVERIFY(*pedido);
    }

    // Picks `texto` in a drop-down with the mouse: a click opens its list, a click on the entry chooses it.
    void elegirEn(QComboBox* lista, const QString& texto)
    {
        const int i = lista->findText(texto);
        QVERIFY2(i >= 0, qPrintable(texto));
        QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rect().center());
        QAbstractItemView* entradas = lista->view();
        QTRY_VERIFY(entradas->isVisible());
        // The list ignores the release of the click that opened it for a double click's time.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QModelIndex entrada = lista->model()->index(i, lista->modelColumn());
        entradas->scrollTo(entrada);
        QTest::mouseClick(entradas->viewport(), Qt::LeftButton, {}, entradas->visualRect(entrada).center());
        QTRY_VERIFY(!entradas->isVisible());
        QCOMPARE(lista->currentText(), texto);
    }

    // Adds a product to the order form through "Agregar producto": its name typed into the chooser's
    // search and its row clicked.
    void agregarProducto(FormularioPedido* f, const QString& nombre)
    {
        QTest::mouseClick(f->botonAgregar(), Qt::LeftButton);
        SelectorProductos* s = nullptr;
        QTRY_VERIFY((s = arriba<SelectorProductos>()) != nullptr);
        escribir(s->buscador(), nombre);
        QTRY_COMPARE(s->lista()->model()->rowCount(), 1);
        const QRect fila = s->lista()->visualRect(s->lista()->model()->index(0, 0));
        QTest::mouseClick(s->lista()->viewport(), Qt::LeftButton, {}, fila.center());
        QTRY_VERIFY(!arriba<SelectorProductos>());
        asentar();
    }

    // The page scrolled the least that brings a catalogue card and the gap under it into the part of the
    // window the cards take: under the header while it is in sight, above the room kept for the cart bar.
    void mostrarTarjeta(CatalogoScreen* s, int fila)
    {
        QScrollBar* barra = s->pagina()->verticalScrollBar();
        const int cabecera = s->tarjetas()->y();
        const QRect r = s->tarjetas()->rectFila(fila).adjusted(0, 0, 0, metrica::catalogo::espacioTarjetas);
        QVERIFY(r.isValid());
        const int alto = s->height() - (s->barra()->isVisible() ? metrica::catalogo::bajoLista : 0);
        int desde = std::max(0, barra->value() - cabecera);
        if (r.top() < desde)
            desde = r.top();
        else if (r.bottom() >= desde + alto)
            desde = std::min(r.top(), r.bottom() + 1 - alto);
        barra->setValue(desde > 0 ? cabecera + desde : std::min(barra->value(), cabecera));
    }

    // "Agregar al carrito" on the catalogue card of the product named `nombre`.
    void alCarrito(CatalogoScreen* s, const QString& nombre)
    {
        int fila = -1;
        for (int i = 0; i < s->filtro()->rowCount(); ++i)
            if (s->filtro()->producto(s->filtro()->index(i, 0))->nombre == nombre)
                fila = i;
        QVERIFY2(fila >= 0, qPrintable(nombre));
        PASO(mostrarTarjeta(s, fila));
        asentar();
        const QRectF control = s->pintor()->rectControl(fila, catalogo::Control::agregar);
        QTest::mouseClick(s->tarjetas(), Qt::LeftButton, {}, control.center().toPoint());
    }

    // Tab pressed on whatever has the focus until `llegar` says it arrived (at most `veces` times).
    void tabularHasta(const std::function<bool(QWidget*)>& llegar, bool atras = false, int veces = 30)
    {
        for (int i = 0; i < veces && !llegar(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), atras ? Qt::Key_Backtab : Qt::Key_Tab,
                            atras ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(llegar(QApplication::focusWidget()),
                 qPrintable(QStringLiteral("el foco quedó en ")
                            + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())));
    }

    // `w` whole on the window's screen: inside the window and not cut by what scrolls it.
    void enPantalla(QWidget* w, const QString& que)
    {
        QVERIFY2(w && w->isVisible(), qPrintable(que));
        const QRect r(w->mapTo(_app.get(), QPoint()), w->size());
        QVERIFY2(_app->rect().contains(r), qPrintable(QStringLiteral("%1 fuera de la ventana").arg(que)));
        QVERIFY2(w->visibleRegion() == QRegion(w->rect()), qPrintable(QStringLiteral("%1 tapado").arg(que)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepararVistas();
        idioma::instalar(*qApp);
        TendaliaApp::duracionCambioMs = 0;
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "falta pdftotext (poppler-utils, scripts/instalar-dependencias.sh)");
    }

    // A first start of the app on a folder of its own, as arrancarTendalia brings it up (offline).
    void init()
    {
        _casa = std::make_unique<CasaDePrueba>();
        _documentos = _casa->carpeta(QStringLiteral("Documents"));
        _entorno = std::make_unique<EntornoPrueba>();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.semilla = Store::Semilla::demo,
                                                                 .cargarGuardado = true});
        prueba::esperar(_s->cuenta.cargar());
        _carrito = std::make_unique<Carrito>(_s->store);
        Carrito::instalar(_carrito.get());
        _app = std::make_unique<TendaliaApp>(sinRed(), nullptr, QSize(1280, 800));
        _app->temporizadorActualizacion.stop();
        _barras.clear();
        qApp->installEventFilter(this);
        _app->show();
        QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    }

    void cleanup()
    {
        qApp->removeEventFilter(this);
        if (QFileDialog* d = dialogoGuardar())
            d->reject();
        asentar();
        _app.reset();
        asentar();
        _carrito.reset();
        _s.reset();
        _entorno.reset();
        // Every paper a journey saved is kept beside the gallery, to be looked at.
        const QString salida = QStringLiteral(TENDALIA_SALIDA_PRUEBAS "/recorridos");
        QDirIterator it(QDir::homePath(), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QDir().mkpath(salida);
            const QString copia = salida + u'/' + QString::fromLatin1(QTest::currentTestFunction()) + u'-'
                                + it.fileName();
            QFile::remove(copia);
            QFile::copy(ruta, copia);
        }
        _casa.reset();
        limpiarVistas();
    }

    // The first client who owes (the "Deben" chip), her detail and her account statement from
    // "Descargar estado de cuenta".
    void estadoDeCuenta()
    {
        PASO(entrar(correoDueno()));
        PASO(seccion(QStringLiteral("Clientes")));
        auto* clientes = pantalla<ClientesScreen>();
        QVERIFY(clientes);
        QTest::mouseClick(clientes->chipDeben(), Qt::LeftButton);
        QTRY_VERIFY(clientes->rejilla()->cantidad() > 0);
        asentar();
        const std::shared_ptr<Cliente> cliente = clientes->tarjetas().cliente(0);
        QTest::mouseClick(clientes->rejilla(), Qt::LeftButton, {}, clientes->rejilla()->rectFila(0).center());
        DetalleCliente* d = nullptr;
        QTRY_VERIFY((d = arriba<DetalleCliente>()) != nullptr);
        QCOMPARE(d->clienteId(), cliente->id);
        const auto* debe = buscarPieza<PiezaTexto>(d, QStringLiteral("debe"));
        QVERIFY(debe && debe->isVisible() && debe->anfitrion()->isVisible());
        QVERIFY2(debe->texto().startsWith(QStringLiteral("Debe $")), qPrintable(debe->texto()));
        const QString saldo = debe->texto().mid(5);

        PASO(pulsar(QStringLiteral("Descargar estado de cuenta")));
        const QString nombre = nombreArchivoEstado(*cliente);
        QVERIFY(nombre.startsWith(QStringLiteral("estado-de-cuenta-")));
        QString texto;
        PASO(papelGuardado(nombre, &texto));
        QVERIFY2(texto.contains(QStringLiteral("ESTADO DE CUENTA")), qPrintable(texto));
        QVERIFY2(texto.contains(cliente->nombre), qPrintable(texto));
        // The statement ends on what the detail said she owes.
        QVERIFY2(texto.contains(QStringLiteral("SALDO PENDIENTE: ") + saldo), qPrintable(saldo + u'\n' + texto));
    }

    // "Vender", "Catálogo PDF", "Catálogo completo": every product the sheet counted is in the paper.
    // This user has no Documents folder: the dialog offers his home folder.
    void catalogoCompleto()
    {
        QVERIFY(QDir(_documentos).removeRecursively());
        PASO(entrar(correoDueno()));
        PASO(seccion(QStringLiteral("Vender")));
        PASO(pulsar(QStringLiteral("Catálogo PDF")));
        QWidget* completo = nullptr;
        QTRY_VERIFY((completo = visible(alFrente(_app.get()), QStringLiteral("Catálogo completo"))) != nullptr);
        const auto* cuenta = completo->findChild<QLabel*>(QStringLiteral("opcionSubtitulo"));
        QVERIFY(cuenta);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+) productos$"))
                                              .match(cuenta->text());
        QVERIFY2(m.hasMatch(), qPrintable(cuenta->text()));
        const int productos = m.captured(1).toInt();
        QVERIFY(productos > 10);
        QTest::mouseClick(completo, Qt::LeftButton, {}, completo->rect().center());

        // Typed as a whole path, so that it lands in the home folder whatever folder the dialog shows.
        const QString ruta = QDir(_casa->ruta()).filePath(QStringLiteral("catalogo.pdf"));
        Propuesta vista;
        PASO(guardarComo(ruta, &vista));
        PASO(esperarGuardado(ruta));
        QCOMPARE(vista.carpeta, _casa->ruta());
        QCOMPARE(vista.nombre, QStringLiteral("catalogo.pdf"));

        const QString texto = textoPdf(ruta);
        QVERIFY2(texto.contains(QStringLiteral("Catálogo de productos")), qPrintable(texto));
        QVERIFY2(texto.contains(_s->store.negocio), qPrintable(texto));
        // Each category's heading counts its cards; together they are the whole catalogue.
        int enPapel = 0;
        QStringList categorias;
        auto it = QRegularExpression(QStringLiteral("^\\s*(\\S.*?)\\s+(\\d+) productos\\s*$"),
                                     QRegularExpression::MultilineOption)
                      .globalMatch(texto);
        while (it.hasNext()) {
            const QRegularExpressionMatch c = it.next();
            categorias << c.captured(1);
            enPapel += c.captured(2).toInt();
        }
        QVERIFY2(enPapel == productos, qPrintable(QStringLiteral("%1 en la hoja, %2 en el papel: %3\n%4")
                                                      .arg(productos)
                                                      .arg(enPapel)
                                                      .arg(categorias.join(u','), texto)));
        // No rate is known on this first start: a product priced in bolívares still shows its price, and
        // nothing on sale reads as free.
        QVERIFY2(!texto.contains(QStringLiteral("$0,00")), qPrintable(alrededor(texto, QStringLiteral("$0,00"))));
    }

    // A demo seller's sale from the catalogue and the cart; "Mis ventas" lists it, and its sheet gives
    // the delivery note.
    void ventaDeVendedora()
    {
        PASO(entrar(correoVendedora()));
        QVERIFY(_s->cuenta.vendedor);
        const QString vendedora = _s->cuenta.vendedor->nombre;
        QCOMPARE(shell()->seccionesEnVigor()[std::size_t(shell()->indiceEnVigor())].titulo, QStringLiteral("Catálogo"));
        auto* catalogo = pantalla<CatalogoScreen>();
        QVERIFY(catalogo);
        PASO(alCarrito(catalogo, QStringLiteral("Agua mineral 1.5L")));
        PASO(alCarrito(catalogo, QStringLiteral("Cloro 1L")));
        FormularioCarrito* f = nullptr;
        PASO(abrirCarrito(catalogo, &f));
        QCOMPARE(f->textosLineas().size(), 2);

        // Her first client, with the arrow key on the drop-down.
        QVERIFY(f->selectorCliente()->count() > 0);
        f->selectorCliente()->setFocus();
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        const QString cliente = f->selectorCliente()->currentText().section(QStringLiteral(" · "), 0, 0);
        QVERIFY(!cliente.isEmpty());
        const QString total = f->textoTotal();
        PASO(pulsar(QStringLiteral("Registrar venta")));
        QTRY_VERIFY(!arriba<FormularioCarrito>());
        const Pedido& pedido = *_s->store.pedidos.front();
        const QString numero = QString::number(pedido.numero);
        QCOMPARE(pedido.vendedor, _s->cuenta.vendedor->id);
        QCOMPARE(textoBarra(_app.get()),
                 QStringLiteral("Venta #") + numero + QStringLiteral(" registrada para ") + cliente);

        PASO(seccion(QStringLiteral("Mis ventas")));
        auto* ventas = pantalla<MisVentasScreen>();
        QVERIFY(ventas);
        QTRY_VERIFY(!ventas->pedidos().empty());
        QCOMPARE(ventas->pedidos().front()->numero, pedido.numero);
        QTest::mouseClick(ventas->lista(), Qt::LeftButton, {}, ventas->lista()->rectFila(0).center());
        DetallePedido* d = nullptr;
        QTRY_VERIFY((d = arriba<DetallePedido>()) != nullptr);
        QCOMPARE(d->pedidoId(), pedido.id);
        PASO(pulsar(QStringLiteral("Nota de entrega")));
        QString texto;
        PASO(papelGuardado(QStringLiteral("nota-entrega-") + QString::number(pedido.numero) + QStringLiteral(".pdf"),
                           &texto));
        QVERIFY2(texto.contains(QStringLiteral("N° ") + numero), qPrintable(texto));
        QVERIFY2(texto.contains(cliente), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Vendedor: ") + vendedora), qPrintable(texto));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Total\\s+") + QRegularExpression::escape(total))),
                 qPrintable(texto));
    }

    // A folder that cannot be written: its name is taken by a regular file, so no one, root included, can
    // make it or write into it. The snack bar says why; nothing is left behind and the file is untouched.
    void carpetaQueNoSePuedeEscribir()
    {
        const QString bloqueo = QDir(_documentos).filePath(QStringLiteral("recibos"));
        {
            QFile f(bloqueo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no es una carpeta\n");
        }
        PASO(entrar(correoDueno()));
        DetallePedido* d = nullptr;
        std::shared_ptr<Pedido> pedido;
        PASO(abrirPrimeraOrden(&d, &pedido));
        PASO(pulsar(QStringLiteral("Nota de entrega")));
        const QString nombre = QStringLiteral("nota-entrega-") + QString::number(pedido->numero)
                             + QStringLiteral(".pdf");
        Propuesta vista;
        PASO(guardarComo(QDir(bloqueo).filePath(nombre), &vista));
        QCOMPARE(vista.nombre, nombre);

        const QString falla = QStringLiteral("No se pudo guardar el documento: ");
        QVERIFY2(hasta([&] { return textoBarra(_app.get()).startsWith(falla); }),
                 qPrintable(QStringLiteral("barras: ") + _barras.join(u'|')));
        QVERIFY2(textoBarra(_app.get()).size() > falla.size(), "la barra no dice por qué");
        QVERIFY2(_barras.filter(QStringLiteral("Guardado en")).isEmpty(), qPrintable(_barras.join(u'|')));
        QCOMPARE(contenido(_documentos), QStringList{QStringLiteral("recibos")});
        QFile f(bloqueo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("no es una carpeta\n"));
    }

    // The owner's order of three lines, made in "Órdenes", and its delivery note from the snack bar.
    void ordenYNotaDeEntrega()
    {
        PASO(entrar(correoDueno()));
        FormularioPedido* f = nullptr;
        PASO(nuevaOrden(&f));

        PASO(elegirEn(f->selectorCliente(), QStringLiteral("Carmen Pérez")));
        PASO(agregarProducto(f, QStringLiteral("Pasta larga 500g")));
        PASO(agregarProducto(f, QStringLiteral("Aceite vegetal 1L")));
        PASO(agregarProducto(f, QStringLiteral("Café molido 250g")));
        QCOMPARE(f->cantidades().size(), 3);
        QTest::mouseClick(f->cantidades()[1]->mas(), Qt::LeftButton);
        QCOMPARE(f->cantidades()[1]->texto(), QStringLiteral("2"));
        const QString total = f->textoTotal();
        QCOMPARE(total, fmtMoney(0.95 + 2 * 3.30 + 3.10));

        const std::size_t antes = _s->store.pedidos.size();
        PASO(pulsar(QStringLiteral("Crear orden")));
        QTRY_VERIFY(!arriba<FormularioPedido>());
        QCOMPARE(_s->store.pedidos.size(), antes + 1);
        const Pedido& pedido = *_s->store.pedidos.front();
        const QString numero = QString::number(pedido.numero);
        QCOMPARE(pedido.items.size(), std::size_t(3));
        QCOMPARE(textoBarra(_app.get()),
                 QStringLiteral("Venta #") + numero + QStringLiteral(" registrada para Carmen Pérez"));

        auto* nota = barra(_app.get())->findChild<QAbstractButton*>(QStringLiteral("toastAccion"));
        QVERIFY(nota);
        QCOMPARE(nota->text(), QStringLiteral("Nota de entrega"));
        QTest::mouseClick(nota, Qt::LeftButton);
        // The dialog opens in Documents with the note's name; the user types that name and Return.
        QString texto;
        PASO(papelGuardado(QStringLiteral("nota-entrega-") + QString::number(pedido.numero) + QStringLiteral(".pdf"),
                           &texto));
        QVERIFY2(texto.contains(QStringLiteral("NOTA DE ENTREGA")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("N° ") + numero), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Carmen Pérez")), qPrintable(texto));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Total\\s+") + QRegularExpression::escape(total))),
                 qPrintable(texto));
    }

    // The demo, then a new account on this device: the question before the demo's records go, answered
    // "Cancelar" (nothing changes) and then "Borrar y crear" (the owner starts on an empty business);
    // after that the demo's logins are refused with a reason and only the owner's own enters.
    void demoYCuentaNueva()
    {
        PASO(entrar(correoDueno()));
        QVERIFY(_s->store.tieneDatosDeEjemplo());
        const std::size_t pedidosDemo = _s->store.pedidos.size();
        auto salirDelShell = [&] {
            ShellFila* salir = shell()->sidebar()->fila(QStringLiteral("Cerrar sesión"));
            QVERIFY(salir && salir->isVisible());
            QTest::mouseClick(salir, Qt::LeftButton, {}, salir->rect().center());
            QTRY_VERIFY(_app->claveRaiz().startsWith(QLatin1String("login-")));
            asentar();
        };
        // A field of the login screen on show, clicked and typed into as the user does.
        auto teclear = [&](const char* nombre, const QString& texto) {
            QLineEdit* campo = nullptr;
            for (auto* c : _app->findChildren<QLineEdit*>(QString::fromLatin1(nombre)))
                if (c->isVisible())
                    campo = c;
            QVERIFY2(campo, nombre);
            QTest::mouseClick(campo, Qt::LeftButton);
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Delete);
            QTest::keyClicks(campo, texto);
        };
        auto mensaje = [&] {
            for (auto* m : _app->findChildren<TEtiqueta*>(QStringLiteral("mensajeLogin")))
                if (m->isVisible())
                    return m->texto();
            return QString();
        };
        salirDelShell();
        if (QTest::currentTestFailed())
            return;

        PASO(pulsar(QStringLiteral("Crear cuenta gratis")));
        for (const auto& [nombre, texto] :
             {std::pair{"campoNegocio", "Abasto Nora"}, std::pair{"campoNombre", "Nora"},
              std::pair{"campoEmail", "nora@abasto.test"}, std::pair{"campoClave", "clave-de-nora"},
              std::pair{"campoClave2", "clave-de-nora"}}) {
            teclear(nombre, QString::fromUtf8(texto));
            if (QTest::currentTestFailed())
                return;
        }
        PASO(pulsar(QStringLiteral("Crear mi cuenta")));
        QTRY_VERIFY(visible(alFrente(_app.get()), QStringLiteral("Borrar y crear")));
        const QString textos = [&] {
            QStringList r;
            for (auto* l : alFrente(_app.get())->findChildren<QLabel*>())
                r << l->text();
            return r.join(u'|');
        }();
        QVERIFY2(textos.contains(QStringLiteral("Se borrará la demo")), qPrintable(textos));
        guardarImagen(_app->grab().toImage(), QStringLiteral("recorrido-demo-pregunta"));
        PASO(pulsar(QStringLiteral("Cancelar")));
        QTRY_VERIFY(capasAbiertas(_app.get()).isEmpty());
        QVERIFY(_app->claveRaiz().startsWith(QLatin1String("login-")));
        QVERIFY(!_s->cuenta.cuenta && !_s->cuenta.sesionAbierta);
        QCOMPARE(_s->store.pedidos.size(), pedidosDemo);

        PASO(pulsar(QStringLiteral("Crear mi cuenta")));
        PASO(pulsar(QStringLiteral("Borrar y crear")));
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("admin"));
        QTRY_VERIFY(shell() && shell()->isVisible());
        asentar();
        QVERIFY(!_s->store.tieneDatosDeEjemplo());
        QVERIFY(_s->store.pedidos.empty());
        QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Nora"));
        salirDelShell();
        if (QTest::currentTestFailed())
            return;

        // Each demo login: refused, said why, and the login screen stays.
        const QString vedada = CuentaService::textoDemoVedada(QStringLiteral("Abasto Nora"));
        for (const QString& correo : {correoDueno(), correoVendedora()}) {
            teclear("campoEmail", correo);
            teclear("campoClave", QString::fromUtf8(ajustes::demoClave));
            if (QTest::currentTestFailed())
                return;
            PASO(pulsar(QStringLiteral("Entrar")));
            QTRY_COMPARE(mensaje(), vedada);
            QVERIFY(_app->claveRaiz().startsWith(QLatin1String("login-")));
            QVERIFY(!_s->cuenta.sesionAbierta && !_s->cuenta.enDemo);
            if (correo == correoDueno())
                guardarImagen(_app->grab().toImage(), QStringLiteral("recorrido-demo-tras-registrar"));
        }
        teclear("campoEmail", QStringLiteral("nora@abasto.test"));
        teclear("campoClave", QStringLiteral("clave-de-nora"));
        if (QTest::currentTestFailed())
            return;
        PASO(pulsar(QStringLiteral("Entrar")));
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("admin"));
        QVERIFY(!_s->cuenta.enDemo && !_s->cuenta.vendedor);
        QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Nora"));
    }

    // With the day's rate at Bs 52,75, a demo seller sells three breads priced at Bs 260,00 from the cart:
    // the cart and the delivery note she saves read Bs 780,00, the bolívars of the price as typed, and
    // $14,79, its dollars in cents.
    void ventaEnBolivares()
    {
        PASO(entrar(correoVendedora()));
        _s->tasa.setValor(52.75);
        _s->tasa.notifyListeners();
        asentar();
        auto* catalogo = pantalla<CatalogoScreen>();
        QVERIFY(catalogo);
        PASO(alCarrito(catalogo, QStringLiteral("Pan canilla")));
        for (int i = 0; i < 2; ++i) {
            const auto pan = _s->store.producto(QStringLiteral("pr22"));
            QVERIFY(pan);
            int fila = -1;
            for (int j = 0; j < catalogo->filtro()->rowCount(); ++j)
                if (catalogo->filtro()->producto(catalogo->filtro()->index(j, 0)) == pan)
                    fila = j;
            QVERIFY(fila >= 0);
            const QRectF paso = catalogo->pintor()->rectControl(fila, catalogo::Control::stepper);
            QTest::mouseClick(catalogo->tarjetas(), Qt::LeftButton, {},
                              QPointF(paso.right() - 8, paso.center().y()).toPoint());
        }
        QCOMPARE(_carrito->cantidad(Presentacion{QStringLiteral("pr22"), {}, false}.clave()), 3.0);
        FormularioCarrito* f = nullptr;
        PASO(abrirCarrito(catalogo, &f));
        f->selectorCliente()->setFocus();
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        QVERIFY(_carrito->cliente);
        asentar();
        QCOMPARE(f->textoTotal(), QStringLiteral("$14,79"));
        auto* bs = f->findChild<Bolivares*>();
        QVERIFY(bs && bs->isVisible());
        QCOMPARE(bs->texto(), std::optional<QString>(QStringLiteral("Bs 780,00")));
        guardarImagen(_app.get(), QStringLiteral("recorrido-carrito-bolivares"));
        PASO(pulsar(QStringLiteral("Registrar venta")));
        QTRY_VERIFY(!arriba<FormularioCarrito>());
        const Pedido& pedido = *_s->store.pedidos.front();
        QCOMPARE(pedido.tasa, 52.75);

        auto* nota = barra(_app.get())->findChild<QAbstractButton*>(QStringLiteral("toastAccion"));
        QVERIFY(nota);
        QTest::mouseClick(nota, Qt::LeftButton);
        QString texto;
        PASO(papelGuardado(QStringLiteral("nota-entrega-") + QString::number(pedido.numero) + QStringLiteral(".pdf"),
                           &texto));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Total en bolívares\\s+Bs 780,00"))),
                 qPrintable(alrededor(texto, QStringLiteral("Total en bolívares")) + u'\n' + texto));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Total\\s+\\$14,79"))), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Tasa BCV: Bs 52,75 por dólar")), qPrintable(texto));
    }

    // A seller's sale, a second cart begun for another client, and a sign-out while the sale's snack bar
    // still offers its delivery note: the login screen shows no snack bar. The next seller who signs in
    // finds an empty cart: no "Vendiendo a …", no bar, and in his cart form no client and only his line.
    void carritoVacioParaElSiguienteVendedor()
    {
        PASO(entrar(correoVendedora()));
        auto* catalogo = pantalla<CatalogoScreen>();
        QVERIFY(catalogo);
        PASO(alCarrito(catalogo, QStringLiteral("Agua mineral 1.5L")));
        FormularioCarrito* f = nullptr;
        PASO(abrirCarrito(catalogo, &f));
        f->selectorCliente()->setFocus();
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        const QString cliente = f->selectorCliente()->currentText().section(QStringLiteral(" · "), 0, 0);
        QVERIFY(!cliente.isEmpty());
        PASO(pulsar(QStringLiteral("Registrar venta")));
        QTRY_VERIFY(!arriba<FormularioCarrito>());
        const QString venta = QStringLiteral("Venta #") + QString::number(_s->store.pedidos.front()->numero)
                            + QStringLiteral(" registrada para ") + cliente;
        QCOMPARE(textoBarra(_app.get()), venta);
        QPointer<Toast> aviso = barra(_app.get());

        // The next sale begun: a product and her second client, the form closed with "Cancelar".
        PASO(alCarrito(catalogo, QStringLiteral("Cloro 1L")));
        PASO(abrirCarrito(catalogo, &f));
        f->selectorCliente()->setFocus();
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        const QString otra = f->selectorCliente()->currentText().section(QStringLiteral(" · "), 0, 0);
        PASO(pulsar(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!arriba<FormularioCarrito>());
        asentar();
        QCOMPARE(catalogo->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("Vendiendo a ") + otra);

        // "Cerrar sesión" while the sale's snack bar is still up.
        QVERIFY(aviso && aviso->isVisible());
        ShellFila* salir = shell()->sidebar()->fila(QStringLiteral("Cerrar sesión"));
        QVERIFY(salir);
        QTest::mouseClick(salir, Qt::LeftButton, {}, salir->rect().center());
        QTRY_VERIFY(_app->claveRaiz().startsWith(u"login-"));
        QTRY_VERIFY(!aviso || !aviso->isVisible());
        asentar();
        QVERIFY(!aviso);
        QVERIFY(!visible(_app.get(), QStringLiteral("Nota de entrega")));

        // Another seller signs in on the login screen shown.
        auto* email = _app->findChild<QLineEdit*>(QStringLiteral("campoEmail"));
        auto* clave = _app->findChild<QLineEdit*>(QStringLiteral("campoClave"));
        QVERIFY(email && clave && email->isVisible());
        QTest::mouseClick(email, Qt::LeftButton);
        email->selectAll();
        QTest::keyClicks(email, QString::fromUtf8(ajustes::demoCorreosVendedores[1]));
        QTest::mouseClick(clave, Qt::LeftButton);
        clave->selectAll();
        QTest::keyClicks(clave, QString::fromUtf8(ajustes::demoClave));
        QTest::keyClick(clave, Qt::Key_Return);
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("admin"));
        QTRY_VERIFY(shell() && shell()->isVisible());
        asentar();
        QVERIFY(_s->cuenta.vendedor);
        QCOMPARE(_s->cuenta.vendedor->email, QString::fromUtf8(ajustes::demoCorreosVendedores[1]));
        catalogo = pantalla<CatalogoScreen>();
        QVERIFY(catalogo);
        QVERIFY2(!catalogo->encabezado()->etiquetaSubtitulo()->texto().startsWith(u"Vendiendo a"),
                 qPrintable(catalogo->encabezado()->etiquetaSubtitulo()->texto()));
        QVERIFY(!catalogo->barra()->isVisible());
        guardarImagen(_app.get(), QStringLiteral("recorrido-catalogo-del-segundo-vendedor"));

        // His own first line: the cart form shows it alone, and no client.
        PASO(alCarrito(catalogo, QStringLiteral("Agua mineral 1.5L")));
        PASO(abrirCarrito(catalogo, &f));
        asentar();
        QCOMPARE(f->selectorCliente()->currentIndex(), -1);
        QCOMPARE(f->selectorCliente()->currentText(), QString());
        QCOMPARE(f->textosLineas().size(), 1);
        QVERIFY2(f->textosLineas().front().startsWith(QStringLiteral("Agua mineral 1.5L")),
                 qPrintable(f->textosLineas().join(u'\n')));
        const std::size_t pedidos = _s->store.pedidos.size();
        PASO(pulsar(QStringLiteral("Registrar venta")));
        QCOMPARE(f->error(), QStringLiteral("Elige el cliente o regístralo."));
        QCOMPARE(_s->store.pedidos.size(), pedidos);
        guardarImagen(_app.get(), QStringLiteral("recorrido-carrito-vacio-del-segundo-vendedor"));
    }

    // "nota 3/4" typed as a name would be a folder "nota 3" holding "4.pdf": the dialog says the folder
    // is not there, stays open and makes nothing. Saved into a folder of the user's own instead, the
    // snack bar names folder and file, and the next document's dialog opens in that same folder.
    void carpetaNuevaNoYUltimaCarpeta()
    {
        const QString facturas = _casa->carpeta(QStringLiteral("Documents/Facturas"));
        PASO(entrar(correoDueno()));
        DetallePedido* d = nullptr;
        std::shared_ptr<Pedido> pedido;
        PASO(abrirPrimeraOrden(&d, &pedido));
        PASO(pulsar(QStringLiteral("Nota de entrega")));
        QFileDialog* dialogo = nullptr;
        QVERIFY(hasta([&] { return (dialogo = dialogoGuardar()) != nullptr; }));
        QCOMPARE(dialogo->directory().absolutePath(), _documentos);
        PASO(escribirEnDialogo(dialogo, QStringLiteral("nota 3/4")));
        QMessageBox* aviso = nullptr;
        QTRY_VERIFY((aviso = dialogo->findChild<QMessageBox*>(QStringLiteral("avisoCarpeta"))) && aviso->isVisible());
        QCOMPARE(aviso->text(),
                 QStringLiteral("No existe la carpeta «%1».")
                     .arg(QDir::toNativeSeparators(QDir(_documentos).filePath(QStringLiteral("nota 3")))));
        QVERIFY2(aviso->informativeText().contains(QStringLiteral("«Nueva carpeta»")),
                 qPrintable(aviso->informativeText()));
        guardarImagen(dialogo, QStringLiteral("recorridos/guardar-dialogo"));
        guardarImagen(aviso, QStringLiteral("recorridos/guardar-carpeta-que-falta"));
        QVERIFY(dialogoGuardar());
        QTest::keyClick(aviso, Qt::Key_Return);
        QTRY_VERIFY(!dialogo->findChild<QMessageBox*>(QStringLiteral("avisoCarpeta")));
        QCOMPARE(contenido(_documentos), QStringList{QStringLiteral("Facturas")});
        QVERIFY(_barras.filter(QStringLiteral("Guardado en")).isEmpty());

        // A whole path into a folder that is not there either: refused the same way.
        PASO(escribirEnDialogo(dialogo, QDir(_casa->ruta()).filePath(QStringLiteral("Nueva/nota.pdf"))));
        QTRY_VERIFY((aviso = dialogo->findChild<QMessageBox*>(QStringLiteral("avisoCarpeta"))) && aviso->isVisible());
        QTest::keyClick(aviso, Qt::Key_Return);
        QTRY_VERIFY(!dialogo->findChild<QMessageBox*>(QStringLiteral("avisoCarpeta")));
        QVERIFY(!QFileInfo::exists(QDir(_casa->ruta()).filePath(QStringLiteral("Nueva"))));

        const QString nombre = QStringLiteral("nota-entrega-") + QString::number(pedido->numero)
                             + QStringLiteral(".pdf");
        const QString ruta = QDir(facturas).filePath(nombre);
        PASO(escribirEnDialogo(dialogo, ruta));
        QTRY_VERIFY2(!dialogoGuardar(), "Return no cerró el diálogo de guardar");
        PASO(esperarGuardado(ruta));

        // The next paper: the dialog opens where the last one went.
        QTRY_VERIFY(!d->notaEnCurso());
        PASO(pulsar(QStringLiteral("Nota de entrega")));
        Propuesta vista;
        PASO(guardarComo(QStringLiteral("otra.pdf"), &vista));
        QCOMPARE(vista.carpeta, facturas);
        QCOMPARE(vista.nombre, nombre);
        PASO(esperarGuardado(QDir(facturas).filePath(QStringLiteral("otra.pdf"))));
    }
    // A new owner on a first start, with nothing in the Store: he registers on the login screen, and
    // the team, the sale catalogue and a new order say what is missing and which button makes the first
    // one, instead of a blank page (the categories, suppliers, purchases and the dashboard's, finances'
    // and reports' cards show only their headings, as their screens are meant to). Once he adds a
    // person, the team's notice goes.
    void negocioNuevo()
    {
        _app.reset();
        asentar();
        _carrito.reset();
        _s.reset();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.semilla = Store::Semilla::ninguna});
        prueba::esperar(_s->cuenta.cargar());
        _carrito = std::make_unique<Carrito>(_s->store);
        Carrito::instalar(_carrito.get());
        _app = std::make_unique<TendaliaApp>(sinRed(), nullptr, QSize(1280, 800));
        _app->temporizadorActualizacion.stop();
        _app->show();
        QVERIFY(QTest::qWaitForWindowExposed(_app.get()));

        PASO(pulsar(QStringLiteral("Saltar")));
        PASO(pulsar(QStringLiteral("Crear mi cuenta gratis")));
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("login-true"));
        asentar();
        const std::pair<const char*, QString> campos[] = {{"campoNegocio", QStringLiteral("Bodega La Esquina")},
                                                          {"campoNombre", QStringLiteral("Rosa Díaz")},
                                                          {"campoEmail", QStringLiteral("rosa@esquina.com")},
                                                          {"campoClave", QStringLiteral("clave123")},
                                                          {"campoClave2", QStringLiteral("clave123")}};
        QLineEdit* ultimo = nullptr;
        for (const auto& [nombre, texto] : campos) {
            ultimo = _app->findChild<QLineEdit*>(QString::fromLatin1(nombre));
            QVERIFY2(ultimo && ultimo->isVisible(), nombre);
            QTest::mouseClick(ultimo, Qt::LeftButton);
            escribir(ultimo, texto);
        }
        QTest::keyClick(ultimo, Qt::Key_Return);
        QTRY_COMPARE(_app->claveRaiz(), QStringLiteral("admin"));
        QTRY_VERIFY(shell() && shell()->isVisible());
        asentar();
        QVERIFY(_s->store.productos.empty() && _s->store.pedidos.empty());

        // Section, the empty state's name on it and what it says.
        const struct {
            const char* seccion;
            const char* vacio;
            const char* texto;
        } pantallas[] = {
            {"Equipo", "sinEquipo",
             "Aún no hay nadie en tu equipo. Agrega a la primera persona con «Agregar persona»."},
            {"Vender", "vacio", "Aún no hay productos para vender. Agrégalos en Productos."},
        };
        const QString salida = QStringLiteral("recorridos/negocio-nuevo-");
        for (const auto& p : pantallas) {
            const QString titulo = QString::fromUtf8(p.seccion);
            PASO(seccion(titulo));
            QWidget* pantalla = shell()->pantallaActual();
            QWidget* vacio = nullptr;
            QTRY_VERIFY2((vacio = pantalla->findChild<QWidget*>(QString::fromLatin1(p.vacio))) && vacio->isVisible(),
                         p.seccion);
            auto* estado = qobject_cast<EmptyState*>(vacio) ? qobject_cast<EmptyState*>(vacio)
                                                            : vacio->findChild<EmptyState*>();
            QVERIFY2(estado && estado->isVisible(), p.seccion);
            auto* texto = buscarPieza<PiezaTexto>(estado, QStringLiteral("mensajeVacio"));
            QVERIFY2(texto, p.seccion);
            QCOMPARE(texto->texto(), QString::fromUtf8(p.texto));
            QImage fotos[2];
            PASO(retratosClaroYOscuro(_app.get(), salida + titulo + QStringLiteral("-%1-1280"), fotos));
        }

        // A new order: nothing to pick, and the form says what is missing instead of "Agregar producto".
        FormularioPedido* f = nullptr;
        PASO(nuevaOrden(&f));
        auto* sinLineas = f->findChild<TEtiqueta*>(QStringLiteral("textoLineasVacias"));
        QVERIFY(sinLineas && sinLineas->isVisible());
        QCOMPARE(sinLineas->texto(),
                 QStringLiteral("Aún no tienes productos. Créalos en Productos con «Nuevo producto»."));
        QVERIFY(!f->botonAgregar()->isVisible());
        QImage fotos[2];
        PASO(retratosClaroYOscuro(_app.get(), salida + QStringLiteral("orden-%1-1280"), fotos));
        QTest::keyClick(f, Qt::Key_Escape);
        QTRY_VERIFY(!arriba<FormularioPedido>());

        // The narrow layout says the same.
        PASO(seccion(QStringLiteral("Equipo")));
        _app->resize(800, 800);
        asentar();
        QWidget* vacio = shell()->pantallaActual()->findChild<QWidget*>(QStringLiteral("sinEquipo"));
        QTRY_VERIFY(vacio && vacio->isVisible());
        PASO(retratosClaroYOscuro(_app.get(), salida + QStringLiteral("Equipo-%1-800"), fotos));

        // The first person: the notice goes.
        PASO(pulsar(QStringLiteral("Agregar persona")));
        QWidget* formulario = nullptr;
        QTRY_VERIFY((formulario = _app->findChild<QWidget*>(QStringLiteral("formularioEmpleado"))) != nullptr);
        // A seller, the role a new member starts with: his name and his login.
        const std::pair<const char*, QString> datos[] = {{"nombre", QStringLiteral("Luis Pérez")},
                                                         {"correo", QStringLiteral("luis@esquina.com")},
                                                         {"clave", QStringLiteral("clave123")}};
        for (const auto& [campo, texto] : datos) {
            auto* linea = formulario->findChild<QLineEdit*>(QString::fromLatin1(campo));
            QVERIFY2(linea && linea->isVisible(), campo);
            QTest::mouseClick(linea, Qt::LeftButton);
            escribir(linea, texto);
        }
        PASO(pulsar(QStringLiteral("Guardar")));
        QTRY_COMPARE(_s->store.equipo.size(), std::size_t(1));
        QTRY_VERIFY(!vacio->isVisible());
    }

    // The client form and the question to delete an order, by keyboard only: the form opens on its first
    // field, Tab walks the fields to "Guardar" with the ring round it, Return from a later field saves;
    // the question's Tab reaches "Eliminar" with its ring, and Return deletes.
    void tecladoEnFormularioYPregunta()
    {
        PASO(entrar(correoDueno()));
        PASO(seccion(QStringLiteral("Clientes")));
        PASO(pulsar(QStringLiteral("Nuevo cliente")));
        QTRY_VERIFY(arriba<QLineEdit>() != nullptr);
        asentar();
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QCOMPARE(foco->objectName(), QStringLiteral("nombre"));
        escribir(foco, QStringLiteral("Rosa Díaz"));
        QTest::keyClick(foco, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("telefono"));
        escribir(QApplication::focusWidget(), QStringLiteral("04141234567"));
        PASO(tabularHasta([](QWidget* w) { return w && w->objectName() == u"formAccion"; }));
        QVERIFY(focoVisible(QApplication::focusWidget()));
        guardarImagen(_app.get(), QStringLiteral("recorrido-teclado-formulario"));
        PASO(tabularHasta([](QWidget* w) { return qobject_cast<QLineEdit*>(w) != nullptr; }, true));
        const std::size_t antes = _s->store.clientes.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(capasAbiertas(_app.get()).isEmpty());
        QCOMPARE(_s->store.clientes.size(), antes + 1);
        QVERIFY(std::any_of(_s->store.clientes.begin(), _s->store.clientes.end(),
                            [](const auto& c) { return c->nombre == u"Rosa Díaz" && c->telefono == u"04141234567"; }));

        PASO(seccion(QStringLiteral("Órdenes")));
        auto* ordenes = pantalla<PedidosScreen>();
        QVERIFY(ordenes);
        QTRY_VERIFY(ordenes->lista()->rectFila(0).isValid());
        QTest::mouseClick(ordenes->lista(), Qt::LeftButton, {}, ordenes->lista()->rectFila(0).center());
        DetallePedido* d = nullptr;
        QTRY_VERIFY((d = arriba<DetallePedido>()) != nullptr);
        const QString id = d->pedidoId();
        // The sheet's menu is a window of its own: its entry is triggered as the menu would.
        auto* eliminar = d->findChild<QAction*>(QStringLiteral("eliminar"));
        QVERIFY(eliminar && eliminar->isVisible());
        eliminar->trigger();
        QWidget* pregunta = nullptr;
        QTRY_VERIFY((pregunta = arriba<QWidget>() ? _app->findChild<QWidget*>(QStringLiteral("dialogoConfirmar"))
                                                  : nullptr)
                    != nullptr);
        asentar();
        PASO(tabularHasta([](QWidget* w) { return w && w->objectName() == u"confirmarAccion"; }));
        QVERIFY(focoVisible(QApplication::focusWidget()));
        guardarImagen(_app.get(), QStringLiteral("recorrido-teclado-pregunta"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!_s->store.pedido(id));
        QTRY_VERIFY(capasAbiertas(_app.get()).isEmpty());
    }

    // At 1280 × 800 an order of three lines and a cart of four keep their title and their action on
    // screen, with nothing scrolled; the dialog does not climb as the lines come in.
    void formulariosLargosALaVista()
    {
        PASO(entrar(correoDueno()));
        FormularioPedido* f = nullptr;
        PASO(nuevaOrden(&f));
        Formulario* form = Formulario::de(f);
        const int arribaAlAbrir = form->geometry().top();
        PASO(elegirEn(f->selectorCliente(), QStringLiteral("Carmen Pérez")));
        PASO(agregarProducto(f, QStringLiteral("Pasta larga 500g")));
        QCOMPARE(form->geometry().top(), arribaAlAbrir);
        PASO(agregarProducto(f, QStringLiteral("Aceite vegetal 1L")));
        PASO(agregarProducto(f, QStringLiteral("Café molido 250g")));
        QCOMPARE(f->cantidades().size(), 3);
        asentar();
        QVERIFY(form->geometry().top() <= arribaAlAbrir);
        PASO(enPantalla(form->findChild<QLabel*>(QStringLiteral("formularioTitulo")), QStringLiteral("el título")));
        PASO(enPantalla(visible(form, QStringLiteral("Crear orden")), QStringLiteral("Crear orden")));
        PASO(enPantalla(visible(form, QStringLiteral("Cancelar")), QStringLiteral("Cancelar")));
        guardarImagen(_app.get(), QStringLiteral("recorrido-orden-tres-lineas"));
        const std::size_t antes = _s->store.pedidos.size();
        PASO(pulsar(QStringLiteral("Crear orden")));
        QTRY_VERIFY(!arriba<FormularioPedido>());
        QCOMPARE(_s->store.pedidos.size(), antes + 1);
        QCOMPARE(_s->store.pedidos.front()->items.size(), std::size_t(3));
    }

    void carritoDeCuatroALaVista()
    {
        PASO(entrar(correoVendedora()));
        auto* catalogo = pantalla<CatalogoScreen>();
        QVERIFY(catalogo);
        for (const char* p : {"Agua mineral 1.5L", "Cloro 1L", "Pasta larga 500g", "Aceite vegetal 1L"})
            PASO(alCarrito(catalogo, QString::fromUtf8(p)));
        FormularioCarrito* f = nullptr;
        PASO(abrirCarrito(catalogo, &f));
        asentar();
        QCOMPARE(f->textosLineas().size(), 4);
        f->selectorCliente()->setFocus();
        QTest::keyClick(f->selectorCliente(), Qt::Key_Down);
        asentar();
        Formulario* form = Formulario::de(f);
        auto* titulo = form->findChild<QLabel*>(QStringLiteral("formularioTitulo"));
        QCOMPARE(titulo->text(), QStringLiteral("Carrito"));
        PASO(enPantalla(titulo, QStringLiteral("el título")));
        PASO(enPantalla(f->acciones()->botonAccion(), QStringLiteral("Registrar venta")));
        guardarImagen(_app.get(), QStringLiteral("recorrido-carrito-cuatro-lineas"));
        // Scrolled to its foot, the title and the action have not moved.
        auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("formularioScroll"));
        const QPoint antes = f->acciones()->botonAccion()->mapTo(_app.get(), QPoint());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        asentar();
        QCOMPARE(f->acciones()->botonAccion()->mapTo(_app.get(), QPoint()), antes);
        PASO(enPantalla(titulo, QStringLiteral("el título")));
        PASO(pulsar(QStringLiteral("Registrar venta")));
        QTRY_VERIFY(!arriba<FormularioCarrito>());
        QCOMPARE(_s->store.pedidos.front()->items.size(), std::size_t(4));
    }

    // The orders header in the app's window at 1280 and at 900: the search and "Nueva orden" on one
    // row at the right of the title.
    void encabezadoDeOrdenes()
    {
        PASO(entrar(correoDueno()));
        PASO(seccion(QStringLiteral("Órdenes")));
        for (int ancho : {1280, 900}) {
            _app->resize(ancho, 800);
            asentar();
            auto* ordenes = pantalla<PedidosScreen>();
            QVERIFY(ordenes);
            QWidget* buscador = ordenes->buscador();
            QWidget* nueva = visible(ordenes, QStringLiteral("Nueva orden"));
            QVERIFY(nueva);
            const QRect b(buscador->mapTo(_app.get(), QPoint()), buscador->size());
            const QRect n(nueva->mapTo(_app.get(), QPoint()), nueva->size());
            QCOMPARE(b.width(), 260);
            QCOMPARE(n.center().y(), b.center().y());
            QVERIFY(n.left() > b.right());
            PASO(enPantalla(nueva, QStringLiteral("Nueva orden")));
            guardarImagen(_app.get(), QStringLiteral("recorrido-encabezado-ordenes-%1").arg(ancho));
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstRecorridos)
#include "tst_recorridos.moc"
