/*
 * Covers both ends of a second start on the same data: one function puts the running window in
 * front, the other is the later start's, which calls the running one and, with no answer within
 * four seconds, explains itself in a message box before ending.
 */
#include "raiz/otra_instancia.h"

#include "base/idioma.h"
#include "base/instancia.h"
#include "theme/t_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

#include <chrono>

namespace {

// Long enough for a window that was started a moment before to be listening.
constexpr std::chrono::milliseconds kEsperaOtra{4000};

} // namespace

void traerAlFrente(QWidget* ventana)
{
    if (!ventana)
        return;
    qInfo("Tendalia: se abrió otra vez con los mismos datos; esta ventana pasa al frente");
    // Only the minimised flag is taken away, so a maximised window comes back maximised.
    ventana->setWindowState((ventana->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    QApplication::alert(ventana);
}

int abiertaEnOtraVentana(QApplication& app, InstanciaUnica& instancia)
{
    if (instancia.llamarALaOtra(kEsperaOtra)) {
        qInfo("Tendalia ya está abierta con estos datos: se trajo su ventana al frente");
        return 0;
    }
    const QString texto = QStringLiteral("Tendalia ya está abierta con estos datos en otra ventana, que no "
                                         "respondió. Ciérrala antes de abrir Tendalia otra vez: dos ventanas "
                                         "con los mismos datos guardarían una sobre el trabajo de la otra.");
    qWarning("%s", qUtf8Printable(texto));
    // Language and theme are set up only on this path, the one that shows a window.
    idioma::instalar(app);
    instalarTema(app);
    QMessageBox aviso(QMessageBox::Warning, QStringLiteral("Tendalia"), texto, QMessageBox::Ok);
    // The style's picture for a standard button is not one of the app's.
    aviso.button(QMessageBox::Ok)->setIcon(QIcon());
    // open() returns at once; app.exec() then runs until closing the message quits it.
    QObject::connect(&aviso, &QDialog::finished, &app, &QCoreApplication::quit);
    aviso.open();
    app.exec();
    return 1;
}
