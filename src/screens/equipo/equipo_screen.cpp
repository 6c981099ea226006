/*
 * Shows the team as three summary figures over a grid of member cards. EquipoScreen builds its
 * fixed widgets once; recalcular() then turns the Store into equipo::Cifras and equipo::Tarjeta
 * values, and a card takes its data through mostrar(). A tap on a card or on the add button opens
 * the form, and the screen doesn't read its outcome: a save notifies the Store, which the screen's
 * Refresco follows, and the figures and cards are worked out again from there.
 */
#include "screens/equipo/equipo_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "screens/equipo/equipo_formulario.h"
#include "screens/equipo/equipo_metricas.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/tarjeta_vacia.h"
#include "widgets/ui.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace m = metrica::equipo;
namespace r = rampa::equipo;

namespace {

// The inner box on `fondo`; clicks fall through to the card.
class CajaFondo : public TLienzo {
public:
    using TLienzo::TLienzo;

protected:
    // The background goes first so that the pieces are drawn over it. The inner scope ends this
    // painter before the base class paints, because a widget can have only one active painter at a
    // time.
    void paintEvent(QPaintEvent* e) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(t(this).fondo);
            p.drawRoundedRect(QRectF(rect()), m::radioCaja, m::radioCaja);
        }
        TLienzo::paintEvent(e);
    }
};

// Adds a column with a label over a value and gives both back, so that the card can fill them
// later. A label too long for its column is elided, while the value shrinks instead, since a
// cut-off amount would mislead. Equal stretch shares the row's width between the columns.
std::pair<PiezaTexto*, PiezaTexto*> columnaCifra(QHBoxLayout* fila, const QString& etiqueta, QWidget* anfitrion)
{
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    auto* e = poner(col, new PiezaTexto(anfitrion, etiqueta, r::etiquetaCifra, &TPalette::textoSuave));
    e->setModo(PiezaTexto::Modo::elidir);
    auto* v = poner(col, new PiezaTexto(anfitrion, QString(), r::valorCifra, &TPalette::texto));
    v->setModo(PiezaTexto::Modo::encoger);
    fila->addLayout(col, 1);
    return {e, v};
}

} // namespace

namespace equipo {

// The rating's five stars painted side by side.
class Estrellas : public Pieza {
public:
    explicit Estrellas(QWidget* anfitrion) : Pieza(anfitrion) {}
    // mostrar() calls this on each refresh; an unchanged rating costs no repaint.
    void setLlenas(int llenas)
    {
        if (llenas == _llenas)
            return;
        _llenas = llenas;
        repintar();
    }
    void pintar(QPainter& p, const TPalette& pal) const override
    {
        const TColor color = &TPalette::aviso;
        p.setRenderHint(QPainter::Antialiasing);
        const int l = lado();
        // Each star starts 18 pixels after the one before, its 16 plus the gap of 2, so they stand
        // at 0, 18, 36, 54 and 72. With _llenas at 3, the first three are filled and the last two
        // are outlines.
        for (int i = 0; i < kCuantas; ++i)
            pintarIcono(p, QRectF(i * (l + kEntre), 0, m::estrella, m::estrella),
                        i < _llenas ? QStringLiteral("star") : QStringLiteral("star_border"),
                        color.en(pal, &TPalette::texto), m::estrella);
    }

protected:
    // Five stars and four gaps: 5 * 16 + 4 * 2 = 88 wide and 16 high, which is where the last star
    // painted at 72 ends. Painting and measure must keep the same step.
    QSize medida() const override { return {kCuantas * lado() + (kCuantas - 1) * kEntre, lado()}; }
    QSize medidaMinima() const override { return medida(); }
    QSizePolicy politica() const override { return {QSizePolicy::Fixed, QSizePolicy::Fixed}; }

private:
    static constexpr int kCuantas = 5;
    // The gap the phone row leaves between its items.
    static constexpr int kEntre = 2;
    // Rounded up, so a fractional star size would still get whole pixels enough in the layout.
    static int lado() { return int(std::ceil(m::estrella)); }
    int _llenas = 0;
};

} // namespace equipo

