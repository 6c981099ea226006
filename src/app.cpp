#include "app.h"

#include "config/ajustes.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QMainWindow>

int arrancarTendalia(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationVersion(QString::fromUtf8(ajustes::version));
    instalarTema(app);

    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Tendalia"));
    ventana.resize(1280, 800);
    ventana.show();
    return app.exec();
}
