#pragma once

// The sheet "Por cobrar": every unpaid order and open debt, oldest first, under one total in dollars and
// bolívares. It follows the Store while open; a row closes it and then opens the order's or the client's
// detail on the view that opened it. The two lists grow with the business and scroll with the sheet, so
// their rows are painted cards (a PintorCobros each) in the sheet's own scroll.

#include "screens/por_cobrar/por_cobrar_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class ColumnaTarjetas;
class Refresco;
class PiezaTexto;
class TEtiqueta;
namespace por_cobrar {
class Encabezado;
class PintorCobros;
} // namespace por_cobrar
#include "screens/servicios_shell.h"

// Completes when the sheet closes (and the row's detail, if one was tapped, has been opened).
QCoro::Task<> abrirPorCobrar(QWidget* contexto, ServiciosShell servicios);

class HojaPorCobrar : public QWidget {
    Q_OBJECT
public:
    explicit HojaPorCobrar(const ServiciosShell& servicios, QWidget* parent = nullptr);
    ~HojaPorCobrar() override;

    Refresco* refresco() const { return _refresco; }
    void recalcular();
    // What the sheet shows; the orders' rows and the debts' rows, in the order of its lists.
    const por_cobrar::Contenido& contenido() const { return _mostrado; }
    ColumnaTarjetas* ordenes() const { return _ordenes; }
    ColumnaTarjetas* deudas() const { return _deudas; }

Q_SIGNALS:
    // "pedido" or "cliente", and the record's id.
    void elegido(const QString& tipo, const QString& id);

private:
    ServiciosShell _servicios;
    por_cobrar::Contenido _mostrado;
    PiezaTexto* _total = nullptr;
    QWidget* _bolivares = nullptr;
    QWidget* _contenido = nullptr;
    TEtiqueta* _nada = nullptr;
    por_cobrar::Encabezado* _tituloOrdenes = nullptr;
    std::unique_ptr<por_cobrar::PintorCobros> _pintorOrdenes;
    ColumnaTarjetas* _ordenes = nullptr;
    por_cobrar::Encabezado* _tituloDeudas = nullptr;
    std::unique_ptr<por_cobrar::PintorCobros> _pintorDeudas;
    ColumnaTarjetas* _deudas = nullptr;
    Refresco* _refresco = nullptr;
};
