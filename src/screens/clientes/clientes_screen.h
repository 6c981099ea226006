#pragma once

// The owner's section "Clientes" and the seller's "Mis clientes": one card per client with what he
// bought and owes, a search by name or phone, the debtors switch and, for the owner, one chip per seller.
// A card opens the client's detail; "Nuevo cliente" opens the client form.

#include "screens/clientes/clientes_logica.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class ChipVendedorBoton;
class EmptyState;
class PageHeader;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class ColumnaTarjetas;
class SearchBox;
class TarjetasClientes;
class TCard;
#include "screens/servicios_shell.h"

class ClientesScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    explicit ClientesScreen(const ServiciosShell& servicios, QWidget* parent = nullptr);
    ~ClientesScreen() override;

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    QPushButton* chipDeben() const { return _deben; }
    // The seller chips, in order (none for a seller or without sellers).
    QList<QPushButton*> chipsVendedor() const;
    ColumnaTarjetas* rejilla() const { return _rejilla; }
    // The listed clients and what each card shows.
    const TarjetasClientes& tarjetas() const { return *_tarjetas; }
    // The card saying no client is listed.
    TCard* vacio() const { return _vacio; }
    Refresco* refresco() const { return _refresco; }
    const clientes::Filtro& filtro() const { return _filtro; }
    // How many times the figures of every client were computed: once per Store change.
    int calculosDeFiguras() const { return _calculos; }

    void setBusqueda(const QString& texto);
    void setSoloDeudores(bool si);
    void setVendedor(std::optional<QString> vendedor);
    void reiniciar() override;
    // Recomputes now (the screen does it on the next turn after a notice by itself).
    void recalcular();

private:
    // The signed-in seller, or null for the owner.
    const Empleado* sesion() const;
    void aplicar();
    void ponerChips(const std::vector<clientes::ChipVendedor>& chips);
    void abrir(const std::shared_ptr<Cliente>& cliente);

    ServiciosShell _servicios;
    clientes::Filtro _filtro;
    // The figures, kept for the Store generation and the user they were computed for.
    QHash<QString, clientes::Resumen> _figuras;
    std::uint64_t _generacion = ~std::uint64_t(0);
    QString _sesionCalculada;
    std::optional<double> _tasaCalculada;
    int _calculos = 0;

    PageHeader* _encabezado = nullptr;
    SearchBox* _buscador = nullptr;
    QPushButton* _deben = nullptr;
    QScrollArea* _franjaChips = nullptr;
    QWidget* _cajaChips = nullptr;
    QHBoxLayout* _filaChips = nullptr;
    std::vector<ChipVendedorBoton*> _chips;
    std::unique_ptr<TarjetasClientes> _tarjetas;
    ColumnaTarjetas* _rejilla = nullptr;
    TCard* _vacio = nullptr;
    Refresco* _refresco = nullptr;
};
