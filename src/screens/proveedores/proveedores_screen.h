#pragma once

// The owner's section "Proveedores": one card per supplier with its tax id, contact, products, credit
// terms and what is owed to it, a search by name, and the form that creates and edits suppliers.
// Suppliers are never deleted; one no longer used is switched off.

#include "screens/proveedores/proveedores_logica.h"
#include "widgets/refresco.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class PageHeader;
class Refresco;
class ResponsiveGrid;
class SearchBox;
class Store;
class PiezaIniciales;
class PiezaPildora;
class PiezaTexto;
class TLienzo;

class ProveedorCard;

class ProveedoresScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    explicit ProveedoresScreen(Store& store, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    ResponsiveGrid* rejilla() const { return _rejilla; }
    Refresco* refresco() const { return _refresco; }
    // The cards shown, in order.
    QList<ProveedorCard*> tarjetas() const;

    void setBusqueda(const QString& texto);
    // The search emptied.
    void reiniciar() override;
    // Opens the form for a new supplier (null) or for `proveedor`; completes when it closes.
    QCoro::Task<> _editar(std::shared_ptr<Proveedor> proveedor = nullptr);
    // Recomputes now (the screen does it on the next turn after a notice by itself).
    void recalcular();

private:
    Store& _store;
    QString _busqueda;
    PageHeader* _encabezado = nullptr;
    SearchBox* _buscador = nullptr;
    ResponsiveGrid* _rejilla = nullptr;
    Refresco* _refresco = nullptr;
    std::vector<ProveedorCard*> _cartas;
};

// The card of one supplier; a tap anywhere on it runs the action with the supplier.
class ProveedorCard : public TCard {
    Q_OBJECT
public:
    ProveedorCard(std::function<void(const std::shared_ptr<Proveedor>&)> alTocar, QWidget* parent = nullptr);

    void mostrar(const proveedores::Tarjeta& tarjeta);
    const proveedores::Tarjeta& datos() const { return _datos; }
    // The contact line is shown only when the supplier has a contact or a phone.
    bool muestraContacto() const;
    bool muestraInactivo() const;

private:
    proveedores::Tarjeta _datos;
    PiezaIniciales* _iniciales;
    PiezaTexto* _nombre;
    PiezaTexto* _rif;
    PiezaPildora* _inactivo;
    TLienzo* _filaContacto;
    PiezaTexto* _contacto;
    PiezaTexto* _productos;
    PiezaTexto* _credito;
    PiezaTexto* _debe;
};
