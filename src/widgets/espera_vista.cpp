#include "widgets/espera_vista.h"

#include "widgets/dialogos.h"

void avisarFallo(QWidget* vista, const AvisoDeFallo& aviso, const std::exception& error)
{
    if (aviso.elegir) {
        avisarFallo(vista, aviso.elegir(error), error);
        return;
    }
    const QString mensaje = QString::fromUtf8(error.what());
    if (aviso.forma == AvisoDeFallo::Forma::registroYToast) {
        qWarning("%s: %s", qUtf8Printable(aviso.contexto), qUtf8Printable(mensaje));
        if (vista)
            toast(vista, aviso.texto);
        return;
    }
    if (aviso.forma == AvisoDeFallo::Forma::toast && vista) {
        toast(vista, aviso.texto.isEmpty() ? mensaje : aviso.texto);
        return;
    }
    // A toast for a view that is gone would show on nothing; the failure still leaves a trace.
    const QString contexto = aviso.forma == AvisoDeFallo::Forma::registro ? aviso.texto
                                                                          : QStringLiteral("esperarEnVista");
    qWarning("%s: %s", qUtf8Printable(contexto), qUtf8Printable(mensaje));
}

namespace {

QCoro::Task<> correrSolo(QCoro::Task<> tarea, QString contexto)
{
    try {
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        qWarning("%s: %s", qUtf8Printable(contexto), e.what());
    }
}

} // namespace

void dejarCorrer(QCoro::Task<> tarea, QString contexto)
{
    // Let go of at once: QCoro keeps a task's frame until it ends, awaited or not.
    auto suelta = correrSolo(std::move(tarea), std::move(contexto));
    Q_UNUSED(suelta);
}
