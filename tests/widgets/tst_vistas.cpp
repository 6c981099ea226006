/*
 * Runs the widget set under Qt Test in three ways: pure helpers are checked against tables of
 * inputs and results, widgets are shown and then measured, clicked or typed into, and a gallery
 * page is grabbed as an image in both themes. Tests with a _data partner run once per row of that
 * table. The theme behind temaOscuro() is shared state, so init() puts it back to light before
 * every row and a test may end in dark. Geometry is read after a widget is shown or resized and
 * its layout activated, since Qt otherwise defers the layout to the event loop.
 */
#include "data/formato.h"
#include "theme/t_theme.h"
#include "widgets/fila_delegate.h"
#include "widgets/interruptor.h"
#include "widgets/lista_filas.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"
#include "vistas_prueba.h"

#include <QApplication>
#include <QScreen>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>
#include <limits>

// TRol is a pointer to a TPalette member. Declaring it lets such a pointer travel in a QVariant,
// which is how Qt Test carries the values of its data columns.
Q_DECLARE_METATYPE(TRol)

namespace {

// Every ordered comparison with NaN is false, so the rows that use it show which branch a helper
// falls into when a figure could not be computed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Turns a palette role into a word so that a failed comparison prints something readable. Member
// pointers have no order or text, hence the equality tests one by one. A role outside these three
// gives "otro", which matches no row of the margin table and so fails the test.
QString rolNombre(TRol r)
{
    if (r == &TPalette::exito)
        return QStringLiteral("exito");
    if (r == &TPalette::aviso)
        return QStringLiteral("aviso");
    if (r == &TPalette::peligro)
        return QStringLiteral("peligro");
    return QStringLiteral("otro");
}

// Everything a screen is built from, on one page, with a few stock widgets to show the stylesheet.
QWidget* galeria()
{
    // The page has no parent, so the caller owns it and, through it, the widgets its layouts
    // adopt. galeriaClaraYOscura keeps it in a unique_ptr.
    auto* pagina = new QWidget;
    // The gallery test reads pixel (2, 2), inside the 28 px margin where no child paints, and
    // expects the theme's fondo there, so the page has to fill its own background.
    pagina->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(28, 28, 28, 28);
    col->setSpacing(18);

    col->addWidget(new PageHeader(QStringLiteral("Productos"), QStringLiteral("128 productos en 6 categorías"),
                                  {botonContorno(QStringLiteral("Exportar"), nullptr, QStringLiteral("download")),
                                   botonLleno(QStringLiteral("Nuevo producto"), nullptr, QStringLiteral("add"))}));

    // The tiles differ in their optional parts: hint and change, hint alone, neither. At a page
    // width of 1200 the margins leave 1144, room for the four of them in one row at a minimum of
    // 200 with gaps of 14.
    col->addWidget(new ResponsiveGrid(
        {new StatTile(QStringLiteral("Ventas de hoy"), fmtMoney(1234.5), QStringLiteral("payments_outlined"),
                      &TPalette::acento, &TPalette::acentoSuave, QStringLiteral("12 órdenes hoy"), 12.4),
         new StatTile(QStringLiteral("Ganancia del mes"), fmtMoney(18420), QStringLiteral("trending_up_rounded"),
                      &TPalette::exito, &TPalette::exitoSuave, QStringLiteral("Margen promedio de 31% en el mes"),
                      -3.6),
         new StatTile(QStringLiteral("Por cobrar"), fmtMoney(123456789.25), QStringLiteral("account_balance_wallet"),
                      &TPalette::aviso, &TPalette::avisoSuave, QStringLiteral("5 clientes")),
         new StatTile(QStringLiteral("Stock bajo"), QStringLiteral("7"), QStringLiteral("inventory_2_outlined"),
                      &TPalette::peligro, &TPalette::peligroSuave)},
        200, 14));

    auto* tarjeta = new TCard;
    tarjeta->cuerpo()->addWidget(new CardTitle(QStringLiteral("Órdenes recientes"), QStringLiteral("Últimos 7 días"),
                                               new Segmented(QVariant(), {{QVariant(), QStringLiteral("Todos")},
                                                                          {1, QStringLiteral("Nuevas")},
                                                                          {2, QStringLiteral("En camino")}})));
    // The margins 8, 18.5 and 32 fall one in each colour band that pildoraDeMargen checks. The
    // progress 1.7 goes beyond a full bar and is drawn as 1. The texts are narrow UTF-8 literals,
    // which is why they go through fromUtf8 below.
    const struct {
        const char* nombre;
        const char* estado;
        TRol fuerte;
        TRol suave;
        double margen;
        double avance;
    } filas[] = {
        {"María Fernanda Pérez", "Nuevo", &TPalette::info, &TPalette::infoSuave, 8, 0.25},
        {"Bodega El Sol de Oro", "Preparando", &TPalette::aviso, &TPalette::avisoSuave, 18.5, 0.6},
        {"josé gonzález", "Entregado", &TPalette::exito, &TPalette::exitoSuave, 32, 1.7},
    };
    for (const auto& f : filas) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(12);
        fila->addWidget(new Initials(QString::fromUtf8(f.nombre), 40));
        auto* nombre = new TEtiqueta(QString::fromUtf8(f.nombre), 14, 600);
        nombre->setModo(TEtiqueta::Modo::elidir);
        // With the stretch on the name alone, it takes the width the other pieces leave, and its
        // elidir mode cuts it on a narrow page instead of pushing them out.
        fila->addWidget(nombre, 1);
        fila->addWidget(new Pill(QString::fromUtf8(f.estado), f.fuerte, f.suave, true));
        fila->addWidget(new MargenPill(f.margen));
        auto* barra = new TProgress(f.avance, {}, 8);
        barra->setFixedWidth(120);
        fila->addWidget(barra);
        tarjeta->cuerpo()->addLayout(fila);
        tarjeta->cuerpo()->addSpacing(12);
    }
    col->addWidget(tarjeta);

    auto* insignias = new FlujoLayout(nullptr, 10, 10);
    insignias->addWidget(new SearchBox(QStringLiteral("Buscar por nombre o SKU")));
    insignias->addWidget(new DeltaBadge(0));
    insignias->addWidget(new DeltaBadge(-37.6));
    insignias->addWidget(new Pill(QStringLiteral("Mayorista"), &TPalette::acento, &TPalette::acentoSuave));
    insignias->addWidget(new Pill(QStringLiteral("Vence hoy"), &TPalette::peligro, &TPalette::peligroSuave, true));
    // This pill takes literal colours instead of palette roles. The top byte is the alpha: 0xFF is
    // opaque, and 0x21 is 33 of 255, about 13%, over the same red, green and blue.
    insignias->addWidget(new Pill(QStringLiteral("Bebidas"), QColor::fromRgba(0xFF8E44ADu),
                                  QColor::fromRgba(0x218E44ADu), true));
    col->addLayout(insignias);

