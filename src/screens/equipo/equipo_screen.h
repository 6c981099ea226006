/*
 * Declares a screen widget built over a store and an account service it only refers to, and the
 * card widget that presents one equipo::Tarjeta. The screen holds its tiles, grid and cards as raw
 * pointers, while an employee being edited travels as a shared_ptr. A card takes its tap callback
 * at construction and its data separately through mostrar.
 */
#pragma once

// The owner's section "Equipo": three figures over the active members, one card per member (active or
// not) with role, access to the app, salary, commission and the month's figures, and the member form.

#include "screens/equipo/equipo_logica.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class CuentaService;
class PageHeader;
class PiezaIcono;
class PiezaIniciales;
class PiezaPildora;
class PiezaTexto;
class Refresco;
class RelojApp;
class ResponsiveGrid;
class StatTile;
class Store;

class EmpleadoCard;
namespace equipo {
class Estrellas;
} // namespace equipo

class EquipoScreen : public QWidget {
    Q_OBJECT
public:
    EquipoScreen(Store& store, CuentaService& cuenta, RelojApp& reloj, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    Refresco* refresco() const { return _refresco; }
    // Builds a new list at each call, in the fixed order active, payroll, rating, so callers can
    // go by position.
    QList<StatTile*> cifras() const { return {_activas, _nomina, _calificacion}; }
    QList<EmpleadoCard*> tarjetas() const;

    // The employee is taken by value, so the coroutine frame keeps its own share of it across
    // suspensions; null is the default.
    QCoro::Task<> _editar(std::shared_ptr<Empleado> empleado = nullptr);
    void recalcular();

private:
    // Held by reference, like _cuenta: both must outlive the screen.
    Store& _store;
    CuentaService& _cuenta;
    PageHeader* _encabezado = nullptr;
    StatTile* _activas = nullptr;
    StatTile* _nomina = nullptr;
    StatTile* _calificacion = nullptr;
    ResponsiveGrid* _rejilla = nullptr;
    TCard* _vacio = nullptr;
    Refresco* _refresco = nullptr;
    // Plain pointers: removing one from the vector does not delete its widget.
    std::vector<EmpleadoCard*> _cartas;
};

class EmpleadoCard : public TCard {
    Q_OBJECT
public:
    EmpleadoCard(std::function<void(const std::shared_ptr<Empleado>&)> alTocar, QWidget* parent = nullptr);
    void mostrar(const equipo::Tarjeta& tarjeta);
    // Refers to the card's own member, so copy it if it has to outlast the card.
    const equipo::Tarjeta& datos() const { return _datos; }
    bool muestraAcceso() const;

private:
    equipo::Tarjeta _datos;
    PiezaIniciales* _iniciales;
    PiezaTexto* _nombre;
    PiezaPildora* _rol;
    PiezaPildora* _inactivo;
    PiezaTexto* _telefono;
    equipo::Estrellas* _estrellas;
    QWidget* _filaAcceso;
    PiezaIcono* _iconoAcceso;
    PiezaTexto* _correo;
    PiezaPildora* _comision;
    PiezaTexto* _sueldo;
    PiezaTexto* _etiquetaSegunda;
    PiezaTexto* _valorSegundo;
};
