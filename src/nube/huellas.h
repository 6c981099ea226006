#pragma once

// Fingerprints: the MD5 of a record's compact JSON text, kept per kind and sync id as the row was last
// seen on, or sent to, the backend. They are the common base of the download's three-way merge and of the
// upload's change test, and they travel in the workspace file under "nube", together with the sale
// notices still to be sent, so that both survive a restart and a sign-out.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

#include <rapidjson/fwd.h>

class EscritorJson;

// Sync id → fingerprint.
using MapaHuellas = QHash<QString, QString>;
// Kind name ("pedido") → its map.
using Huellas = QHash<QString, MapaHuellas>;

// 32 lower-case hexadecimal digits of the MD5 of the UTF-8 bytes.
QString huella(QByteArrayView texto);

// What sync keeps in the workspace file.
struct EstadoGuardado {
    Huellas huellas;
    QStringList porAvisar;
};

// Writes {"negocio": …, "tipos": {kind: {id: fingerprint}}, "porAvisar": [ids]} ("porAvisar" only when
// there is any).
void escribirNube(EscritorJson& w, const QString& negocio, const Huellas& huellas, const QStringList& porAvisar);
// The same object as a document of its own (what is left with the Store when sync stops).
std::shared_ptr<rapidjson::Document> documentoNube(const QString& negocio, const Huellas& huellas,
                                                   const QStringList& porAvisar);
// What a "nube" object read from the file holds for `negocio`: nothing unless its "negocio" is that
// business and its "tipos" an object. Values that are not text are skipped.
EstadoGuardado leerNube(const rapidjson::Value* nube, const QString& negocio);
