#pragma once

// The clients screen without its widgets: each client's figures, who is listed under the search, the
// debtors switch and the seller chips, in what order, and the texts of a card. The figures of every client
// come from one pass over the orders and debts, so a screen recomputes them once per Store change and a
// keystroke only filters.

#include "data/models.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class Store;

namespace clientes {

// What one client bought and owes.
struct Resumen {
    int ordenes = 0;                 // orders that are not cancelled
    double comprado = 0;             // their totals, dollars
    double debe = 0;                 // what those orders and his debts still ask, less his credit, never below 0
    std::optional<FechaHora> ultima; // the latest of those orders
};

// The figures of each client of `lista` by id, from one pass over the Store's orders and debts. `debe`
// agrees with Store::debeCliente.
QHash<QString, Resumen> resumenes(const Store& store, const Lista<Cliente>& lista);

struct Filtro {
    QString busqueda; // as typed
    bool soloDeudores = false;
    std::optional<QString> vendedor; // none: everyone; "": without a seller; else a seller's id
};

// The three tests of the list, in order: the seller, what he owes, then the name (lower-cased) or the
// phone containing the lower-cased search.
bool pasa(const Cliente& cliente, const Resumen& resumen, const Filtro& filtro);

// One seller chip: its label ("Todos  12"), its filter and whether it is the one chosen.
struct ChipVendedor {
    QString etiqueta;
    std::optional<QString> valor;
    bool elegido = false;
};

// What the screen shows above and in its grid.
struct Contenido {
    QString titulo;
    QString subtitulo;
    QString deben; // the debtors chip's label
    // Empty for a seller and while the business has no sellers.
    std::vector<ChipVendedor> chips;
    // The listed clients, who bought most first.
    Lista<Cliente> listados;
};

// `sesion` is the signed-in seller, or null for the owner. `figuras` are resumenes() of the visible clients.
Contenido contenido(const Store& store, const Empleado* sesion, const Filtro& filtro,
                    const QHash<QString, Resumen>& figuras);

// The texts of one client's card.
struct Tarjeta {
    QString nombre;
    QString linea; // "Última orden hace 3 días · Luis Pérez"
    bool mayorista = false;
    QString ordenes;
    QString comprado;
    QString debe;
    bool debeAviso = false; // "Debe" in the warning colour
};
Tarjeta tarjeta(const Store& store, const Cliente& cliente, const Resumen& resumen, bool dueno);

// The first word of a name: the text before its first blank.
QString primeraPalabra(const QString& nombre);

} // namespace clientes
