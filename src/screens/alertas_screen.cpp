/*
 * Paints the alerts page from the Store: a row of count tiles, then one card per alert, or a
 * single empty card when there is none. A notice from the Store leads to _recalcular, which
 * refreshes the counts and calls _disponerTarjetas only if the list differs from the one held. A
 * change of compact mode goes straight to _disponerTarjetas, which fills the cards from _contenido
 * and _compacto. Both must therefore be current before it runs.
 */
#include "screens/alertas_screen.h"

#include "data/store.h"
#include "shell/shell_logica.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kArribaLista = 4;
constexpr int kAbajoLista = 32;
constexpr double kAnchoMinimoTile = 160;
constexpr double kEspacioTiles = 16;
constexpr int kBajoTiles = 16;
constexpr int kEntreTarjetas = 10;
constexpr int kRellenoTarjeta = 14;
constexpr int kRellenoVacio = 20;
constexpr int kAnchoBarra = 4;
constexpr double kRadioBarra = 4;
constexpr int kHuecoCard = 14;
constexpr double kCajaIcono = 42;
constexpr double kIconoCard = 21;
constexpr int kBajoTitulo = 3;
constexpr int kAntesChevron = 8;
constexpr TipoTexto kTituloAlerta{14, rampa::pesoNegrita};
constexpr TipoTexto kDetalleAlerta{12.5};

// The level's bar, as tall as the row.
class BarraNivel : public QWidget {
public:
    explicit BarraNivel(QWidget* parent) : QWidget(parent)
    {
        setFixedWidth(kAnchoBarra);
        repintarConTema(this);
    }
    void setColor(TRol color)
    {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), kRadioBarra, kRadioBarra);
        // The colour is held as a pointer to a palette member and resolved here, at paint time, so
        // a repaint after a theme change picks up the new shade.
        p.fillPath(forma, t(this).*_color);
    }

private:
    TRol _color = &TPalette::info;
};

} // namespace

// One alert. Cards are kept and filled again when the alerts change: building dozens of cards on every
// Store notice would cost far more than a frame.
class AlertaCard : public TCard {
public:
    // A new card is blank and has no section until mostrar fills it; _disponerTarjetas does so in
    // the same pass that creates it.
    AlertaCard() : TCard(nullptr, QMargins(kRellenoTarjeta, kRellenoTarjeta, kRellenoTarjeta, kRellenoTarjeta))
    {
        setObjectName(QStringLiteral("alertaCard"));
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        _barra = new BarraNivel(fila);
        // Added with no alignment, unlike its neighbours, so the layout stretches it to the full
        // row height while the others stay centred.
        h->addWidget(_barra);
        h->addSpacing(kHuecoCard);
        _icono = new TIcono(QString(), kIconoCard, {}, {}, kCajaIcono, metrica::radioCajaIcono);
        h->addWidget(_icono, 0, Qt::AlignVCenter);
        h->addSpacing(kHuecoCard);
        auto* textos = new QWidget;
        auto* v = new QVBoxLayout(textos);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(kBajoTitulo);
        _titulo = new TEtiqueta(QString(), kTituloAlerta);
        _titulo->setObjectName(QStringLiteral("alertaTitulo"));
        v->addWidget(_titulo);
        _detalle = new TEtiqueta(QString(), kDetalleAlerta, &TPalette::textoSuave);
        v->addWidget(_detalle);
        h->addWidget(textos, 1, Qt::AlignVCenter);
        _nivel = new QWidget;
        auto* n = new QHBoxLayout(_nivel);
        // The gap before the chevron is a margin inside _nivel rather than a spacing of the row,
        // so hiding _nivel takes away the pill and its 8 pixels together.
        n->setContentsMargins(0, 0, kAntesChevron, 0);
        _pill = new Pill(QString(), {}, {});
        _pill->setObjectName(QStringLiteral("alertaNivel"));
        n->addWidget(_pill);
        h->addWidget(_nivel, 0, Qt::AlignVCenter);
        h->addWidget(new TIcono(QStringLiteral("chevron_right_rounded"), metrica::iconoBuscador, &TPalette::textoSuave),
                     0, Qt::AlignVCenter);
        cuerpo()->addWidget(fila);
        // The section is read at the moment of the tap, so a card that was filled again leads to
        // its present alert's section, not to an earlier one's.
        setOnTap([this] { irA(_seccion); });
    }

    // Every part that depends on the alert must be set here, since the card may still hold another
    // alert's content.
    void mostrar(const Alerta& alerta, bool compacto)
    {
        const AspectoNivel aspecto = aspectoNivel(alerta.nivel);
        _barra->setColor(aspecto.colores.fuerte);
        _icono->setIcono(alerta.icono);
        _icono->setColores(aspecto.colores.fuerte, aspecto.colores.suave);
        _titulo->setTexto(alerta.titulo);
        _detalle->setTexto(alerta.detalle);
        if (_pill->texto() != aspecto.etiqueta)
            _pill->setTexto(aspecto.etiqueta);
        _pill->setColores(aspecto.colores.fuerte, aspecto.colores.suave);
        // The level pill is for the wide layout only; bar, icon box and chevron stay.
        _nivel->setVisible(!compacto);
        _seccion = alerta.seccion;
        setProperty("seccion", alerta.seccion);
    }

private:
    BarraNivel* _barra;
    TIcono* _icono;
    TEtiqueta* _titulo;
    TEtiqueta* _detalle;
    QWidget* _nivel;
    Pill* _pill;
    QString _seccion;
};

