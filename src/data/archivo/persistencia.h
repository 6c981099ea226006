#pragma once

// Readers and writers of every record kind. One JSON object per record, the same in the workspace file
// and in a cloud row. Writers stream keys in a fixed order and leave out the optional keys that are
// empty, 0 or unset; the sync fingerprints are digests of that text, so the order and the forms are part
// of the format. Readers take nothing but the object they are given and throw ErrorLectura (log text)
// for a value they cannot accept; a missing key takes its default.

#include "data/archivo/json.h"
#include "data/models.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

// The shared routines of the readers. In a namespace because names starting with an underscore are
// reserved at global scope.
namespace persistencia {
// The date-time a required date key holds (null = missing): an error unless ISO-8601 text.
FechaHora _d(const JsonValor* valor);
// The text a date-time is written as.
QString _f(const FechaHora& fecha);
// The number a number key holds; 0 when missing or null; an error for anything but a JSON number.
double _n(const JsonValor* valor);
// The objects a lines key holds; none when missing or null; an error unless an array of objects.
std::span<const JsonValor> _l(const JsonValor* valor);
} // namespace persistencia

// --- Readers ---------------------------------------------------------------------------------------

std::shared_ptr<Categoria> categoriaDe(const JsonValor& obj);
std::shared_ptr<Proveedor> proveedorDe(const JsonValor& obj);
std::shared_ptr<Producto> productoDe(const JsonValor& obj);
std::shared_ptr<Cliente> clienteDe(const JsonValor& obj);
std::shared_ptr<Deuda> deudaDe(const JsonValor& obj);
std::shared_ptr<Abono> abonoDe(const JsonValor& obj);
std::shared_ptr<Pedido> pedidoDe(const JsonValor& obj);
std::shared_ptr<Notificacion> notificacionDe(const JsonValor& obj);
std::shared_ptr<Compra> compraDe(const JsonValor& obj);
std::shared_ptr<Movimiento> movimientoDe(const JsonValor& obj);
std::shared_ptr<Gasto> gastoDe(const JsonValor& obj);
std::shared_ptr<Tarea> tareaDe(const JsonValor& obj);
std::shared_ptr<Meta> metaDe(const JsonValor& obj);
std::shared_ptr<Empleado> empleadoDe(const JsonValor& obj);

// Lines, read inside their order or purchase.
ItemPedido itemPedidoDe(const JsonValor& obj);
ItemCompra itemCompraDe(const JsonValor& obj);

// --- Writers ---------------------------------------------------------------------------------------

// Streams the record as one object into `w`.
void escribirJson(EscritorJson& w, const Categoria& r);
void escribirJson(EscritorJson& w, const Proveedor& r);
void escribirJson(EscritorJson& w, const Producto& r);
void escribirJson(EscritorJson& w, const Cliente& r);
void escribirJson(EscritorJson& w, const Deuda& r);
void escribirJson(EscritorJson& w, const Abono& r);
void escribirJson(EscritorJson& w, const Pedido& r);
void escribirJson(EscritorJson& w, const ItemPedido& r);
void escribirJson(EscritorJson& w, const Notificacion& r);
void escribirJson(EscritorJson& w, const Compra& r);
void escribirJson(EscritorJson& w, const ItemCompra& r);
void escribirJson(EscritorJson& w, const Movimiento& r);
void escribirJson(EscritorJson& w, const Gasto& r);
void escribirJson(EscritorJson& w, const Tarea& r);
void escribirJson(EscritorJson& w, const Meta& r);
void escribirJson(EscritorJson& w, const Empleado& r);

// The compact UTF-8 text of one record.
QByteArray toJson(const Categoria& r);
QByteArray toJson(const Proveedor& r);
QByteArray toJson(const Producto& r);
QByteArray toJson(const Cliente& r);
QByteArray toJson(const Deuda& r);
QByteArray toJson(const Abono& r);
QByteArray toJson(const Pedido& r);
QByteArray toJson(const Notificacion& r);
QByteArray toJson(const Compra& r);
QByteArray toJson(const Movimiento& r);
QByteArray toJson(const Gasto& r);
QByteArray toJson(const Tarea& r);
QByteArray toJson(const Meta& r);
QByteArray toJson(const Empleado& r);

// --- Lists -----------------------------------------------------------------------------------------

namespace persistencia {
// "clave[indice]: " and the element's own error.
std::string errorDeElemento(std::string_view clave, std::size_t indice, const ErrorLectura& e);
[[noreturn]] void fallaElemento(std::string_view clave, std::size_t indice, const ErrorLectura& e);
}

// The records under `clave` of `obj`, read by `lector` (one of the readers above), in order. All or
// nothing: the first element that fails ends the read with its error (prefixed with the key and
// index) and no list comes back. A missing key, null or an empty array give an empty list.
template<class Lector>
auto listaDe(const JsonValor& obj, std::string_view clave, Lector&& lector)
    -> Lista<typename std::invoke_result_t<Lector&, const JsonValor&>::element_type>
{
    using T = typename std::invoke_result_t<Lector&, const JsonValor&>::element_type;
    if (!obj.IsObject())
        throw ErrorLectura(std::string("la lista ") + std::string(clave) + " no está en un objeto");
    const JsonValor* valor = nullptr;
    const auto it = obj.FindMember(rapidjson::StringRef(clave.data(), rapidjson::SizeType(clave.size())));
    if (it != obj.MemberEnd())
        valor = &it->value;
    std::span<const JsonValor> elementos;
    try {
        elementos = persistencia::_l(valor);
    } catch (const ErrorLectura& e) {
        throw ErrorLectura(std::string(clave) + ": " + e.what());
    }
    Lista<T> lista;
    lista.reserve(elementos.size());
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        try {
            lista.push_back(lector(elementos[i]));
        } catch (const ErrorLectura& e) {
            persistencia::fallaElemento(clave, i, e);
        }
    }
    return lista;
}

// Writes `clave` and the list as an array of record objects.
template<class T>
void escribirLista(EscritorJson& w, std::string_view clave, const Lista<T>& lista)
{
    w.clave(clave);
    w.inicioLista();
    for (const std::shared_ptr<T>& r : lista)
        escribirJson(w, *r);
    w.finLista();
}
