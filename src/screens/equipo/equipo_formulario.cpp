/*
 * Builds the form that adds or edits a member, and saves it. The constructor fills the fields from
 * equipo::datosIniciales; guardar() reads them back as equipo::Datos, has equipo::validar check
 * them and equipo::aplicar write them to the Store. With a cloud account, saving a seller or
 * ending a seller's login first waits for the backend, and the form may be destroyed meanwhile, so
 * what follows that wait runs on local copies. editarEmpleado opens the form and announces a newly
 * added seller with a toast.
 */
#include "screens/equipo/equipo_formulario.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "nube/nube.h"
#include "screens/equipo/equipo_metricas.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/numero.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace m = metrica::equipo;
namespace r = rampa::equipo;

namespace {

const QString kSinConexion = QStringLiteral("No se pudo conectar. Revisa tu internet e intenta de nuevo.");

// The seller block's soft accent box.
class BloqueSuave : public QWidget {
public:
    explicit BloqueSuave(QWidget* parent) : QWidget(parent) { repintarConTema(this); }

protected:
    // The colour is looked up at each paint, so a theme change needs only a repaint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t(this).acentoSuave);
        p.drawRoundedRect(QRectF(rect()), m::radioBloque, m::radioBloque);
    }
};

// The backend's answer to "crear-vendedor", or what the form says instead: the backend's own words for a
// refusal, the connection message for anything else.
struct RespuestaAlta {
    QJsonObject respuesta;
    std::optional<QString> fallo;
};

// Turns the call's exceptions into a value, so guardar() has one place to handle a failure after
// its wait. The function and the body are taken by value because the coroutine may outlive the
// caller's copies.
QCoro::Task<RespuestaAlta> pedirAlta(LlamadaFuncion llamada, QByteArray cuerpo)
{
    RespuestaAlta r;
    // The NubeError handler has to stand before the general one: the first match wins, and a
    // refusal would otherwise lose its own words.
    try {
        auto paso = llamada(QStringLiteral("crear-vendedor"), std::move(cuerpo));
        r.respuesta = co_await std::move(paso);
    } catch (const NubeError& e) {
        r.fallo = QString::fromUtf8(e.what());
    } catch (const std::exception&) {
        r.fallo = kSinConexion;
    }
    co_return r;
}

// An empty password means "no change" only for a member who already has access. equipo::validar
// still asks for one when that member's e-mail changes.
QString textoEtiquetaClave(const Empleado* e)
{
    return !e || !e->tieneAcceso() ? QStringLiteral("Contraseña")
                                   : QStringLiteral("Nueva contraseña (vacío = no cambiar)");
}

} // namespace

// Gives a reference to one shared function object, so an assignment through it redirects the later
// saves of open forms too: guardar() reads it anew each time.
LlamadaFuncion& FormularioEmpleado::llamada()
{
    static LlamadaFuncion f = [](QString nombre, QByteArray cuerpo) {
        return Nube::funcion(std::move(nombre), std::move(cuerpo));
    };
    return f;
}

