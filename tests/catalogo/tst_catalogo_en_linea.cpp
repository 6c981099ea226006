// The online catalogue card against the local backend: the link fetched and shown, a business row
// without a price option, a new option saved and read back, updates that change no row (another
// business, an unknown or missing id) and refusals reported and undone, the backend out of reach and
// back for "Reintentar", a procedure that answers no text, the card closed while it waits, the shared
// texts exactly (and through the system's launcher, as QDesktopServices hands them on), the settings'
// and the sidebar's factories, and pictures of the screen.

#include "backend_prueba.h"
#include "enchufe.h"
#include "config/ajustes.h"
#include "config/sitio.h"
#include "entorno_prueba.h"
#include "nube/nube.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_logica.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_screen.h"
#include "servicios_prueba.h"
#include "shell/admin_shell.h"
#include "shell/secciones.h"
#include "vistas_prueba.h"
#include "visor_prueba.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace prueba;
using namespace catalogo_en_linea;
using Estado = CatalogoEnLinea::Estado;

namespace {

void soltarBorrados() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString mensajeToast(QWidget* w)
{
    soltarBorrados();
    const auto t = w->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return t.isEmpty() ? QString() : t.back()->mensaje();
}

QString monedaGuardada(Dueno& d)
{
    ConsultaDb c = d.cliente->desde(QStringLiteral("negocios"));
    c.select(QStringLiteral("catalogo_moneda")).eq(QStringLiteral("id"), d.negocio);
    const RespuestaDb fila = esperar(c.unaFila());
    const JsonValor& v = fila.json()["catalogo_moneda"];
    return v.IsNull() ? QStringLiteral("null") : textoJson(v);
}

void elegir(CatalogoEnLinea* c, int segmento)
{
    Segmented* s = c->segmentos();
    QVERIFY(s);
    QTest::mouseClick(s, Qt::LeftButton, {}, s->rectOpcion(segmento).center().toPoint());
}

QString textoEtiqueta(QWidget* w, const char* nombre)
{
    auto* e = w->findChild<TEtiqueta*>(QString::fromLatin1(nombre));
    return e ? e->texto() : QStringLiteral("(ninguna)");
}

} // namespace

