// What screens stand on: the coalesced, lazy refresh; awaiting from a view; the row delegate's
// background from the palette.

#include "data/reloj_app.h"
#include "modelos_prueba.h"
#include "entorno_prueba.h"
#include "theme/t_theme.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/fila_delegate.h"
#include "widgets/refresco.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace {

QCoro::Task<int> tras(int valor, bool falla)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(1);
    co_await t;
    if (falla)
        throw std::runtime_error("No se pudo guardar.");
    co_return valor;
}

QCoro::Task<> sinValor(bool falla)
{
    auto paso = tras(0, falla);
    co_await std::move(paso);
}

QString resultado(const EnVista<int>& r)
{
    return (r ? QString::number(*r) : QStringLiteral("nada"))
         + (r.viva ? QStringLiteral(", viva") : QStringLiteral(", cerrada"));
}

class FilaDePrueba : public FilaDelegate {
protected:
    void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const override
    {
        p.setPen(fila.paleta.texto);
        p.drawText(fila.contenido, Qt::AlignVCenter, indice.data().toString());
    }
};

} // namespace

class TstRefresco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        instalarTema(*qApp);
        temaOscuro().duracionMs = 0;
        dialogos::duracionAnimacionMs = 0;
    }
    void cleanup()
    {
        EntornoPrueba::reiniciarGlobales();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cienAvisosUnRecalculo()
    {
        EntornoPrueba entorno;
        Store store{Store::Semilla::ninguna};
        RelojApp reloj;
        QWidget vista;
        int recalculos = 0;
        auto* r = new Refresco(&vista, [&] { ++recalculos; });
        r->seguir(store, TipoRegistro::pedidos | TipoRegistro::clientes);
        r->seguirMinuto(reloj);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));

        for (int k = 0; k < 100; ++k)
            store.notifyListeners(k % 2 ? TipoRegistro::pedidos : TipoRegistro::clientes);
        QCOMPARE(recalculos, 0); // not inside the notices: on the next turn
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);

        // A kind it does not show.
        store.notifyListeners(TipoRegistro::metas);
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);

        // The app clock's minute, fired by hand.
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 2);

        // Hidden: none, however many notices; shown again: one.
        vista.hide();
        for (int k = 0; k < 100; ++k)
            store.notifyListeners(TipoRegistro::pedidos);
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 2);
        QVERIFY(r->pendiente());
        vista.show();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3);
        QVERIFY(!r->pendiente());
        vista.show();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3); // shown with nothing new: nothing to do

        // Marked and hidden before the turn came.
        store.notifyListeners(TipoRegistro::pedidos);
        vista.hide();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3);
    }

    void relojApuntaAlMinuto()
    {
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2025, 3, 10, 9, 0, 59, 500000));
        RelojApp reloj;
        QSignalSpy minutos(&reloj, &RelojApp::minuto);
        reloj.iniciar();
        QVERIFY(reloj.temporizador.isActive());
        QVERIFY(reloj.temporizador.interval() >= 500 && reloj.temporizador.interval() < 600);
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCOMPARE(minutos.count(), 1);
        QVERIFY(reloj.temporizador.isActive()); // armed for the next minute
        reloj.detener();
        QVERIFY(!reloj.temporizador.isActive());
    }

    void esperarDesdeUnaVista()
    {
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        auto* vista = new QWidget(&ventana);

        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, false)))), QStringLiteral("7, viva"));

        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true)))), QStringLiteral("nada, viva"));
        auto* aviso = ventana.findChild<Toast*>(QStringLiteral("toast"));
        QVERIFY(aviso);
        QCOMPARE(aviso->mensaje(), QStringLiteral("No se pudo guardar."));

        QTest::ignoreMessage(QtWarningMsg, "Pantalla.guardar: No se pudo guardar.");
        QCOMPARE(
            resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true), AvisoDeFallo::registro("Pantalla.guardar")))),
            QStringLiteral("nada, viva"));

        // The reason to the log, the screen's own words to the user.
        QTest::ignoreMessage(QtWarningMsg, "Pantalla.borrar: No se pudo guardar.");
        const auto fallo = AvisoDeFallo::registroYToast("Pantalla.borrar", "No se pudo eliminar. Intenta de nuevo.");
        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true), fallo))), QStringLiteral("nada, viva"));
        const auto avisos = ventana.findChildren<Toast*>(QStringLiteral("toast"));
        QVERIFY(!avisos.isEmpty());
        QCOMPARE(avisos.last()->mensaje(), QStringLiteral("No se pudo eliminar. Intenta de nuevo."));

        // A step without a value.
        const EnVista<void> hecho = QCoro::waitFor(esperarEnVista(vista, sinValor(false)));
        QVERIFY(hecho && hecho.hecha && hecho.viva);
        QTest::ignoreMessage(QtWarningMsg, "Pantalla.quitar: No se pudo guardar.");
        const EnVista<void> fallido = QCoro::waitFor(esperarEnVista(vista, sinValor(true),
                                                                    AvisoDeFallo::registro("Pantalla.quitar")));
        QVERIFY(!fallido && !fallido.hecha && fallido.viva);

        // The view closes while the step runs: no value, nothing touched.
        auto tarea = esperarEnVista(vista, tras(7, false));
        delete vista;
        QCOMPARE(resultado(QCoro::waitFor(std::move(tarea))), QStringLiteral("nada, cerrada"));
    }

    void filaDesdeLaPaleta()
    {
        EntornoPrueba entorno;
        Store store{Store::Semilla::ninguna};
        for (int k = 0; k < 3; ++k) {
            auto p = std::make_shared<Pedido>();
            p->id = QString::number(k);
            p->numero = 1001 + k;
            store.pedidos.push_back(p);
        }
        PedidosModel modelo(store);
        QListView lista;
        FilaDePrueba delegado;
        lista.setModel(&modelo);
        lista.setItemDelegate(&delegado);
        lista.resize(300, 250);
        lista.setFrameShape(QFrame::NoFrame);
        lista.selectionModel()->select(modelo.index(1), QItemSelectionModel::Select);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        for (bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            const QImage img = lista.viewport()->grab().toImage();
            const TPalette& p = TPalette::de(oscuro);
            QCOMPARE(img.pixelColor(4, 4), p.superficie);
            QCOMPARE(img.pixelColor(4, delegado.altoFila + 4), p.acentoSuave);
            QCOMPARE(img.pixelColor(40, delegado.altoFila - 1), p.borde);
            QCOMPARE(img.pixelColor(4, delegado.altoFila - 1), p.superficie); // inset divider
        }
        temaOscuro().fijar(false);
    }
};

QTEST_MAIN(TstRefresco)
#include "tst_refresco.moc"
