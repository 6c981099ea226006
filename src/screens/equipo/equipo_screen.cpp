#include "screens/equipo/equipo_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "screens/equipo/equipo_formulario.h"
#include "screens/equipo/equipo_metricas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace me = metrica::equipo;
namespace re = rampa::equipo;

namespace {

TPar paresDe(equipo::Tono tono)
{
    switch (tono) {
    case equipo::Tono::acento:
        return {&TPalette::acento, &TPalette::acentoSuave};
    case equipo::Tono::info:
        return {&TPalette::info, &TPalette::infoSuave};
    case equipo::Tono::aviso:
        return {&TPalette::aviso, &TPalette::avisoSuave};
    case equipo::Tono::peligro:
        return {&TPalette::peligro, &TPalette::peligroSuave};
    case equipo::Tono::exito:
        break;
    }
    return {&TPalette::exito, &TPalette::exitoSuave};
}

// The inner box on `fondo`; clicks fall through to the card.
class CajaFondo : public QWidget {
public:
    explicit CajaFondo(QWidget* parent) : QWidget(parent) { repintarConTema(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t(this).fondo);
        p.drawRoundedRect(QRectF(rect()), me::radioCaja, me::radioCaja);
    }
};

std::pair<TEtiqueta*, TEtiqueta*> columnaCifra(QHBoxLayout* fila, const QString& etiqueta, QWidget* parent)
{
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    auto* e = new TEtiqueta(etiqueta, re::etiquetaCifra, &TPalette::textoSuave, parent);
    e->setModo(TEtiqueta::Modo::elidir);
    col->addWidget(e);
    auto* v = new TEtiqueta(QString(), re::valorCifra, &TPalette::texto, parent);
    v->setModo(TEtiqueta::Modo::encoger);
    col->addWidget(v);
    fila->addLayout(col, 1);
    return {e, v};
}

} // namespace

namespace equipo_vista {

// The rating's five stars painted side by side in one widget: a card is rebuilt for every member, and five
// icon widgets per card cost more to make and lay out than the row they draw.
class Estrellas : public QWidget {
public:
    explicit Estrellas(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int l = lado();
        setFixedSize(kCuantas * l + (kCuantas - 1) * kEntre, l);
        repintarConTema(this);
    }
    void setLlenas(int llenas)
    {
        if (llenas == _llenas)
            return;
        _llenas = llenas;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TPalette& pal = t(this);
        const TColor color = &TPalette::aviso;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int l = lado();
        for (int i = 0; i < kCuantas; ++i)
            pintarIcono(p, QRectF(i * (l + kEntre), 0, me::estrella, me::estrella),
                        i < _llenas ? QStringLiteral("star") : QStringLiteral("star_border"),
                        color.en(pal, &TPalette::texto), me::estrella);
    }

private:
    static constexpr int kCuantas = 5;
    // The gap the phone row leaves between its items.
    static constexpr int kEntre = 2;
    static int lado() { return int(std::ceil(me::estrella)); }
    int _llenas = 0;
};

} // namespace equipo_vista

