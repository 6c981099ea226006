// Helpers of the start-up measurement (bench/arranque.sh):
//   tendalia_bench_arranque espacio <carpeta> <pedidos>   writes a demo workspace grown to <pedidos> orders
//   tendalia_bench_arranque vacia <ancho> <alto>          a bare Qt window of that size that prints
//                                                         "primer-cuadro" after its first paint and closes
//   tendalia_bench_arranque lectura <carpeta>             loads that folder's demo workspace once, as a
//                                                         start does (a fresh process, nothing warm), and
//                                                         prints the load's milliseconds
//   tendalia_bench_arranque analisis <carpeta>            reads that workspace's file and parses it into a
//                                                         RapidJSON DOM once (a fresh process), and prints
//                                                         the milliseconds: the floor of a start's load
#include "data/store.h"
#include "generador.h"
#include "piso_json.h"
#include "base/rutas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class Vacia : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (!_pintada) {
            _pintada = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("primer-cuadro\n");
                std::fflush(stdout);
                close();
            });
        }
    }

private:
    bool _pintada = false;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "espacio") {
        QCoreApplication app(argc, argv);
        rutas::fijarCarpetaDatos(QString::fromLocal8Bit(argv[2]));
        Store store;
        Store::instalar(&store);
        store.cargarGuardado();
        escalarEspacio(store, QByteArray(argv[3]).toInt());
        return store.guardar() ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "lectura") {
        QCoreApplication app(argc, argv);
        rutas::fijarCarpetaDatos(QString::fromLocal8Bit(argv[2]));
        Store store(Store::Semilla::ninguna);
        Store::instalar(&store);
        QElapsedTimer reloj;
        reloj.start();
        const bool leido = store.cargarGuardado();
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("%.1f\n", ms);
        return leido ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "analisis") {
        QCoreApplication app(argc, argv);
        rutas::fijarCarpetaDatos(QString::fromLocal8Bit(argv[2]));
        Store store(Store::Semilla::ninguna);
        QElapsedTimer reloj;
        reloj.start();
        QFile archivo(store._archivo());
        if (!archivo.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray datos = archivo.readAll();
        // The same checks the workspace reader makes: full-precision numbers and UTF-8 validated.
        rapidjson::Document d;
        const bool objeto = analizarPiso(d, datos.constData(), std::size_t(datos.size()));
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("%.1f\n", ms);
        return objeto ? 0 : 1;
    }
    if (argc == 4 && QByteArray(argv[1]) == "vacia") {
        QApplication app(argc, argv);
        Vacia w;
        w.resize(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
        w.show();
        return app.exec();
    }
    std::fprintf(
        stderr, "uso: %s espacio <carpeta> <pedidos> | vacia <ancho> <alto> | lectura <carpeta> | analisis <carpeta>\n",
        argv[0]);
    return 2;
}
