/*
 * Computes fingerprints of texts and turns a table of them, grouped by type, into JSON and back.
 * escribirNube streams the object to a writer, documentoNube parses that same output into a
 * document, and leerNube rebuilds the state from such an object. The object carries the "negocio"
 * it belongs to, and leerNube gives an empty state when that differs from the one asked for.
 */
#include "nube/huellas.h"

#include "data/archivo/json.h"

#include <QCryptographicHash>

#include <rapidjson/document.h>

// Gives 32 lowercase hex digits. The bytes count as they are, so another key order or spacing
// gives another fingerprint.
QString huella(QByteArrayView texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex());
}

void escribirNube(EscritorJson& w, const QString& negocio, const Huellas& huellas, const QStringList& porAvisar)
{
    w.inicioObjeto();
    w.par("negocio", negocio);
    w.clave("tipos");
    w.inicioObjeto();
    for (auto t = huellas.constBegin(); t != huellas.constEnd(); ++t) {
        w.clave(QStringView(t.key()));
        w.inicioObjeto();
        for (auto h = t.value().constBegin(); h != t.value().constEnd(); ++h) {
            w.clave(QStringView(h.key()));
            w.texto(h.value());
        }
        w.finObjeto();
    }
    w.finObjeto();
    // Left out when empty; leerNube reads a missing list as an empty one.
    if (!porAvisar.isEmpty()) {
        w.clave("porAvisar");
        w.inicioLista();
        for (const QString& id : porAvisar)
            w.texto(id);
        w.finLista();
    }
    w.finObjeto();
}

std::shared_ptr<rapidjson::Document> documentoNube(const QString& negocio, const Huellas& huellas,
                                                   const QStringList& porAvisar)
{
    EscritorJson w;
    escribirNube(w, negocio, huellas, porAvisar);
    auto doc = std::make_shared<rapidjson::Document>();
    parsearJson(*doc, w.resultado());
    return doc;
}

namespace {

// Uses the stored length, so a text with a NUL inside is not cut short.
QString textoDe(const rapidjson::Value& v) { return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength())); }

} // namespace

EstadoGuardado leerNube(const rapidjson::Value* nube, const QString& negocio)
{
    EstadoGuardado e;
    if (nube == nullptr || !nube->IsObject())
        return e;
    const auto n = nube->FindMember("negocio");
    if (n == nube->MemberEnd() || !n->value.IsString() || textoDe(n->value) != negocio)
        return e;
    // Without a usable "tipos" the state stays empty, and "porAvisar" is not read either.
    const auto tipos = nube->FindMember("tipos");
    if (tipos == nube->MemberEnd() || !tipos->value.IsObject())
        return e;
    for (const auto& t : tipos->value.GetObject()) {
        // An entry of the wrong kind is skipped alone; the others are still taken.
        if (!t.value.IsObject())
            continue;
        MapaHuellas& mapa = e.huellas[textoDe(t.name)];
        mapa.reserve(qsizetype(t.value.MemberCount()));
        for (const auto& h : t.value.GetObject())
            if (h.value.IsString())
                mapa.insert(textoDe(h.name), textoDe(h.value));
    }
    // Repeated ids are dropped and the first place is kept: a, b, a gives a, b.
    const auto avisar = nube->FindMember("porAvisar");
    if (avisar != nube->MemberEnd() && avisar->value.IsArray())
        for (const auto& id : avisar->value.GetArray())
            if (id.IsString() && !e.porAvisar.contains(textoDe(id)))
                e.porAvisar.push_back(textoDe(id));
    return e;
}
