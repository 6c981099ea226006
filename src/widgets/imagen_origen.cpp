/*
 * Gets a picture from the user as encoded bytes, from the camera or from a file. selectorPara
 * gives the selector, origen() asks for the source, and tomar() takes that answer and fetches the
 * picture. Backing out gives no value, while an unreadable file, a missing camera or a camera
 * error throws, so callers can tell the two apart. The camera code sits in a separate library,
 * loaded on first use and reached through the ModuloCamara it returns.
 */
#include "widgets/imagen_origen.h"

#include "base/lectura_imagen.h"
#include "theme/t_theme.h"
#include "widgets/camara.h"
#include "widgets/dialogo_archivo.h"
#include "widgets/dialogos.h"
#include "widgets/ui_botones.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>


#include <stdexcept>

namespace {

// Held inside a function so that it exists before its first use, even during static
// initialisation. An empty function means that no factory is installed.
FabricaSelectorImagen& fabrica()
{
    static FabricaSelectorImagen f;
    return f;
}

// One row of the source sheet: an icon and a text, the whole width.
QPushButton* fila(const QString& texto, const QString& icono, QWidget* parent)
{
    QPushButton* b = botonTexto(texto, parent, icono);
    b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    b->setMinimumHeight(52);
    return b;
}

// What the camera sheet leaves behind when it closes.
struct Captura {
    QImage imagen;
    QString error;
};

} // namespace

// The search runs once and its outcome is kept, a failure included: a module that appears later is
// not found until the program starts again, and the warning is logged once.
const ModuloCamara* moduloCamara()
{
    static const ModuloCamara* modulo = []() -> const ModuloCamara* {
        // Beside the program once installed; in the build tree, where the build put it.
        QStringList lugares{QCoreApplication::applicationDirPath() + QStringLiteral("/tendalia_camara")};
#ifdef TENDALIA_MODULO_CAMARA
        lugares.append(QStringLiteral(TENDALIA_MODULO_CAMARA));
#endif
        QString error;
        for (const QString& ruta : lugares) {
            // Destroying a QLibrary does not unload the library, so the returned pointer and its
            // functions stay valid after the loop.
            QLibrary biblioteca(ruta);
            using Entrada = const ModuloCamara* (*)();
            // resolve() loads the library if needed and looks the symbol up by its plain name, so
            // the module has to export it with C linkage.
            if (auto entrada = reinterpret_cast<Entrada>(biblioteca.resolve("tendaliaModuloCamara")))
                return entrada();
            error = biblioteca.errorString();
        }
        qWarning().noquote() << QStringLiteral("moduloCamara: ") + error;
        return nullptr;
    }();
    return modulo;
}

// Affects selectors made from now on; passing an empty function brings back the window's own
// selector.
void instalarSelectorImagen(FabricaSelectorImagen f) { fabrica() = std::move(f); }

std::unique_ptr<SelectorImagen> selectorPara(QWidget* contexto)
{
    if (fabrica())
        return fabrica()(contexto);
    return std::make_unique<SelectorImagenVentana>(contexto);
}

QCoro::Task<std::optional<SelectorImagen::Origen>> SelectorImagenVentana::origen()
{
    if (!_contexto)
        co_return std::nullopt;
    const std::optional<int> elegido = co_await abrirFormulario<int>(
        _contexto,
        [](Formulario* f) -> QWidget* {
            auto* cuerpo = new QWidget;
            auto* l = new QVBoxLayout(cuerpo);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(4);
            QPushButton* camara = fila(QStringLiteral("Tomar foto"), QStringLiteral("photo_camera"), cuerpo);
            camara->setObjectName(QStringLiteral("origenCamara"));
            QPushButton* galeria = fila(QStringLiteral("Elegir de la galería"), QStringLiteral("photo_library"),
                                        cuerpo);
            galeria->setObjectName(QStringLiteral("origenGaleria"));
            // The form is the connection's context, so the connection ends with it. The choice
            // travels as an int and becomes an Origen again at the end.
            QObject::connect(camara, &QPushButton::clicked, f, [f] { f->cerrar(int(Origen::camara)); });
            QObject::connect(galeria, &QPushButton::clicked, f, [f] { f->cerrar(int(Origen::galeria)); });
            l->addWidget(camara);
            l->addWidget(galeria);
            return cuerpo;
        },
        QStringLiteral("Foto"));
    if (!elegido)
        co_return std::nullopt;
    co_return Origen(*elegido);
}

