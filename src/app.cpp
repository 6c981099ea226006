#include "app.h"

#include "config/ajustes.h"
#include "nucleo/recursos.h"

#include <QApplication>
#include <QMainWindow>

int arrancarTendalia(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationVersion(QString::fromUtf8(ajustes::version));
    QApplication::setStyle(QStringLiteral("Fusion"));
    recursos::registrarFuentes();

    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Tendalia"));
    ventana.resize(1280, 800);
    ventana.show();
    return app.exec();
}
