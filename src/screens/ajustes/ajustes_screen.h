#pragma once

// The owner's settings, "Ajustes": the business profile and logo, the online catalogue's entry, the
// currency with the day's rate, the theme, the notification switches, the app's version and the
// account's deletion. The services come in through the constructor; the online catalogue's view is
// made by the factory the shell passes, which gives none while the catalogue is not offered. Every
// visit to the section is a screen of its own: the fields start from the account each time, and the
// catalogue's card asks for its link again.

#include "widgets/refresco.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class CuentaService;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Store;
class Tasa;
class TemaOscuro;
class TInterruptor;

class AjustesScreen : public QWidget, public PantallaDeUnaVisita {
    Q_OBJECT
public:
    using FabricaVista = std::function<QWidget*(QWidget* parent)>;

    AjustesScreen(Store& store, CuentaService& cuenta, Tasa& tasa, TemaOscuro& tema, FabricaVista catalogoEnLinea = {},
                  QWidget* parent = nullptr);

    // The card actions, as their buttons run them; tests await them.
    QCoro::Task<> guardarNegocio();
    QCoro::Task<> cambiarLogo();
    QCoro::Task<> quitarLogo();
    QCoro::Task<> actualizarTasa();
    QCoro::Task<> eliminarCuenta();

    bool guardando() const { return _guardando; }
    bool subiendoLogo() const { return _subiendoLogo; }
    // The three notification switches (they live in this screen only).
    bool notificacion(int i) const { return _notificaciones[i]; }

private:
    QWidget* _seccion(const QString& titulo, const QString& icono, const char* nombre);
    void _negocioCard(QVBoxLayout* columna);
    void _monedaCard(QVBoxLayout* columna);
    void _aparienciaCard(QVBoxLayout* columna);
    void _notificacionesCard(QVBoxLayout* columna);
    void _acercaCard(QVBoxLayout* columna);
    void _cuentaCard(QVBoxLayout* columna);
    void _redibujarLogo();
    void _redibujarTasa();
    void _redibujarGuardar();

    Store& _store;
    CuentaService& _cuenta;
    Tasa& _tasa;
    TemaOscuro& _tema;
    QLineEdit* _negocio = nullptr;
    QLineEdit* _usuario = nullptr;
    QLineEdit* _rif = nullptr;
    QLineEdit* _telefono = nullptr;
    QLineEdit* _direccion = nullptr;
    QPushButton* _guardar = nullptr;
    QWidget* _logo = nullptr;
    QWidget* _bloqueTasa = nullptr;
    bool _guardando = false;
    bool _subiendoLogo = false;
    bool _notificaciones[3] = {true, true, false};
};