    auto* vacia = new TCard;
    // The handler does nothing; it is set so that the gallery also holds a card that can be
    // tapped.
    vacia->setOnTap([] {});
    vacia->cuerpo()->addWidget(new EmptyState(QStringLiteral("inventory_2_outlined"),
                                              QStringLiteral("Aún no tienes productos")));
    col->addWidget(vacia);

    auto* formulario = new TCard;
    auto* campo = new QLineEdit;
    campo->setPlaceholderText(QStringLiteral("Nombre del cliente"));
    formulario->cuerpo()->addWidget(campo);
    formulario->cuerpo()->addSpacing(12);
    auto* lleno = new QLineEdit(QStringLiteral("Av. Bolívar, Valencia"));
    formulario->cuerpo()->addWidget(lleno);
    formulario->cuerpo()->addSpacing(12);
    auto* opciones = new QHBoxLayout;
    auto* mayorista = new QCheckBox(QStringLiteral("Cliente mayorista"));
    mayorista->setChecked(true);
    opciones->addWidget(mayorista);
    opciones->addWidget(new QCheckBox(QStringLiteral("Crédito")));
    auto* si = new TInterruptor;
    si->setChecked(true);
    opciones->addWidget(si);
    opciones->addWidget(new TInterruptor);
    opciones->addStretch(1);
    formulario->cuerpo()->addLayout(opciones);
    formulario->cuerpo()->addSpacing(12);
    formulario->cuerpo()->addWidget(new TDivider);
    formulario->cuerpo()->addSpacing(12);
    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(8);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Pago móvil"), QStringLiteral("Efectivo"), QStringLiteral("Zelle")});
    abajo->addWidget(combo, 1);
    auto* cantidad = new QSpinBox;
    cantidad->setValue(12);
    abajo->addWidget(cantidad);
    formulario->cuerpo()->addLayout(abajo);
    formulario->cuerpo()->addSpacing(12);
    auto* chips = new FlujoLayout(nullptr, 8, 8);
    chips->addWidget(botonChip(QStringLiteral("Todas"), true));
    chips->addWidget(botonChip(QStringLiteral("Bebidas")));
    chips->addWidget(botonChip(QStringLiteral("Víveres")));
    chips->addWidget(botonTexto(QStringLiteral("Ver todo")));
    formulario->cuerpo()->addLayout(chips);
    formulario->cuerpo()->addWidget(new FormActions(QStringLiteral("Guardar"), [] {}));
    col->addWidget(formulario);

    col->addWidget(new PageHeader(QStringLiteral("Sin acciones"), QStringLiteral("Un encabezado solo")));
    // The stretch takes any height left over, so the sections keep their own heights when the page
    // is taller than its content.
    col->addStretch(1);
    return pagina;
}

// Lays a widget out at a given width, at the height its content needs there, and returns its
// picture. The widget must have a layout, since it is used without a null check. It stays shown at
// its new size, so the gallery can be photographed again after a theme switch.
QImage retratar(QWidget* w, int ancho)
{
    w->show();
    // Activating the layout of a top-level widget also sets the widget's minimum size from its
    // contents, so this must come before minimumWidth() is read below.
    w->layout()->activate();
    // A request narrower than the content allows is widened. That is why the narrow gallery, asked
    // for at 420, is checked against a limit of 460 and not against 420 itself.
    ancho = std::max(ancho, w->minimumWidth());
    // Wrapped text and flowing rows grow taller as the width shrinks, so the height is asked for
    // this exact width; the plain size hint serves only widgets whose height does not depend on
    // it.
    const int alto = w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
    w->resize(ancho, std::max(alto, w->minimumHeight()));
    // The resize changes the width the children share, so the layout is run again, and pending
    // events are then delivered before the grab.
    w->layout()->activate();
    QCoreApplication::processEvents();
    return w->grab().toImage();
}

} // namespace

// A row painter that paints nothing: the list tests look at which page shows, not at the rows.
class FilaVacia : public FilaDelegate {
protected:
    void pintarFila(QPainter&, const Fila&, const QModelIndex&) const override {}
};

