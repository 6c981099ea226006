#include "screens/alertas_screen.h"

#include "data/store.h"
#include "shell/shell_logica.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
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
    BarraNivel(TRol color, QWidget* parent) : QWidget(parent), _color(color)
    {
        setFixedWidth(kAnchoBarra);
        repintarConTema(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), kRadioBarra, kRadioBarra);
        p.fillPath(forma, t(this).*_color);
    }

private:
    TRol _color;
};

QWidget* tarjetaAlerta(const Alerta& alerta, bool compacto)
{
    const AspectoNivel aspecto = aspectoNivel(alerta.nivel);
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(new BarraNivel(aspecto.colores.fuerte, fila));
    h->addSpacing(kHuecoCard);
    auto* caja = new TIcono(alerta.icono, kIconoCard, aspecto.colores.fuerte, aspecto.colores.suave, kCajaIcono,
                            metrica::radioCajaIcono);
    h->addWidget(caja, 0, Qt::AlignVCenter);
    h->addSpacing(kHuecoCard);
    auto* textos = new QWidget;
    auto* v = new QVBoxLayout(textos);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(kBajoTitulo);
    auto* titulo = new TEtiqueta(alerta.titulo, kTituloAlerta);
    titulo->setObjectName(QStringLiteral("alertaTitulo"));
    v->addWidget(titulo);
    v->addWidget(new TEtiqueta(alerta.detalle, kDetalleAlerta, &TPalette::textoSuave));
    h->addWidget(textos, 1, Qt::AlignVCenter);
    if (!compacto) {
        auto* pill = new Pill(aspecto.etiqueta, aspecto.colores.fuerte, aspecto.colores.suave);
        pill->setObjectName(QStringLiteral("alertaNivel"));
        h->addWidget(pill, 0, Qt::AlignVCenter);
        h->addSpacing(kAntesChevron);
    }
    h->addWidget(new TIcono(QStringLiteral("chevron_right_rounded"), metrica::iconoBuscador, &TPalette::textoSuave),
                 0, Qt::AlignVCenter);

    auto* card = new TCard(fila, QMargins(kRellenoTarjeta, kRellenoTarjeta, kRellenoTarjeta, kRellenoTarjeta));
    card->setObjectName(QStringLiteral("alertaCard"));
    card->setProperty("seccion", alerta.seccion);
    card->setOnTap([seccion = alerta.seccion] { irA(seccion); });
    return card;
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
        break;
    }
    return {{&TPalette::info, &TPalette::infoSuave}, QStringLiteral("Info"), QStringLiteral("Recordatorios"),
            QStringLiteral("info_outline_rounded")};
}

AlertasScreen::AlertasScreen(Store& store, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("AlertasScreen"));
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    exterior->addWidget(scroll);

    auto* cuerpo = new QWidget;
    cuerpo->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, kArribaLista, 0, kAbajoLista);
    col->setSpacing(0);
    col->addWidget(new PageHeader(QStringLiteral("Alertas"),
                                  QStringLiteral("Lo que necesita tu atención, ordenado por urgencia")));
    QList<QWidget*> tiles;
    for (NivelAlerta nivel : {NivelAlerta::critica, NivelAlerta::aviso, NivelAlerta::info}) {
        const AspectoNivel a = aspectoNivel(nivel);
        auto* tile = new StatTile(a.tituloCuenta, QStringLiteral("0"), a.iconoCuenta, a.colores.fuerte, a.colores.suave);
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
    scroll->setWidget(cuerpo);

    _compacto = compacto(this);
    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosTipos);
    alCambiarCompacto(this, [this](bool c) {
        _compacto = c;
        _disponerTarjetas();
    });
    _recalcular();
}

QList<QWidget*> AlertasScreen::tarjetas() const
{
    QList<QWidget*> r;
    for (int i = 0; i < _columnaTarjetas->count(); ++i)
        if (QWidget* w = _columnaTarjetas->itemAt(i)->widget())
            r << w;
    return r;
}

void AlertasScreen::_recalcular()
{
    _contenido = contenidoAlertas(_store.alertas());
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setValor(QString::number(_contenido.cuentas[i]));
    _disponerTarjetas();
}

void AlertasScreen::_disponerTarjetas()
{
    while (QLayoutItem* item = _columnaTarjetas->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_contenido.alertas.empty()) {
        auto* vacio = new TCard(new EmptyState(QStringLiteral("celebration_outlined"),
                                               QStringLiteral("Todo en orden. No hay alertas.")),
                                QMargins(kRellenoVacio, kRellenoVacio, kRellenoVacio, kRellenoVacio));
        vacio->setObjectName(QStringLiteral("alertasVacio"));
        _columnaTarjetas->addWidget(vacio);
        return;
    }
    for (const Alerta& a : _contenido.alertas)
        _columnaTarjetas->addWidget(tarjetaAlerta(a, _compacto));
}