FormularioEmpleado::FormularioEmpleado(Store& store, CuentaService& cuenta, std::shared_ptr<Empleado> empleado,
                                       QWidget* parent)
    : QWidget(parent), _store(store), _cuenta(cuenta), _empleado(std::move(empleado))
{
    setObjectName(QStringLiteral("formularioEmpleado"));
    const equipo::Datos d = equipo::datosIniciales(_empleado.get());
    _rolElegido = d.rol;

    auto* col = columnaFormulario(this);

    _nombre = lineaDeCampo(QStringLiteral("nombre"), d.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nombre completo"), _nombre, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    _rol = new Desplegable(this);
    _rol->setObjectName(QStringLiteral("rol"));
    _rol->addItems(equipo::roles());
    // A stored role outside the six shows the first entry while the form keeps the stored one.
    _rol->setCurrentIndex(std::max<qsizetype>(0, equipo::roles().indexOf(d.rol)));
    // activated fires on a user's pick even when the entry is already current. That lets a member
    // with an unlisted role be given "Vendedor", the first entry, which the menu already shows;
    // currentIndexChanged would stay silent there.
    connect(_rol, &QComboBox::activated, this, [this](int i) { elegirRol(equipo::roles().value(i)); });
    fila->addWidget(new CampoEtiquetado(QStringLiteral("Rol"), _rol, this), 1);
    _sueldo = new CampoMonto(0, QStringLiteral("$ "), this);
    _sueldo->setObjectName(QStringLiteral("sueldo"));
    _sueldo->setText(d.sueldo);
    fila->addWidget(new CampoEtiquetado(QStringLiteral("Sueldo mensual"), _sueldo, this), 1);
    col->addLayout(fila);

    _telefono = lineaDeCampo(QStringLiteral("telefono"), d.telefono, this);
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, this));

    _bloque = new BloqueSuave(this);
    _bloque->setObjectName(QStringLiteral("bloqueVendedor"));
    auto* b = new QVBoxLayout(_bloque);
    b->setContentsMargins(m::rellenoBloque);
    b->setSpacing(metrica::entreCampos);
    b->addWidget(new TEtiqueta(QStringLiteral("Acceso a la app"), r::tituloBloque, &TPalette::texto, _bloque));
    b->addWidget(new TEtiqueta(QStringLiteral("Con este correo y contraseña entra a Tendalia desde su teléfono. Ve el "
                                              "catálogo, vende y registra sus clientes."),
                               r::textoBloque, &TPalette::textoSuave, _bloque));
    _correo = lineaDeCampo(QStringLiteral("correo"), d.correo, _bloque);
    _correo->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    b->addWidget(new CampoEtiquetado(QStringLiteral("Correo"), _correo, _bloque));
    auto* claveFila = new QWidget(_bloque);
    auto* cf = new QHBoxLayout(claveFila);
    cf->setContentsMargins(0, 0, 0, 0);
    cf->setSpacing(6);
    // Starts empty even for a member with access. Left empty, it keeps the present password as
    // long as the e-mail stays the same.
    _clave = lineaDeCampo(QStringLiteral("clave"), QString(), claveFila);
    _clave->setEchoMode(QLineEdit::Password);
    cf->addWidget(_clave, 1);
    _verClave = botonTexto(QString(), claveFila, QStringLiteral("visibility"));
    _verClave->setObjectName(QStringLiteral("verClave"));
    _verClave->setToolTip(QStringLiteral("Mostrar contraseña"));
    connect(_verClave, &QPushButton::clicked, this, [this] {
        const bool ver = _clave->echoMode() == QLineEdit::Password;
        _clave->setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password);
        _verClave->setToolTip(ver ? QStringLiteral("Ocultar contraseña") : QStringLiteral("Mostrar contraseña"));
    });
    cf->addWidget(_verClave, 0, Qt::AlignVCenter);
    _campoClave = new CampoEtiquetado(textoEtiquetaClave(_empleado.get()), claveFila, _bloque);
    b->addWidget(_campoClave);
    auto* comisionFila = new QWidget(_bloque);
    auto* cm = new QHBoxLayout(comisionFila);
    cm->setContentsMargins(0, 0, 0, 0);
    cm->setSpacing(6);
    _comision = lineaDeCampo(QStringLiteral("comision"), d.comision, comisionFila, true);
    campoNumerico(_comision);
    cm->addWidget(_comision, 1);
    cm->addWidget(new TEtiqueta(QStringLiteral("%"), rampa::cuerpo, &TPalette::textoSuave, comisionFila), 0,
                  Qt::AlignVCenter);
    b->addWidget(new CampoEtiquetado(QStringLiteral("Comisión por venta"), comisionFila, _bloque));
    col->addWidget(_bloque);

    auto* filaActivo = new QHBoxLayout;
    filaActivo->setSpacing(metrica::entreCampos);
    auto* textosActivo = new QVBoxLayout;
    textosActivo->setSpacing(2);
    textosActivo->addWidget(new TEtiqueta(QStringLiteral("Activo"), rampa::tituloInterruptor, &TPalette::texto, this));
    _subActivo = new TEtiqueta(QStringLiteral("Si lo desactivas, ya no puede entrar a la app"), r::subtitulo,
                               &TPalette::textoSuave, this);
    textosActivo->addWidget(_subActivo);
    filaActivo->addLayout(textosActivo, 1);
    _activo = new TInterruptor(this);
    _activo->setObjectName(QStringLiteral("activo"));
    _activo->setChecked(d.activo);
    filaActivo->addWidget(_activo, 0, Qt::AlignVCenter);
    col->addLayout(filaActivo);

    _error = lineaDeError(col, QStringLiteral("error"), rampa::ayuda, this);

    _acciones = new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
    // Comes last because it shows or hides both the seller block and the line under "Activo",
    // which must exist by then.
    mostrarBloque();
}

// Can also be called from code, so it moves the menu itself. setCurrentIndex doesn't emit
// activated, hence there is no second round through this method. A role outside the list is kept
// while the menu stays where it was.
void FormularioEmpleado::elegirRol(const QString& rol)
{
    _rolElegido = rol;
    const int i = int(equipo::roles().indexOf(rol));
    if (i >= 0)
        _rol->setCurrentIndex(i);
    mostrarBloque();
}

// Hiding the block leaves its texts in place: going from "Vendedor" to "Cajera" and back shows the
// typed e-mail and password again.
void FormularioEmpleado::mostrarBloque()
{
    const bool vendedor = _rolElegido == u"Vendedor";
    _bloque->setVisible(vendedor);
    _subActivo->setVisible(vendedor);
}

// isHidden() tells whether the line itself was hidden, so the answer is right even before the
// window is shown, when isVisible() would be false.
QString FormularioEmpleado::error() const { return _error->isHidden() ? QString() : _error->texto(); }

