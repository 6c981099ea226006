// A whole workspace file. Both readers (the whole text parsed, then read; and the file reader that
// reads as it parses, on one thread or two) give the same records or the same error; a file that does
// not read leaves the Store as it was and the file's bytes alone; one that reads is saved and read back
// to the same text.

#include "comun.h"

#include "data/archivo/json.h"
#include "data/archivo/lectura_espacio.h"
#include "data/store.h"
#include "base/rutas.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

QTemporaryDir* g_carpeta = nullptr;
// Built once: a Store seeds the demo business when it is made.
Store* g_aux = nullptr;
Store* g_store = nullptr;
Store* g_otra = nullptr;

std::string resultado(const ContenidoEspacio& c)
{
    Store& s = *g_aux;
    s._vaciar();
    // The same as Store::desdeJson would take, written in the file's form.
    s.seq = c.seq.value_or(-1);
    s.usuario = c.usuario.value_or(QStringLiteral("(ninguno)"));
    s.negocio = c.negocio.value_or(QStringLiteral("(ninguno)"));
    s.categorias = c.categorias;
    s.proveedores = c.proveedores;
    s.productos = c.productos;
    s.clientes = c.clientes;
    s.deudas = c.deudas;
    s.abonos = c.abonos;
    s.pedidos = c.pedidos;
    s.compras = c.compras;
    s.movimientos = c.movimientos;
    s.gastos = c.gastos;
    s.tareas = c.tareas;
    s.metas = c.metas;
    s.equipo = c.equipo;
    s.notificaciones = c.notificaciones;
    std::string r = s.aJson().toStdString();
    if (c.nube) {
        rapidjson::StringBuffer b;
        rapidjson::Writer<rapidjson::StringBuffer> w(b);
        c.nube->Accept(w);
        r += "\nnube ";
        r += b.GetString();
    }
    return r;
}

std::string porElArchivo(const QByteArray& texto, const RepartoLectura& reparto = repartoPorDefecto())
{
    try {
        return resultado(leerTextoEspacio(texto, reparto));
    } catch (const ErrorLectura& e) {
        return std::string("ERROR ") + e.what();
    }
}

std::string porElTexto(const QByteArray& texto)
{
    try {
        JsonDocumento doc;
        parsearJson(doc, texto);
        return resultado(contenidoDe(doc));
    } catch (const ErrorLectura& e) {
        return std::string("ERROR ") + e.what();
    }
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepararEntorno();
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    g_carpeta = new QTemporaryDir;
    rutas::fijarCarpetaDatos(g_carpeta->path());
    g_aux = new Store;
    g_store = new Store;
    g_otra = new Store;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    const QByteArray texto(reinterpret_cast<const char*>(datos), qsizetype(n));
    const std::string archivo = porElArchivo(texto);
    // In-place parsing stops at a NUL byte, the whole-text parse does not: only the file reader
    // refuses such a file by itself.
    if (!std::memchr(datos, 0, n))
        COMPROBAR(archivo == porElTexto(texto));
    // Its lists read in two parts on two threads, from where the last byte says: the same again.
    const double parte = n ? double(datos[n - 1]) / 255.0 : 0.0;
    COMPROBAR(archivo == porElArchivo(texto, RepartoLectura{.hilos = 2, .desde = 0, .parte = parte}));

    Store& s = *g_store;
    Store::instalar(&s);
    s._vaciar();
    s.nube.reset();
    s.usuario = QStringLiteral("antes");
    s.negocio = QStringLiteral("antes");
    s.seq = 77;
    const QString ruta = s._archivo();
    {
        QFile f(ruta);
        COMPROBAR(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        COMPROBAR(f.write(texto) == texto.size());
    }
    const bool leido = s.cargarGuardado();
    COMPROBAR(leido == (archivo.rfind("ERROR ", 0) != 0));
    if (!leido) {
        COMPROBAR(s.negocio == QStringLiteral("antes") && s.seq == 77 && s.clientes.empty() && s.pedidos.empty());
        COMPROBAR(!s.guardar());
        COMPROBAR(leer(ruta) == texto);
    } else {
        // What was read, written and read again, gives the same text.
        COMPROBAR(s.guardar());
        const QByteArray escrito = leer(ruta);
        Store& otra = *g_otra;
        Store::instalar(&otra);
        otra._vaciar();
        COMPROBAR(otra.cargarGuardado());
        COMPROBAR(otra.aJson() == escrito);
        Store::instalar(&s);
    }
    Store::instalar(nullptr);
    QFile::remove(ruta);
    return 0;
}
