// The workspace data file: where it lives, how it is written without ever leaving a half-written file
// in its place, and how it is read without ever losing one that cannot be read.

#include "data/json.h"
#include "data/persistencia.h"
#include "data/store.h"
#include "nucleo/rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <rapidjson/error/en.h>
#include <string>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString espacioDemo = QStringLiteral("demo");

// Everything a data file can put into the Store, read whole before any of it is taken.
struct Contenido {
    std::optional<std::int64_t> seq;
    std::optional<QString> usuario;
    std::optional<QString> negocio;
    std::shared_ptr<const rapidjson::Document> nube;
    Lista<Categoria> categorias;
    Lista<Proveedor> proveedores;
    Lista<Producto> productos;
    Lista<Cliente> clientes;
    Lista<Deuda> deudas;
    Lista<Abono> abonos;
    Lista<Pedido> pedidos;
    Lista<Compra> compras;
    Lista<Movimiento> movimientos;
    Lista<Gasto> gastos;
    Lista<Tarea> tareas;
    Lista<Meta> metas;
    Lista<Empleado> equipo;
    Lista<Notificacion> notificaciones;
};

// RapidJSON's own copy shares the strings of an in-place parse, which live in the file's text; this
// copy owns every string.
rapidjson::Value copiaProfunda(const rapidjson::Value& v, rapidjson::Document::AllocatorType& a)
{
    switch (v.GetType()) {
    case rapidjson::kStringType:
        return rapidjson::Value(v.GetString(), v.GetStringLength(), a);
    case rapidjson::kArrayType: {
        rapidjson::Value r(rapidjson::kArrayType);
        r.Reserve(v.Size(), a);
        for (const auto& e : v.GetArray())
            r.PushBack(copiaProfunda(e, a), a);
        return r;
    }
    case rapidjson::kObjectType: {
        rapidjson::Value r(rapidjson::kObjectType);
        for (const auto& m : v.GetObject())
            r.AddMember(copiaProfunda(m.name, a), copiaProfunda(m.value, a), a);
        return r;
    }
    default: {
        rapidjson::Value r;
        r.CopyFrom(v, a);
        return r;
    }
    }
}

Contenido leerContenido(const JsonValor& obj)
{
    if (!obj.IsObject())
        throw ErrorLectura(std::string("el archivo no contiene un objeto JSON"));
    Contenido c;
    if (const auto it = obj.FindMember("seq"); it != obj.MemberEnd() && !it->value.IsNull()) {
        if (!it->value.IsInt64())
            throw ErrorLectura(std::string("seq: no es un entero"));
        c.seq = it->value.GetInt64();
    }
    if (const auto it = obj.FindMember("nube"); it != obj.MemberEnd() && it->value.IsObject()) {
        auto copia = std::make_shared<rapidjson::Document>();
        copia->SetObject();
        static_cast<rapidjson::Value&>(*copia) = copiaProfunda(it->value, copia->GetAllocator());
        c.nube = std::move(copia);
    }
    c.usuario = json::textoOpcional(obj, "usuario");
    c.negocio = json::textoOpcional(obj, "negocio");
    c.categorias = listaDe(obj, "categorias", categoriaDe);
    c.proveedores = listaDe(obj, "proveedores", proveedorDe);
    c.productos = listaDe(obj, "productos", productoDe);
    c.clientes = listaDe(obj, "clientes", clienteDe);
    c.deudas = listaDe(obj, "deudas", deudaDe);
    c.abonos = listaDe(obj, "abonos", abonoDe);
    c.pedidos = listaDe(obj, "pedidos", pedidoDe);
    c.compras = listaDe(obj, "compras", compraDe);
    c.movimientos = listaDe(obj, "movimientos", movimientoDe);
    c.gastos = listaDe(obj, "gastos", gastoDe);
    c.tareas = listaDe(obj, "tareas", tareaDe);
    c.metas = listaDe(obj, "metas", metaDe);
    c.equipo = listaDe(obj, "equipo", empleadoDe);
    c.notificaciones = listaDe(obj, "notificaciones", notificacionDe);
    return c;
}

