// The camera module (tendalia_camara): the only code of the app that links Qt Multimedia. It is built
// on its own and loaded through widgets/camara.h.

#include "widgets/camara.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

namespace {

// Tries the first camera that reports BackFace, then the system default, then the first one
// listed. With no camera at all the result is a null device, which is what hayCamara tests.
QCameraDevice camaraTrasera()
{
    const QList<QCameraDevice> todas = QMediaDevices::videoInputs();
    for (const QCameraDevice& c : todas)
        if (c.position() == QCameraDevice::BackFace)
            return c;
    const QCameraDevice defecto = QMediaDevices::defaultVideoInput();
    if (!defecto.isNull())
        return defecto;
    return todas.isEmpty() ? QCameraDevice() : todas.first();
}

bool hayCamara() { return !camaraTrasera().isNull(); }

VisorCamara abrir(QWidget* parent, std::function<void(const QImage&)> alFoto,
                  std::function<void(const QString&)> alError)
{
    auto* visor = new QVideoWidget(parent);
    visor->setObjectName(QStringLiteral("visorCamara"));
    visor->setMinimumSize(320, 240);
    // Camera, session and capture are all children of the viewfinder, so deleting that one widget
    // ends the three of them.
    auto* camara = new QCamera(camaraTrasera(), visor);
    auto* sesion = new QMediaCaptureSession(visor);
    auto* foto = new QImageCapture(visor);
    sesion->setCamera(camara);
    sesion->setImageCapture(foto);
    sesion->setVideoOutput(visor);
    // With `visor` as the context object, the connection goes when the viewfinder does. An empty
    // text is replaced so that alError has something to show.
    QObject::connect(camara, &QCamera::errorOccurred, visor, [alError](QCamera::Error, const QString& texto) {
        alError(texto.isEmpty() ? QStringLiteral("la cámara falló") : texto);
    });
    QObject::connect(foto, &QImageCapture::errorOccurred, visor,
                     [alError](int, QImageCapture::Error, const QString& texto) {
                         alError(texto.isEmpty() ? QStringLiteral("la foto falló") : texto);
                     });
    QObject::connect(foto, &QImageCapture::imageCaptured, visor,
                     [alFoto](int, const QImage& imagen) { alFoto(imagen); });
    camara->start();
    // The function returned holds a bare pointer to `foto`, so it may be called only while the
    // viewfinder lives. A request made before the capture is ready is dropped without an error.
    return {visor, [foto] {
                if (foto->isReadyForCapture())
                    foto->capture();
            }};
}

constexpr ModuloCamara kModulo{&hayCamara, &abrir};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The table is
// static, so the pointer is valid while the module stays loaded.
extern "C" Q_DECL_EXPORT const ModuloCamara* tendaliaModuloCamara() { return &kModulo; }
