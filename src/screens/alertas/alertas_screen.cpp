#include "screens/alertas/alertas_screen.h"

#include "data/store.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
constexpr TipoTexto kTituloAlerta = rampa::cuerpo.con(rampa::pesoNegrita);
constexpr TipoTexto kDetalleAlerta = rampa::detalle;
// Narrower than the text column of any window (at 420 wide it is about 250).
constexpr int kAnchoTextoMinimo = 120;

// A wrapped text's height at a width, as the label of the widget card measured it, given the width of
// its single line: a text that fits on one line (most alerts) is not broken into lines at all.
int altoAjustadoEn(const QFont& f, const QString& texto, double anchoLinea, int ancho, bool estimar)
{
    const int linea = enPixeles(altoLinea(f));
    if (texto.isEmpty() || anchoLinea <= ancho)
        return linea;
    // While a layout is still settling it asks for heights at widths no window has (a new child's
    // default of about a hundred pixels); breaking every alert into lines there would cost more than the
    // whole screen. The count of lines is estimated instead; the real width gets the real breaks.
    if (estimar || ancho < kAnchoTextoMinimo)
        return linea * int(std::min(std::ceil(anchoLinea / std::max(1, ancho)), 1000.0));
    return std::max(linea, enPixeles(altoAjustado(f, texto, std::max(1, ancho))));
}

} // namespace

// One alert painted as its card: the level's bar, the icon box, title over detail, the level pill on a
// wide window, the chevron. The whole card is tapped.
class AlertasPintor : public ColumnaTarjetas::Pintor {
public:
    AlertasPintor(const std::vector<Alerta>& alertas, const bool& compacto)
        : _alertas(alertas), _compacto(compacto), _fTitulo(fuente(kTituloAlerta)), _fDetalle(fuente(kDetalleAlerta))
    {
        for (auto& t : _avances)
            t.fill(-1);
        for (NivelAlerta nivel : {NivelAlerta::critica, NivelAlerta::aviso, NivelAlerta::info})
            _pills[std::size_t(nivel)] = tamanoPill(aspectoNivel(nivel).etiqueta, false);
    }

    int cantidad() const override { return int(_alertas.size()); }
    // Alerts have no id: the text says which matter it is.
    QString clave(int fila) const override
    {
        const Alerta& a = _alertas[std::size_t(fila)];
        return a.titulo + u'\x1f' + a.seccion;
    }
    bool tocable(int) const override { return true; }
    int alto(int fila, int ancho) const override { return disponer(fila, ancho).alto; }
    int altoEstimado(int fila, int ancho) const override { return disponer(fila, ancho, true).alto; }
    // The alerts changed: the widths of their texts are measured again when asked for.
    void olvidar() { _anchos.clear(); }

    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& e) const override
    {
        const Alerta& alerta = _alertas[std::size_t(fila)];
        const Disposicion d = disponer(fila, int(caja.width()));
        const TPalette& pal = e.paleta;
        const AspectoNivel aspecto = aspectoNivel(alerta.nivel);
        const QColor fuerte = pal.*aspecto.colores.fuerte;
        const QColor suave = pal.*aspecto.colores.suave;

        pintarFondoTarjeta(p, caja, pal, e, pal.superficie);

        QPainterPath barra;
        barra.addRoundedRect(d.barra, kRadioBarra, kRadioBarra);
        p.fillPath(barra, fuerte);
        p.setPen(Qt::NoPen);
        p.setBrush(suave);
        p.drawRoundedRect(d.icono, metrica::radioCajaIcono, metrica::radioCajaIcono);
        pintarIcono(p, d.icono, alerta.icono, fuerte, kIconoCard);

        p.setPen(pal.texto);
        p.setFont(_fTitulo);
        pintarAjustado(p, d.titulo, Qt::AlignLeft | Qt::AlignVCenter, alerta.titulo);
        p.setPen(pal.textoSuave);
        p.setFont(_fDetalle);
        pintarAjustado(p, d.detalle, Qt::AlignLeft | Qt::AlignVCenter, alerta.detalle);
        if (!d.pill.isNull())
            pintarPill(p, d.pill, aspecto.etiqueta, fuerte, suave, false);
        pintarIcono(p, d.chevron, QStringLiteral("chevron_right_rounded"), pal.textoSuave, metrica::iconoBuscador);
    }