namespace {

// Compares the five fields that mostrar puts on a card; a field newly shown there has to be added
// here too, or a change in it alone would not reach the screen.
bool mismaAlerta(const Alerta& a, const Alerta& b)
{
    return a.titulo == b.titulo && a.detalle == b.detalle && a.nivel == b.nivel && a.icono == b.icono &&
           a.seccion == b.seccion;
}

bool mismasAlertas(const std::vector<Alerta>& a, const std::vector<Alerta>& b)
{
    // With both ends given, lists of different length are unequal rather than read past the end.
    // Order counts: the same two alerts swapped are a change, and the cards are filled again.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), mismaAlerta);
}

} // namespace

AspectoNivel aspectoNivel(NivelAlerta nivel)
{
    switch (nivel) {
    case NivelAlerta::critica:
        return {{&TPalette::peligro, &TPalette::peligroSuave}, QStringLiteral("Crítica"), QStringLiteral("Críticas"),
                QStringLiteral("error_outline_rounded")};
    case NivelAlerta::aviso:
        return {{&TPalette::aviso, &TPalette::avisoSuave}, QStringLiteral("Aviso"), QStringLiteral("Avisos"),
                QStringLiteral("warning_amber_rounded")};
    case NivelAlerta::info:
        // Info leaves the switch for the return below, which also serves a value outside the three
        // levels.
        break;
    }
    return {{&TPalette::info, &TPalette::infoSuave}, QStringLiteral("Info"), QStringLiteral("Recordatorios"),
            QStringLiteral("info_outline_rounded")};
}

AlertasScreen::AlertasScreen(Store& store, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("AlertasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, kArribaLista, 0, kAbajoLista});
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;
    col->addWidget(new PageHeader(QStringLiteral("Alertas"),
                                  QStringLiteral("Lo que necesita tu atención, ordenado por urgencia")));
    QList<QWidget*> tiles;
    for (NivelAlerta nivel : {NivelAlerta::critica, NivelAlerta::aviso, NivelAlerta::info}) {
        const AspectoNivel a = aspectoNivel(nivel);
        auto* tile = new StatTile(a.tituloCuenta, QStringLiteral("0"), a.iconoCuenta, a.colores.fuerte, a.colores.suave);
        // Stored by level, the same index contenidoAlertas counts by, so _recalcular can pair tile
        // i with count i.
        _tiles[std::size_t(nivel)] = tile;
        tiles << tile;
    }
    col->addWidget(new ResponsiveGrid(tiles, kAnchoMinimoTile, kEspacioTiles));
    col->addSpacing(kBajoTiles);
    _tarjetas = new QWidget;
    _columnaTarjetas = new QVBoxLayout(_tarjetas);
    _columnaTarjetas->setContentsMargins(0, 0, 0, 0);
    _columnaTarjetas->setSpacing(kEntreTarjetas);
    col->addWidget(_tarjetas);
    col->addStretch(1);

    // Set before the first _recalcular below, which already passes it to the cards.
    _compacto = compacto(this);
    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosTipos);
    alCambiarCompacto(this, [this](bool c) {
        _compacto = c;
        // Called directly because the alerts have not changed: _recalcular would find equal lists
        // and leave the pills as they were.
        _disponerTarjetas();
    });
    _recalcular();
}

QList<QWidget*> AlertasScreen::tarjetas() const
{
    QList<QWidget*> r;
    // The empty card is in this layout too, so with no alerts the result is that one card.
    // isHidden tells only of a widget hidden itself, so the list is right even before the screen
    // is shown.
    for (int i = 0; i < _columnaTarjetas->count(); ++i)
        if (QWidget* w = _columnaTarjetas->itemAt(i)->widget(); w && !w->isHidden())
            r << w;
    return r;
}

void AlertasScreen::_recalcular()
{
    ContenidoAlertas nuevo = contenidoAlertas(_store.alertas());
    // _listo forces the first pass. Without it, a Store with no alerts would compare equal to the
    // initial empty list and the empty card would never be created.
    const bool iguales = _listo && mismasAlertas(nuevo.alertas, _contenido.alertas);
    _contenido = std::move(nuevo);
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setValor(QString::number(_contenido.cuentas[i]));
    if (!iguales)
        _disponerTarjetas();
    _listo = true;
}

void AlertasScreen::_disponerTarjetas()
{
    // Created once and added before any alert card, so it keeps the first place in the layout.
    if (!_vacio) {
        _vacio = new TCard(new EmptyState(QStringLiteral("celebration_outlined"),
                                          QStringLiteral("Todo en orden. No hay alertas.")),
                           QMargins(kRellenoVacio, kRellenoVacio, kRellenoVacio, kRellenoVacio));
        _vacio->setObjectName(QStringLiteral("alertasVacio"));
        _columnaTarjetas->addWidget(_vacio);
    }
    _vacio->setVisible(_contenido.alertas.empty());
    const std::size_t n = _contenido.alertas.size();
    // The pool only grows. Going from 5 alerts to 3 creates nothing, refills cards 0 to 2 and
    // hides 3 and 4; a return to 5 uses those two again.
    while (_cartas.size() < n) {
        auto* carta = new AlertaCard;
        // Adding it to the layout makes _tarjetas its parent and owner; _cartas merely points to
        // it.
        _columnaTarjetas->addWidget(carta);
        _cartas.push_back(carta);
    }
    for (std::size_t i = 0; i < _cartas.size(); ++i) {
        if (i < n)
            _cartas[i]->mostrar(_contenido.alertas[i], _compacto);
        _cartas[i]->setVisible(i < n);
    }
}