// Builds the card's layout with empty texts; it shows no member until mostrar() is called.
EmpleadoCard::EmpleadoCard(std::function<void(const std::shared_ptr<Empleado>&)> alTocar, QWidget* parent)
    : TCard(nullptr, metrica::rellenoTarjeta, parent)
{
    setObjectName(QStringLiteral("empleadoCard"));
    // The member is read from _datos at the moment of the tap, not captured here, so a card that
    // has been given another member opens that one. Before the first mostrar() a tap does nothing.
    setOnTap([this, f = std::move(alTocar)] {
        if (f && _datos.empleado)
            f(_datos.empleado);
    });
    auto* c = cuerpo();
    c->setSpacing(m::entreFilas);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(m::inicialesTexto);
    _iniciales = poner(cabecera, new PiezaIniciales(this, QString(), m::iniciales), 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    _nombre = poner(textos, new PiezaTexto(this, QString(), r::nombre, &TPalette::texto));
    _nombre->setNombre(QStringLiteral("nombre"));
    _nombre->setModo(PiezaTexto::Modo::elidir);
    auto* pildoras = new QHBoxLayout;
    pildoras->setSpacing(6);
    _rol = poner(pildoras, new PiezaPildora(this, QString(), &TPalette::acento, &TPalette::acentoSuave));
    _rol->setNombre(QStringLiteral("rol"));
    _inactivo = poner(pildoras,
                      new PiezaPildora(this, QStringLiteral("Inactivo"), &TPalette::textoSuave, &TPalette::fondo));
    _inactivo->setNombre(QStringLiteral("inactivo"));
    pildoras->addStretch(1);
    textos->addLayout(pildoras);
    cabecera->addLayout(textos, 1);
    c->addLayout(cabecera);

    auto* filaTel = new QHBoxLayout;
    filaTel->setSpacing(2);
    _telefono = poner(filaTel, new PiezaTexto(this, QString(), r::telefono, &TPalette::textoSuave), 1);
    _telefono->setNombre(QStringLiteral("telefono"));
    _telefono->setModo(PiezaTexto::Modo::elidir);
    _estrellas = poner(filaTel, new equipo::Estrellas(this), 0, Qt::AlignVCenter);
    c->addLayout(filaTel);

    // A widget of its own rather than a bare layout, so that mostrar() can hide the whole access
    // row at once for members who aren't sellers.
    _filaAcceso = new TLienzo(this);
    auto* acceso = new QHBoxLayout(_filaAcceso);
    acceso->setContentsMargins(0, 0, 0, 0);
    acceso->setSpacing(6);
    _iconoAcceso = poner(acceso,
                         new PiezaIcono(_filaAcceso, QStringLiteral("phone_iphone"), m::icono, &TPalette::acento), 0,
                         Qt::AlignVCenter);
    _correo = poner(acceso, new PiezaTexto(_filaAcceso, QString(), r::correo, &TPalette::texto), 1);
    _correo->setNombre(QStringLiteral("acceso"));
    _correo->setModo(PiezaTexto::Modo::elidir);
    _comision = poner(acceso, new PiezaPildora(_filaAcceso, QString(), &TPalette::acento, &TPalette::acentoSuave), 0,
                      Qt::AlignVCenter);
    _comision->setNombre(QStringLiteral("comision"));
    c->addWidget(_filaAcceso);

    auto* caja = new CajaFondo(this);
    auto* cifras = new QHBoxLayout(caja);
    cifras->setContentsMargins(m::rellenoCaja);
    cifras->setSpacing(8);
    _sueldo = columnaCifra(cifras, QStringLiteral("Sueldo"), caja).second;
    _sueldo->setNombre(QStringLiteral("sueldo"));
    std::tie(_etiquetaSegunda, _valorSegundo) = columnaCifra(cifras, QString(), caja);
    _valorSegundo->setNombre(QStringLiteral("segundo"));
    c->addWidget(caja);
}

// May be called again with another member, so it sets both sides of each choice: icon, colours and
// visibility are written even when they return to the usual state, or the previous member's look
// would remain.
void EmpleadoCard::mostrar(const equipo::Tarjeta& d)
{
    _datos = d;
    _iniciales->setNombre(d.nombre);
    _nombre->setTexto(d.nombre);
    _rol->setTexto(d.rol);
    const TPar par = colorTono(d.tonoRol);
    _rol->setColores(par.fuerte, par.suave);
    _inactivo->setVisible(d.inactivo);
    _telefono->setTexto(d.telefono);
    _estrellas->setLlenas(d.estrellas);
    _filaAcceso->setVisible(d.vendedor);
    _iconoAcceso->setIcono(d.acceso ? QStringLiteral("phone_iphone") : QStringLiteral("phonelink_erase"));
    _iconoAcceso->setColores(d.acceso ? &TPalette::acento : &TPalette::textoSuave);
    _correo->setTexto(d.acceso ? d.correo : QStringLiteral("Sin acceso a la app"));
    _correo->setColor(d.acceso ? &TPalette::texto : &TPalette::textoSuave);
    _comision->setTexto(d.comision);
    _sueldo->setTexto(d.sueldo);
    _etiquetaSegunda->setTexto(d.etiquetaSegunda);
    _valorSegundo->setTexto(d.valorSegundo);
    // An inactive member's card is drawn faded as a whole, children included.
    if (d.inactivo && !graphicsEffect()) {
        // Created only when there is none yet, so repeated refreshes of an inactive member keep
        // the same effect.
        auto* efecto = new QGraphicsOpacityEffect(this);
        efecto->setOpacity(m::opacidadInactivo);
        setGraphicsEffect(efecto);
    } else if (!d.inactivo && graphicsEffect()) {
        // Removing the effect also deletes it, as the widget owns it; the card is then drawn at
        // full strength again.
        setGraphicsEffect(nullptr);
    }
}

// Asks about the row's own hidden state, so the answer doesn't depend on whether the card or its
// window is on screen.
bool EmpleadoCard::muestraAcceso() const { return !_filaAcceso->isHidden(); }

EquipoScreen::EquipoScreen(Store& store, CuentaService& cuenta, RelojApp& reloj, QWidget* parent)
    : QWidget(parent), _store(store), _cuenta(cuenta)
{
    setObjectName(QStringLiteral("equipoScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* agregar = botonLleno(QStringLiteral("Agregar persona"), contenido, QStringLiteral("person_add"));
    agregar->setObjectName(QStringLiteral("agregarPersona"));
    // Without a member the form opens to add one. The returned task can be dropped: QCoro tasks
    // start at once and run to their end without being held.
    connect(agregar, &QPushButton::clicked, this, [this] { _editar(); });
    _encabezado = new PageHeader(QStringLiteral("Equipo"), QStringLiteral("Personas, roles y nómina"), {agregar},
                                 contenido);
    col->addWidget(_encabezado);

    _activas = new StatTile(QStringLiteral("Personas activas"), QString(), QStringLiteral("groups"), &TPalette::acento,
                            &TPalette::acentoSuave, {}, std::nullopt, contenido);
    _nomina = new StatTile(QStringLiteral("Nómina mensual"), QString(), QStringLiteral("payments"), &TPalette::aviso,
                           &TPalette::avisoSuave, {}, std::nullopt, contenido);
    _calificacion = new StatTile(QStringLiteral("Calificación promedio"), QString(), QStringLiteral("star"),
                                 &TPalette::exito, &TPalette::exitoSuave, {}, std::nullopt, contenido);
    _activas->setObjectName(QStringLiteral("personasActivas"));
    _nomina->setObjectName(QStringLiteral("nomina"));
    _calificacion->setObjectName(QStringLiteral("calificacion"));
    auto* cifras = new ResponsiveGrid({_activas, _nomina, _calificacion}, m::anchoTile, m::espacioRejilla, contenido);
    cifras->rejilla()->setAltoComun(true);
    col->addWidget(cifras);
    col->addSpacing(int(m::espacioRejilla));

    _rejilla = new ResponsiveGrid({}, m::anchoTarjeta, m::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaEquipo"));
    col->addWidget(_rejilla);
    _vacio = tarjetaVacia(QStringLiteral("sinEquipo"), QStringLiteral("groups"),
                          QStringLiteral("Aún no hay nadie en tu equipo. Agrega a la primera persona con «Agregar "
                                         "persona»."),
                          contenido);
    col->addWidget(_vacio);
    col->addStretch(1);

    // A seller's "Vendido este mes" follows his orders and the month.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_store, TipoRegistro::equipo | TipoRegistro::pedidos);
    // The minute tick lets the monthly sales start over when the month turns, even if nothing in
    // the Store changes.
    _refresco->seguirMinuto(reloj);
    // The first fill is made directly, without waiting for a change or a tick; the widgets it
    // writes to all exist by now.
    recalcular();
}

// _cartas may hold hidden cards, which are left out, so the list matches what the grid shows.
QList<EmpleadoCard*> EquipoScreen::tarjetas() const
{
    QList<EmpleadoCard*> r;
    for (EmpleadoCard* c : _cartas)
        if (!c->isHidden())
            r << c;
    return r;
}

// Works everything out again from the Store instead of tracking what changed. The figures skip
// inactive members while the cards include them, so a team with only inactive people shows zero
// active and still has cards, not the empty notice.
void EquipoScreen::recalcular()
{
    const equipo::Cifras c = equipo::cifras(_store);
    _activas->setValor(c.activas);
    _nomina->setValor(c.nomina);
    _calificacion->setValor(c.calificacion);
    const std::vector<equipo::Tarjeta> v = equipo::tarjetas(_store, FechaHora::ahora());
    // The function makes a card when the grid needs one, under the parent it is given. Its tap
    // handler leads back to _editar with the member the card then shows.
    llenarRejilla(_rejilla, _cartas, QList<equipo::Tarjeta>(v.begin(), v.end()), [this](QWidget* padre) {
        return new EmpleadoCard([this](const std::shared_ptr<Empleado>& e) { _editar(e); }, padre);
    });
    _vacio->setVisible(v.empty());
}

// Holds the member by value while the form is open, so the record lives on even if the Store drops
// it. Nothing of the screen is touched after the wait, as the cards are refreshed by the Store's
// notification.
QCoro::Task<> EquipoScreen::_editar(std::shared_ptr<Empleado> empleado)
{
    co_await editarEmpleado(this, _store, _cuenta, std::move(empleado));
}
