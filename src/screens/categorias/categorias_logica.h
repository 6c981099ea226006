#pragma once

// What the categories screen and its form show and decide, without a widget: each category's figures
// (products, stock value, real margin), the card's texts, colours and bar, the eight colour choices, the
// target read from the form, the save and the delete rule.

#include "data/models.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Store;

namespace categorias {

// The colour choices, in the form's order, as stored (ARGB, fully opaque).
inline constexpr std::array<std::int64_t, 8> kColores = {0xFF0B97A9, 0xFF0E9F8E, 0xFF2E8BE6, 0xFFE07A16,
                                                         0xFFE5486F, 0xFF8E44AD, 0xFF16A085, 0xFFD4A017};
// Where a stored colour is among the choices, or -1.
int indiceColor(std::int64_t color);
// The choice a new category starts with when `existentes` categories are stored.
std::int64_t colorParaNueva(std::size_t existentes);

// Over the products of the category, active or not: how many, cost × stock, and the average margin
// (0 without products).
struct Cifras {
    int productos = 0;
    double valorStock = 0;
    double margenReal = 0;
};
Cifras cifras(const Store& store, QStringView categoriaId);

// "25.0%": one decimal, a point, no grouping; a value that rounds to zero has no sign.
QString textoMargenReal(double margen);
// "objetivo 31%": the target without decimals.
QString textoObjetivo(double objetivo);
// "3 productos · $1.240 en stock".
QString lineaProductos(const Cifras& c);
// The bar: the real margin over the target (over 1 when the target is 0), within 0…1.
double valorBarra(double margenReal, double objetivo);
// At or above the target.
bool alcanzaObjetivo(double margenReal, double objetivo);

struct Tarjeta {
    std::shared_ptr<Categoria> categoria;
    QString nombre;
    QString linea;
    QString margenReal;
    bool alcanza = false; // exito when true, aviso otherwise
    QString objetivo;
    double barra = 0;
    std::int64_t color = Categoria::colorPorDefecto;
};
// The cards of every category in stored order (figures in one pass over the products).
QList<Tarjeta> tarjetas(const Store& store);

// The form's texts as typed and the colour chosen.
struct Datos {
    QString nombre;
    QString objetivo;
    std::int64_t color = Categoria::colorPorDefecto;
};
// The category's values, or for a new one an empty name, "25" and the colour its position gives.
Datos datosIniciales(const Store& store, const Categoria* c);
// The target as the field shows it, written the way the field reads it back ("30,5", "25"), so that
// opening the form and saving leaves a target like 30.5 as it was.
QString textoObjetivoCampo(double objetivo);
// The typed target by the fields' rule (numero::kCantidad: "30,5" is 30.5, "1.000" a thousand); 25 when
// it is left empty, none when it is typed and not a number (never silently 25).
std::optional<double> leerObjetivo(const QString& texto);
// "Guardar": null (nothing changed) for a blank name or a target that does not read; otherwise the
// trimmed name, the target and the colour go into `destino` or into a new category appended to the
// list, and the Store notifies.
std::shared_ptr<Categoria> guardar(Store& store, std::shared_ptr<Categoria> destino, const Datos& d);

// Some product, active or not, belongs to the category.
bool tieneProductos(const Store& store, QStringView categoriaId);
QString mensajeNoSeBorra();
// "Eliminar": false (nothing changed) while products use it; otherwise the category leaves the list
// and the Store notifies.
bool eliminar(Store& store, const std::shared_ptr<Categoria>& categoria);

} // namespace categorias
