// Painted items against the widgets they stand for: the same place in a layout, the same pixels.

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
#include "widgets/pieza.h"
#include "widgets/textos_cortados.h"
#include "widgets/ui_tarjeta.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Modo = TextoEtiqueta::Modo;

// Long enough to be cut at 140 pixels and to wrap at 160; the tests below depend on both.
const QString kLargo = QStringLiteral("Harina de maíz precocida blanca, paquete de un kilo");

// One host of a fixed width holding, in a column, the label widget or the item.
struct Par {
    // The two hosts must be set up alike in everything but the way the text is painted, or the
    // picture comparison would measure the setup instead.
    QWidget widgets;
    TLienzo piezas;
    TEtiqueta* etiqueta;
    PiezaTexto* pieza;

    Par(const QString& texto, Modo modo, Qt::Alignment alineacion, int ancho)
    {
        // The cast gives both list entries the same type, which the loop over a braced list needs.
        for (QWidget* w : {&widgets, static_cast<QWidget*>(&piezas)}) {
            // The hosts count as shown and get laid out and painted, but no window appears on the
            // screen.
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->setFixedWidth(ancho);
            auto* l = new QVBoxLayout(w);
            // Four different margins, so an item set against the wrong side would show as another
            // position. They also take 16 pixels of the width: a host of 140 leaves 124 for the
            // text.
            l->setContentsMargins(7, 5, 9, 3);
        }
        etiqueta = new TEtiqueta(texto, rampa::nombreLista, &TPalette::texto, &widgets);
        etiqueta->setModo(modo);
        etiqueta->setAlineacion(alineacion);
        static_cast<QVBoxLayout*>(widgets.layout())->addWidget(etiqueta);
        pieza = poner(static_cast<QVBoxLayout*>(piezas.layout()),
                      new PiezaTexto(&piezas, texto, rampa::nombreLista, &TPalette::texto));
        pieza->setModo(modo);
        pieza->setAlineacion(alineacion);
        // Comes last, because the mode decides the height that the hosts are sized to.
        mostrar();
    }
    void mostrar()
    {
        for (QWidget* w : {&widgets, static_cast<QWidget*>(&piezas)}) {
            w->show();
            // A window takes its size hint: a wrapped text needs the height for its width.
            w->resize(w->width(), std::max(w->height(), w->heightForWidth(w->width())));
            // Lays out at once instead of on the next turn of events, so a test can read
            // geometry() as soon as the Par is built.
            w->layout()->activate();
        }
    }
};