private:
    struct Disposicion {
        int alto = 0;
        QRectF barra, icono, titulo, detalle, pill, chevron;
    };

    // The single-line width of an alert's title (0) or detail (1), the same at every width, so a layout
    // that asks for many widths shapes each text once; and not even once while the sum of its characters'
    // own advances (shaping only brings them closer) fits in `ancho`, as it does for most alerts.
    double anchoTexto(int fila, int cual, int ancho) const
    {
        if (_anchos.size() != _alertas.size())
            _anchos.assign(_alertas.size(), {});
        Ancho& a = _anchos[std::size_t(fila)][std::size_t(cual)];
        if (a.exacto)
            return a.valor;
        const Alerta& alerta = _alertas[std::size_t(fila)];
        const QString& texto = cual == 0 ? alerta.titulo : alerta.detalle;
        const double cota = sumaAvances(cual, texto);
        if (cota + 1 <= ancho)
            return cota;
        a = {QFontMetricsF(cual == 0 ? _fTitulo : _fDetalle).horizontalAdvance(texto), true};
        return a.valor;
    }

    // With `estimar`, a text wider than its column counts the lines its width fills, without breaking it.
    double sumaAvances(int cual, const QString& texto) const
    {
        std::array<double, 256>& tabla = _avances[std::size_t(cual)];
        const QFontMetricsF fm(cual == 0 ? _fTitulo : _fDetalle);
        double suma = 0;
        for (const QChar c : texto) {
            if (c.unicode() < 256) {
                double& a = tabla[c.unicode()];
                if (a < 0)
                    a = fm.horizontalAdvance(c);
                suma += a;
            } else {
                suma += fm.horizontalAdvance(c);
            }
        }
        return suma;
    }

    Disposicion disponer(int fila, int ancho, bool estimar = false) const
    {
        const Alerta& a = _alertas[std::size_t(fila)];
        Disposicion d;
        const int x0 = kRellenoTarjeta;
        const int dentro = std::max(0, ancho - 2 * kRellenoTarjeta);
        const int chevron = int(std::ceil(metrica::iconoBuscador));
        QSize pill;
        if (!_compacto)
            pill = _pills[std::size_t(a.nivel)];
        const int anchoNivel = _compacto ? 0 : pill.width() + kAntesChevron;
        const int caja = int(kCajaIcono);
        const int wTextos = std::max(0, dentro - kAnchoBarra - kHuecoCard - caja - kHuecoCard - anchoNivel - chevron);
        const int hTitulo = altoAjustadoEn(_fTitulo, a.titulo, anchoTexto(fila, 0, wTextos), wTextos, estimar);
        const int hDetalle = altoAjustadoEn(_fDetalle, a.detalle, anchoTexto(fila, 1, wTextos), wTextos, estimar);
        const int hTextos = hTitulo + kBajoTitulo + hDetalle;
        const int hFila = std::max({caja, hTextos, pill.height(), chevron});
        const int y0 = kRellenoTarjeta;
        d.barra = QRectF(x0, y0, kAnchoBarra, hFila);
        int x = x0 + kAnchoBarra + kHuecoCard;
        d.icono = QRectF(x, y0 + (hFila - caja) / 2, caja, caja);
        x += caja + kHuecoCard;
        const int yTextos = y0 + (hFila - hTextos) / 2;
        d.titulo = QRectF(x, yTextos, wTextos, hTitulo);
        d.detalle = QRectF(x, yTextos + hTitulo + kBajoTitulo, wTextos, hDetalle);
        x += wTextos;
        if (!_compacto) {
            d.pill = QRectF(x, y0 + (hFila - pill.height()) / 2, pill.width(), pill.height());
            x += anchoNivel;
        }
        d.chevron = QRectF(x, y0 + (hFila - chevron) / 2, chevron, chevron);
        d.alto = y0 + hFila + kRellenoTarjeta;
        return d;
    }

    const std::vector<Alerta>& _alertas;
    const bool& _compacto;
    QFont _fTitulo, _fDetalle;
    std::array<QSize, 3> _pills;
    mutable std::array<std::array<double, 256>, 2> _avances;
    struct Ancho {
        double valor = 0;
        bool exacto = false;
    };
    mutable std::vector<std::array<Ancho, 2>> _anchos;
};

