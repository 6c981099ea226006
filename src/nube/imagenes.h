#pragma once

// The app's pictures: product photos, the business logo and the picture of a problem report. A picture
// is picked, re-encoded to WebP and stored either in the backend bucket "imagenes" (a cloud business) or
// as a file under the application-support folder "imagenes"; the record that owns it keeps its reference:
// "" for none, the public address ("http…") of a bucket object, or the path of a local file.
//
// A reference comes from data files and cloud rows that other devices wrote, so it is trusted only as far
// as it names one of the app's own pictures: a local file inside the "imagenes" folder, or an object of
// the open business in this backend's bucket. Anything else counts as no picture and is never read,
// fetched or deleted.

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

// A failure the user is told about: callers show `mensaje` in a toast, unchanged.
class ImagenError : public std::runtime_error {
public:
    explicit ImagenError(const QString& m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// Where a picture comes from: the source sheet and the two pickers. The windowed one lives with the
// views; tests put their own in its place.
class SelectorImagen {
public:
    enum class Origen { camara, galeria };
    virtual ~SelectorImagen() = default;

    // Shows the source sheet; none when it was closed without a choice.
    virtual QCoro::Task<std::optional<Origen>> origen() = 0;
    // One picture from that source as the bytes of an image file; none when the user picked nothing.
    // `lado` bounds both sides (the re-encoding scales down what is larger). Throws when the picker
    // cannot be opened.
    virtual QCoro::Task<std::optional<QByteArray>> tomar(Origen origen, int lado) = 0;
};

// The business the pictures are kept for: a cloud business with an id stores them in the bucket under
// that id, and only its objects there count as its own. Whoever knows which business is open (the account
// service, a screen handed it) says so with every call.
struct NegocioImagenes {
    bool enNube = false;
    QString id; // empty: none
};

class Imagenes {
public:
    static inline const QString bucket = QStringLiteral("imagenes");
    static inline const QString marcaPublica = QStringLiteral("/object/public/imagenes/");

    // Asks for the source, picks a picture no larger than `lado` × `lado`, re-encodes it to WebP and
    // stores it as `prefijo`-<milliseconds>.webp under `carpeta`. The new reference, or none when
    // cancelled. Throws ImagenError.
    static QCoro::Task<std::optional<QString>> elegir(NegocioImagenes negocio, SelectorImagen& selector,
                                                      QString carpeta, QString prefijo, int lado = 800);
    // The WebP bytes of a picked picture (sides up to 1280), stored nowhere; none when cancelled.
    static QCoro::Task<std::optional<QByteArray>> elegirBytes(SelectorImagen& selector);
    // Stores WebP bytes: in the bucket under the business id for a cloud business with an id, else as a
    // local file. Throws ImagenError when the upload or the write fails.
    static QCoro::Task<QString> guardar(NegocioImagenes negocio, QByteArray bytes, QString carpeta, QString prefijo);
    // The picture re-encoded as WebP; `lado` > 0 scales a larger picture down to fit that square.
    // Throws ImagenError "No se pudo preparar la imagen. Prueba con otra foto.".
    static QByteArray aWebp(const QByteArray& bytes, int lado = 0);
    // The stored picture's bytes; none for "", for a reference that is not the app's own, and on any
    // failure (logged). Public addresses go through the disk cache.
    static QCoro::Task<std::optional<QByteArray>> bytes(NegocioImagenes negocio, QString ruta);
    // Deletes the stored picture; failures are logged, never passed on.
    static QCoro::Task<> borrar(NegocioImagenes negocio, QString ruta);

    // --- Names and places -------------------------------------------------------------------------

    // `prefijo`-<ms>.webp
    static QString nombreArchivo(const QString& prefijo, qint64 milisegundos);
    // <application-support>/imagenes
    static QString carpetaLocal();
    // A name that may become one segment of a path: not empty, no separator, no "..", no control
    // character.
    static bool segmentoValido(const QString& s);
    // The absolute, symlink-free path of an existing local file inside carpetaLocal(), or none.
    static std::optional<QString> archivoPropio(const QString& ruta);
    // The object path (decoded) of a public address of this backend's bucket under `negocio`'s prefix,
    // or none.
    static std::optional<QString> objetoPropio(const NegocioImagenes& negocio, const QString& ruta);
    // The prefix of the public addresses of this backend's bucket; empty while there is no backend.
    static QString basePublica();
};
