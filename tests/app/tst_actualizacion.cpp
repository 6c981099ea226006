// The update notice: one lookup at a time, the 6-hour wait after a find, one notification per version,
// the snack bar and its store page (also through the system's launcher); the desktop notifications it
// goes through; the root view's use.

#include "app.h"

#include "avisos/recordatorios.h"
#include "config/ajustes.h"
#include "entorno_prueba.h"
#include "base/rutas.h"
#include "soporte/actualizacion.h"
#include "raiz/raiz_pantallas.h"
#include "widgets/dialogos.h"

#include "esperar.h"
#include "servicios_prueba.h"
#include "visor_prueba.h"

#include <QAbstractButton>
#include <QCoro/QCoroSignal>
#include <QSettings>
#include <QTest>

#include <stdexcept>

using prueba::esperar;

namespace {

// Records notifications instead of showing them, and can play a system without a notification area
// (`hay`) or one that refuses (`falla`).
class AvisosFalsos : public ServicioAvisos {
public:
    bool hay = true;
    bool falla = false;
    QStringList payloads;
    bool disponible() override { return hay; }
    void mostrar(const QString&, const QString&, const QString& payload) override
    {
        // Throws before recording, so `payloads` lists just the notifications that got through.
        if (falla)
            throw std::runtime_error("sin permiso");
        payloads << payload;
    }
};

// A lookup that answers when the test says so.
struct Busqueda : QObject {
    Q_OBJECT
public:
    // Counts lookups as they start, so those that wait or throw are included.
    int llamadas = 0;
    std::optional<VersionNueva> respuesta;
    // While set, a lookup stops until responder() is emitted, which leaves a check half done for
    // as long as a test needs.
    bool pendiente = false;
    bool lanzar = false;

    Actualizacion::Busqueda funcion()
    {
        // The coroutine is a static function that takes the pointer as a parameter, because a
        // parameter is copied into the coroutine's frame, whereas a lambda's captures go with the
        // lambda. This object must outlive any lookup in progress.
        return [this] { return buscar(this); };
    }
    static QCoro::Task<std::optional<VersionNueva>> buscar(Busqueda* b)
    {
        ++b->llamadas;
        if (b->pendiente)
            co_await qCoro(b, &Busqueda::responder);
        if (b->lanzar)
            throw std::runtime_error("la tienda no responde");
        // A copy: GCC 12 moves from an lvalue named in co_return.
        std::optional<VersionNueva> r = b->respuesta;
        co_return r;
    }
Q_SIGNALS:
    void responder();
};

const VersionNueva v2{QStringLiteral("2.0.0"), QUrl(QStringLiteral("https://tienda.test/tendalia/2"))};

} // namespace

class TstActualizacion : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    Busqueda* _b = nullptr;
    // Owned by Recordatorios after init() hands it over; this pointer is just for looking, and is
    // not valid once Recordatorios::reiniciar() has dropped the service.
    AvisosFalsos* _avisos = nullptr;
    int _mostrados = 0;
    QList<QUrl> _abiertos;

    // Two steps: the check asks for a function, then calls it to show the snack bar. The count
    // goes up at the second step, so merely asking does not count.
    Actualizacion::Mensajero mensajero()
    {
        return [this]() -> std::function<void()> { return [this] { ++_mostrados; }; };
    }
    void revisar() { esperar(Actualizacion::revisar(mensajero())); }

