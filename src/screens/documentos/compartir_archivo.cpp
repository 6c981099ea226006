#include "screens/documentos/compartir_archivo.h"

#include "data/archivo_seguro.h"
#include "widgets/dialogo_archivo.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace {

CompartirArchivo* g_instalado = nullptr;

const QString kNoSeAbrio = QStringLiteral("No se pudo abrir el documento.");

// The window that asks where to save and then says how it went: the view's own while it is shown. A
// view that has gone meanwhile (its sheet closed while the document was being made) leaves the
// document to the app's main window, so that the user still sees the dialog and the outcome.
QWidget* ventanaPara(QWidget* contexto)
{
    if (contexto && contexto->window()->isVisible())
        return contexto->window();
    if (QWidget* activa = QApplication::activeWindow(); activa && !qobject_cast<QDialog*>(activa))
        return activa;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window && !qobject_cast<QDialog*>(w))
            return w;
    return nullptr;
}

} // namespace

CompartirArchivo& compartirArchivo()
{
    static GuardarEnEscritorio escritorio;
    return g_instalado ? *g_instalado : escritorio;
}

void instalarCompartir(CompartirArchivo* compartir) { g_instalado = compartir; }

GuardarEnEscritorio::GuardarEnEscritorio() : elegirRuta(&GuardarEnEscritorio::dialogoGuardar) {}

QString GuardarEnEscritorio::rutaPropuesta(const QString& nombre)
{
    return QDir(carpetaDelUsuario(QStandardPaths::DocumentsLocation)).filePath(nombre);
}

QCoro::Task<std::optional<QString>> GuardarEnEscritorio::dialogoGuardar(QWidget* contexto, QString propuesta)
{
    const QFileInfo info(propuesta);
    auto* d = new QFileDialog(contexto ? contexto->window() : nullptr, QStringLiteral("Guardar documento"),
                              info.absolutePath(), QStringLiteral("Documentos PDF (*.pdf)"));
    d->setObjectName(QStringLiteral("dialogoGuardar"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setDefaultSuffix(QStringLiteral("pdf"));
    d->selectFile(info.absoluteFilePath());
    co_return co_await elegirArchivo(d);
}

QCoro::Task<> GuardarEnEscritorio::compartir(QWidget* contexto, QByteArray bytes, QString nombre)
{
    QPointer<QWidget> ventana = ventanaPara(contexto);
    const std::function<void(const QString&)> abridor = abrir;
    const std::optional<QString> ruta = co_await elegirRuta(ventana.data(), rutaPropuesta(nombre));
    if (!ruta || ruta->isEmpty())
        co_return;
    QString error;
    const bool ok = escribirArchivo(*ruta, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
    if (!ok)
        qWarning("GuardarEnEscritorio.compartir: %s", qUtf8Printable(error));
    if (!ventana)
        ventana = ventanaPara(nullptr);
    if (!ventana)
        co_return;
    if (!ok) {
        toast(ventana, QStringLiteral("No se pudo guardar el documento: ") + error);
        co_return;
    }
    const QString guardada = *ruta;
    toast(ventana, QStringLiteral("Guardado en ") + QFileInfo(guardada).fileName(),
          AccionToast{QStringLiteral("Abrir"), [abridor, guardada, ventana] {
                          if (abridor) {
                              abridor(guardada);
                              return;
                          }
                          if (QDesktopServices::openUrl(QUrl::fromLocalFile(guardada)))
                              return;
                          qWarning("GuardarEnEscritorio.abrir: no se pudo abrir %s", qUtf8Printable(guardada));
                          if (ventana)
                              toast(ventana, kNoSeAbrio);
                      }});
}