void FormularioEmpleado::setError(const QString& texto) { mostrarError(_error, texto); }

equipo::Datos FormularioEmpleado::datos() const
{
    equipo::Datos d;
    d.nombre = _nombre->text();
    d.rol = _rolElegido;
    d.telefono = _telefono->text();
    d.sueldo = _sueldo->text();
    d.correo = _correo->text();
    d.clave = _clave->text();
    d.comision = _comision->text();
    d.activo = _activo->isChecked();
    return d;
}

QCoro::Task<> FormularioEmpleado::guardar()
{
    // A save that is waiting for the backend blocks a second one, which would send the request
    // twice.
    if (_guardando)
        co_return;
    const equipo::Datos d = datos();
    const QString id = _empleado ? _empleado->id : QString();
    std::shared_ptr<Empleado> actual;
    if (_empleado) {
        // The record is looked up again by id because the Store may have dropped or replaced it
        // since the form opened; writing to the old object would change something no longer in the
        // list.
        actual = _store.empleado(id);
        if (!actual) {
            setError(QStringLiteral("Esta persona ya no está en la lista."));
            co_return;
        }
    }
    const QString correoDueno = _cuenta.cuenta ? _cuenta.cuenta->email : QString();
    if (const auto e = equipo::validar(_store, actual.get(), d, correoDueno)) {
        setError(*e);
        co_return;
    }

    std::optional<QString> idDevuelto;
    const bool nube = _cuenta.enNube;
    const bool vendedor = d.rol == u"Vendedor";
    const bool revocar = nube && equipo::revocaAcceso(actual.get(), d);
    // Other saves need no backend. A cashier who stays a cashier goes straight to the local save
    // at the end; an active cloud seller who becomes a cashier is revoked first.
    if (nube && (vendedor || revocar)) {
        setError(QString());
        _guardando = true;
        QPushButton* boton = _acciones->botonAccion();
        boton->setEnabled(false);
        boton->setText(QStringLiteral("Guardando…"));
        // After the wait this object may be gone, so the Store is reached through a local pointer
        // and not through the member reference.
        Store* store = &_store;
        const QByteArray cuerpo = revocar ? equipo::cuerpoRevocar(*actual)
                                          : equipo::cuerpoCrearVendedor(actual.get(), d);
        // The backend may create the login after the form was closed: the member is saved all the same.
        auto pedido = pedirAlta(llamada(), cuerpo);
        auto espera = esperarAunSinVista(this, std::move(pedido));
        const AunSinVista<RespuestaAlta> alta = co_await std::move(espera);
        // viva guards each touch of the form and its button. Both are restored before the result
        // is examined, so a failed save can be tried again with what was typed.
        if (alta.viva) {
            _guardando = false;
            boton->setEnabled(true);
            boton->setText(QStringLiteral("Guardar"));
        }
        if (!alta || alta->fallo) {
            if (alta && alta.viva)
                setError(*alta->fallo);
            co_return;
        }
        // A revoked member keeps his id, so the reply's id is read only after creating or updating
        // a seller.
        if (!revocar)
            idDevuelto = equipo::idDeRespuesta(alta->respuesta);
        // The Store may have changed during the wait: the save works on the record as it is now.
        if (!id.isEmpty()) {
            actual = store->empleado(id);
            if (!actual) {
                if (alta.viva)
                    setError(QStringLiteral("Esta persona ya no está en la lista."));
                co_return;
            }
        }
        const auto g = equipo::aplicar(*store, actual, d, idDevuelto);
        if (alta.viva)
            cerrarConResultado(this, g->id);
        co_return;
    }
    // Nothing has been awaited on this path, so the record found above is still current. With no
    // backend id, aplicar() makes one for a new member and hashes a seller's typed password.
    const auto g = equipo::aplicar(_store, actual, d, idDevuelto);
    cerrarConResultado(this, g->id);
}

QCoro::Task<> editarEmpleado(QWidget* contexto, Store& store, CuentaService& cuenta, std::shared_ptr<Empleado> empleado)
{
    const bool nuevo = !empleado;
    auto constructor = [&store, &cuenta, empleado](Formulario*) -> QWidget* {
        return new FormularioEmpleado(store, cuenta, empleado);
    };
    Store* s = &store;
    // Reads the Store by the id the form closed with. An edit looks nothing up and gives no toast;
    // neither does adding someone who isn't a seller.
    auto informar = [s, nuevo](QWidget* donde, const QString& id) {
        const auto e = nuevo ? s->empleado(id) : nullptr;
        if (e && e->esVendedor())
            toast(donde, e->nombre + QStringLiteral(" ya puede entrar con ") + e->email);
    };
    auto operacion = ejecutarOperacion<QString>(contexto,
                                                nuevo ? QStringLiteral("Agregar persona")
                                                      : QStringLiteral("Editar persona"),
                                                std::move(constructor), std::move(informar));
    co_await std::move(operacion);
}
