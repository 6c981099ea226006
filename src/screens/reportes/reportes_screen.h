#pragma once

// The owner's section "Reportes": the business over the last 7, 30, 90 or 180 days (sales, gross profit
// and margin, orders, clients, sales by weekday, by payment method, the best clients) and the inventory's
// value now. It only reads; its figures are computed when it is shown, on a change of period and at the
// app clock's minute.

#include "screens/reportes/reportes_logica.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <vector>

class GraficoBarras;
class PageHeader;
class QBoxLayout;
class QVBoxLayout;
class Refresco;
class RelojApp;
class ResponsiveGrid;
class Segmented;
class StatTile;
class Store;
class TCard;

namespace reportes {
class FilaPago;
class FilaCliente;
} // namespace reportes

class ReportesScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    ReportesScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);

    int dias() const { return _dias; }
    void setDias(int dias);
    // Back to 30 days, and the figures computed again: coming back to the section is a new build.
    void reiniciar() override;
    const reportes::Contenido& contenido() const { return _contenido; }
    Refresco& refresco() const { return *_refresco; }
    bool dosColumnas() const { return _dosColumnas; }
    GraficoBarras* grafico() const { return _grafico; }
    void recalcular();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _disponer();
    void _llenar();

    Store& _store;
    int _dias = 30;
    reportes::Contenido _contenido;
    Refresco* _refresco = nullptr;
    bool _dosColumnas = false;
    PageHeader* _encabezado = nullptr;
    Segmented* _periodo = nullptr;
    std::vector<StatTile*> _cifras;
    StatTile* _invCosto = nullptr;
    StatTile* _invVenta = nullptr;
    StatTile* _invTransito = nullptr;
    ResponsiveGrid* _rejillaInventario = nullptr;
    QBoxLayout* _fila = nullptr;
    GraficoBarras* _grafico = nullptr;
    QVBoxLayout* _columnaPagos = nullptr;
    std::vector<reportes::FilaPago*> _filasPago;
    QVBoxLayout* _columnaClientes = nullptr;
    std::vector<reportes::FilaCliente*> _filasCliente;
};
