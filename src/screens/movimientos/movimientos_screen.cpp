/*
 * Shows the stock movements as a list of painted rows with a filter by kind above it. Data runs
 * from the Store through MovimientosModel and FiltroLista to the list, where MovimientoDelegate
 * paints each row from the model's roles. A click on a segment and a call from code both go
 * through setFiltro, which sets the chosen segment and the filter together. What a row takes from
 * the products and the clock is not part of the movement itself, so Refresco calls recalcular to
 * have the rows read again.
 */
#include "screens/movimientos/movimientos_screen.h"

#include "data/store.h"
#include "data/reloj_app.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/movimientos/movimientos_metricas.h"
#include "screens/movimientos/movimientos_logica.h"
#include "data/filtro_lista.h"
#include "theme/t_texto_pintado.h"
#include "widgets/fila_delegate.h"
#include "widgets/lista_filas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A movement: the kind's square icon, the product over the detail line, the signed quantity.
class MovimientoDelegate : public FilaDelegate {
public:
    explicit MovimientoDelegate(QObject* parent) : FilaDelegate(parent) { altoFila = metrica::movimientos::altoFila; }

protected:
    void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& i) const override
    {
        const TPalette& pal = fila.paleta;
        p.setRenderHint(QPainter::Antialiasing);
        // The role carries the kind as an int, so it is cast back; the colours and icon set next
        // are those of an adjustment and stay unless the kind is an entry or an exit.
        const auto tipo = TipoMovimiento(i.data(MovimientosRasgos::rolTipo).toInt());
        QColor fuerte = pal.info, suave = pal.infoSuave;
        QString nombre = QStringLiteral("tune");
        if (tipo == TipoMovimiento::entrada) {
            fuerte = pal.exito;
            suave = pal.exitoSuave;
            nombre = QStringLiteral("south_west");
        } else if (tipo == TipoMovimiento::salida) {
            fuerte = pal.peligro;
            suave = pal.peligroSuave;
            nombre = QStringLiteral("north_east");
        }
        const QRectF c = fila.contenido;
        const double l = metrica::movimientos::cajaIcono;
        const QRectF caja(c.left(), c.center().y() - l / 2, l, l);
        p.setPen(Qt::NoPen);
        p.setBrush(suave);
        p.drawRoundedRect(caja, metrica::movimientos::radioIcono, metrica::movimientos::radioIcono);
        pintarIcono(p, caja, nombre, fuerte, metrica::movimientos::icono);

        const QString cantidad = i.data(MovimientosRasgos::rolCantidad).toString();
        const QFont fC = fuente(rampa::movimientos::cantidad);
        // The quantity is measured first because it keeps its full width; the texts get what is
        // left. With content from 0 to 400 and a quantity 40 wide, the icon box ends at 38, the
        // texts start at 50 and have 400 - 40 - 16 - 50 = 294.
        const double wC = anchoAjustado(fC, cantidad);
        p.setFont(fC);
        p.setPen(fuerte);
        pintarLinea(p, QRectF(c.right() - wC, c.top(), wC, c.height()), Qt::AlignRight | Qt::AlignVCenter, cantidad);

        const double x = caja.right() + 12;
        // A row too narrow for both gives 0 rather than a negative width.
        const double w = std::max(0.0, c.right() - wC - 16 - x);
        const QFont fN = fuente(rampa::movimientos::nombre);
        const QFont fD = fuente(rampa::movimientos::detalle);
        const double hN = altoLinea(fN), hD = altoLinea(fD);
        // Centres both lines and the gap of 2 between them as one block: heights of 20 and 16
        // around a centre at 33 start at 33 - 19 = 14.
        const double y = c.center().y() - (hN + 2 + hD) / 2;
        // Kept by row: a row that now shows another movement finds another text and cuts it again.
        if (_lineas.size() > 4096)
            _lineas.clear();
        // Taken after the possible clear above, which would leave an earlier reference dangling;
        // operator[] adds an empty entry for a row not painted before.
        LineasFila& lineas = _lineas[i.row()];
        p.setFont(fN);
        p.setPen(pal.texto);
        lineas.nombre.cortar(fN, i.data(Qt::DisplayRole).toString(), w);
        lineas.nombre.pintar(p, QRectF(x, y, w, hN), Qt::AlignLeft | Qt::AlignVCenter);
        p.setFont(fD);
        p.setPen(pal.textoSuave);
        lineas.detalle.cortar(fD, i.data(MovimientosRasgos::rolDetalle).toString(), w);
        lineas.detalle.pintar(p, QRectF(x, y + hN + 2, w, hD), Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    // A row's product and detail as its width cuts them: every hover and scroll paints them again.
    struct LineasFila {
        LineaCortada nombre, detalle;
    };
    // Mutable because pintarFila is const and still fills it.
    mutable QHash<int, LineasFila> _lineas;
};

} // namespace


