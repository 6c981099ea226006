#include "screens/documentos/compartir_archivo.h"

#include "base/rutas.h"
#include "data/archivo/archivo_seguro.h"
#include "screens/documentos/dialogo_guardar.h"
#include "widgets/dialogo_archivo.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

CompartirArchivo* g_instalado = nullptr;

const QString kNoSeAbrio = QStringLiteral("No se pudo abrir el documento.");

// The folder the last document went to, in the preferences: the next save opens there.
const QString kUltimaCarpeta = QStringLiteral("documentos/ultimaCarpeta");

QString ultimaCarpeta()
{
    const QString carpeta = rutas::preferencias()->value(kUltimaCarpeta).toString();
    return !carpeta.isEmpty() && QFileInfo(carpeta).isDir() ? carpeta : QString();
}

void recordarCarpeta(const QString& carpeta)
{
    auto prefs = rutas::preferencias();
    prefs->setValue(kUltimaCarpeta, carpeta);
    prefs->sync();
    if (prefs->status() != QSettings::NoError)
        qWarning("GuardarEnEscritorio.recordarCarpeta: no se pudieron escribir las preferencias");
}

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

void abrirConElSistema(const QString& ruta, const QPointer<QWidget>& ventana)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)))
        return;
    qWarning("GuardarEnEscritorio.abrir: no se pudo abrir %s", qUtf8Printable(ruta));
    if (ventana)
        toast(ventana, kNoSeAbrio);
}

void sinVisor(const QString& ruta, const QPointer<QWidget>& ventana)
{
    qWarning("GuardarEnEscritorio.abrir: no hay programa para PDF que abra %s", qUtf8Printable(ruta));
    if (ventana)
        toast(ventana, QStringLiteral("No hay un programa para abrir archivos PDF en esta computadora. El documento "
                                      "quedó en ")
                           + QDir::toNativeSeparators(ruta));
}

// Hands the file to the system's viewer. On a Linux desktop the system hands it on through xdg-open,
// which Qt starts and counts as opened even where nothing can show a PDF, so that "Abrir" would do
// nothing and say nothing: the desktop's PDF program is looked up first (the same look-up xdg-open makes).
void abrirDocumento(const QString& ruta, const QPointer<QWidget>& ventana)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        auto* consulta = new QProcess(QCoreApplication::instance());
        QObject::connect(consulta, &QProcess::finished, consulta,
                         [consulta, ruta, ventana](int codigo, QProcess::ExitStatus estado) {
                             consulta->deleteLater();
                             const bool hay = estado == QProcess::NormalExit && codigo == 0
                                           && !consulta->readAllStandardOutput().trimmed().isEmpty();
                             if (hay)
                                 abrirConElSistema(ruta, ventana);
                             else
                                 sinVisor(ruta, ventana);
                         });
        QObject::connect(consulta, &QProcess::errorOccurred, consulta,
                         [consulta, ruta, ventana](QProcess::ProcessError e) {
                             if (e != QProcess::FailedToStart)
                                 return;
                             consulta->deleteLater();
                             abrirConElSistema(ruta, ventana);
                         });
        consulta->start(xdgMime,
                        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
        return;
    }
#endif
    abrirConElSistema(ruta, ventana);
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
    const QString ultima = ultimaCarpeta();
    return QDir(ultima.isEmpty() ? carpetaDelUsuario(QStandardPaths::DocumentsLocation) : ultima).filePath(nombre);
}

QCoro::Task<std::optional<QString>> GuardarEnEscritorio::dialogoGuardar(QWidget* contexto, QString propuesta)
{
    co_return co_await elegirArchivo(new DialogoGuardar(contexto ? contexto->window() : nullptr, propuesta));
}

QCoro::Task<> GuardarEnEscritorio::compartir(QWidget* contexto, QByteArray bytes, QString nombre)
{
    QPointer<QWidget> ventana = ventanaPara(contexto);
    const std::function<void(const QString&)> abridor = abrir;
    const std::optional<QString> ruta = co_await elegirRuta(ventana.data(), rutaPropuesta(nombre));
    if (!ruta || ruta->isEmpty())
        co_return;
    // The write would make a missing folder; only the user makes one ("Nueva carpeta" in the dialog).
    if (const QString falta = DialogoGuardar::carpetaQueFalta(*ruta); !falta.isEmpty()) {
        qWarning("GuardarEnEscritorio.compartir: no existe la carpeta %s", qUtf8Printable(falta));
        if (!ventana)
            ventana = ventanaPara(nullptr);
        if (ventana)
            toast(ventana, QStringLiteral("No se pudo guardar el documento: no existe la carpeta «%1».").arg(falta));
        co_return;
    }
    QString error;
    const bool ok = escribirArchivo(*ruta, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
    if (!ok)
        qWarning("GuardarEnEscritorio.compartir: %s", qUtf8Printable(error));
    else
        recordarCarpeta(QFileInfo(*ruta).absolutePath());
    if (!ventana)
        ventana = ventanaPara(nullptr);
    if (!ventana)
        co_return;
    if (!ok) {
        toast(ventana, QStringLiteral("No se pudo guardar el documento: ") + error);
        co_return;
    }
    const QString guardada = *ruta;
    toast(ventana, QStringLiteral("Guardado en ") + QDir::toNativeSeparators(QFileInfo(guardada).absoluteFilePath()),
          AccionToast{QStringLiteral("Abrir"), [abridor, guardada, ventana] {
                          if (abridor) {
                              abridor(guardada);
                              return;
                          }
                          abrirDocumento(guardada, ventana);
                      }});
}
