// The problem report: its body, the form's checks and limits, and sending it to the local backend
// (received, the function's own failure text, no connection).

#include "entorno_prueba.h"
#include "imagen_prueba.h"
#include "nube/nube.h"
#include "servicios_prueba.h"
#include "soporte/reportar.h"
#include "raiz/reporte_formulario.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include "backend_prueba.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace prueba;

class TstReporte : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;

    void entrarEnNube()
    {
        iniciarNube();
        esperar(_s->cuenta.cargar());
        const auto r = esperar(_s->cuenta.registrar({.clave = claveBuena,
                                                     .email = correoNuevo("reporte"),
                                                     .negocio = QStringLiteral("Kiosco"),
                                                     .nombre = QStringLiteral("Lola"),
                                                     .telefono = QStringLiteral("0416")}));
        QVERIFY2(!r, qPrintable(r.value_or(QString())));
        QVERIFY(_s->cuenta.enNube);
    }

    // Waits for the send to end: the form is no longer busy.
    static void esperarEnvio(FormularioReporte& f) { QTRY_VERIFY_WITH_TIMEOUT(!f.enviando(), 20000); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local"); }

    void init()
    {
        dialogos::duracionAnimacionMs = 0;
        _entorno = std::make_unique<EntornoPrueba>();
        _s = std::make_unique<ServiciosPrueba>(
            OpcionesServicios{.semilla = Store::Semilla::demo, .cargarGuardado = true, .nube = true});
    }

    void cleanup()
    {
        QVERIFY(sinFallas());
        _s.reset();
        _entorno.reset();
    }

    void cuerpo_data()
    {
        QTest::addColumn<bool>("conFoto");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("sin foto")
            << false
            << QByteArray(
                   "{\"mensaje\":\"No guarda \\\"la venta\\\"\",\"plataforma\":\"debian 12\",\"version\":\"1.0.0 (7)\"}");
        QTest::newRow("con foto")
            << true
            << QByteArray(
                   "{\"mensaje\":\"No guarda \\\"la venta\\\"\",\"foto\":\"AAEC/w==\",\"plataforma\":\"debian 12\",\"version\":\"1.0.0 (7)\"}");
    }

    void cuerpo()
    {
        QFETCH(bool, conFoto);
        QFETCH(QByteArray, esperado);
        const std::optional<QByteArray> foto = conFoto ? std::optional(QByteArray("\x00\x01\x02\xff", 4))
                                                       : std::nullopt;
        QCOMPARE(reportar::cuerpo(QStringLiteral("  No guarda \"la venta\"\n"), foto, QStringLiteral(" debian 12 "),
                                  QStringLiteral("1.0.0 (7)")),
                 esperado);
    }

    void versionYPlataforma()
    {
        QVERIFY(reportar::version().contains(QStringLiteral(" (")));
        QVERIFY(reportar::version().endsWith(QLatin1Char(')')));
        QCOMPARE(reportar::plataforma(), reportar::plataforma().trimmed());
        QVERIFY(reportar::plataforma().contains(QLatin1Char(' ')));
    }

    void validar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("cuatro entre blancos") << "   abcd  \n" << false;
        QTest::newRow("cinco") << "abcde" << true;
        QTest::newRow("cinco entre blancos") << "  abcde " << true;
    }

    void validar()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceptado);
        QCOMPARE(!reportar::validar(texto).has_value(), aceptado);
    }

    void elFormulario()
    {
        FormularioReporte f;
        f.show();
        QVERIFY(f.botonFoto()->isVisible());
        f.campoMensaje()->setPlainText(QString(3001, QLatin1Char('a')));
        QCOMPARE(f.campoMensaje()->toPlainText().size(), reportar::kMaxCaracteres);

        // Too short: refused in the form, nothing sent (no backend is set up here).
        f.campoMensaje()->setPlainText(QStringLiteral(" abc "));
        esperar(f.enviar());
        QCOMPARE(f.error().value_or(QString()), reportar::kMuyCorto);
        QVERIFY(!f.enviando());

        f.ponerFoto(imagenLisa(4, 3));
        QVERIFY(f.foto());
        QVERIFY(!f.botonFoto()->isVisible());
        QVERIFY(f.botonQuitarFoto()->isVisible());
        QCOMPARE(f.botonQuitarFoto()->toolTip(), QStringLiteral("Quitar foto"));
        f.botonQuitarFoto()->click();
        QVERIFY(!f.foto());
        QVERIFY(f.botonFoto()->isVisible());
    }

    void soloParaCuentasEnLaNube()
    {
        QVERIFY(!reportar::puedeReportar());
        entrarEnNube();
        QVERIFY(reportar::puedeReportar());
        Nube::olvidar();
        QVERIFY(!reportar::puedeReportar());
    }

    void enviadoAlBackend()
    {
        entrarEnNube();
        FormularioReporte f;
        f.show();
        QSignalSpy enviado(&f, &FormularioReporte::enviado);
        QTest::keyClicks(f.campoMensaje(), QStringLiteral("al guardar una venta. me sale un error"));
        QCOMPARE(f.campoMensaje()->toPlainText(), QStringLiteral("Al guardar una venta. Me sale un error"));
        f.ponerFoto(imagenLisa(4, 3));
        auto envio = f.enviar();
        QVERIFY(f.enviando());
        QCOMPARE(f.acciones()->botonAccion()->text(), QStringLiteral("Enviando…"));
        QVERIFY(!f.botonQuitarFoto()->isEnabled());
        esperar(std::move(envio));
        QCOMPARE(enviado.count(), 1);
        QVERIFY(!f.error());
        QCOMPARE(f.acciones()->botonAccion()->text(), QStringLiteral("Enviar reporte"));
    }

    void fallasDelBackend_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("la función falla") << "falla";
        QTest::newRow("sin conexión") << "sin conexion";
    }

    void fallasDelBackend()
    {
        QFETCH(QString, caso);
        entrarEnNube();
        QString esperado;
        if (caso == u"falla") {
            QVERIFY(falla(QStringLiteral("/functions/v1/reportar"), 500, "{\"error\":\"Se cayó\"}"));
            esperado = QStringLiteral("Se cayó");
        } else {
            iniciarNube(puertoCerrado());
            esperado = QStringLiteral("No se pudo completar (reportar).");
        }
        FormularioReporte f;
        f.show();
        QSignalSpy enviado(&f, &FormularioReporte::enviado);
        f.campoMensaje()->setPlainText(QStringLiteral("No abre el inventario"));
        f.ponerFoto(imagenLisa(4, 3));
        esperar(f.enviar());
        QCOMPARE(enviado.count(), 0);
        QCOMPARE(f.error().value_or(QString()), esperado);
        QCOMPARE(f.campoMensaje()->toPlainText(), QStringLiteral("No abre el inventario"));
        QVERIFY(f.foto());
        QVERIFY(!f.enviando());
        QVERIFY(f.botonQuitarFoto()->isEnabled());
    }

    // Through the dialog: closing on success and the thank-you toast on the screen below.
    void formularioCompleto()
    {
        entrarEnNube();
        QWidget ventana;
        ventana.resize(1280, 800);
        ventana.show();
        auto tarea = reportarProblema(&ventana);
        auto capas = capasAbiertas(&ventana);
        QCOMPARE(capas.size(), 1);
        auto* f = capas.front()->findChild<FormularioReporte*>();
        QVERIFY(f);
        QCOMPARE(Formulario::de(f)->titulo(), QStringLiteral("Reportar un problema"));
        f->campoMensaje()->setPlainText(QStringLiteral("La tasa no cambia"));
        f->acciones()->botonAccion()->click();
        esperar(std::move(tarea));
        QTRY_COMPARE(capasAbiertas(&ventana).size(), 0);
        auto* t = ventana.findChild<Toast*>(QStringLiteral("toast"));
        QVERIFY(t);
        QCOMPARE(t->mensaje(), reportar::kGracias);
    }
};

QTEST_MAIN(TstReporte)
#include "tst_reporte.moc"
