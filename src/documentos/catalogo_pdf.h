#pragma once
// The product catalogue sellers send to buyers: what can be sold now, by category, as cards with photo,
// name, sizes or code and prices.

#include "documentos/pdf_comun.h"
#include "data/models.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <vector>

class Store;

struct DatosCatalogo {
    std::optional<QString> categoriaId;  // none: every category
    pdf::NegocioPdf negocio;             // name trimmed
    std::map<QString, QByteArray> fotos; // prepared photos by product id
    std::optional<Empleado> vendedor;    // the signed-in seller, the buyer's contact
    std::optional<double> tasa;          // the day's rate, only while bolívar amounts are shown
    FechaHora ahora;                     // the footer's date
};

// Active and in stock.
bool enCatalogo(const Producto& producto);
// How many products a sheet option lists: every one in the catalogue, or one category's.
int productosEnCatalogo(const Store& store, const std::optional<QString>& categoriaId);
// The photos of the chosen categories' products (`negocio`'s pictures), prepared six at a time: a group of
// six runs at once and the next starts when the whole group is done. A photo that fails has no entry.
QCoro::Task<std::map<QString, QByteArray>> fotosCatalogo(NegocioImagenes negocio, const Store& store,
                                                         std::optional<QString> categoriaId);
// The catalogue's pages, ready to be written: everything the document needs is copied out of the
// store, so it can be written on another thread while the store changes.
pdf::Documento documentoCatalogo(const Store& store, const DatosCatalogo& datos);
// The catalogue's PDF. Throws pdf::ErrorDocumento when the fonts cannot be loaded.
QByteArray generarCatalogoPdf(const Store& store, const DatosCatalogo& datos);
// "catalogo.pdf", or "catalogo-<name>.pdf" for one category.
QString nombreArchivoCatalogo(const Categoria* categoria);
// The pale tint 15 % of the way from white to the colour.
QColor _suave(QColor color);