EmpleadoCard::EmpleadoCard(std::function<void(const std::shared_ptr<Empleado>&)> alTocar, QWidget* parent)
    : TCard(nullptr, metrica::rellenoTarjeta, parent)
{
    setObjectName(QStringLiteral("empleadoCard"));
    setOnTap([this, f = std::move(alTocar)] {
        if (f && _datos.empleado)
            f(_datos.empleado);
    });
    auto* c = cuerpo();
    c->setSpacing(me::entreFilas);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(me::inicialesTexto);
    _iniciales = new Initials(QString(), me::iniciales, this);
    cabecera->addWidget(_iniciales, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    _nombre = new TEtiqueta(QString(), re::nombre, &TPalette::texto, this);
    _nombre->setObjectName(QStringLiteral("nombre"));
    _nombre->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(_nombre);
    auto* pildoras = new QHBoxLayout;
    pildoras->setSpacing(6);
    _rol = new Pill(QString(), &TPalette::acento, &TPalette::acentoSuave, false, this);
    _rol->setObjectName(QStringLiteral("rol"));
    pildoras->addWidget(_rol);
    _inactivo = new Pill(QStringLiteral("Inactivo"), &TPalette::textoSuave, &TPalette::fondo, false, this);
    _inactivo->setObjectName(QStringLiteral("inactivo"));
    pildoras->addWidget(_inactivo);
    pildoras->addStretch(1);
    textos->addLayout(pildoras);
    cabecera->addLayout(textos, 1);
    c->addLayout(cabecera);

    auto* filaTel = new QHBoxLayout;
    filaTel->setSpacing(2);
    _telefono = new TEtiqueta(QString(), re::telefono, &TPalette::textoSuave, this);
    _telefono->setObjectName(QStringLiteral("telefono"));
    _telefono->setModo(TEtiqueta::Modo::elidir);
    filaTel->addWidget(_telefono, 1);
    _estrellas = new equipo_vista::Estrellas(this);
    filaTel->addWidget(_estrellas, 0, Qt::AlignVCenter);
    c->addLayout(filaTel);

    _filaAcceso = new QWidget(this);
    auto* acceso = new QHBoxLayout(_filaAcceso);
    acceso->setContentsMargins(0, 0, 0, 0);
    acceso->setSpacing(6);
    _iconoAcceso = new TIcono(QStringLiteral("phone_iphone"), me::icono, &TPalette::acento, {}, 0, 0, _filaAcceso);
    acceso->addWidget(_iconoAcceso, 0, Qt::AlignVCenter);
    _correo = new TEtiqueta(QString(), re::correo, &TPalette::texto, _filaAcceso);
    _correo->setObjectName(QStringLiteral("acceso"));
    _correo->setModo(TEtiqueta::Modo::elidir);
    acceso->addWidget(_correo, 1);
    _comision = new Pill(QString(), &TPalette::acento, &TPalette::acentoSuave, false, _filaAcceso);
    _comision->setObjectName(QStringLiteral("comision"));
    acceso->addWidget(_comision, 0, Qt::AlignVCenter);
    c->addWidget(_filaAcceso);

    auto* caja = new CajaFondo(this);
    auto* cifras = new QHBoxLayout(caja);
    cifras->setContentsMargins(me::rellenoCaja);
    cifras->setSpacing(8);
    _sueldo = columnaCifra(cifras, QStringLiteral("Sueldo"), caja).second;
    _sueldo->setObjectName(QStringLiteral("sueldo"));
    std::tie(_etiquetaSegunda, _valorSegundo) = columnaCifra(cifras, QString(), caja);
    _valorSegundo->setObjectName(QStringLiteral("segundo"));
    c->addWidget(caja);
}

void EmpleadoCard::mostrar(const equipo::Tarjeta& d)
{
    _datos = d;
    _iniciales->setNombre(d.nombre);
    _nombre->setTexto(d.nombre);
    _rol->setTexto(d.rol);
    const TPar par = paresDe(d.tonoRol);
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
        auto* efecto = new QGraphicsOpacityEffect(this);
        efecto->setOpacity(me::opacidadInactivo);
        setGraphicsEffect(efecto);
    } else if (!d.inactivo && graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
}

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
    col->addWidget(new ResponsiveGrid({_activas, _nomina, _calificacion}, me::anchoTile, me::espacioRejilla, contenido));
    col->addSpacing(int(me::espacioRejilla));

    _rejilla = new ResponsiveGrid({}, me::anchoTarjeta, me::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaEquipo"));
    col->addWidget(_rejilla);
    col->addStretch(1);

    // A seller's "Vendido este mes" follows his orders and the month.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_store, TipoRegistro::equipo | TipoRegistro::pedidos);
    _refresco->seguirMinuto(reloj);
    recalcular();
}

QList<EmpleadoCard*> EquipoScreen::tarjetas() const
{
    QList<EmpleadoCard*> r;
    for (EmpleadoCard* c : _cartas)
        if (!c->isHidden())
            r << c;
    return r;
}

void EquipoScreen::recalcular()
{
    const equipo::Cifras c = equipo::cifras(_store);
    _activas->setValor(c.activas);
    _nomina->setValor(c.nomina);
    _calificacion->setValor(c.calificacion);
    const std::vector<equipo::Tarjeta> v = equipo::tarjetas(_store, FechaHora::ahora());
    llenarRejilla(_rejilla, _cartas, QList<equipo::Tarjeta>(v.begin(), v.end()), [this](QWidget* padre) {
        return new EmpleadoCard([this](const std::shared_ptr<Empleado>& e) { _editar(e); }, padre);
    });
}

QCoro::Task<> EquipoScreen::_editar(std::shared_ptr<Empleado> empleado)
{
    co_await editarEmpleado(this, _store, _cuenta, std::move(empleado));
}
