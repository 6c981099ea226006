#include "data/reloj_app.h"

#include "data/fecha.h"

#include <QCoreApplication>

namespace {

RelojApp* instalado = nullptr;

} // namespace

RelojApp& RelojApp::i()
{
    // Owned by the application object, so that one a test has uninstalled is still freed at exit.
    if (!instalado)
        instalado = new RelojApp(QCoreApplication::instance());
    return *instalado;
}

void RelojApp::instalar(RelojApp* reloj) { instalado = reloj; }

RelojApp::RelojApp(QObject* parent) : QObject(parent)
{
    temporizador.setSingleShot(true);
    temporizador.setTimerType(Qt::PreciseTimer);
    connect(&temporizador, &QTimer::timeout, this, &RelojApp::_alSonar);
}

RelojApp::~RelojApp()
{
    if (instalado == this)
        instalado = nullptr;
}

void RelojApp::iniciar() { _programar(); }

void RelojApp::detener() { temporizador.stop(); }

void RelojApp::_alSonar()
{
    Q_EMIT minuto();
    _programar();
}

void RelojApp::_programar()
{
    // Aimed at the start of the next minute (plus a little, so the tick never lands just before it):
    // a fixed 60 s interval would drift away from the minute the screens show.
    const std::int64_t enMinuto = FechaHora::ahora().micros() % FechaHora::microsPorMinuto;
    const std::int64_t faltan = FechaHora::microsPorMinuto
                              - (enMinuto < 0 ? enMinuto + FechaHora::microsPorMinuto : enMinuto);
    temporizador.start(int(faltan / 1000) + 20);
}
