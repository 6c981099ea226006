#include "screens/documentos/compartir_archivo.h"

#include "data/archivo_seguro.h"
#include "widgets/dialogos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <QCoro/QCoroSignal>

namespace {

CompartirArchivo* g_instalado = nullptr;

// Not the static helper: that one runs its own event loop, and nothing here may nest one.
QCoro::Task<std::optional<QString>> dialogoGuardar(QWidget* contexto, QString propuesta)
{
    QPointer<QFileDialog> d = new QFileDialog(contexto ? contexto->window() : nullptr, QStringLiteral("Guardar documento"),
                                              propuesta, QStringLiteral("Documentos PDF (*.pdf)"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setDefaultSuffix(QStringLiteral("pdf"));
    d->selectFile(propuesta);
    d->open();
    const int resultado = co_await qCoro(d.data(), &QDialog::finished);
    if (!d || resultado != QDialog::Accepted || d->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return d->selectedFiles().first();
}

} // namespace

CompartirArchivo& compartirArchivo()
{
    static GuardarEnEscritorio escritorio;
    return g_instalado ? *g_instalado : escritorio;
}

void instalarCompartir(CompartirArchivo* compartir)
{
    g_instalado = compartir;
}

GuardarEnEscritorio::GuardarEnEscritorio()
    : elegirRuta(dialogoGuardar), abrir([](const QString& ruta) { QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)); })
{
}

QString GuardarEnEscritorio::rutaPropuesta(const QString& nombre)
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    return QDir(carpeta).filePath(nombre);
}

QCoro::Task<> GuardarEnEscritorio::compartir(QWidget* contexto, QByteArray bytes, QString nombre)
{
    QPointer<QWidget> vista = contexto;
    const std::optional<QString> ruta = co_await elegirRuta(contexto, rutaPropuesta(nombre));
    if (!ruta || ruta->isEmpty())
        co_return;
    QString error;
    const bool ok = escribirArchivo(*ruta, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
    if (!ok)
        qWarning("GuardarEnEscritorio.compartir: %s", qUtf8Printable(error));
    if (!vista)
        co_return;
    if (!ok) {
        toast(vista, QStringLiteral("No se pudo guardar el documento: ") + error);
        co_return;
    }
    const QString guardada = *ruta;
    toast(vista, QStringLiteral("Guardado en ") + QFileInfo(guardada).fileName(),
          AccionToast{QStringLiteral("Abrir"), [abrir = abrir, guardada] {
                          if (abrir)
                              abrir(guardada);
                      }});
}