// The whole file, parsed in place (its strings stay in `texto`, which must outlive `doc`).
void parsearArchivo(const QString& ruta, QByteArray& texto, rapidjson::Document& doc)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorLectura(QStringLiteral("no se pudo abrir: ") + f.errorString());
    texto = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ErrorLectura(QStringLiteral("no se pudo leer: ") + f.errorString());
    f.close();
    // In-place parsing stops at a NUL byte; a file holding one is not the text we wrote.
    if (std::memchr(texto.constData(), 0, std::size_t(texto.size())))
        throw ErrorLectura(std::string("el archivo contiene un byte nulo"));
    constexpr unsigned banderas
        = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;
    doc.ParseInsitu<banderas>(texto.data());
    if (doc.HasParseError())
        throw ErrorLectura(std::string("JSON no válido en la posición ") + std::to_string(doc.GetErrorOffset()) + ": "
            + rapidjson::GetParseError_En(doc.GetParseError()));
}

std::filesystem::path rutaNativa(const QString& ruta)
{
    return std::filesystem::path(ruta.toStdU16String());
}

bool aDisco(QFile& f)
{
#ifdef Q_OS_WIN
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// The rename itself is only durable once the folder's entry is on disk too.
void carpetaADisco(const QString& carpeta)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(carpeta);
#endif
}

// Writes `datos` to ruta + ".tmp", puts it on disk and renames it over `ruta`. The old file stays as
// it was unless the whole new content is on disk.
bool escribirArchivo(const QString& ruta, std::string_view datos, QString& error)
{
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!QDir().mkpath(carpeta)) {
        error = QStringLiteral("no se pudo crear la carpeta ") + carpeta;
        return false;
    }
    const QString temporal = ruta + QStringLiteral(".tmp");
    QFile f(temporal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("no se pudo abrir ") + temporal + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const qint64 n = qint64(datos.size());
    if (f.write(datos.data(), n) != n || !f.flush()) {
        error = QStringLiteral("no se pudo escribir ") + temporal + QStringLiteral(": ") + f.errorString();
        f.close();
        QFile::remove(temporal);
        return false;
    }
    if (!aDisco(f)) {
        error = QStringLiteral("no se pudo llevar al disco ") + temporal + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
        f.close();
        QFile::remove(temporal);
        return false;
    }
    f.close();
    std::error_code ec;
    std::filesystem::rename(rutaNativa(temporal), rutaNativa(ruta), ec);
    if (ec) {
        error = QStringLiteral("no se pudo reemplazar ") + ruta + QStringLiteral(": ")
            + QString::fromLocal8Bit(ec.message().c_str());
        QFile::remove(temporal);
        return false;
    }
    carpetaADisco(carpeta);
    return true;
}

} // namespace

