#pragma once

// The client form without its widgets: what it starts with, which seller entries it offers, and the
// save. Who uses the form is handed in: the signed-in seller, or none for the owner.

#include "data/models.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class Store;

// A client travels in a QVariant as the form's result, and in the signals of the views that list
// clients: declared once, before any of them.
Q_DECLARE_METATYPE(std::shared_ptr<Cliente>)

struct DatosCliente {
    QString nombre;
    QString telefono;
    QString rif;
    QString direccion;
    QString email;
    QString notas;
    bool mayorista = false;
    // The assigned seller's id, "" for none.
    QString vendedor;
};

// The client's values; for a new client empty texts, not wholesale, and the signed-in seller as the
// assigned one ("" for the owner).
DatosCliente datosIniciales(const Cliente* cliente, const Empleado* sesion);

// The seller dropdown is the owner's, and only when the business has sellers.
bool muestraVendedor(const Store& store, const Empleado* sesion);

struct OpcionVendedor {
    QString etiqueta;
    QString valor;
};
// "Ninguno (del negocio)" with "", then each seller of the Store with its id.
QList<OpcionVendedor> opcionesVendedor(const Store& store);
// The entry that shows `valor`: its seller's, or "Ninguno (del negocio)" when no seller has that id.
int indiceVendedor(const QList<OpcionVendedor>& opciones, const QString& valor);

// A seller works only with the clients assigned to him; the owner with all.
bool clienteVisible(const Cliente& cliente, const Empleado* sesion);
Lista<Cliente> clientesVisibles(const Store& store, const Empleado* sesion);

// "Guardar": none when the trimmed name is empty (nothing is saved). A new client gets a new id and no
// credit and goes at the end of the list; an edited one is changed in place and keeps its credit.
// Notifies the Store of the clients' change.
std::shared_ptr<Cliente> guardarCliente(Store& store, std::shared_ptr<Cliente> cliente, const DatosCliente& datos);
