/*
 * Drives the welcome carousel with a fixed clock and timer ticks fired by hand, so five-second
 * steps and ten-second pauses are checked without waiting for them. Escena owns the screen, counts
 * its three callbacks and moves the clock; the tests then press, drag or type and read back the
 * page, the pause and the buttons. Before each test the light theme, a new environment set at
 * kInicio and still animations are restored, and the tests that need motion turn it on before
 * building the screen. The rest check page layout, sample drawings and pictures of the screen.
 */
#include "bienvenida/bienvenida_capturas.h"
#include "bienvenida/bienvenida_logica.h"
#include "bienvenida/bienvenida_screen.h"
#include "bienvenida/bienvenida_vistas.h"
#include "theme/t_theme.h"

#include "entorno_prueba.h"
#include "vistas_prueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

namespace {

// Second 0 for the whole file: expected pauses are written as this moment plus a number of
// seconds.
const FechaHora kInicio = FechaHora::local(2024, 3, 4, 9, 0, 0);

// One screen with the counts of what it reported. The callbacks capture this, so the object must
// stay where it is once abrir has run.
struct Escena {
    int creadas = 0;
    int yaTengo = 0;
    int vistas = 0;
    std::unique_ptr<BienvenidaScreen> pantalla;

    void abrir(int ancho = 1280, int alto = 800)
    {
        // The callbacks go in this order: create an account, already have one, last page seen.
        pantalla = std::make_unique<BienvenidaScreen>([this] { ++creadas; }, [this] { ++yaTengo; },
                                                      [this] { ++vistas; });
        pantalla->resize(ancho, alto);
        pantalla->show();
        // Lets the events of showing the window run, so that the layout is in place before a test
        // measures or clicks.
        QCoreApplication::processEvents();
    }
    BienvenidaScreen* operator->() const { return pantalla.get(); }

    // The clock moves to `segundo` seconds after the screen came up, firing every tick on the way.
    void hastaSegundo(int segundo)
    {
        // Goes from one multiple of five to the next: from 7 to 20 it stops at 10, 15 and 20 and
        // fires at each. From 2 to 4 it moves the clock without a tick. It cannot go back; a
        // smaller second does nothing.
        while (_segundo < segundo) {
            const int siguiente = std::min(segundo, (_segundo / 5 + 1) * 5);
            // The clock is set before the tick because the screen compares the current time with
            // the end of its pause.
            fecha::fijar(kInicio.mas(siguiente * FechaHora::microsPorSegundo));
            _segundo = siguiente;
            // QTimer::timeout is a private signal that outside code cannot emit directly, so it is
            // invoked by name.
            if (_segundo % 5 == 0)
                QMetaObject::invokeMethod(&pantalla->temporizador(), "timeout");
        }
    }
    int segundo() const { return _segundo; }

private:
    int _segundo = 0;
};

// A press and a release on the same spot: a touch that holds the carousel without turning the
// page.
void pulsarPaginas(BienvenidaScreen* s)
{
    QTest::mousePress(s->vistaPaginas(), Qt::LeftButton, {}, s->vistaPaginas()->rect().center());
    QTest::mouseRelease(s->vistaPaginas(), Qt::LeftButton, {}, s->vistaPaginas()->rect().center());
}

// Swipes from the centre of the page view. A negative dx drags to the left, which leads to the
// next page.
void arrastrar(BienvenidaScreen* s, int dx)
{
    auto* v = s->vistaPaginas();
    const QPoint desde = v->rect().center();
    QTest::mousePress(v, Qt::LeftButton, {}, desde);
    // Ten small moves, 20 ms apart, give the view a gradual path instead of one jump; for dx = -40
    // the steps are 4 pixels each.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(v, desde + QPoint(dx * i / 10, 0), 20);
    QTest::mouseRelease(v, Qt::LeftButton, {}, desde + QPoint(dx, 0), 20);
}

} // namespace