bool Store::espacioValido(QStringView espacio)
{
    if (espacio.isEmpty() || espacio.contains(u".."))
        return false;
    for (const QChar c : espacio)
        // ':' names a drive or a file stream on Windows.
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString Store::_archivo() const
{
    if (!espacioValido(espacio))
        return {};
    const QString nombre = espacio == espacioDemo ? QStringLiteral("tendalia_datos.json")
                                                  : QStringLiteral("tendalia_") + espacio + QStringLiteral(".json");
    return rutas::carpetaDatos() + u'/' + nombre;
}

void Store::aJson(EscritorJson& w) const
{
    w.inicioObjeto();
    w.parEntero("version", 1);
    w.parEntero("seq", seq);
    w.par("usuario", usuario);
    w.par("negocio", negocio);
    escribirLista(w, "categorias", categorias);
    escribirLista(w, "proveedores", proveedores);
    escribirLista(w, "productos", productos);
    escribirLista(w, "clientes", clientes);
    escribirLista(w, "deudas", deudas);
    escribirLista(w, "abonos", abonos);
    escribirLista(w, "pedidos", pedidos);
    escribirLista(w, "compras", compras);
    escribirLista(w, "movimientos", movimientos);
    escribirLista(w, "gastos", gastos);
    escribirLista(w, "tareas", tareas);
    escribirLista(w, "metas", metas);
    escribirLista(w, "equipo", equipo);
    escribirLista(w, "notificaciones", notificaciones);
    if (exportarNube) {
        w.clave("nube");
        exportarNube(w);
    }
    w.finObjeto();
}

QByteArray Store::aJson() const
{
    EscritorJson w;
    aJson(w);
    return w.resultado();
}

void Store::desdeJson(const rapidjson::Value& objeto)
{
    Contenido c = leerContenido(objeto);
    if (c.seq)
        seq = *c.seq;
    nube = std::move(c.nube);
    if (c.usuario)
        usuario = std::move(*c.usuario);
    if (c.negocio)
        negocio = std::move(*c.negocio);
    // Swapped rather than assigned: the records that were held go away with `c`.
    categorias.swap(c.categorias);
    proveedores.swap(c.proveedores);
    productos.swap(c.productos);
    clientes.swap(c.clientes);
    deudas.swap(c.deudas);
    abonos.swap(c.abonos);
    pedidos.swap(c.pedidos);
    compras.swap(c.compras);
    movimientos.swap(c.movimientos);
    gastos.swap(c.gastos);
    tareas.swap(c.tareas);
    metas.swap(c.metas);
    equipo.swap(c.equipo);
    notificaciones.swap(c.notificaciones);
}

void Store::_vaciar()
{
    categorias.clear();
    proveedores.clear();
    productos.clear();
    clientes.clear();
    deudas.clear();
    abonos.clear();
    pedidos.clear();
    notificaciones.clear();
    compras.clear();
    movimientos.clear();
    gastos.clear();
    tareas.clear();
    metas.clear();
    equipo.clear();
}

bool Store::guardar()
{
    temporizadorGuardado.stop();
    if (!cargado)
        return false;
    const QString ruta = _archivo();
    if (ruta.isEmpty()) {
        qWarning("Store.guardar: el espacio de trabajo no tiene un nombre de archivo válido");
        return false;
    }
    // Its content never reached memory: writing would destroy it.
    if (_bloqueados.contains(ruta))
        return false;
    EscritorJson w;
    aJson(w);
    QString error;
    if (!escribirArchivo(ruta, w.vista(), error)) {
        qWarning("Store.guardar: %s", qUtf8Printable(error));
        return false;
    }
    _sinGuardar = false;
    return true;
}

bool Store::cargarGuardado()
{
    // What memory held before the load is replaced, not saved back over the file just read.
    temporizadorGuardado.stop();
    _sinGuardar = false;
    cargado = true;
    bool leido = true;
    const QString ruta = _archivo();
    if (ruta.isEmpty()) {
        _errorDeCarga = QStringLiteral("el espacio de trabajo no tiene un nombre de archivo válido");
        qWarning("Store.cargarGuardado: %s", qUtf8Printable(_errorDeCarga));
        leido = false;
    } else if (QFileInfo::exists(ruta)) {
        try {
            QByteArray texto;
            rapidjson::Document doc;
            parsearArchivo(ruta, texto, doc);
            desdeJson(doc);
            _errorDeCarga.clear();
            _bloqueados.remove(ruta);
        } catch (const std::exception& e) {
            _errorDeCarga = QString::fromUtf8(e.what());
            _bloqueados.insert(ruta);
            qWarning("Store.cargarGuardado: %s no se pudo leer y no se escribirá: %s", qUtf8Printable(ruta),
                qUtf8Printable(_errorDeCarga));
            leido = false;
        }
    } else {
        _errorDeCarga.clear();
        guardar();
    }
    Q_EMIT cambio();
    return leido;
}

bool Store::abrirEspacio(const QString& nuevo)
{
    if (!espacioValido(nuevo)) {
        qWarning("Store.abrirEspacio: id de espacio de trabajo no válido");
        return false;
    }
    if (nuevo == espacio && cargado)
        return true;
    guardar();
    espacio = nuevo;
    _vaciar();
    if (espacio == espacioDemo) {
        _sembrar();
        esDemo = true;
    } else {
        esDemo = false;
    }
    cargado = false;
    cargarGuardado();
    return true;
}

void Store::reiniciarEspacio()
{
    _vaciar();
    nube.reset();
    guardar();
    Q_EMIT cambio();
}
