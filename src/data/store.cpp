#include "data/store.h"

#include "config/seguridad.h"
#include "data/cifras_pedidos.h"
#include "data/archivo/guardado.h"
#include "data/indice_por_id.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

Store* instalado = nullptr;

// Digits 0-9 then a-z, no leading zeros.
QString base36(std::int64_t n)
{
    if (n == 0)
        return QStringLiteral("0");
    const bool negativo = n < 0;
    // Work on the magnitude as unsigned so the most negative value does not overflow.
    std::uint64_t v = negativo ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    char16_t buf[16];
    int i = 16;
    while (v > 0) {
        const int d = int(v % 36);
        buf[--i] = char16_t(d < 10 ? u'0' + d : u'a' + (d - 10));
        v /= 36;
    }
    if (negativo)
        buf[--i] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + i), 16 - i);
}

template<class T>
std::shared_ptr<T> primeroCon(const Lista<T>& lista, QStringView id)
{
    for (const auto& r : lista)
        if (r->id == id)
            return r;
    return nullptr;
}

// "pe", "cl" or "pr" followed by one or more ASCII digits, nothing else.
bool idDeEjemplo(const QString& id)
{
    if (id.size() < 3)
        return false;
    if (!(id.startsWith(u"pe") || id.startsWith(u"cl") || id.startsWith(u"pr")))
        return false;
    for (qsizetype k = 2; k < id.size(); ++k)
        if (id[k] < u'0' || id[k] > u'9')
            return false;
    return true;
}

} // namespace

Store& Store::i()
{
    // Lives as long as the app; never destroyed, so a pending save can still run at quit.
    if (!instalado)
        instalado = new Store();
    return *instalado;
}

void Store::instalar(Store* store) { instalado = store; }

Store::Store(QObject* parent) : Store(Semilla::demo, parent) {}

Store::Store(Semilla semilla, QObject* parent)
    : QObject(parent), _textos(std::make_unique<guardado::TextosGuardados>()), _azar(std::random_device{}())
{
    temporizadorGuardado.setSingleShot(true);
    temporizadorGuardado.setInterval(400);
    connect(&temporizadorGuardado, &QTimer::timeout, this, [this] { guardarEnSegundoPlano(); });
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Store::_alSalir);
    if (semilla == Semilla::demo)
        _sembrar();
    _sembrarSiNoSeLee = semilla == Semilla::demoSiNoSeLee;
}

Store::~Store()
{
    // The worker reads nothing of the Store, but reports back to it. A snapshot still being taken is
    // given up, as a pending autosave is.
    _textos->abandonar();
    esperarGuardado();
    if (instalado == this)
        instalado = nullptr;
}

void Store::_alSalir()
{
    // The last changes of the session must reach the file before the process ends: the save under way
    // ends first (it may have failed), then whatever it did not hold is written.
    esperarGuardado();
    if (_sinGuardar || temporizadorGuardado.isActive() || _guardarDespues || !_apartados.isEmpty())
        guardar();
}

QString Store::nuevoId()
{
    std::uniform_int_distribution<std::int64_t> azar(0, (std::int64_t(1) << 30) - 1);
    QString id = base36(FechaHora::ahora().micros());
    id += base36(azar(_azar));
    id += QString::number(seq);
    ++seq;
    return id;
}

void Store::notifyListeners(TiposRegistro tipos)
{
    // At once, so that a figure asked for inside a batch does not read a look-up of before the change.
    ++_generacion;
    if (_lotes > 0) {
        _pendientes |= tipos;
        return;
    }
    _emitir(tipos);
}

void Store::_emitir(TiposRegistro tipos)
{
    Q_EMIT cambio(tipos);
    if (cargado) {
        _sinGuardar = true;
        temporizadorGuardado.start();
    }
}

void Store::_avisarReemplazo()
{
    ++_generacion;
    Q_EMIT cambio(kTodosLosTipos);
}

Store::LoteCambios::LoteCambios(Store& store) : _store(store) { ++_store._lotes; }

Store::LoteCambios::~LoteCambios()
{
    if (--_store._lotes > 0 || !_store._pendientes)
        return;
    _store._emitir(std::exchange(_store._pendientes, TiposRegistro()));
}

std::shared_ptr<Empleado> Store::empleado(QStringView id) const { return primeroCon(equipo, id); }
std::shared_ptr<Cliente> Store::cliente(QStringView id) const { return primeroCon(clientes, id); }
std::shared_ptr<Pedido> Store::pedido(QStringView id) const { return primeroCon(pedidos, id); }
std::shared_ptr<Proveedor> Store::proveedor(QStringView id) const { return primeroCon(proveedores, id); }
std::shared_ptr<Producto> Store::producto(QStringView id) const { return primeroCon(productos, id); }
std::shared_ptr<Categoria> Store::categoria(QStringView id) const { return primeroCon(categorias, id); }

bool Store::correoEnUso(const QString& email, QStringView id) const
{
    const QString e = email.trimmed().toLower();
    return std::any_of(equipo.begin(), equipo.end(),
                       [&](const auto& m) { return m->id != id && !m->email.isEmpty() && m->email == e; });
}

std::shared_ptr<Empleado> Store::empleadoConAcceso(const QString& email, const QString& clave) const
{
    const QString e = email.trimmed().toLower();
    QString hash; // computed once, and only when some member could match
    for (const auto& m : equipo) {
        if (!m->tieneAcceso() || m->email != e)
            continue;
        if (hash.isEmpty())
            hash = hashClave(e, clave);
        if (m->claveHash == hash)
            return m;
    }
    return nullptr;
}

std::shared_ptr<Proveedor> Store::proveedorInicial()
{
    if (proveedores.empty())
        proveedores.push_back(std::make_shared<Proveedor>(Proveedor{.id = nuevoId(),
                                                                    .nombre = QStringLiteral("Sin proveedor"),
                                                                    .rif = {},
                                                                    .contacto = {},
                                                                    .telefono = {},
                                                                    .credito = 0,
                                                                    .activo = true}));
    return proveedores.front();
}

std::shared_ptr<Categoria> Store::categoriaInicial()
{
    if (categorias.empty())
        categorias.push_back(std::make_shared<Categoria>(
            Categoria{.id = nuevoId(), .nombre = QStringLiteral("General"), .margen = 25, .color = 0xFF0B97A9}));
    return categorias.front();
}

bool Store::tieneDatosDeEjemplo() const
{
    const auto conId = [](const auto& lista) {
        return std::any_of(lista.begin(), lista.end(), [](const auto& r) { return idDeEjemplo(r->id); });
    };
    return conId(pedidos) || conId(clientes) || conId(productos);
}
