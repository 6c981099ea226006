#pragma once

// The first screen of a fresh installation: six pages, each a sample screen in a phone frame with a
// title and a short text, moving on by themselves every five seconds until the user touches them. The
// last page leaves the carousel through one of its two buttons.

#include "bienvenida/bienvenida_logica.h"
#include "data/fecha.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class BotonDesvanecible;
class PieBienvenida;
class PuntosPagina;
class VistaPaginas;

class BienvenidaScreen : public QWidget {
    Q_OBJECT
public:
    // `onCrear` and `onYaTengo` run when their button on the last page is pressed;
    // `recordarBienvenidaVista` runs, without being awaited, each time the last page becomes current.
    BienvenidaScreen(std::function<void()> onCrear, std::function<void()> onYaTengo,
                     std::function<void()> recordarBienvenidaVista, QWidget* parent = nullptr);

    int actual() const { return _actual; }
    FechaHora pausaHasta() const { return _pausaHasta; }
    // The auto-advance timer, running from the first show; tests fire it by hand.
    QTimer& temporizador() { return _timer; }

    VistaPaginas* vistaPaginas() const { return _vista; }
    PuntosPagina* puntos() const { return _puntos; }
    BotonDesvanecible* botonSaltar() const { return _saltar; }
    PieBienvenida* pie() const { return _pie; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _ir(int pagina);
    void _pausar();
    void _alSonar();
    void _alCambiarPagina(int pagina);

    std::function<void()> _onCrear;
    std::function<void()> _onYaTengo;
    std::function<void()> _recordarVista;

    int _actual = 0;
    // The epoch: nothing is held until the user touches the pages.
    FechaHora _pausaHasta;
    QTimer _timer;
    bool _iniciada = false;

    QWidget* _columna = nullptr;
    VistaPaginas* _vista = nullptr;
    PuntosPagina* _puntos = nullptr;
    BotonDesvanecible* _saltar = nullptr;
    PieBienvenida* _pie = nullptr;
};