namespace {

bool mismaAlerta(const Alerta& a, const Alerta& b)
{
    return a.titulo == b.titulo && a.detalle == b.detalle && a.nivel == b.nivel && a.icono == b.icono
        && a.seccion == b.seccion;
}

bool mismasAlertas(const std::vector<Alerta>& a, const std::vector<Alerta>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), mismaAlerta);
}

} // namespace

AspectoNivel aspectoNivel(NivelAlerta nivel)
{
    switch (nivel) {
    case NivelAlerta::critica:
        return {{&TPalette::peligro, &TPalette::peligroSuave},
                QStringLiteral("Crítica"),
                QStringLiteral("Críticas"),
                QStringLiteral("error_outline_rounded")};
    case NivelAlerta::aviso:
        return {{&TPalette::aviso, &TPalette::avisoSuave},
                QStringLiteral("Aviso"),
                QStringLiteral("Avisos"),
                QStringLiteral("warning_amber_rounded")};
    case NivelAlerta::info:
        break;
    }
    return {{&TPalette::info, &TPalette::infoSuave},
            QStringLiteral("Info"),
            QStringLiteral("Recordatorios"),
            QStringLiteral("info_outline_rounded")};
}

AlertasScreen::AlertasScreen(Store& store, RelojApp& reloj, Navegacion navegacion, QWidget* parent)
    : QWidget(parent), _store(store), _navegacion(std::move(navegacion))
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
        auto* tile = new StatTile(a.tituloCuenta, QStringLiteral("0"), a.iconoCuenta, a.colores.fuerte,
                                  a.colores.suave);
        _tiles[std::size_t(nivel)] = tile;
        tiles << tile;
    }
    auto* cifras = new ResponsiveGrid(tiles, kAnchoMinimoTile, kEspacioTiles);
    cifras->rejilla()->setAltoComun(true);
    col->addWidget(cifras);
    col->addSpacing(kBajoTiles);
    _vacio = new TCard(new EmptyState(QStringLiteral("celebration_outlined"),
                                      QStringLiteral("Todo en orden. No hay alertas.")),
                       QMargins(kRellenoVacio, kRellenoVacio, kRellenoVacio, kRellenoVacio));
    _vacio->setObjectName(QStringLiteral("alertasVacio"));
    col->addWidget(_vacio);
    _pintor = std::make_unique<AlertasPintor>(_contenido.alertas, _compacto);
    _columna = new ColumnaTarjetas(_pintor.get(), kEntreTarjetas, cuerpo);
    _columna->setObjectName(QStringLiteral("alertas"));
    connect(_columna, &ColumnaTarjetas::tocada, this, [this](int fila) {
        if (fila < 0 || std::size_t(fila) >= _contenido.alertas.size())
            return;
        if (const auto seccion = seccionDeAlerta(_contenido.alertas[std::size_t(fila)]))
            _navegacion.irA(*seccion);
    });
    col->addWidget(_columna);
    col->addStretch(1);

    _compacto = compacto(this);
    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosRegistros);
    _refresco->seguirMinuto(reloj);
    alCambiarCompacto(this, [this](bool c) {
        _compacto = c;
        _disponerTarjetas();
    });
    _recalcular();
}

AlertasScreen::~AlertasScreen()
{
    // The column paints from the painter: it goes first.
    delete _columna;
}

void AlertasScreen::_recalcular()
{
    ContenidoAlertas nuevo = contenidoAlertas(_store.alertas());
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
    _vacio->setVisible(_contenido.alertas.empty());
    _columna->setVisible(!_contenido.alertas.empty());
    _pintor->olvidar();
    _columna->recalcular();
}
