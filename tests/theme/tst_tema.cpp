/*
 * Tests the theme layer on a live application: palettes, the compact limit, the light and dark
 * switch with its fade, icons, font measures and text painting. initTestCase installs the theme
 * once with no fade, and init returns to light mode before every test function and data row. The
 * tests share the global temaOscuro(), so one that changes the fade duration must put it back
 * itself: init resets just the mode. Colours and limits are compared with fixed numbers. Painted
 * icons and texts are instead compared, pixel for pixel, with the same thing drawn from scratch in
 * the same box.
 */
#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

class TstTema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        instalarTema(*qApp);
        // With no duration, fijar() must land on its final palette before it returns.
        // interruptorOscuro depends on this, as it reads t() and the stylesheet directly after the
        // call, without running the event loop.
        temaOscuro().duracionMs = 0;
    }

    // A light start matters to the switch tests: fijar(true) on a theme that is already dark
    // changes nothing, so there would be no signal to count and no fade to follow.
    void init() { temaOscuro().fijar(false); }

    void rolesQueNoCambianConElModo()
    {
        const TPalette& c = TPalette::claro();
        const TPalette& o = TPalette::oscuro();
        QCOMPARE(c.barraTexto, o.barraTexto);
        QCOMPARE(c.resalte, o.resalte);
        // Unlike the two roles above, this one differs between the modes, so each palette is
        // pinned to its own value.
        QCOMPARE(c.sobreResalte, QColor(0x2A, 0x26, 0x2B));
        QCOMPARE(o.sobreResalte, QColor(0x1E, 0x1B, 0x1F));
        QCOMPARE(c.acento, QColor(0x0B, 0x97, 0xA9));
        QCOMPARE(o.fondo, QColor(0x21, 0x1E, 0x22));
    }

    void mezclaDePaletas()
    {
        const TPalette& c = TPalette::claro();
        const TPalette& o = TPalette::oscuro();
        // Both ends must be equal in full, not merely close, because other tests here compare the
        // current palette with a fixed one by equality.
        QCOMPARE(c.lerp(o, 0.0), c);
        QCOMPARE(c.lerp(o, 1.0), o);
        const TPalette medio = c.lerp(o, 0.5);
        // The reds 255 and 45 average 150. The + 1 makes the integer division round a half up;
        // here it changes nothing, since 301 / 2 is also 150.
        QCOMPARE(medio.superficie.red(), (0xFF + 0x2D + 1) / 2);
        // A role with the same colour in both palettes must not drift on the way between them.
        QCOMPARE(medio.resalte, c.resalte);
        // Out-of-range fractions stay at the ends instead of overshooting.
        QCOMPARE(c.lerp(o, 7.0), o);
    }

    void gradientes()
    {
        const QLinearGradient b = TPalette::brand();
        // In object mode the gradient's points are fractions of the shape being painted, so one
        // gradient fits a box of whatever size.
        QCOMPARE(b.coordinateMode(), QGradient::ObjectMode);
        QCOMPARE(b.stops().first().second, QColor(0x48, 0x43, 0x49));
        // The last stop is the first one darkened to 65 %, each channel rounded by itself: 72, 67
        // and 73 become 47, 44 and 47.
        QCOMPARE(b.stops().last().second, QColor(qRound(0x48 * 0.65), qRound(0x43 * 0.65), qRound(0x49 * 0.65)));
        QCOMPARE(TPalette::claro().aquaGradient().stops(), TPalette::oscuro().aquaGradient().stops());
        QCOMPARE(TPalette::oscuro().aquaGradient().stops().first().second, QColor(0x8A, 0xF3, 0xFF));
    }

    void limiteCompacto()
    {
        // The limit itself is not compact: 900 is still wide, and the least bit under it is
        // compact.
        QVERIFY(!esCompacto(900.0));
        QVERIFY(esCompacto(899.9));
        QWidget ventana;
        QWidget* hijo = new QWidget(&ventana);
        ventana.resize(900, 600);
        ventana.show();
        // The child has not been resized and is far narrower than 900, so a false here shows that
        // the width of its window decides, not its own.
        QVERIFY(!compacto(hijo));
        QList<bool> avisos;
        alCambiarCompacto(hijo, [&](bool c) { avisos << c; });
        // Three resizes give two notices: 899 crosses the limit, 700 stays on the compact side and
        // says nothing, and 1200 crosses back. The list is compared without waiting for events, so
        // the notices have to arrive during resize().
        ventana.resize(899, 600);
        ventana.resize(700, 600);
        ventana.resize(1200, 600);
        QCOMPARE(avisos, (QList<bool>{true, false}));
    }

    void interruptorOscuro()
    {
        QVERIFY(!temaOscuro().valor());
        QSignalSpy cambios(&temaOscuro(), &TemaOscuro::cambio);
        temaOscuro().fijar(true);
        // Asking for the mode already set must not emit cambio again, hence a count of 1 after two
        // calls.
        temaOscuro().fijar(true);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(t(), TPalette::oscuro());
        QVERIFY(qApp->styleSheet().contains(TPalette::oscuro().fondo.name()));
        // The stylesheet and the application palette are separate channels to stock widgets, and
        // both must carry the new background.
        QCOMPARE(QApplication::palette().color(QPalette::Window), TPalette::oscuro().fondo);
        temaOscuro().fijar(false);
        QVERIFY(qApp->styleSheet().contains(TPalette::claro().fondo.name()));
    }

    void cambioAnimado()
    {
        temaOscuro().duracionMs = 60;
        QSignalSpy pasos(&temaOscuro(), &TemaOscuro::paletaCambio);
        // At every step, the page colour being painted and whether the stylesheet already carries it.
        QList<QPair<QString, bool>> visto;
        // The check is made inside the signal, so at each step the stylesheet and the application
        // palette must already match t() by the time this listener is told. Looking after the fade
        // would show just the last step.
        auto conexion = connect(&temaOscuro(), &TemaOscuro::paletaCambio, this, [&visto] {
            const QString fondo = t().fondo.name();
            visto.append({fondo, qApp->styleSheet().contains(fondo)
                                     && QApplication::palette().color(QPalette::Window) == t().fondo});
        });
        temaOscuro().fijar(true);
        // destino() gives the palette being headed for as soon as the switch is made, while t() is
        // still on its way there.
        QCOMPARE(temaOscuro().destino(), TPalette::oscuro());
        QVERIFY(t() != TPalette::oscuro());
        // Stock widgets fade with the painted views instead of jumping to the new mode at once.
        QVERIFY(!qApp->styleSheet().contains(TPalette::oscuro().fondo.name()));
        // Runs the event loop until the fade ends. The 2000 ms are a generous ceiling for a fade
        // of 60 ms, so a slow machine does not fail the test.
        QVERIFY(QTest::qWaitFor([] { return t() == TPalette::oscuro(); }, 2000));
        // The listener holds the local list by reference, so the connection has to end before the
        // list does; later switches of the shared theme would otherwise write to it.
        disconnect(conexion);
        QVERIFY(pasos.count() >= 2);
        QVERIFY(qApp->styleSheet().contains(TPalette::oscuro().fondo.name()));
        QCOMPARE(QApplication::palette().color(QPalette::Window), TPalette::oscuro().fondo);
        bool entreMedias = false;
        for (const auto& [fondo, alDia] : std::as_const(visto)) {
            QVERIFY2(alDia, qPrintable(fondo));
            // A background that is neither the light nor the dark one proves a real step in
            // between. Two signals alone could come from a jump that was announced twice.
            entreMedias |= fondo != TPalette::claro().fondo.name() && fondo != TPalette::oscuro().fondo.name();
        }
        QVERIFY(entreMedias);
        // Later tests expect the switch to be immediate, and init does not restore the duration.
        temaOscuro().duracionMs = 0;
    }

    void iconosPorNombre_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("existe");
        QTest::newRow("regular") << "search" << true;
        QTest::newRow("outlined") << "inventory_2_outlined" << true;
        QTest::newRow("rounded") << "north_east_rounded" << true;
        // This name ends in "_outline", not "_outlined": it belongs to a regular icon and must be
        // found whole, not taken for a variant of "person".
        QTest::newRow("regular con outline") << "person_outline" << true;
        QTest::newRow("desconocido") << "no_existe_jamas" << false;
        QTest::newRow("vacio") << "" << false;
    }

    void iconosPorNombre()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, existe);
        QCOMPARE(hayIcono(nombre), existe);
        // Known or not, something is drawn: never an empty square.
        const QImage img = pixmapIcono(nombre, Qt::black, 24).toImage();
        // One pixel that is not fully transparent is enough, and both loops stop at the first. The
        // rows with an unknown and an empty name must pass this too, although hayIcono() is false
        // for them.
        bool tinta = false;
        for (int y = 0; y < img.height() && !tinta; ++y)
            for (int x = 0; x < img.width() && !tinta; ++x)
                tinta = qAlpha(img.pixel(x, y)) > 0;
        QVERIFY(tinta);
    }

    void pesosACaras_data()
    {
        // Four faces serve every weight in the rows, and a weight between two faces takes the
        // heavier one: 600 becomes Bold (700) and 800 becomes Black (900). Below the lightest, 300
        // becomes Normal (400).
        QTest::addColumn<int>("peso");
        QTest::addColumn<int>("cara");
        QTest::newRow("300") << 300 << int(QFont::Normal);
        QTest::newRow("400") << 400 << int(QFont::Normal);
        QTest::newRow("500") << 500 << int(QFont::Medium);
        QTest::newRow("600") << 600 << int(QFont::Bold);
        QTest::newRow("700") << 700 << int(QFont::Bold);
        QTest::newRow("800") << 800 << int(QFont::Black);
        QTest::newRow("900") << 900 << int(QFont::Black);
    }

    void pesosACaras()
    {
        QFETCH(int, peso);
        QFETCH(int, cara);
        QCOMPARE(int(pesoDeCara(peso)), cara);
        // The font itself must carry the weight of the face, not the one asked for: fuente(14,
        // 600) reports 700.
        QCOMPARE(int(fuente(14, peso).weight()), cara);
    }

    void cajaNaturalDeLaLinea()
    {
        // Roboto's hhea box: 1900 above and 500 below the baseline, of 2048 units.
        for (int peso : {400, 500, 700, 800}) {
            // At size 100 the box is 117.19 high, with 92.77 of it above the baseline. The weights
            // share one box, so changing a text to bold does not move its line.
            QVERIFY(qAbs(altoLinea(fuente(100, peso)) - 100 * 2400.0 / 2048.0) < 0.01);
            QVERIFY(qAbs(ascensoLinea(fuente(100, peso)) - 100 * 1900.0 / 2048.0) < 0.01);
        }
        // Qt's own line height is the taller box this replaces.
        QVERIFY(QFontMetricsF(fuente(100)).height() > altoLinea(fuente(100)) * 1.08);
        // Rounds up but forgives a small excess: 24.06 stays at 24, while 24.2 needs a whole pixel
        // more and gives 25.
        QCOMPARE(enPixeles(24.06), 24);
        QCOMPARE(enPixeles(24.2), 25);
    }

    // The arrow pictures are drawn once into the cache folder and taken from there by later starts.
    void flechasGuardadasUnaVez()
    {
        const TPalette& p = TPalette::claro();
        const QString dir = imagenesTema(p);
        QVERIFY(dir.startsWith(
            QDir::fromNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))));
        // The colour is part of the file name, without its leading "#", so pictures for another
        // text colour get files of their own instead of replacing these.
        const QString hex = p.textoSuave.name(QColor::HexRgb).mid(1);
        const QString abajo = dir + QStringLiteral("/abajo-") + hex + QStringLiteral(".png");
        const QString arriba2x = dir + QStringLiteral("/arriba-") + hex + QStringLiteral("@2x.png");
        // The plain picture is 20 pixels a side and the "@2x" one 40, the suffix by which Qt finds
        // the picture for dense screens.
        QCOMPARE(QImage(abajo).size(), QSize(20, 20));
        QCOMPARE(QImage(arriba2x).size(), QSize(40, 40));
        QVERIFY(hojaDeEstilo(p, dir).contains(abajo));

        // One picture is overwritten with a marker text and the other deleted. The next call must
        // draw the missing one again and leave the marker alone, which shows that it goes by
        // whether each file exists and does not redraw the set.
        QFile f(arriba2x);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("ya estaba");
        f.close();
        QVERIFY(QFile::remove(abajo));
        QCOMPARE(imagenesTema(p), dir);
        QCOMPARE(QImage(abajo).size(), QSize(20, 20));
        QFile otra(arriba2x);
        QVERIFY(otra.open(QIODevice::ReadOnly));
        QCOMPARE(otra.readAll(), QByteArray("ya estaba"));
        QVERIFY(QDir(dir).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
        // The marker is no picture, yet an existing file is kept as it is. Removing it and calling
        // again leaves a real arrow in the cache folder, where a later run would otherwise find
        // the marker and fail on its size.
        QVERIFY(QFile::remove(arriba2x));
        QCOMPARE(imagenesTema(p), dir);
    }

    // An icon asked for again is the one made the first time; another name, colour or size is another.
    void iconosHechosUnaVez()
    {
        const QColor tinta(10, 20, 30);
        const QIcon a = icono(QStringLiteral("add"), tinta, 24);
        // Equal cache keys mean the same icon data, not just equal pixels, so the second call
        // cannot have built a new icon. The cases that must differ are compared by picture or size
        // instead.
        QCOMPARE(icono(QStringLiteral("add"), tinta, 24).cacheKey(), a.cacheKey());
        const QImage dibujo = a.pixmap(24).toImage();
        QVERIFY(icono(QStringLiteral("add"), QColor(200, 20, 30), 24).pixmap(24).toImage() != dibujo);
        QVERIFY(icono(QStringLiteral("remove"), tinta, 24).pixmap(24).toImage() != dibujo);
        QCOMPARE(icono(QStringLiteral("add"), tinta, 18).availableSizes().value(0), QSize(18, 18));
    }

    void iconoComoSuLigadura_data()
    {
        QTest::addColumn<QString>("nombre");
        // px is the size of the glyph and lado the side of its box, so a row can leave room around
        // the glyph or, with 24 in a box of 15, cut it. escala applies to the painter and dpr to
        // the pixmap.
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("lado");
        QTest::addColumn<double>("escala");
        QTest::addColumn<double>("dpr");
        QTest::newRow("24 en su caja") << "payments" << 24.0 << 24.0 << 1.0 << 1.0;
        QTest::newRow("18 en una caja mayor") << "chevron_right" << 18.0 << 36.0 << 1.0 << 1.0;
        QTest::newRow("fraccionario") << "receipt_long_outlined" << 20.5 << 21.0 << 1.0 << 1.0;
        QTest::newRow("caja menor que el glifo") << "warehouse" << 24.0 << 15.0 << 1.0 << 1.0;
        QTest::newRow("pintor escalado") << "savings" << 22.0 << 30.0 << 1.37 << 1.0;
        QTest::newRow("pantalla densa") << "pie_chart_outline" << 24.0 << 28.0 << 1.0 << 2.0;
    }

    // An icon painted again draws what its ligature drawn from scratch in the icon type draws, wherever its
    // box falls between pixels, on a scaled painter or a dense screen, clipped where the box is too small.
    void iconoComoSuLigadura()
    {
        QFETCH(QString, nombre);
        QFETCH(double, px);
        QFETCH(double, lado);
        QFETCH(double, escala);
        QFETCH(double, dpr);
        auto pintar = [&](const QRectF& caja, bool propio) {
            // The pixmap grows with the pixel ratio while its logical size stays 90 by 70: at a
            // ratio of 2 it holds 180 by 140 pixels, and the same box coordinates serve both
            // cases.
            QPixmap pm(QSize(90, 70) * dpr);
            pm.setDevicePixelRatio(dpr);
            pm.fill(Qt::white);
            QPainter p(&pm);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(escala, escala);
            if (propio) {
                pintarIcono(p, caja, nombre, QColor(30, 90, 160), px);
            } else {
                p.setFont(fuenteIconos(px));
                p.setPen(QColor(30, 90, 160));
                // The reference lets the icon font turn the name into its glyph. Drawing text in a
                // rectangle clips to it unless told otherwise, so a box that is too small cuts the
                // reference as well.
                p.drawText(caja, Qt::AlignCenter, nombreIcono(nombre));
            }
            // The painter must finish before the pixmap is read.
            p.end();
            return pm.toImage();
        };
        // Five offsets from 0 to 0.8 move the box by different fractions across and down: at 0.4
        // it starts at (5.4, 4.68). The height grows as well, so the centred glyph also lands on
        // changing fractions.
        for (double d = 0; d < 1; d += 0.2) {
            const QRectF caja(5 + d, 4 + d * 1.7, lado, lado + d);
            QCOMPARE(pintar(caja, true), pintar(caja, false));
        }
    }

    // One line drawn as QPainter draws a text given to it, placed on the natural line box as the app places
    // it: what every kept or shared line must reproduce.
    static void lineaDeCero(QPainter& p, const QRectF& caja, Qt::Alignment a, const QString& texto)
    {
        // Although it stands among the test slots, this helper is not run as a test, because Qt
        // Test calls just the slots without parameters. Left and top need no branch below: they
        // are the values x and y start from.
        const QFont f = p.font();
        const double ancho = QFontMetricsF(f).horizontalAdvance(texto);
        double x = caja.left();
        if (a & Qt::AlignHCenter)
            x += (caja.width() - ancho) / 2;
        else if (a & Qt::AlignRight)
            x += caja.width() - ancho;
        double y = caja.top();
        if (a & Qt::AlignVCenter)
            y += (caja.height() - altoLinea(f)) / 2;
        else if (a & Qt::AlignBottom)
            y += caja.height() - altoLinea(f);
        // This form of drawText takes the baseline, not the top of the line, so the ascent of the
        // natural box is added to y.
        p.drawText(QPointF(x, y + ascensoLinea(f)), texto);
    }

    void textoPintadoComoElDeCadaVez_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ajustado");
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<double>("escala");
        const int izq = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int centro = int(Qt::AlignHCenter | Qt::AlignBottom);
        const int der = int(Qt::AlignRight | Qt::AlignTop);
        const QString largo = QStringLiteral("Harina de maíz precocida blanca, paquete de un kilo");
        QTest::newRow("línea") << QStringLiteral("Camisa azul marino 17") << false << izq << 1.0;
        QTest::newRow("línea centrada") << QStringLiteral("$1.234,50") << false << centro << 1.0;
        QTest::newRow("línea a la derecha") << QStringLiteral("Bs. 45.678,90") << false << der << 1.0;
        // On a painter scaled to 0.83, the positions of the glyphs no longer fall where they would
        // at full size, so this row shows whether the kept shape still matches.
        QTest::newRow("línea encogida") << QStringLiteral("$ 123.456.789,25") << false << der << 0.83;
        QTest::newRow("ajustado") << largo << true << izq << 1.0;
        QTest::newRow("ajustado centrado") << largo << true << centro << 1.0;
        QTest::newRow("ajustado con saltos") << QStringLiteral("-50.0%\nmargen neto") << true << der << 1.0;
        QTest::newRow("ajustado de derecha a izquierda")
            << QStringLiteral("Tienda \u05E9\u05DC\u05D5\u05DD grande, \u05D8\u05D5\u05D1 paquete de un kilo") << true
            << der << 1.0;
    }

    // A text shaped once and painted again draws what painting it from scratch draws, wherever its box
    // falls between pixels, and follows a new text, font or width.
    void textoPintadoComoElDeCadaVez()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ajustado);
        QFETCH(int, alineacion);
        QFETCH(double, escala);
        const Qt::Alignment a(alineacion);
        // One holder serves the whole row, so what it keeps from one paint is really put to use,
        // or has to be dropped, in the next.
        TextoPintado guardado;
        auto pintar = [&](const QFont& f, const QString& x, const QRectF& caja, bool conGuardado) {
            QImage img(260, 90, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(escala, escala);
            p.setFont(f);
            p.setPen(QColor(30, 40, 50));
            if (conGuardado)
                ajustado ? guardado.pintarAjustado(p, caja, a, x) : guardado.pintarLinea(p, caja, a, x);
            else if (ajustado)
                pintarAjustado(p, caja, a, x);
            else
                lineaDeCero(p, caja, a, x);
            return img;
        };
        const QFont f = fuente(14.5, 500, 0.3);
        // Counts the boxes tried, each of a different width, for the number of layouts expected
        // after the loop.
        int veces = 0;
        for (double d = 0; d < 1; d += 0.15) {
            const QRectF caja(3 + d, 2 + d * 1.3, 150 + d, 60);
            const QImage propia = pintar(f, texto, caja, false);
            QCOMPARE(pintar(f, texto, caja, true), propia);
            // A second paint of the same box shapes nothing again, and still draws the same.
            const int antes = guardado.disposiciones();
            QCOMPARE(pintar(f, texto, caja, true), propia);
            QCOMPARE(guardado.disposiciones(), antes);
            ++veces;
        }
        // A line moved sideways keeps its shape; a wrapped text takes new lines only for a new width.
        QCOMPARE(guardado.disposiciones(), ajustado ? veces : 1);
        const QRectF caja(4, 3, 90, 80);
        const QFont otra = fuente(12, 700);
        const QString masLargo = texto + QStringLiteral(" y más");
        // The same holder first gets a longer text in the old font, then the old text in a new
        // font. Each change by itself must make it drop what it kept.
        for (const auto& [fuenteNueva, textoNuevo] : {std::pair{f, masLargo}, std::pair{otra, texto}})
            QCOMPARE(pintar(fuenteNueva, textoNuevo, caja, true), pintar(fuenteNueva, textoNuevo, caja, false));
    }

    // Two holders of one wrapped text at different widths (two labels of the same text in columns of their
    // own) share its shaping, and each still breaks it at its own width, in turn.
    void textoAjustadoDeDosAnchos()
    {
        const QFont f = fuente(14, 400);
        const QString texto = QStringLiteral("Harina de maíz precocida blanca, paquete de un kilo");
        TextoPintado uno, otro;
        // A null holder stands for painting from scratch, so both ways share the same image, font
        // and box.
        auto pintar = [&](TextoPintado* t, double ancho) {
            QImage img(260, 160, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(f);
            p.setPen(QColor(30, 40, 50));
            const QRectF caja(2.5, 2, ancho, 150);
            t ? t->pintarAjustado(p, caja, Qt::AlignLeft | Qt::AlignTop, texto)
              : pintarAjustado(p, caja, Qt::AlignLeft | Qt::AlignTop, texto);
            return img;
        };
        // The second round is the one that counts: uno paints at 220 again after otro has broken
        // the shared text at 90. A line break left over from the other holder would show here.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QCOMPARE(pintar(&uno, 220), pintar(nullptr, 220));
            QCOMPARE(pintar(&otro, 90), pintar(nullptr, 90));
            QCOMPARE(uno.alto(f, texto, 220), altoAjustado(f, texto, 220));
            QCOMPARE(otro.alto(f, texto, 90), altoAjustado(f, texto, 90));
        }
        // Makes sure the two widths really break the text differently; with equal heights, the
        // comparisons above could pass with the widths mixed up.
        QVERIFY(altoAjustado(f, texto, 90) > altoAjustado(f, texto, 220));
    }

    void palabraMasLargaComoCadaPalabraSola_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("frase") << QStringLiteral("Harina de maíz precocida blanca, paquete de un kilo");
        QTest::newRow("cifras") << QStringLiteral("$1.234,50 (+12,5 %) en 30 días");
        // Pairs such as AV, To and Wa are drawn closer together by kerning, so adding up the
        // widths of single letters would give too much.
        QTest::newRow("pares con ajuste") << QStringLiteral("AVAVA To Ty Wa «Yo» “Te” Fábrica VALLE");
        QTest::newRow("espacio duro une") << QStringLiteral("Bs.\u00A045.678,90 total");
        QTest::newRow("blancos de sobra") << QStringLiteral("  dos   espacios  y\tuna tabulación ");
        QTest::newRow("con salto") << QStringLiteral("-50.0%\nmargen neto del mes");
        QTest::newRow("derecha a izquierda") << QStringLiteral("Tienda \u05E9\u05DC\u05D5\u05DD grande");
        QTest::newRow("una palabra") << QStringLiteral("Supercalifragilístico");
    }

    // A wrapped text's narrowest width is its longest word as that word alone measures, in every type the
    // screens use (tracking included), however the words are separated.
    void palabraMasLargaComoCadaPalabraSola()
    {
        QFETCH(QString, texto);
        // Without the Unicode option, \s matches just the ASCII blanks, so a no-break space does
        // not split: "Bs." and the amount joined to it by one are measured as a single word.
        static const QRegularExpression blancos(QStringLiteral("\\s+"));
        for (const QFont& f : {fuente(14.5, 500, 0.3), fuente(12, 700), fuente(26, 800, -0.6), fuente(11.5, 400),
                               fuente(rampa::cuerpo)}) {
            double esperada = 0;
            for (const QString& p : texto.split(blancos, Qt::SkipEmptyParts))
                esperada = std::max(esperada, QFontMetricsF(f).horizontalAdvance(p));
            // A new holder for each font, so that no measure is carried over from the previous
            // one.
            TextoPintado t;
            QCOMPARE(t.palabraMasLarga(f, texto), esperada);
        }
    }

    void tamanosFraccionarios()
    {
        // QFontInfo tells which font is really in use, so this fails if Roboto was not loaded and
        // the system put another in its place.
        QCOMPARE(QFontInfo(fuente(12.5, 700)).family(), QStringLiteral("Roboto"));
        // Half a size must not be rounded away: 12.5 has to measure differently from 12.
        QVERIFY(qAbs(QFontMetricsF(fuente(12.5)).height() - QFontMetricsF(fuente(12)).height()) > 0.1);
        // The tolerance allows for the rounding QFont applies when it stores letter spacing.
        QVERIFY(qAbs(fuente(26, 800, -0.6).letterSpacing() + 0.6) < 0.02);
    }
};

// Widgets, pixmaps and fonts need a full QApplication, not just a core one, and initTestCase
// reaches it through qApp.
QTEST_MAIN(TstTema)
#include "tst_tema.moc"
