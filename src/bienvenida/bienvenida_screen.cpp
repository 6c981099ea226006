/*
 * Builds the column of bar, pages, dots and foot, and decides when the page changes. The timer,
 * arrow keys, dots and buttons ask through `_ir`, which only moves the view; the view then reports
 * its page, and `_alCambiarPagina` brings `_actual` and the other parts into line. A drag skips
 * `_ir` but reports back the same way. Gestures that hold the auto-advance push `_pausaHasta`
 * forward, and each tick compares it with the clock.
 */
#include "bienvenida/bienvenida_screen.h"

#include "bienvenida/bienvenida_vistas.h"
#include "theme/t_theme.h"
#include "bienvenida/bienvenida_metricas.h"
#include "widgets/etiqueta.h"
#include "widgets/marca.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace bienvenida;

BienvenidaScreen::BienvenidaScreen(std::function<void()> onCrear, std::function<void()> onYaTengo,
                                   std::function<void()> recordarBienvenidaVista, QWidget* parent)
    : QWidget(parent), _onCrear(std::move(onCrear)), _onYaTengo(std::move(onYaTengo)),
      _recordarVista(std::move(recordarBienvenidaVista))
{
    setObjectName(QStringLiteral("bienvenidaScreen"));
    setAutoFillBackground(true);
    // Lets the screen take the keyboard by click or Tab, which keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);
    _timer.setInterval(kIntervaloMs);
    connect(&_timer, &QTimer::timeout, this, &BienvenidaScreen::_alSonar);

    // Placed by hand in resizeEvent: centred and at most 520 wide, whatever the window.
    auto* columna = new QWidget(this);
    _columna = columna;
    columna->setObjectName(QStringLiteral("columnaBienvenida"));

    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(metrica::bienvenida::margenBarra);
    barra->setSpacing(metrica::bienvenida::marcaPalabra);
    barra->addWidget(new MarcaIcono(metrica::bienvenida::marca, columna));
    auto* palabra = new TEtiqueta(QStringLiteral("tendalia"), rampa::bienvenida::palabra, &TPalette::texto, columna);
    palabra->setModo(TEtiqueta::Modo::elidir);
    barra->addWidget(palabra);
    barra->addStretch(1);
    _saltar = new BotonDesvanecible(QStringLiteral("Saltar"), columna);
    _saltar->setObjectName(QStringLiteral("botonSaltar"));
    barra->addWidget(_saltar);
    col->addLayout(barra);

    _vista = new VistaPaginas(columna);
    col->addWidget(_vista, 1);

    _puntos = new PuntosPagina(_vista->cuantas(), columna);
    col->addWidget(_puntos, 0, Qt::AlignHCenter);
    col->addSpacing(metrica::bienvenida::sobreBotones);

    auto* abajo = new QVBoxLayout;
    abajo->setContentsMargins(metrica::bienvenida::margenPie);
    _pie = new PieBienvenida(columna);
    abajo->addWidget(_pie);
    col->addLayout(abajo);

    connect(_vista, &VistaPaginas::pulsado, this, &BienvenidaScreen::_pausar);
    connect(_vista, &VistaPaginas::paginaCambiada, this, &BienvenidaScreen::_alCambiarPagina);
    connect(_puntos, &PuntosPagina::puntoTocado, this, [this](int i) {
        _pausar();
        _ir(i);
    });
    // No pause is needed here: on the last page pasoAutomatico returns nothing, whatever
    // `_pausaHasta` holds.
    connect(_saltar, &QAbstractButton::clicked, this, [this] { _ir(kUltimaPagina); });
    connect(_pie->siguiente(), &QPushButton::clicked, this, [this] {
        _pausar();
        _ir(_actual + 1);
    });
    // Both callbacks may be empty, and calling an empty std::function would throw.
    connect(_pie->crear(), &QPushButton::clicked, this, [this] {
        if (_onCrear)
            _onCrear();
    });
    connect(_pie->yaTengo(), &QPushButton::clicked, this, [this] {
        if (_onYaTengo)
            _onYaTengo();
    });
    repintarConTema(this);
}

void BienvenidaScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!_iniciada) {
        // Started once and never restarted: a pause only makes ticks do nothing.
        _iniciada = true;
        _timer.start();
    }
}

void BienvenidaScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A window 800 wide gives a column of 520 at x = 140; one 400 wide gives all 400 at x = 0.
    const int ancho = std::min(width(), metrica::bienvenida::anchoColumna);
    _columna->setGeometry((width() - ancho) / 2, 0, ancho, height());
}

void BienvenidaScreen::keyPressEvent(QKeyEvent* e)
{
    // The arrow keys are the keyboard's swipe.
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left) {
        _pausar();
        // A step past either end needs no check here: irA clamps -1 to 0 and 6 to 5.
        _ir(_actual + (e->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(e);
}

// A request made before the view has been visible with some width is dropped, not kept for later.
void BienvenidaScreen::_ir(int pagina)
{
    if (!_vista->adjunta())
        return;
    _vista->irA(pagina);
}

// Each call restarts the ten seconds. With ticks at 5, 10, 15 and 20 s, a touch at 7 s holds until
// 17 s, so the next move comes at 20 s.
void BienvenidaScreen::_pausar() { _pausaHasta = fecha::ahora().mas(kPausaMicros); }

void BienvenidaScreen::_alSonar()
{
    // The timer keeps running while the screen is hidden, and the pages would otherwise advance
    // unseen.
    if (!isVisible())
        return;
    if (auto siguiente = pasoAutomatico(_actual, fecha::ahora(), _pausaHasta))
        _ir(*siguiente);
}

// Runs as soon as the view is nearer to another page, not when the slide ends: the last page
// counts as current from position 4.5. A long jump can therefore report pages on its way.
void BienvenidaScreen::_alCambiarPagina(int pagina)
{
    _actual = pagina;
    const bool ultima = pagina == kUltimaPagina;
    _puntos->setActual(pagina);
    _saltar->setMostrado(!ultima);
    _pie->setUltima(ultima);
    if (ultima && _recordarVista)
        _recordarVista();
}
