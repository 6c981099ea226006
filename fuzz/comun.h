#pragma once

// What every harness shares: a Qt application for the objects that need one, a clock and zone fixed
// so that runs repeat, and a check that stops the run with a message libFuzzer keeps beside the input.

#include "data/fecha.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#define COMPROBAR(condicion)                                                                                           \
    do {                                                                                                               \
        if (!(condicion)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: falló %s\n", __FILE__, __LINE__, #condicion);                                 \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

inline void prepararEntorno()
{
    setenv("TZ", "America/Caracas", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
}