// `lado` limits camera shots only; a file from the gallery is returned byte for byte, at its own
// size.
QCoro::Task<std::optional<QByteArray>> SelectorImagenVentana::tomar(Origen origen, int lado)
{
    if (origen == Origen::camara)
        co_return co_await _camara(lado);
    co_return co_await _galeria();
}

QCoro::Task<std::optional<QByteArray>> SelectorImagenVentana::_galeria()
{
    if (!_contexto)
        co_return std::nullopt;
    auto* dialogo = new QFileDialog(_contexto->window(), QStringLiteral("Elegir de la galería"),
                                    carpetaDelUsuario(QStandardPaths::PicturesLocation));
    dialogo->setObjectName(QStringLiteral("dialogoGaleria"));
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    // Pictures only; the first entry offers every kind Qt can read at once.
    QStringList filtros;
    QStringList patrones;
    // With png and jpg supported, the filter reads "Imágenes (*.png *.jpg)".
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patrones << QStringLiteral("*.") + QString::fromLatin1(f);
    filtros << QStringLiteral("Imágenes (%1)").arg(patrones.join(u' '));
    dialogo->setNameFilters(filtros);
    const std::optional<QString> elegido = co_await elegirArchivo(dialogo);
    if (!elegido)
        co_return std::nullopt;
    const QString ruta = *elegido;
    QFile f(ruta);
    // Thrown and not returned as an empty optional, which would look like a cancelled dialog.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no se pudo leer el archivo: " + f.errorString()).toStdString());
    co_return f.readAll();
}

// Encodes in memory, through a buffer that must be open for writing before save() is called. PNG
// is lossless, so encoding takes nothing more from the scaled shot.
QByteArray SelectorImagenVentana::bytesDeCaptura(const QImage& imagen, int lado)
{
    const QImage img = escalarImagen(imagen, QSize(lado, lado), RedondeoImagen::porFactor);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QCoro::Task<std::optional<QByteArray>> SelectorImagenVentana::_camara(int lado)
{
    if (!_contexto)
        co_return std::nullopt;
    const ModuloCamara* modulo = moduloCamara();
    // Whether there is a camera is asked on each call, unlike the search for the module.
    if (!modulo || !modulo->hayCamara())
        throw std::runtime_error("no hay cámara en este equipo");

    // Shared between this coroutine and the two callbacks: they write to it while the sheet is
    // open, and it is read here after the sheet has closed.
    auto captura = std::make_shared<Captura>();
    const std::optional<QVariant> cerrado = co_await abrirFormulario<QVariant>(
        _contexto,
        [modulo, captura](Formulario* f) -> QWidget* {
            auto* cuerpo = new QWidget;
            auto* l = new QVBoxLayout(cuerpo);
            l->setContentsMargins(0, 0, 0, 0);
            const VisorCamara visor = modulo->abrir(
                cuerpo,
                [f, captura](const QImage& imagen) {
                    // Stored before closing, since closing is what lets the coroutine go on. The
                    // `true` only says that a shot was taken; the picture itself travels in
                    // `captura`.
                    captura->imagen = imagen;
                    f->cerrar(true);
                },
                [f, captura](const QString& error) {
                    captura->error = error;
                    f->cerrar();
                });
            l->addWidget(visor.visor, 1);
            auto* acciones = new FormActions(QStringLiteral("Tomar foto"), visor.tomar, cuerpo);
            l->addWidget(acciones);
            return cuerpo;
        },
        QStringLiteral("Tomar foto"));
    // Checked before the cancelled case: an error also closes the sheet without a value, and would
    // otherwise pass for the user backing out.
    if (!captura->error.isEmpty())
        throw std::runtime_error(captura->error.toStdString());
    if (!cerrado || captura->imagen.isNull())
        co_return std::nullopt;
    co_return bytesDeCaptura(captura->imagen, lado);
}