private Q_SLOTS:
    // The update check and the reminders keep static state, so both are reset before the test's
    // own hooks go in. The service must be installed before iniciar(), which decides whether
    // notifications are ready.
    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>(FechaHora::local(2025, 5, 2, 10, 0));
        Actualizacion::reiniciar();
        Recordatorios::reiniciar();
        _b = new Busqueda;
        Actualizacion::busqueda = _b->funcion();
        Actualizacion::abrirEnlace = [this](const QUrl& u) { _abiertos << u; };
        auto avisos = std::make_unique<AvisosFalsos>();
        _avisos = avisos.get();
        Recordatorios::instalarServicio(std::move(avisos));
        esperar(Recordatorios::iniciar());
        _mostrados = 0;
        _abiertos.clear();
    }

    void cleanup()
    {
        // Reset before `_b` is deleted, because the installed lookup holds a bare pointer to it.
        Actualizacion::reiniciar();
        Recordatorios::reiniciar();
        delete _b;
        _entorno.reset();
    }

    void laBusquedaDeEsteBuildNoEncuentraNada()
    {
        // With no lookup installed the search finds nothing, and a check ends quietly.
        Actualizacion::busqueda = nullptr;
        QVERIFY(!esperar(Actualizacion::buscar()));
        revisar();
        QCOMPARE(_mostrados, 0);
    }

    // The wait begins with a find. Two checks that find nothing therefore make two lookups and
    // leave `_ultimoAviso` empty.
    void sinVersionNuevaSePreguntaCadaVez()
    {
        revisar();
        revisar();
        QCOMPARE(_b->llamadas, 2);
        QVERIFY(!Actualizacion::_ultimoAviso);
        QCOMPARE(_mostrados, 0);
        QVERIFY(_avisos->payloads.isEmpty());
        QVERIFY(!Actualizacion::_revisando);
    }

    void encontradaAvisaYAbreSuEnlace()
    {
        // Before anything is found the link is the general store page; after a find it is the one
        // that came with the version.
        Actualizacion::irATienda();
        QCOMPARE(_abiertos, QList<QUrl>{QUrl(QString::fromUtf8(ajustes::tiendaUrl))});
        _b->respuesta = v2;
        revisar();
        QCOMPARE(_mostrados, 1);
        QCOMPARE(_avisos->payloads, QStringList{QStringLiteral("actualizar")});
        QCOMPARE(rutas::preferencias()->value(QStringLiteral("version_avisada")).toString(), v2.version);
        Actualizacion::irATienda();
        QCOMPARE(_abiertos.last(), v2.enlace);
    }

    // Without the hook the store page goes to the system's browser through QDesktopServices (here one
    // the test puts in for the page's scheme).
    void laTiendaSeAbrePorElSistema()
    {
        Actualizacion::abrirEnlace = nullptr;
        const QUrl tienda(QString::fromUtf8(ajustes::tiendaUrl));
        {
            // Confined to this block, so the test's handler for the scheme does not outlast the
            // check.
            VisorPrueba navegador(tienda.scheme());
            Actualizacion::irATienda();
            QCOMPARE(navegador.abiertas, QList<QUrl>{tienda});
        }
    }

    void unaSolaRevisionALaVez()
    {
        _b->pendiente = true;
        _b->respuesta = v2;
        // Left unfinished on purpose: it waits inside the lookup with `_revisando` set, which is
        // what turns the second check away.
        auto primera = Actualizacion::revisar(mensajero());
        QVERIFY(Actualizacion::_revisando);
        revisar(); // returns at once
        QCOMPARE(_b->llamadas, 1);
        // Resumes the first lookup, whose check then completes with a single snack bar.
        Q_EMIT _b->responder();
        esperar(std::move(primera));
        QCOMPARE(_b->llamadas, 1);
        QCOMPARE(_mostrados, 1);
        QVERIFY(!Actualizacion::_revisando);
    }

    // The error reaches the caller, but the running flag must still be cleared and no wait
    // started; otherwise the next check would be turned away instead of making its second lookup.
    void unaBusquedaQueFallaTerminaLaRevision()
    {
        _b->lanzar = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, revisar());
        QVERIFY(!Actualizacion::_revisando);
        QCOMPARE(_mostrados, 0);
        _b->lanzar = false;
        _b->respuesta = v2;
        revisar();
        QCOMPARE(_b->llamadas, 2);
        QCOMPARE(_mostrados, 1);
    }

    void seisHorasDeEsperaYUnAvisoPorVersion()
    {
        _b->respuesta = v2;
        revisar();
        // One microsecond short of six hours, so the check is still held back; the single
        // microsecond added below reaches the limit exactly, and that already counts as over.
        fecha::avanzar(6 * FechaHora::microsPorHora - 1);
        revisar();
        QCOMPARE(_b->llamadas, 1);
        QCOMPARE(_mostrados, 1);
        fecha::avanzar(1);
        revisar();
        QCOMPARE(_b->llamadas, 2);
        QCOMPARE(_mostrados, 2);               // the snack bar again
        QCOMPARE(_avisos->payloads.size(), 1); // but no second notification
    }

    void unaVersionYaAvisadaNoNotifica()
    {
        // The notified version is read from the preferences, so it also holds after a restart. The
        // snack bar does not depend on it.
        rutas::preferencias()->setValue(QStringLiteral("version_avisada"), v2.version);
        _b->respuesta = v2;
        revisar();
        QCOMPARE(_mostrados, 1);
        QVERIFY(_avisos->payloads.isEmpty());
    }

    void unaNotificacionQueFallaNoDetieneElAviso()
    {
        _avisos->falla = true;
        _b->respuesta = v2;
        // Must come before the check: it announces the warning, and Qt Test fails the test if the
        // warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, "Recordatorios.avisar: sin permiso");
        revisar();
        QCOMPARE(_mostrados, 1);
        // The version is saved even though the notification failed, so it will not be tried again
        // for this version.
        QCOMPARE(rutas::preferencias()->value(QStringLiteral("version_avisada")).toString(), v2.version);
    }

    void sinAreaDeNotificacionesNadaEstaListo()
    {
        // Drops the service init() installed, to cover two cases: no service at all, and then one
        // that reports itself unavailable. Neither may set `listo`.
        Recordatorios::reiniciar();
        esperar(Recordatorios::iniciar());
        QVERIFY(!Recordatorios::listo);
        auto avisos = std::make_unique<AvisosFalsos>();
        avisos->hay = false;
        AvisosFalsos* a = avisos.get();
        Recordatorios::instalarServicio(std::move(avisos));
        esperar(Recordatorios::iniciar());
        QVERIFY(!Recordatorios::listo);
        // Without readiness the call ends normally and the service is never asked to show
        // anything.
        esperar(Recordatorios::avisar(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("actualizar")));
        QVERIFY(a->payloads.isEmpty());
        QVERIFY(!esperar(Recordatorios::payloadDeArranque()));
    }

    // The root view: the first check 3 s after it starts, the tap handler, the snack bar.
    void laVistaRaiz()
    {
        // With no animation times, the widgets reach their final state without waiting.
        dialogos::duracionAnimacionMs = 0;
        TendaliaApp::duracionCambioMs = 0;
        ServiciosPrueba servicios({.semilla = Store::Semilla::demo});
        {
            ServiciosApp nada{[] {}, []() -> QCoro::Task<> { co_return; }, [] {}, [] {}, [] {}};
            TendaliaApp app(nada);
            app.resize(1280, 800);
            app.show();
            QCOMPARE(app.temporizadorActualizacion.interval(), 3000);
            QVERIFY(app.temporizadorActualizacion.isActive());
            QVERIFY(app.temporizadorActualizacion.isSingleShot());
            _b->respuesta = v2;
            // Fires the timer by hand instead of waiting three seconds. The empty braces fill the
            // private argument Qt gives this signal. The lookup does not suspend here, so the
            // toast exists when the emission returns.
            Q_EMIT app.temporizadorActualizacion.timeout({});
            QCOMPARE(_b->llamadas, 1);
            auto* t = app.findChild<Toast*>(QStringLiteral("toast"));
            QVERIFY(t);
            QVERIFY(t->mensaje().startsWith(raiz::kTituloActualizacion));
            QAbstractButton* accion = nullptr;
            // The button is found by its text.
            for (auto* b : t->findChildren<QAbstractButton*>())
                if (b->text() == raiz::kActualizar)
                    accion = b;
            QVERIFY(accion);
            accion->click();
            QCOMPARE(_abiertos, QList<QUrl>{v2.enlace});

            // Another payload must be ignored: the count of opened links stays at 1, then rises to
            // 2 with "actualizar".
            Recordatorios::alTocar(QStringLiteral("otra cosa"));
            QCOMPARE(_abiertos.size(), 1);
            Recordatorios::alTocar(QStringLiteral("actualizar"));
            QCOMPARE(_abiertos.size(), 2);

            // A failing lookup from the view is not shown and does not escape.
            Actualizacion::_ultimoAviso.reset();
            // The find above started the six-hour wait, so `_ultimoAviso` had to be cleared first;
            // otherwise this lookup would not run and the error would never be thrown.
            _b->lanzar = true;
            esperar(app._revisarActualizacion());
            QVERIFY(!Actualizacion::_revisando);
        }
        // The block has ended and destroyed the app, which must take its tap handler with it, or a
        // later tap would call into a dead object.
        QVERIFY(!Recordatorios::alTocar);
    }
};

QTEST_MAIN(TstActualizacion)
#include "tst_actualizacion.moc"