class TstBienvenida : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    // Runs before each test and each data row. The theme and the animation switch are global, so a
    // value left by an earlier test would carry over.
    void init()
    {
        temaOscuro().fijar(false);
        _entorno = std::make_unique<EntornoPrueba>(kInicio);
        animarVistas = false;
    }
    // QtTest calls this after a failed test too, so a test that stops halfway does not leave
    // animations on.
    void cleanup()
    {
        _entorno.reset();
        animarVistas = false;
    }

    void paginas()
    {
        const auto& p = bienvenida::paginas();
        QCOMPARE(int(p.size()), 6);
        QCOMPARE(p[0].titulo, QStringLiteral("Bienvenido a Tendalia"));
        QVERIFY(!p[0].consejo);
        // With value_or a missing tip fails the comparison instead of reading an empty optional.
        QCOMPARE(p[1].consejo.value_or(QString()),
                 QStringLiteral("Las órdenes a crédito quedan solas en \"por cobrar\"."));
        QCOMPARE(p[3].titulo, QStringLiteral("Sabe quién te debe"));
        QCOMPARE(p[5].titulo, QStringLiteral("Todo listo para empezar"));
        QVERIFY(!p[5].texto);
        QVERIFY(!p[5].consejo);
        // The drawn page: no tip box on page 1, neither text nor tip on page 6.
        const QSizeF t(472, 700);
        // The layout leaves out the rectangle of an absent part, so the painter has nothing to
        // draw there.
        QVERIFY(!disponerPagina(p[0], t).consejo);
        QVERIFY(disponerPagina(p[0], t).texto);
        QVERIFY(disponerPagina(p[2], t).consejo);
        QVERIFY(!disponerPagina(p[5], t).texto);
        QVERIFY(!disponerPagina(p[5], t).consejo);
    }

    void pasoAutomatico_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("ahora");
        QTest::addColumn<int>("pausaHasta");
        QTest::addColumn<int>("esperado");
        // The pause ends at second 0, already past, so the tick advances.
        QTest::newRow("sin pausa") << 0 << 5 << 0 << 1;
        QTest::newRow("en pausa") << 1 << 15 << 17 << -1;
        // The end of the pause is exclusive: at exactly 17 the page may move.
        QTest::newRow("justo al terminar la pausa") << 1 << 17 << 17 << 2;
        QTest::newRow("penúltima") << 4 << 30 << 0 << 5;
        // After the last page there is no step and no return to the first. -1 stands for the empty
        // optional in this table.
        QTest::newRow("última") << 5 << 30 << 0 << -1;
    }

    void pasoAutomatico()
    {
        QFETCH(int, actual);
        QFETCH(int, ahora);
        QFETCH(int, pausaHasta);
        QFETCH(int, esperado);
        const auto s = [](int x) { return kInicio.mas(x * FechaHora::microsPorSegundo); };
        QCOMPARE(bienvenida::pasoAutomatico(actual, s(ahora), s(pausaHasta)).value_or(-1), esperado);
    }

    void avanceSinTocar()
    {
        Escena e;
        e.abrir();
        QVERIFY(e->temporizador().isActive());
        QCOMPARE(e->temporizador().interval(), 5000);
        // No multiple of five is crossed, so no tick is fired and the first page stays.
        e.hastaSegundo(4);
        QCOMPARE(e->actual(), 0);
        e.hastaSegundo(5);
        QCOMPARE(e->actual(), 1);
        e.hastaSegundo(20);
        QCOMPARE(e->actual(), 4);
        // Page 4 is the last but one; the callback waits for page 5.
        QCOMPARE(e.vistas, 0);
        QVERIFY(e->botonSaltar()->mostrado());
        e.hastaSegundo(25);
        QCOMPARE(e->actual(), 5);
        QCOMPARE(e.vistas, 1);
        // Seven more ticks, from 30 to 60, must leave the last page where it is.
        e.hastaSegundo(60);
        QCOMPARE(e->actual(), 5);
        // The skip button has to be gone in three senses: not offered, not clickable and fully
        // transparent.
        QVERIFY(!e->botonSaltar()->mostrado());
        QVERIFY(!e->botonSaltar()->isEnabled());
        QCOMPARE(e->botonSaltar()->opacidad(), 0.0);
        QVERIFY(e->pie()->ultima());
        QVERIFY(!e->pie()->siguiente()->isVisible());
        QVERIFY(e->pie()->crear()->isVisible());
        // Reaching the end by itself must not trigger either account action.
        QCOMPARE(e.creadas + e.yaTengo, 0);
    }

    void toqueRetiene()
    {
        Escena e;
        e.abrir();
        // The tick at 5 has already turned the page when the touch comes at 7.
        e.hastaSegundo(7);
        QCOMPARE(e->actual(), 1);
        pulsarPaginas(e.pantalla.get());
        // A touch holds the page for ten seconds from the moment it happens: 7 + 10 = 17.
        QCOMPARE(e->pausaHasta(), kInicio.mas(17 * FechaHora::microsPorSegundo));
        // The tick at 15 falls inside the pause and is lost, not postponed: the next move waits
        // for the tick at 20.
        e.hastaSegundo(15);
        QCOMPARE(e->actual(), 1);
        e.hastaSegundo(20);
        QCOMPARE(e->actual(), 2);
        e.hastaSegundo(25);
        QCOMPARE(e->actual(), 3);
    }

    void puntoActualPausaSinMover()
    {
        Escena e;
        e.abrir();
        e.hastaSegundo(5);
        QCOMPARE(e->actual(), 1);
        auto* puntos = e->puntos();
        // The current dot is drawn wider, 22 against 7, so its rectangle also tells which page is
        // marked.
        QCOMPARE(puntos->rectPunto(1).width(), 22.0);
        QCOMPARE(puntos->rectPunto(0).width(), 7.0);
        QTest::mouseClick(puntos, Qt::LeftButton, {}, puntos->rectPunto(1).center().toPoint());
        QCOMPARE(e->actual(), 1);
        // Pressing the dot of the page already shown turns nothing, but it still counts as a
        // touch: 5 + 10 = 15.
        QCOMPARE(e->pausaHasta(), kInicio.mas(15 * FechaHora::microsPorSegundo));
        e.hastaSegundo(10);
        QCOMPARE(e->actual(), 1);
        // Another dot moves there and pauses again.
        QTest::mouseClick(puntos, Qt::LeftButton, {}, puntos->rectPunto(3).center().toPoint());
        QCOMPARE(e->actual(), 3);
        QCOMPARE(puntos->actual(), 3);
        // The new pause is counted from second 10, not added to the one that ended at 15.
        QCOMPARE(e->pausaHasta(), kInicio.mas(20 * FechaHora::microsPorSegundo));
    }

    void siguientePausa()
    {
        Escena e;
        e.abrir();
        e.hastaSegundo(2);
        QTest::mouseClick(e->pie()->siguiente(), Qt::LeftButton);
        QCOMPARE(e->actual(), 1);
        // Pressed at 2, so the pause lasts until 12: the tick at 10 is held and the one at 15
        // moves on.
        QCOMPARE(e->pausaHasta(), kInicio.mas(12 * FechaHora::microsPorSegundo));
        e.hastaSegundo(10);
        QCOMPARE(e->actual(), 1);
        e.hastaSegundo(15);
        QCOMPARE(e->actual(), 2);
    }

    void saltarAnimaSinPausar()
    {
        // Set before the screen is built; with the default of init the jump would be immediate and
        // there would be no animation to examine.
        animarVistas = true;
        Escena e;
        e.abrir();
        QTest::mouseClick(e->botonSaltar(), Qt::LeftButton);
        auto* v = e->vistaPaginas();
        QVERIFY(v->animando());
        QCOMPARE(v->animacion()->duration(), 450);
        QCOMPARE(v->animacion()->easingCurve().type(), QEasingCurve::OutCubic);
        // Still the default value: skipping does not start a pause, unlike the next button, the
        // dots and a touch.
        QCOMPARE(e->pausaHasta(), FechaHora());
        // Halfway through the animation the page view is between the first and the last page.
        v->animacion()->setCurrentTime(225);
        QVERIFY(v->posicion() > 0 && v->posicion() < 5);
        // Setting the time by hand finishes the animation without waiting 450 ms.
        v->animacion()->setCurrentTime(450);
        QCOMPARE(v->posicion(), 5.0);
        QCOMPARE(e->actual(), 5);
        // The pages passed on the way do not count; the callback comes once, for the last.
        QCOMPARE(e.vistas, 1);
    }

    void volverDesdeLaUltima()
    {
        Escena e;
        e.abrir();
        QTest::mouseClick(e->botonSaltar(), Qt::LeftButton);
        QCOMPARE(e->actual(), 5);
        // Three seconds bring no tick, so the pause of the swipe below runs from 3 to 13.
        e.hastaSegundo(3);
        arrastrar(e.pantalla.get(), 300);
        QCOMPARE(e->actual(), 4);
        QVERIFY(e->botonSaltar()->mostrado());
        QVERIFY(e->botonSaltar()->isEnabled());
        QVERIFY(!e->pie()->ultima());
        QVERIFY(e->pie()->siguiente()->isVisible());
        // The swipe paused auto-advance for 10 s: the tick at 10 does nothing, the one at 15 moves on.
        e.hastaSegundo(10);
        QCOMPARE(e->actual(), 4);
        e.hastaSegundo(15);
        QCOMPARE(e->actual(), 5);
        // The callback counts arrivals: once by the skip button and once more when the carousel
        // returns by itself.
        QCOMPARE(e.vistas, 2);
    }

    void arrastreCorto_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("esperado");
        QTest::newRow("adelante") << -300 << 2;
        QTest::newRow("atrás") << 300 << 0;
        // 40 pixels are too few to turn the page, so the view settles back on the one it had.
        QTest::newRow("poco") << -40 << 1;
    }

    void arrastreCorto()
    {
        QFETCH(int, dx);
        QFETCH(int, esperado);
        Escena e;
        e.abrir();
        // Starts from page 1 so that there is a page on either side to swipe to.
        e.hastaSegundo(5);
        arrastrar(e.pantalla.get(), dx);
        QCOMPARE(e->actual(), esperado);
    }

    void flechas()
    {
        Escena e;
        e.abrir();
        e->setFocus();
        QTest::keyClick(e.pantalla.get(), Qt::Key_Right);
        QTest::keyClick(e.pantalla.get(), Qt::Key_Right);
        QCOMPARE(e->actual(), 2);
        QTest::keyClick(e.pantalla.get(), Qt::Key_Left);
        QCOMPARE(e->actual(), 1);
        // The keys count as a touch too. The clock is still at 0, so the pause ends at 10.
        QCOMPARE(e->pausaHasta(), kInicio.mas(10 * FechaHora::microsPorSegundo));
    }

    void botonesDeLaUltima()
    {
        Escena e;
        e.abrir();
        QTest::mouseClick(e->botonSaltar(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(e->pie()->crear()->text(), QStringLiteral("Crear mi cuenta gratis"));
        QCOMPARE(e->pie()->yaTengo()->text(), QStringLiteral("Ya tengo cuenta"));
        QCOMPARE(e->pie()->crear()->height(), 54);
        QTest::mouseClick(e->pie()->crear(), Qt::LeftButton);
        QCOMPARE(e.creadas, 1);
        QCOMPARE(e.yaTengo, 0);
        QTest::mouseClick(e->pie()->yaTengo(), Qt::LeftButton);
        // Checked again so that the second button is known not to trigger the first one's action.
        QCOMPARE(e.creadas, 1);
        QCOMPARE(e.yaTengo, 1);
    }

    // The window narrowed, then lowered, the carousel left to reach its last page by itself, then the
    // window made large again: the last page's two buttons are painted on screen, not only clickable.
    void ultimaTrasRedimensionar()
    {
        animarVistas = true;
        Escena e;
        e.abrir(1280, 800);
        // The check below reads pixels from the screen, so the window must really be exposed
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(e.pantalla.get()));
        for (const QSize& t : {QSize(700, 800), QSize(1280, 420)}) {
            e->resize(t);
            QCoreApplication::processEvents();
        }
        // Animations are on, so after each simulated tick the test waits in real time for the
        // slide to end. The clock starts at 0 and moves by 5, so each pass lands on a tick.
        while (e->actual() < bienvenida::kUltimaPagina) {
            e.hastaSegundo(e.segundo() + 5);
            QTRY_VERIFY(!e->vistaPaginas()->animando());
        }
        // The cross-fade of the bottom area ends.
        QTest::qWait(2 * bienvenida::kFundidoMs);
        e->resize(1280, 800);
        QCoreApplication::processEvents();
        // Gives the window system a moment to paint the new size before the picture is taken.
        QTest::qWait(50);

        QVERIFY(e->pie()->ultima());
        QVERIFY(!e->botonSaltar()->mostrado());
        // Grabs what the screen shows. Rendering the widget into an image would paint it afresh
        // and could hide a button that never reached the screen.
        const QImage pantalla = e->windowHandle()->screen()->grabWindow(e->winId()).toImage();
        guardarImagen(pantalla, QStringLiteral("bienvenida-ultima-tras-redimensionar"));
        const TPalette& pal = t(e.pantalla.get());
        // The share of a widget's pixels that differ from the background colour. Widget
        // coordinates are used as image coordinates, which fits a device pixel ratio of 1. The max
        // avoids dividing by zero for an empty widget.
        const auto distintos = [&](QWidget* w) {
            const QRect r(w->mapTo(e.pantalla.get(), QPoint(0, 0)), w->size());
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += pantalla.pixelColor(x, y) != pal.fondo ? 1 : 0;
            return double(n) / std::max(1, r.width() * r.height());
        };
        for (QPushButton* b : {e->pie()->crear(), e->pie()->yaTengo()}) {
            QVERIFY2(b->isVisible(), qPrintable(b->text()));
            // The whole button must lie inside the window; one partly beyond the edge fails.
            QVERIFY2(e.pantalla->rect().contains(QRect(b->mapTo(e.pantalla.get(), QPoint(0, 0)), b->size())),
                     qPrintable(b->text()));
        }
        // The first button must be mostly filled with something other than the background.
        QVERIFY2(distintos(e->pie()->crear()) > 0.7, "\"Crear mi cuenta gratis\" no se ve");
        // Here one pixel in fifty is enough, so a button that lets most of the background through
        // still passes.
        QVERIFY2(distintos(e->pie()->yaTengo()) > 0.02, "\"Ya tengo cuenta\" no se ve");
    }

    void sinAdjuntarNoMueve()
    {
        int vistas = 0;
        // The screen is never shown, and the two account callbacks are left empty.
        BienvenidaScreen s({}, {}, [&] { ++vistas; });
        QVERIFY(!s.vistaPaginas()->adjunta());
        fecha::fijar(kInicio.mas(60 * FechaHora::microsPorSegundo));
        // Even a tick long after the start must not turn the page or report the last one while the
        // page view is not attached.
        QMetaObject::invokeMethod(&s.temporizador(), "timeout");
        QCOMPARE(s.actual(), 0);
        QVERIFY(!s.temporizador().isActive());
        QCOMPARE(vistas, 0);
    }

    void anchoYTelefono_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("1280x800") << 1280 << 800;
        QTest::newRow("1280x600") << 1280 << 600;
        QTest::newRow("420x860") << 420 << 860;
    }

    void anchoYTelefono()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        Escena e;
        e.abrir(ancho, alto);
        auto* columna = e->findChild<QWidget*>(QStringLiteral("columnaBienvenida"));
        // The column takes the window's width up to 520: at 420 it fills it, and at 1280 it stays
        // at 520 with its left edge at 380.
        QCOMPARE(columna->width(), std::min(ancho, 520));
        // Centred.
        QVERIFY(std::abs(columna->x() - (ancho - columna->width()) / 2) <= 1);
        // The layout is computed again from the real size of the page view, so the checks below
        // use the space the window leaves it.
        const auto d = disponerPagina(bienvenida::paginas()[1], QSizeF(e->vistaPaginas()->size()));
        // The phone keeps its 250 to 400 proportion at each window size, however much it shrinks.
        QVERIFY(std::abs(d.telefono.width() / d.telefono.height() - 250.0 / 400.0) < 1e-9);
        // At least 16 pixels stay free below the tip, with half a pixel allowed for rounding. Page
        // 1 has a tip, so the optional can be read.
        QVERIFY(d.consejo->bottom() + 16 <= e->vistaPaginas()->height() + 0.5);
        QVERIFY(d.telefono.top() >= 12 - 1e-9);
    }

    void telefonoEncoge()
    {
        const auto& p = bienvenida::paginas()[2];
        const double alto = disponerPagina(p, QSizeF(472, 700)).telefono.height();
        const double bajo = disponerPagina(p, QSizeF(472, 500)).telefono.height();
        QVERIFY(bajo < alto);
        // The phone absorbs the whole loss: 200 pixels less of page are 200 less of phone, while
        // the texts keep their size.
        QCOMPARE(alto - bajo, 200.0);
        // When the texts leave no room the height comes out negative; the result must be an empty
        // size, not a negative one.
        QCOMPARE(bienvenida::tamanoTelefono(QSizeF(100, -5)), QSizeF(0, 0));
    }

    // Each sample screen in its 212 × 352 area, light and dark: dark mode paints with the dark palette,
    // while the home screen's greeting card and the frame stay the same.
    void capturasSiguenElTema()
    {
        for (int c = 0; c < 6; ++c) {
            QImage fotos[2];
            for (bool oscuro : {false, true}) {
                // Twice the logical size, matched by the scale below, so the drawing code still
                // works in 212 × 352 units.
                QImage img(212 * 2, 352 * 2, QImage::Format_ARGB32);
                const TPalette& pal = TPalette::de(oscuro);
                img.fill(pal.fondo);
                QPainter p(&img);
                p.scale(2, 2);
                pintarCaptura(p, bienvenida::Captura(c), pal);
                // The painter is closed before the image is copied into the array.
                p.end();
                // The bool is the index: 0 is light and 1 is dark.
                fotos[oscuro] = img;
            }
            QVERIFY(fotos[0] != fotos[1]);
            if (bienvenida::Captura(c) == bienvenida::Captura::inicio) {
                // Inside the greeting card, on its gradient, away from any text.
                const QPoint punto(2 * 200, 2 * 36);
                // The pixel is at (200, 36) in drawing units, doubled for the scale. It must match
                // in both themes although the pictures as a whole differ.
                QCOMPARE(fotos[0].pixel(punto), fotos[1].pixel(punto));
            }
        }
    }

    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("1280") << 1280 << 800;
        QTest::newRow("800") << 800 << 800;
        QTest::newRow("420") << 420 << 860;
    }

    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        Escena e;
        e.abrir(ancho, alto);
        // Walks through the pages with the next button, pressed five times; page 0 is the one the
        // screen opens on.
        for (int pagina = 0; pagina < 6; ++pagina) {
            if (pagina > 0)
                QTest::mouseClick(e->pie()->siguiente(), Qt::LeftButton);
            QCOMPARE(e->actual(), pagina);
            QImage fotos[2];
            // The page number counts from 1 and the row's tag closes the name, so the three widths
            // do not overwrite each other's pictures. The %1 is left open for the helper.
            retratosClaroYOscuro(e.pantalla.get(),
                                 QStringLiteral("bienvenida-%1-") + QString::number(pagina + 1) + u'-'
                                     + QString::fromLatin1(QTest::currentDataTag()),
                                 fotos);
            // Returns to the light theme so that the next page starts from the same state as the
            // first.
            temaOscuro().fijar(false);
        }
    }

private:
    // Replaced before each test and released after it, so the fixed clock of one test does not
    // reach the next.
    std::unique_ptr<EntornoPrueba> _entorno;
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstBienvenida)
#include "tst_bienvenida.moc"