MovimientosScreen::MovimientosScreen(Store& store, RelojApp& reloj, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("movimientosScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto* registrar = botonLleno(QStringLiteral("Registrar movimiento"), this, QStringLiteral("add"));
    registrar->setObjectName(QStringLiteral("registrarMovimiento"));
    // The this-> is needed, since the plain name is the button here. The task it returns is
    // dropped, and a QCoro task runs on without being held.
    connect(registrar, &QPushButton::clicked, this, [this] { this->registrar(); });
    col->addWidget(new PageHeader(QStringLiteral("Movimientos"),
                                  QStringLiteral("Entradas, salidas y ajustes de inventario"), {registrar}, this));

    _modelo = new MovimientosModel(_store, this);
    _filtrado = new FiltroLista(this);
    _filtrado->setSourceModel(_modelo);
    Segmented::Opciones opciones;
    // An invalid QVariant stands for all kinds, so that no int has to be set aside for it; the
    // callback below turns it back into nullopt.
    for (const auto& [tipo, etiqueta] : movimientos::filtros())
        opciones.append({tipo ? QVariant(int(*tipo)) : QVariant(), etiqueta});
    _segmentos = new Segmented(
        QVariant(), opciones,
        [this](const QVariant& v) {
            setFiltro(v.isValid() ? std::optional<TipoMovimiento>(TipoMovimiento(v.toInt())) : std::nullopt);
        },
        this);
    _segmentos->setObjectName(QStringLiteral("filtroTipo"));
    col->addWidget(_segmentos, 0, Qt::AlignLeft);

    auto* tarjeta = new TCard(nullptr, QMargins(1, 8, 1, 8), this);
    ListaConVacio::Opciones comoLista;
    comoLista.margenVacio = metrica::rellenoTarjeta;
    _lista = new ListaConVacio(QStringLiteral("listaMovimientos"), _filtrado, new MovimientoDelegate(this),
                               new EmptyState(QStringLiteral("swap_horiz"),
                                              QStringLiteral("Sin movimientos registrados.")),
                               comoLista, tarjeta);
    tarjeta->cuerpo()->addWidget(_lista, 1);
    col->addWidget(tarjeta, 1);

    auto* refresco = new Refresco(this, [this] { recalcular(); });
    refresco->seguir(_store, TipoRegistro::productos);
    refresco->seguirMinuto(reloj);
}

QListView* MovimientosScreen::lista() const { return _lista->lista(); }

bool MovimientosScreen::muestraVacio() const { return _lista->muestraVacio(); }

void MovimientosScreen::setFiltro(std::optional<TipoMovimiento> filtro)
{
    _segmentos->setValor(filtro ? QVariant(int(*filtro)) : QVariant());
    // An empty segment list lets all kinds through.
    _filtrado->setSegmentos(filtro ? QStringList{MovimientosRasgos::segmento(*filtro)} : QStringList{});
}

void MovimientosScreen::reiniciar()
{
    if (_segmentos->valor().isValid())
        setFiltro(std::nullopt);
}

void MovimientosScreen::recalcular() { _modelo->todasCambiaron(); }

QCoro::Task<> MovimientosScreen::registrar() { co_await ajustarStock(this, _store, nullptr); }
