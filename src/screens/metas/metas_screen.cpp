/*
 * Shows the goals as a grid of cards, each with a ring, and opens the form on a tap. Everything on
 * screen comes from recalcular: it reads the cards from metas::tarjetas, llenarRejilla puts them
 * into MetaCard widgets, and each card passes its progress, tone and centre text to its
 * AnilloMeta. Taps end in _editar, which awaits the form and updates nothing itself; the notice
 * sent when a goal is saved or deleted reaches Refresco, which calls recalcular again.
 */
#include "screens/metas/metas_screen.h"

#include "data/store.h"
#include "screens/metas/metas_formulario.h"
#include "screens/metas/metas_metricas.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace m = metrica::metas;
namespace r = rampa::metas;

AnilloMeta::AnilloMeta(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("anilloMeta"));
    setFixedSize(int(m::anillo), int(m::anillo));
    // The ring's colours are looked up on the palette while painting, so a change of theme needs
    // no more than a repaint.
    repintarConTema(this);
    _trofeo = new TIcono(QStringLiteral("emoji_events"), m::trofeo, &TPalette::exito, {}, 0, 0, this);
    _trofeo->setObjectName(QStringLiteral("trofeo"));
    // The icon sits in no layout, so it must take its own size before that size can be used to
    // centre it.
    _trofeo->adjustSize();
    _trofeo->move((width() - _trofeo->width()) / 2, (height() - _trofeo->height()) / 2);
    _trofeo->hide();
}

QSize AnilloMeta::sizeHint() const { return {int(m::anillo), int(m::anillo)}; }

void AnilloMeta::mostrar(double progreso, Tono tono, const QString& centro)
{
    // Recalculations also come with the clock, mostly with the same values, and then need no
    // repaint. The first call cannot match the initial state by mistake: a card with progress 0
    // has the text "0%", and one with an empty text has a progress of at least 1.
    if (progreso == _progreso && tono == _tono && centro == _centro)
        return;
    _progreso = progreso;
    _tono = tono;
    _centro = centro;
    _trofeo->setVisible(centro.isEmpty());
    update();
}

void AnilloMeta::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // A pen paints half its width on each side of the path, so the box shrinks by 4.5 on every
    // side and the 9 wide stroke stays inside the 86 wide widget. This variable does not hide the
    // namespace alias in m::grosorAnillo, since a name before :: is looked up among namespaces and
    // types only.
    const double m = m::grosorAnillo / 2;
    const QRectF caja = QRectF(rect()).adjusted(m, m, -m, -m);
    QPen pista(p.borde, m::grosorAnillo);
    g.setPen(pista);
    g.drawEllipse(caja);
    if (_progreso > 0) {
        QPen arco(p.*colorTono(_tono).fuerte, m::grosorAnillo, Qt::SolidLine, Qt::RoundCap);
        g.setPen(arco);
        // Clockwise from the top.
        g.drawArc(caja, 90 * 16, -int(std::lround(_progreso * 360 * 16)));
    }
    if (!_centro.isEmpty()) {
        g.setPen(p.texto);
        g.setFont(fuente(r::centro));
        g.drawText(rect(), Qt::AlignCenter, _centro);
    }
}

MetaCard::MetaCard(std::function<void(const std::shared_ptr<Meta>&)> alTocar, QWidget* parent)
    : TCard(nullptr, metrica::rellenoTarjeta, parent)
{
    setObjectName(QStringLiteral("metaCard"));
    // The goal is read from _datos at the moment of the tap, so a card that has since been given
    // other data opens the goal it shows now. Before the first mostrar there is no goal and the
    // tap does nothing.
    setOnTap([this, f = std::move(alTocar)] {
        if (f && _datos.meta)
            f(_datos.meta);
    });
    auto* fila = new QHBoxLayout;
    fila->setSpacing(m::anilloTextos);
    _anillo = new AnilloMeta(this);
    fila->addWidget(_anillo, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(m::entreLineas);
    // This stretch and its twin below the three lines keep them centred against the ring.
    textos->addStretch(1);
    const auto linea = [&](const TipoTexto& tipo, TColor color, const char* nombre) {
        auto* p = poner(textos, new PiezaTexto(this, QString(), tipo, color));
        p->setNombre(QString::fromLatin1(nombre));
        p->setModo(PiezaTexto::Modo::elidir);
        return p;
    };
    _titulo = linea(r::titulo, &TPalette::texto, "titulo");
    _avance = linea(r::avance, &TPalette::texto, "avance");
    _estado = linea(r::estado, &TPalette::textoSuave, "estado");
    textos->addStretch(1);
    fila->addLayout(textos, 1);
    cuerpo()->addLayout(fila);
}

void MetaCard::mostrar(const metas::Tarjeta& d)
{
    _datos = d;
    _anillo->mostrar(d.progreso, d.tonoAnillo, d.centro);
    _titulo->setTexto(d.titulo);
    _avance->setTexto(d.avance);
    _estado->setTexto(d.estado);
    _estado->setColor(colorTono(d.tonoEstado).fuerte);
}

MetasScreen::MetasScreen(Store& store, RelojApp& reloj, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("metasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* nueva = botonLleno(QStringLiteral("Nueva meta"), contenido, QStringLiteral("add"));
    nueva->setObjectName(QStringLiteral("nuevaMeta"));
    connect(nueva, &QPushButton::clicked, this, [this] { _editar(); });
    _encabezado = new PageHeader(QStringLiteral("Metas"), QString(), {nueva}, contenido);
    col->addWidget(_encabezado);

    _rejilla = new ResponsiveGrid({}, m::anchoTarjeta, m::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaMetas"));
    col->addWidget(_rejilla);
    _vacio = new TCard(new EmptyState(QStringLiteral("flag"), QStringLiteral("Ponte una meta para este mes.")),
                       metrica::rellenoTarjeta, contenido);
    _vacio->setObjectName(QStringLiteral("sinMetas"));
    col->addWidget(_vacio);
    col->addStretch(1);

    // The first goal follows the month's sales, and "this month" moves with the clock.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_store, TipoRegistro::metas | TipoRegistro::pedidos);
    _refresco->seguirMinuto(reloj);
    // Fills the screen at once, without waiting for the first notice or minute.
    recalcular();
}

QList<MetaCard*> MetasScreen::tarjetas() const
{
    QList<MetaCard*> r;
    for (MetaCard* c : _cartas)
        if (!c->isHidden())
            r << c;
    return r;
}

bool MetasScreen::muestraVacio() const { return !_vacio->isHidden(); }

void MetasScreen::recalcular()
{
    // Has to come first: the subtitle and the cards below both read the first goal's current
    // value.
    metas::fijarVentasDelMes(_store);
    _encabezado->setSubtitulo(metas::subtitulo(_store));
    const std::vector<metas::Tarjeta> v = metas::tarjetas(_store, FechaHora::ahora());
    const QList<metas::Tarjeta> datos(v.begin(), v.end());
    llenarRejilla(_rejilla, _cartas, datos, [this](QWidget* padre) {
        return new MetaCard([this](const std::shared_ptr<Meta>& m) { _editar(m); }, padre);
    });
    _rejilla->setVisible(!datos.isEmpty());
    _vacio->setVisible(datos.isEmpty());
}

// The goal is taken by value, so the coroutine keeps it alive while the form is open. The tap
// handlers drop the returned task; a QCoro task starts at once and runs on without it.
QCoro::Task<> MetasScreen::_editar(std::shared_ptr<Meta> meta) { co_await editarMeta(this, _store, std::move(meta)); }