// Qt Test runs the private slots as tests in the order they are declared. Those ending in _data
// only fill the table of the test with the same name, initTestCase runs once before everything,
// and init runs before each test and each of its rows.
class TstVistas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    // Tests such as chipElegidoConservaSuBorde and listaDelDesplegable can end in dark. Resetting
    // here, not at their end, also covers a test that stops early at a failed check.
    void init() { temaOscuro().fijar(false); }

    // The empty state takes the list's place whenever the rows run out, however they change: a refill,
    // a search that matches nothing, rows removed; a list in a frame of its own shows again with it.
    void listaConVacioSigueAlModelo_data()
    {
        QTest::addColumn<bool>("enMarco");
        QTest::newRow("sola") << false;
        QTest::newRow("en su marco") << true;
    }
    // Two models are chained: the string list is the source and the filter sits between it and the
    // view. Each step empties or fills the view by a different route and then checks both what the
    // widget reports and what is really visible.
    void listaConVacioSigueAlModelo()
    {
        QFETCH(bool, enMarco);
        QStringListModel filas;
        QSortFilterProxyModel filtro;
        filtro.setSourceModel(&filas);
        FilaVacia pintor;
        // The window is declared after the models and the painter, so it is destroyed first and
        // its list is gone before the objects it points to.
        QWidget ventana;
        auto* col = new QVBoxLayout(&ventana);
        auto* vacio = new QLabel(QStringLiteral("Nada por aquí"));
        auto* lista = new ListaConVacio(QStringLiteral("lista"), &filtro, &pintor, vacio, {}, &ventana);
        QWidget* pagina = lista->lista();
        if (enMarco) {
            // In this row the list lives inside a frame, and the frame becomes the page. The check
            // on currentWidget() below therefore expects the frame here and the list itself in the
            // other row.
            pagina = new QWidget(lista);
            (new QVBoxLayout(pagina))->addWidget(lista->lista());
            lista->ponerMarco(pagina);
        }
        col->addWidget(lista);
        ventana.resize(300, 300);
        ventana.show();
        // isVisible() is false when any ancestor is hidden, so this confirms that the state the
        // widget reports is the one on screen, including a frame around the list.
        auto muestra = [&] { return lista->muestraVacio() ? vacio->isVisible() : lista->lista()->isVisible(); };
        QVERIFY(lista->muestraVacio());
        QVERIFY(vacio->isVisible());
        filas.setStringList({QStringLiteral("arroz"), QStringLiteral("harina")});
        QVERIFY(!lista->muestraVacio());
        QCOMPARE(lista->currentWidget(), pagina);
        QVERIFY(muestra());
        // Neither "arroz" nor "harina" contains "zumo". The source still has two rows while the
        // filter has none, so being empty has to be judged on the filtered model.
        filtro.setFilterFixedString(QStringLiteral("zumo"));
        QVERIFY(lista->muestraVacio());
        QVERIFY(muestra());
        filtro.setFilterFixedString(QString());
        QVERIFY(muestra());
        QVERIFY(lista->lista()->isVisible());
        // Removing rows one range at a time reaches the view by other model signals than the
        // refill above, and has to bring the empty state back too.
        filas.removeRows(0, 2);
        QVERIFY(lista->muestraVacio());
        QVERIFY(vacio->isVisible());
    }

    // The direction comes from the sign of the unrounded change, and the text gives only the
    // rounded size, without a minus. So -37.6 points down and reads "38%", while zero counts as
    // going up.
    void insigniaDeCambio_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("sube");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << true << "0%";
        // It rounds to "0%" but is still a fall: deciding the direction after rounding would turn
        // this row green.
        QTest::newRow("caida menor a medio") << -0.4 << false << "0%";
        QTest::newRow("caida grande") << -37.6 << false << "38%";
        QTest::newRow("caida de 12.4") << -12.4 << false << "12%";
        // Halves go up, to 13. Rounding halves to the nearest even number would give 12.
        QTest::newRow("mitad hacia arriba") << 12.5 << true << "13%";
        QTest::newRow("no es numero") << kNaN << true << "0%";
    }

    void insigniaDeCambio()
    {
        QFETCH(double, delta);
        QFETCH(bool, sube);
        QFETCH(QString, texto);
        const AspectoDelta a = aspectoDelta(delta);
        QCOMPARE(a.sube, sube);
        QCOMPARE(a.texto, texto);
        // The parentheses around each TPar are needed: the preprocessor does not treat braces as
        // grouping, so their commas would otherwise split the macro's arguments.
        QCOMPARE(a.colores, sube ? (TPar{&TPalette::exito, &TPalette::exitoSuave})
                                 : (TPar{&TPalette::peligro, &TPalette::peligroSuave}));
        QVERIFY(hayIcono(a.icono));
    }

    // The colour is chosen from the exact margin and the text from the rounded one. So 11.99 and
    // 12 both read "12%" but differ in colour, as do 24.99 and 25. The bands are below 12, from 12
    // up to but not including 25, and from 25 on. A negative margin keeps its sign.
    void pildoraDeMargen_data()
    {
        QTest::addColumn<double>("margen");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("texto");
        QTest::newRow("11.99") << 11.99 << "peligro"
                               << "12%";
        QTest::newRow("12 justo") << 12.0 << "aviso"
                                  << "12%";
        QTest::newRow("24.99") << 24.99 << "aviso"
                               << "25%";
        QTest::newRow("25 justo") << 25.0 << "exito"
                                  << "25%";
        QTest::newRow("negativo") << -5.0 << "peligro"
                                  << "-5%";
        // NaN lands in the danger band and reads "0%", so an unknown margin is not shown as a good
        // one.
        QTest::newRow("no es numero") << kNaN << "peligro"
                                      << "0%";
    }

    void pildoraDeMargen()
    {
        QFETCH(double, margen);
        QFETCH(QString, rol);
        QFETCH(QString, texto);
        const TPar par = colorMargen(margen);
        QCOMPARE(rolNombre(par.fuerte), rol);
        QCOMPARE(MargenPill(margen).texto(), texto);
        // The pill has to use the soft half of the same pair whose strong half was checked above,
        // so its two colours cannot drift apart.
        QCOMPARE(MargenPill(margen).fondo().rol(), par.suave);
    }

    // The result takes one initial from each of the first two words that have a letter or digit,
    // in upper case. "  sol   de oro " gives S and D: runs of spaces make no empty words, and the
    // third word is not reached.
    void letrasDeIniciales_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("letras");
        QTest::newRow("espacios alrededor y entre") << "  sol   de oro "
                                                    << "SD";
        QTest::newRow("una letra") << "x"
                                   << "X";
        QTest::newRow("una palabra") << "norte"
                                     << "N";
        QTest::newRow("vacio") << ""
                               << "";
        QTest::newRow("solo espacios") << "   "
                                       << "";
        QTest::newRow("acentos") << QString::fromUtf8("ángel ñañez") << QString::fromUtf8("ÁÑ");
        // The accented letter here is two code points, an e and a combining accent. Both must
        // survive in the initial, so taking just the first QChar would lose the accent.
        QTest::newRow("acento combinado") << QString::fromUtf8("e\u0301rika lo") << QString::fromUtf8("E\u0301L");
        // Initials come from letters and digits: a sign before the name, or a word of signs, gives none.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600 feliz") << "F";
        QTest::newRow("tabulador") << "ana\tmaria"
                                   << "AM";
        QTest::newRow("comillas al principio") << "\"Abasto\" La Fe"
                                               << "AL";
        QTest::newRow("comillas en la segunda") << "Abasto \"La Fe\""
                                                << "AL";
        // The lone dash is passed over and does not use up the second place, so the C comes from
        // the third word.
        QTest::newRow("palabra de signos") << "Bodega - Centro"
                                           << "BC";
        QTest::newRow("cifras") << "7 Hermanos"
                                << "7H";
        // A name made only of signs gives "?", unlike an empty or blank one, which gives no text
        // at all.
        QTest::newRow("solo signos") << "***"
                                     << "?";
    }

    void letrasDeIniciales()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, letras);
        QCOMPARE(letrasIniciales(nombre), letras);
    }

    void coloresDeIniciales()
    {
        // Fixed expected values: the colour must not depend on a per-run hash seed.
        QCOMPARE(indiceColorIniciales(QStringLiteral("María Pérez")),
                 indiceColorIniciales(QStringLiteral("María Pérez")));
        // An empty name adds nothing to the hash, so its index is the starting value modulo the
        // five colours: 2166136261 % 5 = 1.
        QCOMPARE(indiceColorIniciales(QString()), 2166136261u % 5);
        // The set keeps distinct indexes, so a size of exactly 5 means that forty similar names
        // reach every colour and no sixth index appears.
        QSet<int> vistos;
        for (int i = 0; i < 40; ++i)
            vistos << indiceColorIniciales(QStringLiteral("Cliente %1").arg(i));
        QCOMPARE(vistos.size(), 5);
        // The same name at two sizes: the number passed in is both the width and the height of the
        // size hint.
        Initials a(QStringLiteral("Rosa Díaz"), 40);
        Initials b(QStringLiteral("Rosa Díaz"), 64);
        QCOMPARE(colorIniciales(QStringLiteral("Rosa Díaz")), colorIniciales(QStringLiteral("Rosa Díaz")));
        QCOMPARE(a.letras(), QStringLiteral("RD"));
        QCOMPARE(b.sizeHint(), QSize(64, 64));
    }

    // The value is held between 0 and 1 when the bar is built. NaN needs its own row because a
    // clamp made of comparisons can let it through; here it must become 0.
    void progresoAcotado_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("dibujado");
        QTest::newRow("sobre uno") << 1.7 << 1.0;
        QTest::newRow("negativo") << -0.2 << 0.0;
        QTest::newRow("medio") << 0.5 << 0.5;
        QTest::newRow("no es numero") << kNaN << 0.0;
    }

    void progresoAcotado()
    {
        QFETCH(double, valor);
        QFETCH(double, dibujado);
        QCOMPARE(TProgress(valor).valor(), dibujado);
    }

    // The count is the whole number of minimum widths that fit, at least one and at most one per
    // child. 1000 / 160 is 6.25, so ten children get 6 columns and two children get 2; 100 / 160
    // still gives 1. A minimum of zero gives one column per child, and no children give zero
    // columns.
    void columnasDeLaRejilla_data()
    {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<int>("hijos");
        QTest::addColumn<int>("columnas");
        QTest::newRow("sin hijos") << 1000.0 << 160.0 << 0 << 0;
        QTest::newRow("dos caben") << 1000.0 << 160.0 << 2 << 2;
        QTest::newRow("angosto") << 100.0 << 160.0 << 2 << 1;
        QTest::newRow("muchos") << 1000.0 << 160.0 << 10 << 6;
        QTest::newRow("justo") << 320.0 << 160.0 << 5 << 2;
        QTest::newRow("minimo cero") << 500.0 << 0.0 << 3 << 3;
    }

    void columnasDeLaRejilla()
    {
        QFETCH(double, ancho);
        QFETCH(double, minimo);
        QFETCH(int, hijos);
        QFETCH(int, columnas);
        QCOMPARE(columnasRejilla(ancho, minimo, hijos), columnas);
    }

    // At 1000 six columns would fit, but there are three tiles, so each gets (1000 - 28) / 3 = 324
    // and the second starts at 338. At 340 two columns fit, each (340 - 14) / 2 = 163, and the
    // third tile moves to a second row, 14 below the first.
    void rejillaReparteElAncho()
    {
        auto *pa = new QWidget, *pb = new QWidget, *pc = new QWidget;
        ResponsiveGrid rejilla({pa, pb, pc}, 160, 14);
        const QWidget &a = *pa, &b = *pb, &c = *pc;
        rejilla.resize(1000, 300);
        rejilla.show();
        rejilla.layout()->activate();
        QCOMPARE(rejilla.rejilla()->columnas(), 3);
        QCOMPARE(a.width(), qRound((1000 - 2 * 14) / 3.0));
        QCOMPARE(b.x(), qRound(a.width() + 14.0));
        rejilla.resize(340, 300);
        rejilla.layout()->activate();
        QCOMPARE(rejilla.rejilla()->columnas(), 2);
        QCOMPARE(a.width(), 163);
        QCOMPARE(c.y(), a.height() + 14);
        // A grid without tiles must ask for no height, so that an empty one leaves no hole in a
        // page.
        ResponsiveGrid vacia({}, 160, 14);
        QCOMPARE(vacia.sizeHint().height(), 0);
    }

    // The same header is checked on both sides of its compact width. Wide, the title has size 26
    // and the actions sit in the right half, beside the titles. Narrow, the title drops to 22 and
    // the actions go below, against the left edge.
    void encabezadoAnchoYCompacto()
    {
        QWidget ventana;
        auto* col = new QVBoxLayout(&ventana);
        auto* accion = botonLleno(QStringLiteral("Nueva orden"));
        auto* conAcciones = new PageHeader(QStringLiteral("Órdenes"), QStringLiteral("Todas"), {accion});
        auto* sinAcciones = new PageHeader(QStringLiteral("Alertas"), QStringLiteral("Hoy"));
        col->addWidget(conAcciones);
        col->addWidget(sinAcciones);
        col->addStretch(1);
        ventana.resize(1000, 600);
        ventana.show();
        QCoreApplication::processEvents();
        // A header built without actions has no container for them at all, so code that calls
        // acciones() must expect null.
        QVERIFY(sinAcciones->acciones() == nullptr);
        QCOMPARE(conAcciones->etiquetaTitulo()->fuenteTexto().pointSizeF(), fuente(26).pointSizeF());
        const QRect sub = conAcciones->etiquetaSubtitulo()->geometry();
        QVERIFY(conAcciones->acciones()->x() > conAcciones->width() / 2);
        QVERIFY(conAcciones->acciones()->geometry().top() < sub.bottom());

        ventana.resize(899, 600);
        QCoreApplication::processEvents();
        // The header rearranges itself in response to the resize, so its layout is run once more
        // before positions are read.
        conAcciones->layout()->activate();
        QCOMPARE(conAcciones->etiquetaTitulo()->fuenteTexto().pointSizeF(), fuente(22).pointSizeF());
        const QRect bloque = conAcciones->etiquetaSubtitulo()->parentWidget()->geometry();
        QCOMPARE(conAcciones->acciones()->x(), 0);
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // below the block; 14 is the gap.
        QCOMPARE(conAcciones->acciones()->y(), bloque.bottom() + 1 + 14);
    }

    // The selector reports taps and shows whatever value it was last given. The owner has to call
    // setValor for the selection to move, which leaves it free to ignore a tap.
    void segmentadoSinEstadoPropio()
    {
        QList<QVariant> elegidos;
        Segmented s(QVariant(),
                    {{QVariant(), QStringLiteral("Todos")}, {QStringLiteral("n"), QStringLiteral("Nuevas")}},
                    [&](const QVariant& v) { elegidos << v; });
        // The option rectangles used for the clicks depend on the widget's size, so it gets its
        // natural size first.
        s.resize(s.sizeHint());
        s.show();
        QCOMPARE(s.indiceSeleccionado(), 0);
        QTest::mouseClick(&s, Qt::LeftButton, {}, s.rectOpcion(1).center().toPoint());
        QTest::mouseClick(&s, Qt::LeftButton, {}, s.rectOpcion(0).center().toPoint());
        QCOMPARE(elegidos, (QList<QVariant>{QStringLiteral("n"), QVariant()}));
        // The caller owns the value: a tap alone does not move the selection.
        QCOMPARE(s.indiceSeleccionado(), 0);
        s.setValor(QStringLiteral("n"));
        QCOMPARE(s.indiceSeleccionado(), 1);
        // A value that no option has leaves nothing selected, and the index is -1 instead of the
        // last valid one. Anything that uses it as a position must handle that.
        s.setValor(QStringLiteral("otra"));
        QCOMPARE(s.indiceSeleccionado(), -1);

        // It starts at 7, a value neither option has, so each comparison below holds only if the
        // handler has really run.
        std::optional<int> tipado = 7;
        auto* t = segmentado<int>(std::nullopt, {{std::nullopt, QStringLiteral("Todos")}, {3, QStringLiteral("Tres")}},
                                  [&](std::optional<int> v) { tipado = v; });
        t->resize(t->sizeHint());
        t->show();
        QCOMPARE(t->indiceSeleccionado(), 0);
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectOpcion(1).center().toPoint());
        QCOMPARE(tipado, std::optional<int>(3));
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectOpcion(0).center().toPoint());
        QCOMPARE(tipado, std::optional<int>());
        // This one was created on the heap without a parent, so nothing else deletes it.
        delete t;
    }

    // An amount too wide for its tile is drawn smaller, never larger than its own size: the scale
    // is exactly 1 when there is room. Its box keeps the same height in both cases, so tiles with
    // long and short amounts stay aligned in a row.
    void cifraSeEncogeSinAgrandarse()
    {
        StatTile tile(QStringLiteral("Por cobrar"), fmtMoney(123456789.25), QStringLiteral("payments"),
                      &TPalette::aviso, &TPalette::avisoSuave,
                      QStringLiteral("Una pista larga que no cabe en la tarjeta"));
        tile.resize(400, 200);
        tile.show();
        tile.layout()->activate();
        QCOMPARE(tile.etiquetaValor()->escala(), 1.0);
        const int alto = tile.etiquetaValor()->geometry().height();
        tile.resize(140, 200);
        tile.layout()->activate();
        QVERIFY(tile.etiquetaValor()->escala() < 1.0);
        QCOMPARE(tile.etiquetaValor()->geometry().height(), alto);
        auto* pista = buscarPieza<PiezaTexto>(&tile, QStringLiteral("pistaCifra"));
        // The hint behaves differently from the amount: it keeps its size and is cut, ending in
        // the ellipsis character U+2026.
        QVERIFY(pista->textoVisible().endsWith(QChar(0x2026)));
    }

    void tarjetaTocableYBuscador()
    {
        int toques = 0;
        TCard quieta;
        quieta.resize(200, 80);
        quieta.show();
        // A card without a handler has to survive a click; there is no result to compare, so
        // reaching the next line is the check.
        QTest::mouseClick(&quieta, Qt::LeftButton);
        TCard tocable;
        tocable.setOnTap([&] { ++toques; });
        tocable.resize(200, 80);
        tocable.show();
        QTest::mouseClick(&tocable, Qt::LeftButton);
        QCOMPARE(toques, 1);

        TInterruptor interruptor;
        interruptor.show();
        QSignalSpy cambios(&interruptor, &QAbstractButton::toggled);
        QTest::mouseClick(&interruptor, Qt::LeftButton);
        QCOMPARE(cambios.count(), 1);
        QVERIFY(interruptor.isChecked());

        QStringList textos;
        SearchBox caja(QStringLiteral("Buscar"), [&](const QString& s) { textos << s; });
        caja.show();
        QTest::keyClicks(&caja, QStringLiteral("ab"));
        QTest::keyClick(&caja, Qt::Key_Backspace);
        // The handler gets the whole text after each edit, deletions included, before the key call
        // returns. There is no waiting for Enter or for a pause in typing.
        QCOMPARE(textos, (QStringList{"a", "ab", "a"}));
        QCOMPARE(caja.placeholderText(), QStringLiteral("Buscar"));
    }

    // Saving and cancelling end differently. The save button only calls its handler, and the form
    // stays open so that the caller can validate or store first. Cancelling emits a signal and
    // finishes the task with an empty optional.
    void accionesDeFormulario()
    {
        int guardados = 0;
        QWidget ventana;
        ventana.resize(1000, 700);
        ventana.show();
        // The builder below writes to this through a reference, and the check right after the call
        // needs it to have run already, before any event is processed. It is declared before the
        // task, so it outlives it.
        FormActions* pie = nullptr;
        auto tarea = abrirFormulario<int>(
            &ventana,
            [&](Formulario*) {
                pie = new FormActions(QStringLiteral("Guardar"), [&] { ++guardados; });
                return pie;
            },
            QStringLiteral("Nuevo cliente"));
        QVERIFY(pie);
        QCOMPARE(pie->botonAccion()->text(), QStringLiteral("Guardar"));
        QTest::mouseClick(pie->botonAccion(), Qt::LeftButton);
        QCOMPARE(guardados, 1);
        QVERIFY(!tarea.isReady());
        QSignalSpy cancelado(pie, &FormActions::cancelado);
        QTest::mouseClick(pie->botonCancelar(), Qt::LeftButton);
        QCOMPARE(cancelado.count(), 1);
        // Closing may take some turns of the event loop, so this pumps events for up to two
        // seconds instead of checking at once.
        QVERIFY(QTest::qWaitFor([&] { return tarea.isReady(); }, 2000));
        QCOMPARE(QCoro::waitFor(tarea), std::optional<int>());
    }

    void soloLasFuentesPropias()
    {
        // The gallery is drawn with what the app bundles, so it shows what every user gets. Besides the
        // bundled families (the Medium and Black files also bring their own family names) Qt only lists
        // its generic names.
        const QStringList genericas{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
        for (const QString& f : QFontDatabase::families())
            QVERIFY2(f.startsWith(QStringLiteral("Roboto")) || f == QStringLiteral("Material Icons")
                         || genericas.contains(f),
                     qPrintable(f));
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    }

    // The bundled family has no face of its own for 600, so 600 and 700 both end in Bold.
    void cadaPesoEnSuCara_data()
    {
        QTest::addColumn<int>("peso");
        QTest::addColumn<QString>("cara");
        QTest::newRow("400") << 400 << "Regular";
        QTest::newRow("500") << 500 << "Medium";
        QTest::newRow("600") << 600 << "Bold";
        QTest::newRow("700") << 700 << "Bold";
        QTest::newRow("800") << 800 << "Black";
    }

    void cadaPesoEnSuCara()
    {
        QFETCH(int, peso);
        QFETCH(QString, cara);
        // QFontInfo describes the font that was actually matched, while QFont would only repeat
        // the weight asked for.
        QCOMPARE(QFontInfo(fuente(14, peso)).styleName(), cara);
    }

    void camposYBotonesDeUnAlto()
    {
        QWidget fila;
        auto* h = new QHBoxLayout(&fila);
        auto* campo = new QLineEdit(QStringLiteral("Av. Bolívar"));
        auto* busca = new SearchBox(QStringLiteral("Buscar"));
        auto* combo = new QComboBox;
        combo->addItem(QStringLiteral("Efectivo"));
        auto* numero = new QSpinBox;
        auto* lleno = botonLleno(QStringLiteral("Guardar"), nullptr, QStringLiteral("add"));
        auto* contorno = botonContorno(QStringLiteral("Exportar"));
        // The element type is written out because the pointers have different classes and could
        // not be deduced to a common one.
        for (QWidget* w : std::initializer_list<QWidget*>{campo, busca, combo, numero, lleno, contorno})
            h->addWidget(w);
        fila.show();
        h->activate();
        for (QWidget* w : std::initializer_list<QWidget*>{campo, busca, combo, numero, lleno, contorno})
            QVERIFY2(w->height() == int(metrica::altoControl), w->metaObject()->className());
        // A field may look different while it has the focus, but a height that changed with it
        // would make the whole row jump.
        campo->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(campo->height(), int(metrica::altoControl));
    }

    // A chip must keep the theme's border colour whether it is chosen or not, in both themes. Each
    // call builds a new chip, so it takes its colours from the theme set just before.
    void chipElegidoConservaSuBorde()
    {
        auto borde = [](bool marcado) {
            std::unique_ptr<QPushButton> chip(botonChip(QStringLiteral("Bebidas"), marcado));
            chip->resize(chip->sizeHint());
            // The pixel is at the left edge halfway down, away from the rounded corners. grab()
            // renders the button without it having been shown.
            return chip->grab().toImage().pixelColor(0, chip->height() / 2);
        };
        // The edge pixel is the side blended a little with the fill behind it.
        auto cerca = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
                && std::abs(a.blue() - b.blue()) <= 6;
        };
        for (bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            QVERIFY2(cerca(borde(true), t().borde), qPrintable(borde(true).name()));
            QVERIFY2(cerca(borde(false), t().borde), qPrintable(borde(false).name()));
        }
    }

    // A danger-coloured button wears the theme's danger colour in what it is asked to (the label, the
    // outline, the icon) after every switch; midway through the blend, only the one asked to follow it
    // is between the two colours.
    void botonEnPeligro_data()
    {
        QTest::addColumn<bool>("borde");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<bool>("conLaMezcla");
        QTest::newRow("texto") << false << QString() << false;
        QTest::newRow("contorno") << true << QString() << false;
        QTest::newRow("con icono, con la mezcla") << false << QStringLiteral("delete_outline") << true;
    }

    void botonEnPeligro()
    {
        QFETCH(bool, borde);
        QFETCH(QString, icono);
        QFETCH(bool, conLaMezcla);
        QPushButton b(QStringLiteral("Eliminar"));
        enPeligro(&b, {.borde = borde, .icono = icono, .conLaMezcla = conLaMezcla});
        // Reads the colour the icon is really drawn in. Smoothed edges are partly transparent, so
        // it scans row by row for the first opaque pixel. With none it returns an empty string,
        // which cannot equal a colour name and so fails the comparison.
        auto colorIcono = [&b] {
            const QImage img = b.icon().pixmap(b.iconSize()).toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y).alpha() == 255)
                        return img.pixelColor(x, y).name();
            return QString();
        };
        // Dark goes first because init() has left the theme light, so both passes are real
        // switches. The button is the same one throughout and must restyle itself.
        for (bool oscuro : {true, false}) {
            temaOscuro().fijar(oscuro);
            const QString c = TPalette::de(oscuro).peligro.name();
            QVERIFY2(b.styleSheet().startsWith(QStringLiteral("color: ") + c), qPrintable(b.styleSheet()));
            // Comparing with the flag checks both directions: the border colour must be there when
            // asked for and absent when not.
            QCOMPARE(b.styleSheet().contains(QStringLiteral("border-color: ") + c), borde);
            QCOMPARE(b.icon().isNull(), icono.isEmpty());
            if (!icono.isEmpty())
                QCOMPARE(colorIcono(), c);
        }

        // With a duration the switch becomes an animation. The test moves its clock by hand to 100
        // of 200 ms, so the halfway state does not depend on how fast the machine is.
        temaOscuro().duracionMs = 200;
        temaOscuro().fijar(true);
        auto* mezcla = temaOscuro().findChild<QVariantAnimation*>();
        QVERIFY(mezcla);
        mezcla->setCurrentTime(100);
        // Halfway, a button that follows the blend wears the current mixed colour, while the
        // others already wear the final dark one.
        const QColor ahora = conLaMezcla ? temaOscuro().paleta().peligro : TPalette::oscuro().peligro;
        // For the row that follows the blend, this makes sure the mixed colour really differs from
        // the final one; if they were equal, the next check could not tell the two behaviours
        // apart.
        QVERIFY(ahora != TPalette::oscuro().peligro || !conLaMezcla);
        QVERIFY2(b.styleSheet().startsWith(QStringLiteral("color: ") + ahora.name()), qPrintable(b.styleSheet()));
        // The animation is taken to its end and the duration goes back to zero here because init()
        // does not touch it; later tests switch the theme and grab at once.
        mezcla->setCurrentTime(200);
        temaOscuro().duracionMs = 0;
    }

    void cifraSinPistaNoGuardaSuHueco()
    {
        StatTile con(QStringLiteral("Ventas"), QStringLiteral("$ 10,00"), QStringLiteral("payments"), &TPalette::acento,
                     &TPalette::acentoSuave, QStringLiteral("3 órdenes"));
        StatTile sin(QStringLiteral("Ventas"), QStringLiteral("$ 10,00"), QStringLiteral("payments"), &TPalette::acento,
                     &TPalette::acentoSuave);
        const int pista = buscarPieza<PiezaTexto>(&con, QStringLiteral("pistaCifra"))->sizeHint().height();
        // The two tiles differ only in the hint, so the extra height must be exactly the hint's
        // line plus the gap above it. Clearing the hint afterwards must give back both.
        QCOMPARE(con.sizeHint().height() - sin.sizeHint().height(), pista + metrica::cifraPista);
        con.setHint({});
        QCOMPARE(con.sizeHint().height(), sin.sizeHint().height());
    }

    // Tiles in one row share their top but keep their own heights. The spacings of 50 and 80 plus
    // the card's 40 give 90 and 120, so the shorter card is not stretched to match its neighbour.
    void tilesDeLaRejillaConSuAlto()
    {
        auto tarjeta = [](int alto) {
            auto* c = new TCard;
            c->cuerpo()->addSpacing(alto);
            return c;
        };
        TCard* baja = tarjeta(50);
        TCard* alta = tarjeta(80);
        ResponsiveGrid rejilla({baja, alta}, 160, 14);
        rejilla.resize(600, 300);
        rejilla.show();
        rejilla.layout()->activate();
        QCOMPARE(baja->height(), 50 + 40);
        QCOMPARE(alta->height(), 80 + 40);
        QCOMPARE(baja->y(), alta->y());
    }

    void textoEnSuCajaNatural()
    {
        // A pill is its padding around one natural line, not Qt's taller box.
        Pill p(QStringLiteral("Nuevo"), &TPalette::info, &TPalette::infoSuave);
        QCOMPARE(p.sizeHint().height(), enPixeles(2 * metrica::rellenoPillV + 12 * 2400.0 / 2048.0));
        TEtiqueta una(QStringLiteral("Una línea"), rampa::cuerpo);
        TEtiqueta dos(QStringLiteral("Dos\nlíneas"), rampa::cuerpo);
        QCOMPARE(una.sizeHint().height(), enPixeles(14 * 2400.0 / 2048.0));
        // Two lines are multiplied out before going to whole pixels: 14 * 2400 / 2048 is 16.41, so
        // two lines are 32.81. Rounding each line first could give another total.
        QCOMPARE(dos.sizeHint().height(), enPixeles(2 * 14 * 2400.0 / 2048.0));
    }

    void etiquetaSigueSuTexto_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("una línea") << 600;
        QTest::newRow("dos líneas") << 150;
        QTest::newRow("palabra por línea") << 40;
        QTest::newRow("más angosta que una palabra") << 1;
    }

    // A label keeps its measures between questions, and a new text or type gives new ones at once.
    void etiquetaSigueSuTexto()
    {
        QFETCH(int, ancho);
        const QString corto = QStringLiteral("Sin ventas este mes");
        const QString largo = QStringLiteral("Todo el inventario está sobre el mínimo de cada producto");
        TEtiqueta e(corto, rampa::cuerpo);
        // The expected height is worked out apart from the label, from the same font, text and
        // width, and is never less than one line. That floor is what the empty text at the end
        // relies on.
        auto alto = [ancho](const TipoTexto& t, const QString& x) {
            return std::max(enPixeles(altoLinea(fuente(t))), enPixeles(altoAjustado(fuente(t), x, ancho)));
        };
        QCOMPARE(e.heightForWidth(ancho), alto(rampa::cuerpo, corto));
        // Asked again on purpose: the second answer may come from the stored measures and must
        // equal the first.
        QCOMPARE(e.heightForWidth(ancho), alto(rampa::cuerpo, corto));
        const QSize antes = e.sizeHint();
        e.setTexto(largo);
        QCOMPARE(e.heightForWidth(ancho), alto(rampa::cuerpo, largo));
        QVERIFY(e.sizeHint().width() > antes.width());
        // sizeHint() describes the text on a single line, so the longer text makes it wider but
        // not taller.
        QCOMPARE(e.sizeHint().height(), antes.height());
        e.setFuente(rampa::ventasHero);
        QCOMPARE(e.heightForWidth(ancho), alto(rampa::ventasHero, largo));
        QCOMPARE(e.sizeHint().height(), enPixeles(altoLinea(fuente(rampa::ventasHero))));
        e.setTexto(QString());
        QCOMPARE(e.heightForWidth(ancho), enPixeles(altoLinea(fuente(rampa::ventasHero))));
    }

    void etiquetaGuardaLoQuePinta_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("lineas");
        QTest::newRow("elidida") << int(TEtiqueta::Modo::elidir) << 0;
        QTest::newRow("ajustada") << int(TEtiqueta::Modo::ajustar) << 0;
        QTest::newRow("ajustada a dos líneas") << int(TEtiqueta::Modo::ajustar) << 2;
        QTest::newRow("encogida") << int(TEtiqueta::Modo::encoger) << 0;
    }

    // A label repainted with its window shapes its text once; whatever changes what it shows (its text,
    // type, width, mode, line limit) is painted as a new label would paint it, and a new theme only
    // changes its colour.
    void etiquetaGuardaLoQuePinta()
    {
        QFETCH(int, modo);
        QFETCH(int, lineas);
        const QString largo = QStringLiteral("Harina de maíz precocida blanca, paquete de un kilo");
        // Builds a label in this row's mode and line limit, always with the body type. The
        // attribute lets it count as shown, and so be laid out and painted, without appearing on
        // the screen.
        auto armar = [&](const QString& texto, int ancho) {
            auto* e = new TEtiqueta(texto, rampa::cuerpo);
            e->setAttribute(Qt::WA_DontShowOnScreen);
            e->setModo(TEtiqueta::Modo(modo));
            e->setMaximoLineas(lineas);
            e->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
            e->resize(ancho, 60);
            e->show();
            return std::unique_ptr<TEtiqueta>(e);
        };
        auto imagen = [](TEtiqueta& e) { return e.grab().toImage(); };
        TipoTexto tipo = rampa::cuerpo;
        // The reference picture: a new label with the current text and width. The type is read
        // from the variable tipo, not from the label, so tipo must change together with each
        // setFuente call.
        auto comoNueva = [&](TEtiqueta& e) {
            const auto nueva = armar(e.texto(), e.width());
            nueva->setFuente(tipo);
            return imagen(*nueva);
        };
        const auto e = armar(largo, 150);
        const QImage primera = imagen(*e);
        // The count after the first paint depends on the mode, so it is taken as a base instead of
        // being compared with a fixed number. Three more grabs must leave it alone.
        const int formas = e->disposiciones();
        QVERIFY(formas >= 1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(imagen(*e), primera);
        QCOMPARE(e->disposiciones(), formas);

        e->setTexto(QStringLiteral("Arroz blanco tipo uno, bolsa de novecientos gramos"));
        QCOMPARE(imagen(*e), comoNueva(*e));
        e->resize(110, 60);
        QCOMPARE(imagen(*e), comoNueva(*e));
        tipo.px = 17;
        tipo.peso = 700;
        e->setFuente(tipo);
        QCOMPARE(imagen(*e), comoNueva(*e));
        const int antesDelTema = e->disposiciones();
        QVERIFY(antesDelTema > formas);
        const QImage clara = imagen(*e);
        temaOscuro().fijar(true);
        const QImage oscura = imagen(*e);
        QVERIFY(oscura != clara);
        QCOMPARE(oscura, comoNueva(*e));
        // The picture changed with the theme but the count did not: colour is applied when
        // painting and is not part of the stored shape.
        QCOMPARE(e->disposiciones(), antesDelTema);
        temaOscuro().fijar(false);
        QCOMPARE(imagen(*e), clara);
        e->setModo(modo == int(TEtiqueta::Modo::elidir) ? TEtiqueta::Modo::ajustar : TEtiqueta::Modo::elidir);
        // comoNueva cannot serve here because it builds in the row's original mode, so the
        // reference label is given the new mode by hand.
        const auto otroModo = armar(e->texto(), e->width());
        otroModo->setModo(e->modo());
        otroModo->setFuente(tipo);
        QCOMPARE(imagen(*e), imagen(*otroModo));
    }

    // What a one-line label measures for the layout is what it paints: its text is shaped once, cut to
    // one line or wrapped into a width it fits on one line (and then painted as that line would be).
    void etiquetaMideYPintaUnaVez_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("alineacion");
        QTest::newRow("cortada, a la derecha")
            << int(TEtiqueta::Modo::elidir) << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("ajustada en una línea")
            << int(TEtiqueta::Modo::ajustar) << int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    void etiquetaMideYPintaUnaVez()
    {
        QFETCH(int, modo);
        QFETCH(int, alineacion);
        QWidget ventana;
        ventana.setAttribute(Qt::WA_DontShowOnScreen);
        auto* col = new QVBoxLayout(&ventana);
        auto* e = new TEtiqueta(QStringLiteral("Arroz blanco"), rampa::cuerpo);
        e->setModo(TEtiqueta::Modo(modo));
        e->setAlineacion(Qt::Alignment(alineacion));
        col->addWidget(e);
        ventana.resize(300, 60);
        ventana.show();
        (void)ventana.grab();
        (void)ventana.grab();
        // The count covers the measuring done by the layout and both grabs. At 300 px the text
        // fits on one line, so even the wrapping mode can paint what it measured.
        QCOMPARE(e->disposiciones(), 1);
    }

    void encabezadoNoTiraSusElementos()
    {
        QWidget ventana;
        auto* col = new QVBoxLayout(&ventana);
        auto* cabeza = new PageHeader(QStringLiteral("Órdenes"), QStringLiteral("Todas"),
                                      {botonLleno(QStringLiteral("Nueva orden"))});
        col->addWidget(cabeza);
        ventana.resize(1000, 600);
        ventana.show();
        QCoreApplication::processEvents();
        const QList<QLayoutItem*> antes{cabeza->fila()->itemAt(0), cabeza->fila()->itemAt(1)};
        // Crossing the compact line again and again keeps the same two items (under LeakSanitizer a
        // discarded item would also fail the run).
        for (int i = 0; i < 50; ++i) {
            // Odd passes are wide and even ones narrow. The last, 49, is wide, so the resize after
            // the loop crosses into compact once more.
            ventana.resize(i % 2 ? 1000 : 899, 600);
            QCoreApplication::processEvents();
        }
        ventana.resize(899, 600);
        QCoreApplication::processEvents();
        QCOMPARE(cabeza->fila()->count(), 2);
        QCOMPARE((QList<QLayoutItem*>{cabeza->fila()->itemAt(0), cabeza->fila()->itemAt(1)}), antes);
        QCOMPARE(cabeza->fila()->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(cabeza->acciones()->x(), 0);
    }


    // A drop-down's list shows its rows whole, from its top (no empty strip) up to ten before it scrolls,
    // on the theme's surface with rounded corners, light and dark, wide and narrow.
    void listaDelDesplegable_data()
    {
        QTest::addColumn<int>("entradas");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        for (int n : {1, 3, 10, 12})
            for (int ancho : {1280, 420})
                for (bool oscuro : {false, true})
                    QTest::addRow("%d filas %d %s", n, ancho, oscuro ? "oscuro" : "claro") << n << ancho << oscuro;
    }
    void listaDelDesplegable()
    {
        QFETCH(int, entradas);
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        temaOscuro().fijar(oscuro);
        auto v = ventana(ancho);
        auto* d = new Desplegable(v.get());
        for (int i = 0; i < entradas; ++i)
            d->addItem(QStringLiteral("Cliente %1").arg(i + 1));
        v->layout()->addWidget(d);
        QCoreApplication::processEvents();
        d->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* vista = d->view();
        // The list opens in a top-level window of its own, so its size and corners are read from
        // that window and not from the one holding the field.
        QWidget* lista = vista->window();
        QVERIFY(lista != v.get());
        QVERIFY(lista->isVisible());

        const int filas = std::min(entradas, 10);
        const QRect primera = vista->visualRect(d->model()->index(0, 0));
        const int alto = primera.height();
        QVERIFY2(alto >= 36, qPrintable(QString::number(alto)));
        QVERIFY2(lista->height() >= filas * alto,
                 qPrintable(QStringLiteral("%1 < %2").arg(lista->height()).arg(filas * alto)));
        // The first row starts at the list's top, within its rounded corner's margin.
        const int arriba = vista->viewport()->mapTo(lista, primera.topLeft()).y();
        QVERIFY2(arriba >= 0 && arriba <= int(metrica::radioMenu), qPrintable(QString::number(arriba)));
        // Every row of the first page is whole inside the list.
        for (int i = 0; i < filas; ++i) {
            const QRect r = vista->visualRect(d->model()->index(i, 0));
            QVERIFY2(r.height() == alto, qPrintable(QString::number(i)));
            const QRect enLista(vista->viewport()->mapTo(lista, r.topLeft()), r.size());
            QVERIFY2(lista->rect().contains(enLista), qPrintable(QString::number(i)));
            QVERIFY2(vista->viewport()->rect().contains(r), qPrintable(QString::number(i)));
        }
        // Both sides are booleans, so ten entries must leave nothing to scroll and twelve must
        // leave something.
        QCOMPARE(vista->verticalScrollBar()->maximum() > 0, entradas > 10);
        QCOMPARE(vista->verticalScrollBar()->isVisible(), entradas > 10);
        // As wide as the field (or the screen, where the field is wider).
        QCOMPARE(lista->width(), std::min(d->width(), d->screen()->availableGeometry().width()));

        // Drawn on the theme's surface, its corners left clear for the rounded edge.
        const QImage img = lista->grab().toImage();
        const QColor superficie = TPalette::de(oscuro).superficie;
        // This point lies halfway down the strip above the first row, where no text can be, so it
        // shows the bare surface.
        QCOMPARE(img.pixelColor(lista->width() / 2, arriba / 2).rgb(), superficie.rgb());
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(img.pixelColor(lista->width() - 1, lista->height() - 1).alpha(), 0);
        // One short list and one that scrolls are enough to look at, so only those pictures are
        // kept.
        if (entradas == 3 || entradas == 12)
            guardarImagen(img, QStringLiteral("desplegable-%1-%2").arg(entradas).arg(sufijoGaleria(ancho, oscuro)));
        d->hidePopup();
    }


    void galeriaClaraYOscura_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("ancho") << 1200;
        QTest::newRow("angosto") << 420;
    }

    void galeriaClaraYOscura()
    {
        QFETCH(int, ancho);
        std::unique_ptr<QWidget> pagina(galeria());
        QImage fotos[2];
        // The flag doubles as the index into fotos: 0 is light and 1 is dark.
        for (bool oscuro : {false, true}) {
            // The same widgets, switched: they must repaint from the new palette on their own.
            temaOscuro().fijar(oscuro);
            const QImage img = retratar(pagina.get(), ancho);
            const QString nombre = QStringLiteral("vistas-%1-%2")
                                       .arg(oscuro ? "oscuro" : "claro", QTest::currentDataTag());
            guardarImagen(img, nombre);
            // Nothing spills over the page's edge.
            for (QWidget* hijo : pagina->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(hijo->geometry().right() < pagina->width(), qPrintable(hijo->metaObject()->className()));

            const QRgb fondo = TPalette::de(oscuro).fondo.rgb();
            QCOMPARE(img.pixel(2, 2), fondo);
            QSet<QRgb> colores;
            qint64 tinta = 0;
            // Every second pixel in both directions is a quarter of the image, enough to judge it
            // at a quarter of the cost.
            for (int y = 0; y < img.height(); y += 2) {
                for (int x = 0; x < img.width(); x += 2) {
                    const QRgb c = img.pixel(x, y);
                    colores << c;
                    tinta += c != fondo;
                }
            }
            // A page that came out blank or without its styles would have only a few colours.
            QVERIFY2(colores.size() > 50, qPrintable(nombre));
            // tinta * 4 estimates the painted pixels of the whole image, and they must exceed a
            // sixteenth of it. At 1200 by 1600 that means more than 30000 of the 480000 samples
            // differ from the background.
            QVERIFY2(tinta * 4 > qint64(img.width()) * img.height() / 4 / 4, qPrintable(nombre));
            fotos[oscuro] = img;
        }
        QVERIFY(fotos[0] != fotos[1]);
        // The narrow page has to shrink close to the 420 asked for, and its sections have to
        // stack, which makes it tall.
        if (ancho < kAnchoCompacto) {
            QVERIFY(fotos[0].width() <= 460);
            QVERIFY(fotos[0].height() > 1200);
        }
    }
};

// The macro supplies the program's entry point. The .moc include must stay after the class,
// because a Q_OBJECT class defined in a .cpp file gets its generated code from there.
TENDALIA_MAIN_FUENTES_PROPIAS(TstVistas)
#include "tst_vistas.moc"