class TstCatalogoEnLinea : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    std::unique_ptr<QWidget> _ventana;

    // A new owner with a business, signed in on the app's backend client at `url` (the gateway when empty).
    Dueno entrar(const QString& nombre = QStringLiteral("Mi Tienda"), const QString& url = {})
    {
        return duenoEnLaApp(_s->cuenta, nombre, url);
    }

    CatalogoEnLineaScreen* abrir(int ancho = 1000, int alto = 700)
    {
        _ventana = ventanaDePrueba(ancho, alto);
        auto* s = new CatalogoEnLineaScreen(_s->cuenta, _ventana.get());
        _ventana->layout()->addWidget(s);
        s->show();
        return s;
    }

    static bool esperarRespuesta(CatalogoEnLinea* c)
    {
        return c && QTest::qWaitFor([c] { return c->estado() != Estado::pendiente; }, 15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");
        prepararVistas();
    }

    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.nube = true});
    }

    void cleanup()
    {
        _ventana.reset();
        copiarTexto = {};
        abrirEnlace = {};
        QVERIFY(sinFallas());
        // A closed card's requests are still on their way; forgetting the client under them would
        // leave their waiters suspended for good.
        if (Nube::lista())
            QTRY_VERIFY_WITH_TIMEOUT(Nube::db().findChildren<QNetworkReply*>().isEmpty(), 15000);
        _s.reset();
        limpiarVistas();
        _entorno.reset();
    }

    // The link the backend gives the owner, shown as selectable text, with the row's null option as
    // "$ y Bs".
    void enlaceMostrado()
    {
        Dueno d = entrar();
        QCOMPARE(monedaGuardada(d), QStringLiteral("null"));
        const QString slug = textoJson(esperar(d.cliente->rpc(QStringLiteral("enlace_catalogo"))).json());
        QVERIFY(slug.startsWith(QStringLiteral("mi-tienda")));

        CatalogoEnLinea* c = abrir()->tarjeta();
        QCOMPARE(c->estado(), Estado::pendiente);
        QVERIFY(c->findChild<QWidget*>(QStringLiteral("progresoEnlace")));
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::listo);
        QCOMPARE(c->enlace(), enlaceCatalogo(slug));
        soltarBorrados();
        auto* texto = c->findChild<QLabel*>(QStringLiteral("textoEnlace"));
        QVERIFY(texto);
        QCOMPARE(texto->text(), enlaceCatalogo(slug));
        QVERIFY(texto->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(texto->palette().color(QPalette::WindowText), TPalette::claro().acento);
        temaOscuro().fijar(true);
        QCOMPARE(texto->palette().color(QPalette::WindowText), TPalette::oscuro().acento);
        QVERIFY(!c->findChild<QWidget*>(QStringLiteral("progresoEnlace")));
        QCOMPARE(c->moneda(), QStringLiteral("ambas"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 0);
        QCOMPARE(textoEtiqueta(c, "explicacionMoneda"), explicacionMoneda(QStringLiteral("ambas")));
        QStringList botones;
        for (auto* b : c->findChildren<QPushButton*>())
            botones << b->text();
        QCOMPARE(botones, QStringList({kCopiar, kEnviarWhatsApp, kVer}));
    }

    // A stored value the app does not know selects no segment and explains "ambas".
    void valorDesconocido()
    {
        entrar();
        // The schema admits the three values only; a row written by some other version of the backend
        // comes in through the gateway.
        QVERIFY(falla(QStringLiteral("/rest/v1/negocios"), 200, R"({"catalogo_moneda":"eur"})"));
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->moneda(), QStringLiteral("eur"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), -1);
        QCOMPARE(textoEtiqueta(c, "explicacionMoneda"), explicacionMoneda(QStringLiteral("ambas")));
    }

    // "Solo Bs" shows at once, is saved, and a new card reads it back.
    void cambiarMoneda()
    {
        Dueno d = entrar();
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QSignalSpy cambios(c, &CatalogoEnLinea::cambiado);
        elegir(c, 2);
        QCOMPARE(c->moneda(), QStringLiteral("ves"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 2);
        QCOMPARE(textoEtiqueta(c, "explicacionMoneda"), explicacionMoneda(QStringLiteral("ves")));
        QTRY_COMPARE_WITH_TIMEOUT(mensajeToast(c), kMonedaGuardada, 15000);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(c->moneda(), QStringLiteral("ves"));
        QCOMPARE(monedaGuardada(d), QStringLiteral("ves"));

        CatalogoEnLinea* otra = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(otra));
        QCOMPARE(otra->moneda(), QStringLiteral("ves"));
        QCOMPARE(otra->segmentos()->indiceSeleccionado(), 2);

        // The segment already chosen is no new choice: nothing is sent, nothing is said.
        elegir(otra, 2);
        QCoreApplication::processEvents();
        QCOMPARE(mensajeToast(otra), QString());
    }

    // An update that reaches no row is a failed save: undone on screen, and the row stays as it was.
    void sinFilaCambiada_data()
    {
        QTest::addColumn<QString>("negocio"); // "otro": another owner's business; "-": none
        QTest::newRow("negocio ajeno (oculto por la seguridad de filas)") << "otro";
        QTest::newRow("negocio inexistente") << "no-existe";
        QTest::newRow("sin negocio") << "-";
    }
    void sinFilaCambiada()
    {
        QFETCH(QString, negocio);
        Dueno ajeno = duenoNuevo(QStringLiteral("Tienda Ajena"));
        Dueno d = entrar();
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::listo);
        if (negocio == u"otro")
            _s->cuenta.negocioId = ajeno.negocio;
        else if (negocio == u"-")
            _s->cuenta.negocioId.reset();
        else
            _s->cuenta.negocioId = negocio;

        QStringList vistas;
        connect(c, &CatalogoEnLinea::cambiado, this, [&] { vistas << c->moneda(); });
        elegir(c, 1);
        QTRY_COMPARE_WITH_TIMEOUT(mensajeToast(c), kFalloGuardar, 15000);
        QCOMPARE(vistas, QStringList({QStringLiteral("usd"), QStringLiteral("ambas")}));
        QCOMPARE(c->moneda(), QStringLiteral("ambas"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 0);
        QCOMPARE(monedaGuardada(d), QStringLiteral("null"));
        QCOMPARE(monedaGuardada(ajeno), QStringLiteral("null"));
    }

    // The backend refuses the update.
    void guardadoRechazado()
    {
        Dueno d = entrar();
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        elegir(c, 1);
        QTRY_COMPARE_WITH_TIMEOUT(mensajeToast(c), kMonedaGuardada, 15000);
        QVERIFY(falla(QStringLiteral("/rest/v1/negocios"), 500, R"({"message":"no"})"));
        elegir(c, 2);
        QCOMPARE(c->moneda(), QStringLiteral("ves"));
        QTRY_COMPARE_WITH_TIMEOUT(mensajeToast(c), kFalloGuardar, 15000);
        QCOMPARE(c->moneda(), QStringLiteral("usd"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 1);
        QVERIFY(sinFallas());
        QCOMPARE(monedaGuardada(d), QStringLiteral("usd"));
    }

    // No network: the retry line; with the network back, "Reintentar" brings the link. Choosing an
    // option while offline shows it, then goes back with the toast.
    void sinConexion()
    {
        Enchufe enchufe(backend().url);
        Dueno d = entrar(QStringLiteral("Mi Tienda"), enchufe.url());
        Nube::db().limite = std::chrono::milliseconds(5000);
        enchufe.desenchufar();
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::fallido);
        soltarBorrados();
        QCOMPARE(textoEtiqueta(c, "textoFallo"), QStringLiteral("No se pudo obtener tu enlace. Revisa tu internet."));
        auto* otra = c->findChild<QPushButton*>(QStringLiteral("reintentar"));
        QVERIFY(otra);
        QCOMPARE(otra->text(), QStringLiteral("Reintentar"));
        QCOMPARE(mensajeToast(c), QString()); // a failed fetch says nothing more

        QVERIFY(enchufe.enchufar());
        QTest::mouseClick(otra, Qt::LeftButton);
        QCOMPARE(c->estado(), Estado::pendiente);
        soltarBorrados();
        QVERIFY(c->findChild<QWidget*>(QStringLiteral("progresoEnlace")));
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::listo);
        QVERIFY(c->enlace().startsWith(enlaceCatalogo(QStringLiteral("mi-tienda"))));

        enchufe.desenchufar();
        QStringList vistas;
        connect(c, &CatalogoEnLinea::cambiado, this, [&] { vistas << c->moneda(); });
        elegir(c, 2);
        QTRY_COMPARE_WITH_TIMEOUT(mensajeToast(c), kFalloGuardar, 15000);
        QCOMPARE(vistas, QStringList({QStringLiteral("ves"), QStringLiteral("ambas")}));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 0);
        QCOMPARE(monedaGuardada(d), QStringLiteral("null"));
    }

    // Only a text from the procedure is a link.
    void procedimientoSinTexto_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("nulo") << 200 << QByteArray("null");
        QTest::newRow("número") << 200 << QByteArray("42");
        QTest::newRow("objeto") << 200 << QByteArray(R"({"slug":"x"})");
        QTest::newRow("error") << 500 << QByteArray(R"({"message":"no"})");
    }
    void procedimientoSinTexto()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        entrar();
        QVERIFY(falla(QStringLiteral("/rest/v1/rpc/enlace_catalogo"), estado, cuerpo));
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::fallido);
        QCOMPARE(c->enlace(), QString());
    }

    // The stored option that cannot be read is no failure of the link: "ambas" stays.
    void monedaIlegible()
    {
        entrar();
        QVERIFY(falla(QStringLiteral("/rest/v1/negocios"), 500, R"({"message":"no"})"));
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->estado(), Estado::listo);
        QCOMPARE(c->moneda(), QStringLiteral("ambas"));
        QCOMPARE(c->segmentos()->indiceSeleccionado(), 0);
    }

    // A card closed while its requests are on the way is left alone when they come back.
    void cerradaMientrasEspera()
    {
        Dueno d = entrar();
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QVERIFY(falla(QStringLiteral("/rest/v1/negocios"), 0, "", "", false, 300));
        elegir(c, 1);
        _ventana.reset();
        // Another update behind the same delay: when it is back, the card's own is too.
        ConsultaDb consulta = d.cliente->desde(QStringLiteral("negocios"));
        consulta.eq(QStringLiteral("id"), d.negocio);
        esperar(consulta.actualizar(R"({"telefono":"0414"})"));
        QCoreApplication::processEvents();
        QCOMPARE(monedaGuardada(d), QStringLiteral("usd"));

        QVERIFY(falla(QStringLiteral("/rest/v1/rpc/enlace_catalogo"), 0, "", "", false, 300));
        abrir();
        _ventana.reset();
        esperar(d.cliente->rpc(QStringLiteral("enlace_catalogo")));
        QCoreApplication::processEvents();
    }

    // What is copied and what is opened, exactly.
    void compartir()
    {
        if (QString::fromUtf8(ajustes::sitioUrl) != u"https://tendalia.app"
            || QString::fromUtf8(ajustes::whatsappUrl) != u"https://wa.me/")
            QSKIP("las direcciones de este build no son las de siempre");
        Dueno d = entrar();
        QVERIFY(sql(QStringLiteral("update public.negocios set slug = null where slug = 'mi-tienda'")));
        QVERIFY(sql(QStringLiteral("update public.negocios set slug = 'mi-tienda' where id = '%1'").arg(d.negocio)));
        QStringList copiados;
        QList<QUrl> abiertos;
        copiarTexto = [&](const QString& s) { copiados << s; };
        abrirEnlace = [&](const QUrl& u) { abiertos << u; };
        CatalogoEnLinea* c = abrir()->tarjeta();
        QVERIFY(esperarRespuesta(c));
        QCOMPARE(c->enlace(), QStringLiteral("https://tendalia.app/c/mi-tienda"));
        soltarBorrados();
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("copiarEnlace")), Qt::LeftButton);
        QCOMPARE(copiados, QStringList({QStringLiteral("https://tendalia.app/c/mi-tienda")}));
        QCOMPARE(mensajeToast(c), QStringLiteral("Enlace copiado"));
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("enviarWhatsApp")), Qt::LeftButton);
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("verEnlace")), Qt::LeftButton);
        QCOMPARE(abiertos.size(), 2);
        QCOMPARE(
            QString::fromLatin1(abiertos[0].toEncoded()),
            QStringLiteral(
                "https://wa.me/?text=Mira%20nuestro%20cat%C3%A1logo%3A%20https%3A%2F%2Ftendalia.app%2Fc%2Fmi-tienda"));
        QCOMPARE(QString::fromLatin1(abiertos[1].toEncoded()), QStringLiteral("https://tendalia.app/c/mi-tienda"));

        // Without the hook the launcher is the system's, reached through QDesktopServices (here a
        // browser the test puts in for https addresses): the same two addresses arrive there.
        abrirEnlace = {};
        VisorPrueba navegador(QStringLiteral("https"));
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("enviarWhatsApp")), Qt::LeftButton);
        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("verEnlace")), Qt::LeftButton);
        QCOMPARE(navegador.abiertas, abiertos);
    }

    // The shell's two ways to the card: its own section, and the settings' section while the catalogue
    // is offered.
    void fabricas_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("enAjustes");
        QTest::newRow("dueño en la nube") << "dueno" << true;
        QTest::newRow("sin cliente de la nube") << "sinNube" << false;
        QTest::newRow("demo") << "demo" << false;
    }
    void fabricas()
    {
        QFETCH(QString, quien);
        QFETCH(bool, enAjustes);
        if (quien == u"dueno") {
            entrar();
        } else if (quien == u"demo") {
            iniciarNube();
            QVERIFY(!esperar(_s->cuenta.entrar(QString::fromUtf8(ajustes::demoCorreoDueno),
                                               QString::fromUtf8(ajustes::demoClave))));
            QVERIFY(_s->cuenta.enDemo);
        } else {
            _s->cuenta.cuenta = Cuenta{};
            _s->cuenta.sesionAbierta = true;
        }
        const auto fabricas = pantallasDeSecciones(_s->servicios());
        _ventana = ventana(1000, 1400);
        QWidget* ajustesVista = fabricas.at(IdSeccion::ajustes)(_ventana.get());
        _ventana->layout()->addWidget(ajustesVista);
        QCOMPARE(bool(ajustesVista->findChild<CatalogoEnLinea*>()), enAjustes);
        QCOMPARE(bool(ajustesVista->findChild<QWidget*>(QStringLiteral("seccionCatalogo"))), enAjustes);
        if (enAjustes) {
            auto* c = ajustesVista->findChild<CatalogoEnLinea*>();
            QVERIFY(esperarRespuesta(c));
            QCOMPARE(c->estado(), Estado::listo);
        }
        QWidget* seccion = fabricas.at(IdSeccion::catalogoEnLinea)(_ventana.get());
        QVERIFY(qobject_cast<CatalogoEnLineaScreen*>(seccion));
        QCOMPARE(seccion->findChild<PageHeader*>()->etiquetaTitulo()->texto(), QStringLiteral("Catálogo en línea"));
        QCOMPARE(seccion->findChild<PageHeader*>()->etiquetaSubtitulo()->texto(),
                 QStringLiteral("Tus productos en un enlace para compartir"));
        QVERIFY(seccion->findChild<TCard*>(QStringLiteral("tarjetaCatalogo"))->maximumWidth() <= 720);
        auto* c = seccion->findChild<CatalogoEnLinea*>();
        QVERIFY(esperarRespuesta(c));
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        entrar(QStringLiteral("Bodega Doña Ana"));
        temaOscuro().fijar(oscuro);
        const QString sufijo = QStringLiteral("-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");

        CatalogoEnLinea* c = abrir(ancho, 640)->tarjeta();
        QVERIFY(esperarRespuesta(c));
        guardarImagen(_ventana.get(), QStringLiteral("catalogo-en-linea-enlace") + sufijo);

        QVERIFY(falla(QStringLiteral("/rest/v1/rpc/enlace_catalogo"), 500, R"({"message":"no"})"));
        c = abrir(ancho, 640)->tarjeta();
        QVERIFY(esperarRespuesta(c));
        guardarImagen(_ventana.get(), QStringLiteral("catalogo-en-linea-fallo") + sufijo);

        QVERIFY(falla(QStringLiteral("/rest/v1/rpc/enlace_catalogo"), 0, "", "", false, 200));
        c = abrir(ancho, 640)->tarjeta();
        QCOMPARE(c->estado(), Estado::pendiente);
        guardarImagen(_ventana.get(), QStringLiteral("catalogo-en-linea-pendiente") + sufijo);
        QVERIFY(esperarRespuesta(c));
        QVERIFY(sinFallas());

        // The same card in its section of the settings.
        const auto fabricas = pantallasDeSecciones(_s->servicios());
        _ventana = ventanaDePrueba(ancho, 1500);
        QWidget* ajustesVista = fabricas.at(IdSeccion::ajustes)(_ventana.get());
        _ventana->layout()->addWidget(ajustesVista);
        ajustesVista->show();
        c = ajustesVista->findChild<CatalogoEnLinea*>();
        QVERIFY(c);
        QVERIFY(esperarRespuesta(c));
        guardarImagen(_ventana.get(), QStringLiteral("catalogo-en-linea-ajustes") + sufijo);
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstCatalogoEnLinea)
#include "tst_catalogo_en_linea.moc"
