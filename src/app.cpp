#include "app.h"

#include "config/ajustes.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QMainWindow>

#include <csignal>

int arrancarTendalia(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past a file-size limit the kernel would kill the app in the middle of a save; ignored, the write
    // fails with EFBIG instead, and the save path keeps the old file, logs the reason and retries.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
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
