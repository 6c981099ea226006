#pragma once
// What the three documents share: their colours, the business as they show it (name, data, logo), the
// label-value line, the letterhead, the letter-size page, the file-name rules and the preparation of
// stored pictures for embedding.

#include "documentos/pdf_bloques.h"
#include "documentos/pdf_letra.h"
#include "nube/imagenes.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <atomic>
#include <optional>
#include <vector>

class Store;
struct Cuenta;

namespace pdf {

inline const QColor pdfOscuro{0x48, 0x43, 0x49};
inline const QColor pdfTenue{0x7A, 0x73, 0x79};
inline const QColor pdfClaro{0xF7, 0xF0, 0xF0};
inline const QColor pdfLinea{0xE8, 0xDF, 0xDF};
inline const QColor pdfCargo{0xD9, 0x72, 0x1A};
inline const QColor pdfPago{0x1E, 0x9E, 0x6A};
inline const QColor pdfResalte{0x8A, 0xF3, 0xFF};
inline const QColor pdfBlanco{0xFF, 0xFF, 0xFF};

// The business as a document shows it.
struct NegocioPdf {
    QString nombre{};
    QString rif{};
    QString telefono{};
    QString direccion{};
    std::optional<QByteArray> logo{}; // prepared (PNG), none without one
};

// The account's business name when it is not blank, else the Store's; `recortado` trims it (the
// catalogue), otherwise it is used as typed.
QString nombreNegocio(const Cuenta* cuenta, const Store& store, bool recortado);
// The name and the account's data, with the logo (one of `imagenes`' pictures) prepared off the UI thread.
QCoro::Task<NegocioPdf> negocioPdf(NegocioImagenes imagenes, std::optional<Cuenta> cuenta, QString negocioStore,
                                   bool recortado);

// "Label: value" in size 9, the label muted; an empty box when the value is blank.
NodoP dato(const QString& etiqueta, const QString& valor);
// The logo (when prepared), the business name with its RIF, phone and address, and the dark title box
// holding `titulo` (a right-aligned column of white texts).
NodoP membrete(const NegocioPdf& negocio, std::vector<NodoP> titulo);
// US Letter with the delivery note's and the statement's margins.
Documento documentoCarta(const QString& titulo, const QString& autor, const QString& pie);

// The document laid out and painted on the pictures' workers, so that the interface thread goes on
// while a long one is written (the font database, which the first document fills, is thread-safe).
// Throws ErrorDocumento as escribirPdf does.
QCoro::Task<QByteArray> escribirEnSegundoPlano(Documento d);

// A zero that rounds to no cents has no sign: $0,00, never −$0,00.
double sinCeroNegativo(double x);

// The statement's slug: lower case, every run of characters other than a-z and 0-9 as one "-".
QString slugCuenta(const QString& nombre);
// The catalogue's: lower case, spaces as "-", and every character a file system refuses (path
// separators, : * ? " < > | and control characters) as "-"; everything else kept.
QString slugArchivo(const QString& nombre);

// ---- Pictures ----------------------------------------------------------------------------------------

// Decodes the bytes (any format the app reads), shrinks them so that no side exceeds `lado` (never
// enlarging) and encodes them: PNG with its transparency, or JPEG at quality 78 on white. None for
// bytes that do not decode. Runs on any thread.
std::optional<QByteArray> _paraPdf(const QByteArray& bytes, int lado, bool png);
// The stored picture (a product's photo, the logo) of `negocio` ready to embed, or none; the decoding and
// encoding run in the pictures' worker pool, never on the calling thread.
QCoro::Task<std::optional<QByteArray>> imagenParaPdf(NegocioImagenes negocio, QString referencia, int lado = 360,
                                                     bool png = false);
// The same from bytes already read.
QCoro::Task<std::optional<QByteArray>> prepararEnSegundoPlano(QByteArray bytes, int lado, bool png);

// How many preparations run at this moment, the most seen at once, and the sizes of the catalogue's
// groups as they started (tests read it).
struct SondaImagenes {
    std::atomic<int> enCurso{0};
    std::atomic<int> maximo{0};
    QList<int> grupos; // written on the UI thread only
};
SondaImagenes& sondaImagenes();

} // namespace pdf