// Images of different formats never compare equal, so both sides are brought to one format and
// only size and pixels decide.
QImage imagen(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

// Most tests build the same content twice, as widgets and as painted items, and take the widgets
// as the reference. A change to one kind has to be matched in the other.
class TstPiezas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set on the application once, before textoCortadoComoAyuda asks for its tooltips.
    void initTestCase() { mostrarTextosCortados(*qApp); }

    // A text cut with "…" shows whole as the tooltip of the label or of the card that paints it; one
    // that shows whole, wraps or shrinks has none. A tooltip of the widget's own stays.
    void textoCortadoComoAyuda_data()
    {
        // The mode travels as an int and is cast back in the test; the alignment does the same in
        // textoComoEtiqueta.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("cortado");
        QTest::newRow("elidida") << kLargo << int(Modo::elidir) << 140 << true;
        QTest::newRow("cabe") << QStringLiteral("Arroz") << int(Modo::elidir) << 300 << false;
        QTest::newRow("ajustada") << kLargo << int(Modo::ajustar) << 160 << false;
        QTest::newRow("encogida") << QStringLiteral("$ 123.456.789,25") << int(Modo::encoger) << 90 << false;
    }
    void textoCortadoComoAyuda()
    {
        QFETCH(QString, texto);
        QFETCH(int, modo);
        QFETCH(int, ancho);
        QFETCH(bool, cortado);
        Par par(texto, Modo(modo), Qt::AlignLeft | Qt::AlignVCenter, ancho);
        // Asks for help at a point and returns what the tooltip says, or an empty string when none
        // opens.
        const auto ayudaEn = [](QWidget* w, QPoint donde) {
            QToolTip::hideText();
            // A tooltip may take a moment to close, and one still open would be read as the answer
            // to the next question. If it does not close in two seconds, the marker text matches
            // no expected value and the comparison fails with the cause in view.
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                return QStringLiteral("<la ayuda anterior sigue abierta>");
            // Sent straight to the widget, so there is no hover delay to wait for.
            QHelpEvent e(QEvent::ToolTip, donde, w->mapToGlobal(donde));
            QApplication::sendEvent(w, &e);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QString esperado = cortado ? texto : QString();
        QCOMPARE(ayudaEn(par.etiqueta, par.etiqueta->rect().center()), esperado);
        // The item is no widget and gets no events, so the question goes to its host, at the
        // item's place in the host's coordinates.
        QCOMPARE(ayudaEn(&par.piezas, par.pieza->geometry().center()), esperado);
        // This point is in the host's margin, which starts the item at 7 and 5: the help belongs
        // to the text and not to the whole card.
        QCOMPARE(ayudaEn(&par.piezas, QPoint(1, 1)), QString());
        par.etiqueta->setToolTip(QStringLiteral("Propia"));
        QCOMPARE(ayudaEn(par.etiqueta, par.etiqueta->rect().center()), QStringLiteral("Propia"));
        // Leaves no tooltip open for the next row.
        QToolTip::hideText();
    }

    void textoComoEtiqueta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<int>("ancho");
        const int izq = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int der = int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("una línea") << QStringLiteral("Arroz") << int(Modo::elidir) << izq << 300;
        QTest::newRow("elidida") << kLargo << int(Modo::elidir) << izq << 140;
        QTest::newRow("ajustada") << kLargo << int(Modo::ajustar) << izq << 160;
        // The line break is in the text itself, so there are two lines to align at the right even
        // where the width would hold them in one.
        QTest::newRow("ajustada a la derecha")
            << QStringLiteral("-50.0%\nmargen neto") << int(Modo::ajustar) << der << 200;
        QTest::newRow("encogida") << QStringLiteral("$ 123.456.789,25") << int(Modo::encoger) << izq << 90;
        QTest::newRow("encogida cabe") << QStringLiteral("$ 12,25") << int(Modo::encoger) << der << 200;
    }
    void textoComoEtiqueta()
    {
        QFETCH(QString, texto);
        QFETCH(int, modo);
        QFETCH(int, alineacion);
        QFETCH(int, ancho);
        Par par(texto, Modo(modo), Qt::Alignment(alineacion), ancho);
        // Position, size, text and scale are compared before the pixels, so a failure names the
        // measure that differs and not just two unequal pictures.
        QCOMPARE(par.pieza->geometry(), par.etiqueta->geometry());
        QCOMPARE(par.piezas.size(), par.widgets.size());
        QCOMPARE(par.pieza->textoVisible(), par.etiqueta->textoVisible());
        // Matters for the mode that shrinks the text to fit: both must arrive at the same factor.
        QCOMPARE(par.pieza->escala(), par.etiqueta->escala());
        const QImage a = imagen(par.widgets);
        QCOMPARE(imagen(par.piezas), a);
        // Something was painted: the comparison is not of two empty pictures.
        QVERIFY(a != QImage(a.size(), a.format()));
    }

    void cortadaComoLaDeQt_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("nombre") << QStringLiteral("Camisa azul marino talla 17");
        QTest::newRow("monto") << QStringLiteral("$1.234,50");
        QTest::newRow("con tracking") << QStringLiteral("AVAVA To Ty «Yo» Fábrica");
        // The final blank counts in the measured width, so the text can be too wide although its
        // visible part fits.
        QTest::newRow("blanco al final") << QStringLiteral("Arroz blanco ");
        QTest::newRow("salto") << QStringLiteral("dos\nlíneas");
    }

    // A cut line shows what Qt's own cut gives at every width around the text's own, the widths where it
    // just fits included, in plain and tracked type.
    void cortadaComoLaDeQt()
    {
        QFETCH(QString, texto);
        for (const TipoTexto& tipo : {rampa::nombreLista, rampa::valorCifra, rampa::etiquetaCifra}) {
            // Used here by itself, without a label or a host: the cut depends only on the text,
            // the type and the width asked for.
            TextoEtiqueta t(texto, tipo);
            t.setModo(Modo::elidir);
            // Measured with the font of the text under test, letter spacing included, so Qt's cut
            // and this one start from the same widths.
            const QFontMetricsF fm(t.fuente());
            // Rounded up to the first whole width where the text fits. An advance of 100.3 gives
            // 101, and the loop goes from 97 to 105, over both sides of the edge.
            const int natural = int(std::ceil(fm.horizontalAdvance(texto)));
            for (int ancho = natural - 4; ancho <= natural + 4; ++ancho)
                QCOMPARE(t.textoVisible(ancho), fm.elidedText(texto, Qt::ElideRight, ancho));
        }
    }

    void elideYAjusta()
    {
        Par elidida(kLargo, Modo::elidir, Qt::AlignLeft | Qt::AlignVCenter, 140);
        // U+2026 is the ellipsis as a single character, not three points.
        QVERIFY(elidida.pieza->textoVisible().endsWith(QChar(0x2026)));
        QVERIFY(elidida.pieza->textoVisible().size() < kLargo.size());
        QCOMPARE(elidida.pieza->geometry().height(), elidida.pieza->sizeHint().height());

        Par ajustada(kLargo, Modo::ajustar, Qt::AlignLeft | Qt::AlignVCenter, 160);
        // At 10000 pixels nothing wraps, so this is the height of one line, and the next checks
        // can ask for two or more.
        const int linea = ajustada.pieza->heightForWidth(10000);
        QVERIFY(ajustada.pieza->hasHeightForWidth());
        QVERIFY(ajustada.pieza->geometry().height() >= 2 * linea);
        // 16 is the left and right margins together, 7 + 9.
        QCOMPARE(ajustada.pieza->geometry().height(), ajustada.pieza->heightForWidth(160 - 16));
        QCOMPARE(ajustada.piezas.height(), ajustada.widgets.height());
    }

    // In a row the items share the width as widgets do: the elided name takes what the figure and the
    // fixed-width share leave; a hidden item takes no room, nor the spacing beside it; a longer text
    // lays its host out again.
    void medidasEnUnaFila()
    {
        QWidget widgets;
        TLienzo piezas;
        auto armar = [](QWidget& w) {
            w.setAttribute(Qt::WA_DontShowOnScreen);
            // Both rows are exactly as wide, 320 pixels, so the room left for the name can be
            // compared to the pixel.
            w.resize(320, 40);
            auto* f = new QHBoxLayout(&w);
            f->setSpacing(10);
            return f;
        };
        QHBoxLayout* fw = armar(widgets);
        auto* nombre = new TEtiqueta(kLargo, rampa::nombreLista, &TPalette::texto, &widgets);
        nombre->setModo(Modo::elidir);
        // The only entry with a stretch factor: spare width goes to the name and lost width comes
        // out of it.
        fw->addWidget(nombre, 1);
        auto* monto = new TEtiqueta(QStringLiteral("$ 10,00"), rampa::montoLista, &TPalette::texto, &widgets);
        fw->addWidget(monto, 0, Qt::AlignVCenter);
        auto* parte = new TEtiqueta(QStringLiteral("12%"), rampa::pieLista, &TPalette::textoSuave, &widgets);
        parte->setFixedWidth(44);
        fw->addWidget(parte);
        auto* icono = new TIcono(QStringLiteral("star"), 16, &TPalette::aviso, &TPalette::avisoSuave, 24, 6, &widgets);
        fw->addWidget(icono, 0, Qt::AlignTop);

        // The same entries in the same order, with the same stretch and alignment as the widgets;
        // a difference here would show up as a failure in the measures.
        QHBoxLayout* fp = armar(piezas);
        auto* pNombre = poner(fp, new PiezaTexto(&piezas, kLargo, rampa::nombreLista, &TPalette::texto), 1);
        pNombre->setModo(Modo::elidir);
        auto* pMonto = poner(fp,
                             new PiezaTexto(&piezas, QStringLiteral("$ 10,00"), rampa::montoLista, &TPalette::texto), 0,
                             Qt::AlignVCenter);
        auto* pParte = poner(fp,
                             new PiezaTexto(&piezas, QStringLiteral("12%"), rampa::pieLista, &TPalette::textoSuave));
        pParte->setFixedWidth(44);
        auto* pIcono = poner(
            fp, new PiezaIcono(&piezas, QStringLiteral("star"), 16, &TPalette::aviso, &TPalette::avisoSuave, 24, 6), 0,
            Qt::AlignTop);

        // Run again after each change to the rows. It activates both layouts itself, so a change
        // still pending is applied before comparing.
        auto comparar = [&] {
            widgets.show();
            piezas.show();
            widgets.layout()->activate();
            piezas.layout()->activate();
            QCOMPARE(piezas.layout()->sizeHint(), widgets.layout()->sizeHint());
            QCOMPARE(piezas.layout()->minimumSize(), widgets.layout()->minimumSize());
            QCOMPARE(pNombre->geometry(), nombre->geometry());
            QCOMPARE(pMonto->geometry(), monto->geometry());
            QCOMPARE(pParte->geometry(), parte->geometry());
            QCOMPARE(pIcono->geometry(), icono->geometry());
            QCOMPARE(imagen(piezas), imagen(widgets));
        };
        comparar();
        QCOMPARE(pParte->geometry().width(), 44);
        QVERIFY(pNombre->textoVisible().endsWith(QChar(0x2026)));

        const int antes = pNombre->geometry().width();
        // Read before hiding, because a hidden item reports a size of 0 by 0.
        const int anchoMonto = pMonto->sizeHint().width();
        pMonto->setVisible(false);
        monto->setVisible(false);
        comparar();
        // The name gains the width of the figure and one spacing of 10, the gap that goes with the
        // hidden item.
        QCOMPARE(pNombre->geometry().width(), antes + anchoMonto + 10);
        QCOMPARE(pMonto->sizeHint(), QSize(0, 0));

        pMonto->setVisible(true);
        monto->setVisible(true);
        pMonto->setTexto(QStringLiteral("$ 1.234.567,00"));
        monto->setTexto(QStringLiteral("$ 1.234.567,00"));
        // The new measure reaches the layout by itself, on the next turn as a widget's does.
        QCoreApplication::sendPostedEvents();
        // Checked before comparar(), which activates the layouts by itself and would hide a text
        // change that never asked for a new layout.
        QVERIFY(pNombre->geometry().width() < antes);
        comparar();
    }

    void buscarPorNombre()
    {
        // The search starts at the parent of the tile, so it has to go down into child widgets to
        // find the items.
        QWidget caja;
        auto* tile = new StatTile(QStringLiteral("Ventas"), QStringLiteral("$ 10,00"), QStringLiteral("payments"),
                                  &TPalette::acento, &TPalette::acentoSuave, QStringLiteral("3 órdenes"), std::nullopt,
                                  &caja);
        // Compares pointers: the item found must be the very one the tile holds, not another with
        // equal text.
        QCOMPARE(buscarPieza<PiezaTexto>(&caja, QStringLiteral("valorCifra")), tile->etiquetaValor());
        QCOMPARE(buscarPieza<PiezaTexto>(&caja, QStringLiteral("pistaCifra"))->texto(), QStringLiteral("3 órdenes"));
        QVERIFY(!buscarPieza<PiezaTexto>(&caja, QStringLiteral("nada")));
        // The name exists but belongs to a text item: the type asked for must match as well, or
        // the result is null.
        QVERIFY(!buscarPieza<PiezaIcono>(&caja, QStringLiteral("valorCifra")));
    }
};

QTEST_MAIN(TstPiezas)
#include "tst_piezas.moc"
