// The query builder of the backend client: the address and headers of one request to a table, and the
// replies read as JSON, whole or row by row.

#include "nube/consulta.h"

#include "nube/cliente.h"
#include "nube/consulta_interno.h"

#include <algorithm>
#include <string_view>

namespace {

// What json() refers to when a reply had no body. It lives as long as the program, so the
// reference handed out never dangles.
const JsonValor nuloJson;

// Leaves only letters, digits and "-._~" as they are and writes the rest as UTF-8 bytes in percent
// form: "a,b" becomes "a%2Cb". The result is therefore plain ASCII.
QByteArray cifrar(const QString& s) { return QUrl::toPercentEncoding(s); }

// A list element for the "in" operator, always quoted: inside double quotes the REST server takes every
// character as it is, once '"' and '\' are escaped with a backslash.
QString entreComillas(const QString& v)
{
    // The reserve counts just the two outer quotes; each escaped character adds one more. For
    // example a"b comes out as "a\"b".
    QString r;
    r.reserve(v.size() + 2);
    r += u'"';
    for (const QChar c : v) {
        if (c == u'"' || c == u'\\')
            r += u'\\';
        r += c;
    }
    r += u'"';
    return r;
}

// The count of a Content-Range: "0-999/1234", "*/0", or "0-9/*" when nobody asked for it.
std::optional<qint64> totalDe(const QByteArray& rango)
{
    const qsizetype barra = rango.indexOf('/');
    if (barra < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 n = rango.mid(barra + 1).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

ErrorNube noEsJson(const ErrorLectura& e)
{
    return ErrorNube(QStringLiteral("la base de datos respondió algo que no es JSON (%1)").arg(e.texto()));
}

// --- A list split into its rows -----------------------------------------------------------------------
// Only for a body that did not parse as a whole. The split follows brackets and strings without any
// limit of depth or number (that is what the per-row parse is for), and refuses anything that is not a
// list of objects; each row is then parsed on its own with the usual checks.

constexpr std::size_t npos = std::string_view::npos;

// May return t.size(), so callers compare the position with the size before they read a character
// there.
std::size_t saltarBlancos(std::string_view t, std::size_t i)
{
    while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t'))
        ++i;
    return i;
}

// Just past the closing quote of the string that starts at `i`.
std::size_t finDeTexto(std::string_view t, std::size_t i)
{
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return npos;
}

// Just past the bracket that closes the object or list that starts at `i`.
std::size_t finDeBloque(std::string_view t, std::size_t i)
{
    // The caller must pass the position of an opening bracket, otherwise the depth would drop
    // below zero. Strings are jumped over whole, so brackets inside them do not count: in
    // {"a":"}"} the brace at 6 is skipped with its string and the one at 8 closes the object,
    // giving 9. Both kinds of bracket share one counter; a wrong pairing is left for the row's own
    // parse to refuse.
    std::size_t profundidad = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = finDeTexto(t, i);
            if (i == npos)
                return npos;
            continue;
        }
        if (c == '{' || c == '[') {
            ++profundidad;
        } else if (c == '}' || c == ']') {
            if (--profundidad == 0)
                return i + 1;
        }
        ++i;
    }
    return npos;
}

// Decodes one quoted literal, quotes included, with the JSON parser itself, so that escapes come
// out exactly as in a normal reply. Nothing is returned when the parser refuses it.
std::optional<QString> textoSuelto(std::string_view t)
{
    JsonDocumento d;
    try {
        parsearJson(d, t);
    } catch (const ErrorLectura&) {
        return std::nullopt;
    }
    if (!d.IsString())
        return std::nullopt;
    return textoJson(d);
}

// The text members at the front of the object `fila`, up to the first value that is not a text.
QList<std::pair<QString, QString>> textosDelanteros(std::string_view fila)
{
    // Works on the raw text because the row as a whole did not parse. From
    // {"tipo":"a","id":"7","datos":{}} it takes ("tipo","a") and ("id","7"), then stops at
    // "datos", whose value starts with a brace. Whatever was gathered before the stop is kept.
    QList<std::pair<QString, QString>> r;
    std::size_t i = saltarBlancos(fila, 1);
    while (i < fila.size() && fila[i] == '"') {
        const std::size_t finClave = finDeTexto(fila, i);
        if (finClave == npos)
            break;
        std::size_t j = saltarBlancos(fila, finClave);
        if (j >= fila.size() || fila[j] != ':')
            break;
        j = saltarBlancos(fila, j + 1);
        if (j >= fila.size() || fila[j] != '"')
            break;
        const std::size_t finValor = finDeTexto(fila, j);
        if (finValor == npos)
            break;
        // Both halves must decode before the pair is added, so no name is ever listed without its
        // value.
        std::optional<QString> clave = textoSuelto(fila.substr(i, finClave - i));
        std::optional<QString> valor = textoSuelto(fila.substr(j, finValor - j));
        if (!clave || !valor)
            break;
        r.append({std::move(*clave), std::move(*valor)});
        i = saltarBlancos(fila, finValor);
        if (i >= fila.size() || fila[i] != ',')
            break;
        i = saltarBlancos(fila, i + 1);
    }
    return r;
}

// Gives true only when the whole body is a list of objects with nothing but blanks around it. On
// false, `d` may already hold some rows, so the caller must throw it away.
bool partirFilas(std::string_view t, FilasDb& d)
{
    std::size_t i = saltarBlancos(t, 0);
    if (i >= t.size() || t[i] != '[')
        return false;
    i = saltarBlancos(t, i + 1);
    if (i < t.size() && t[i] == ']')
        return saltarBlancos(t, i + 1) == t.size();
    for (;;) {
        // Also reached after a comma, so "[{},]" is refused: another object has to follow.
        if (i >= t.size() || t[i] != '{')
            return false;
        const std::size_t fin = finDeBloque(t, i);
        if (fin == npos)
            return false;
        const std::string_view texto = t.substr(i, fin - i);
        FilasDb::Fila fila;
        auto doc = std::make_shared<JsonDocumento>();
        try {
            parsearJson(*doc, texto);
            // The row points at the document on the heap, which `docs` then owns. Moving the
            // shared pointer, or the growth of either vector, does not move the document, so the
            // pointer stays good.
            fila.valor = doc.get();
            d.docs.push_back(std::move(doc));
        } catch (const ErrorLectura& e) {
            // A row that fails still takes its place in `filas`, with a null value, the reason and
            // the texts that can name it; the loop goes on with the next one.
            fila.error = e.texto();
            fila.textos = textosDelanteros(texto);
        }
        d.filas.push_back(std::move(fila));
        i = saltarBlancos(t, fin);
        if (i < t.size() && t[i] == ',') {
            i = saltarBlancos(t, i + 1);
            continue;
        }
        return i < t.size() && t[i] == ']' && saltarBlancos(t, i + 1) == t.size();
    }
}

// Tries the cheap way first, one parse for the whole body, and splits it only when that fails. The
// total comes from the header, so it is the same either way.
FilasDb filasDb(const ClienteNube::RespuestaHttp& r)
{
    FilasDb d;
    d.total = totalDe(r.rango);
    auto doc = std::make_shared<JsonDocumento>();
    try {
        parsearJson(*doc, r.cuerpo);
    } catch (const ErrorLectura& e) {
        FilasDb partidas;
        partidas.total = d.total;
        // When the split fails too, the error thrown is that of the first, whole parse.
        if (!partirFilas(std::string_view(r.cuerpo.constData(), std::size_t(r.cuerpo.size())), partidas))
            throw noEsJson(e);
        return partidas;
    }
    if (!doc->IsArray())
        throw ErrorNube(QStringLiteral("la base de datos no respondió una lista de filas"));
    d.filas.reserve(doc->Size());
    // These rows point into the one shared document, so they are valid only while `docs` holds it;
    // a Fila copied out of the FilasDb does not keep it alive.
    for (const JsonValor& v : doc->GetArray())
        d.filas.push_back(FilasDb::Fila{&v, {}, {}});
    d.docs.push_back(std::move(doc));
    return d;
}

// A query may outlive its client. The QPointer turns null when the client is destroyed, and the
// send then fails with an ErrorNube instead of following a dead pointer.
ClienteNube& clienteDe(const QPointer<ClienteNube>& c)
{
    if (!c)
        throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
    return *c;
}

} // namespace

namespace consulta {

// A body that is empty or all blanks, as after a "return=minimal" write, is no error: `doc` and
// `valor` stay null and json() gives the null value. Otherwise `valor` points into `doc`, which
// copies of the reply share.
RespuestaDb respuestaDb(const ClienteNube::RespuestaHttp& r)
{
    RespuestaDb d;
    if (!r.cuerpo.trimmed().isEmpty()) {
        d.doc = std::make_shared<JsonDocumento>();
        try {
            parsearJson(*d.doc, r.cuerpo);
        } catch (const ErrorLectura& e) {
            throw noEsJson(e);
        }
        d.valor = d.doc.get();
    }
    d.total = totalDe(r.rango);
    return d;
}

void exigirExito(const ClienteNube::RespuestaHttp& r)
{
    if (r.estado < 200 || r.estado > 299)
        throw errorDeRespuesta(r.estado, r.cuerpo);
}

} // namespace consulta

using consulta::exigirExito;
using consulta::respuestaDb;

// --- RespuestaDb ------------------------------------------------------------------------------------

const JsonValor& RespuestaDb::json() const { return valor != nullptr ? *valor : nuloJson; }

// Gives the first match, or a null string when the column is not there. `textos` is filled only
// for rows that could not be read, so for a readable row this finds nothing.
QString FilasDb::Fila::texto(QStringView columna) const
{
    for (const auto& [c, v] : textos)
        if (c == columna)
            return v;
    return QString();
}

// The single object that unaFila() gives is not a list, so it counts 0 here, not 1.
rapidjson::SizeType RespuestaDb::cantidad() const { return json().IsArray() ? json().Size() : 0; }

// --- ConsultaDb -------------------------------------------------------------------------------------

ConsultaDb::ConsultaDb(ClienteNube* cliente, QString tabla) : _cliente(cliente), _tabla(std::move(tabla)) {}

// A second call replaces the columns of the first, unlike the filters and sort keys, which add up.
ConsultaDb& ConsultaDb::select(const QString& columnas)
{
    QString s;
    for (const QChar c : columnas)
        if (!c.isSpace())
            s += c;
    _select = s;
    return *this;
}

ConsultaDb& ConsultaDb::eq(const QString& columna, const QString& valor)
{
    // An "eq" value runs to the end of the parameter: the REST server takes it as it stands.
    _filtros.append({columna, QStringLiteral("eq.") + valor});
    return *this;
}

// The values a and b,c give in.("a","b,c"): the quotes keep the comma of the second value from
// splitting it. An empty list gives "in.()".
ConsultaDb& ConsultaDb::in(const QString& columna, const QStringList& valores)
{
    QStringList partes;
    partes.reserve(valores.size());
    for (const QString& v : valores)
        partes << entreComillas(v);
    _filtros.append({columna, QStringLiteral("in.(") + partes.join(u',') + u')'});
    return *this;
}

ConsultaDb& ConsultaDb::gt(const QString& columna, qint64 valor)
{
    _filtros.append({columna, QStringLiteral("gt.") + QString::number(valor)});
    return *this;
}

// The order of the calls is the order of precedence: orden("tipo").orden("id", false) sends
// "tipo.asc,id.desc".
ConsultaDb& ConsultaDb::orden(const QString& columna, bool ascendente)
{
    _orden << columna + (ascendente ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    return *this;
}

ConsultaDb& ConsultaDb::rango(qint64 desde, qint64 hasta)
{
    _rango = std::make_pair(desde, hasta);
    return *this;
}

ConsultaDb& ConsultaDb::contar()
{
    _contar = true;
    return *this;
}

// Reads pass true. Updates and deletes pass false, which leaves out order and range: a rango() set
// on the query does not narrow a write, and only the filters choose its rows.
QByteArray ConsultaDb::_consulta(bool conOrdenYRango) const
{
    // Every name and value is percent-encoded as a whole ("+" as %2B, "," as %2C), so that nothing in
    // a value can be read as a separator of the address, and the server decodes exactly what was meant.
    QByteArrayList partes;
    if (!_select.isEmpty())
        partes << "select=" + cifrar(_select);
    // Filters are kept unencoded and encoded only here, once: eq("tipo", "a+b") goes out as
    // tipo=eq.a%2Bb.
    for (const auto& [columna, valor] : _filtros)
        partes << cifrar(columna) + '=' + cifrar(valor);
    if (conOrdenYRango) {
        if (!_orden.isEmpty())
            partes << "order=" + cifrar(_orden.join(u','));
        if (_rango) {
            partes << "offset=" + QByteArray::number(_rango->first);
            // Both ends are included, hence the + 1: rango(1000, 1999) gives offset=1000 and
            // limit=1000. An end before the start gives limit=0 instead of a negative number.
            partes << "limit=" + QByteArray::number(std::max<qint64>(0, _rango->second - _rango->first + 1));
        }
    }
    return partes.join('&');
}

QUrl ConsultaDb::direccion() const
{
    // Without a client there is no base address, and the result has no host; the sending calls
    // then fail in clienteDe.
    QUrl u = _cliente ? _cliente->url(QStringLiteral("/rest/v1/") + _tabla) : QUrl();
    const QByteArray q = _consulta(true);
    // The query is already percent-encoded, so it must not be handed over as decoded text, which
    // would encode each "%" again.
    if (!q.isEmpty())
        u.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    return u;
}


// The sending calls pass *this by value to static coroutines. The copy lives in the coroutine's
// frame, so the query may be a temporary, or be changed, while the request is still under way; a
// member coroutine would be left with a dangling `this`.
QCoro::Task<RespuestaDb> ConsultaDb::filas() const { return _filas(*this, false); }
QCoro::Task<FilasDb> ConsultaDb::filasSueltas() const { return _sueltas(*this); }
QCoro::Task<RespuestaDb> ConsultaDb::unaFila() const { return _filas(*this, true); }
QCoro::Task<std::optional<RespuestaDb>> ConsultaDb::quizasUnaFila() const { return _quizas(*this); }
QCoro::Task<RespuestaDb> ConsultaDb::actualizar(QByteArray cambiosJson) const
{
    return _actualizar(*this, std::move(cambiosJson));
}
QCoro::Task<> ConsultaDb::upsert(QByteArray filasJson, QString enConflicto) const
{
    return _upsert(*this, std::move(filasJson), std::move(enConflicto));
}
QCoro::Task<> ConsultaDb::borrar() const { return _borrarSinRespuesta(*this); }
QCoro::Task<RespuestaDb> ConsultaDb::borrarYDevolver() const { return _borrarYDevolver(*this); }

struct ConsultaDb::Cruda {
    ClienteNube::RespuestaHttp r;
};

QCoro::Task<RespuestaDb> ConsultaDb::_filas(ConsultaDb c, bool una)
{
    const Cruda cruda = co_await _leer(std::move(c), una);
    co_return respuestaDb(cruda.r);
}

QCoro::Task<FilasDb> ConsultaDb::_sueltas(ConsultaDb c)
{
    const Cruda cruda = co_await _leer(std::move(c), false);
    co_return filasDb(cruda.r);
}

QCoro::Task<ConsultaDb::Cruda> ConsultaDb::_leer(ConsultaDb c, bool una)
{
    ClienteNube::Peticion p;
    p.servicio = ClienteNube::Servicio::Db;
    p.metodo = "GET";
    p.url = c.direccion();
    p.cabeceras << std::pair<QByteArray, QByteArray>("Accept-Profile", "public");
    // The object form makes the server itself insist on exactly one row: it answers with an error
    // for none or several, which exigirExito throws. That is how unaFila() keeps its promise.
    p.cabeceras << std::pair<QByteArray, QByteArray>("Accept",
                                                     una ? "application/vnd.pgrst.object+json" : "application/json");
    if (c._contar)
        p.cabeceras << std::pair<QByteArray, QByteArray>("Prefer", "count=exact");
    ClienteNube::RespuestaHttp r = co_await clienteDe(c._cliente).enviar(std::move(p));
    // With the count asked for, the server refuses a page past the last row instead of giving it
    // empty; for a reader going page by page that page simply has no rows.
    if (r.estado == 416 && c._rango && !una) {
        r.estado = 200;
        r.cuerpo = "[]";
    }
    exigirExito(r);
    co_return Cruda{std::move(r)};
}

QCoro::Task<std::optional<RespuestaDb>> ConsultaDb::_quizas(ConsultaDb c)
{
    // Asks for a list, not for the object form, because there no row at all would be an error.
    // Every matching row is fetched, unless the query has a range.
    RespuestaDb lista = co_await _filas(std::move(c), false);
    const rapidjson::SizeType n = lista.cantidad();
    if (n == 0)
        co_return std::nullopt;
    // Built like the server's own refusal in unaFila(), so callers can handle both by the same
    // code.
    if (n > 1)
        throw ErrorHttp(406, QStringLiteral("PGRST116"),
                        QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                        QStringLiteral("The result contains %1 rows").arg(n));
    // From here json() is the row itself and not the list. The row still lives in `doc`, which
    // travels with the reply.
    lista.valor = &(*lista.valor)[0];
    co_return lista;
}

QCoro::Task<RespuestaDb> ConsultaDb::_actualizar(ConsultaDb c, QByteArray cuerpo)
{
    ClienteNube::Peticion p;
    p.servicio = ClienteNube::Servicio::Db;
    p.metodo = "PATCH";
    p.url = c._cliente ? c._cliente->url(QStringLiteral("/rest/v1/") + c._tabla) : QUrl();
    // A select() on the query goes along and limits the columns of the rows that come back.
    if (const QByteArray q = c._consulta(false); !q.isEmpty())
        p.url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    // "return=representation" makes the server send the changed rows, which respuestaDb reads
    // below.
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Profile", "public")
                << std::pair<QByteArray, QByteArray>("Content-Type", "application/json")
                << std::pair<QByteArray, QByteArray>("Prefer", "return=representation");
    p.cuerpo = std::move(cuerpo);
    const ClienteNube::RespuestaHttp r = co_await clienteDe(c._cliente).enviar(std::move(p));
    exigirExito(r);
    co_return respuestaDb(r);
}

QCoro::Task<> ConsultaDb::_upsert(ConsultaDb c, QByteArray cuerpo, QString enConflicto)
{
    // Uses only the table of the query: filters, columns, order and range set on it play no part.
    ClienteNube::Peticion p;
    p.servicio = ClienteNube::Servicio::Db;
    p.metodo = "POST";
    p.url = c._cliente ? c._cliente->url(QStringLiteral("/rest/v1/") + c._tabla) : QUrl();
    QString columnas;
    for (const QChar ch : enConflicto)
        if (!ch.isSpace())
            columnas += ch;
    // "negocio_id, tipo" goes out as on_conflict=negocio_id%2Ctipo. With no columns the parameter
    // is left out, and the server goes by the primary key.
    if (!columnas.isEmpty())
        p.url.setQuery(QString::fromLatin1("on_conflict=" + cifrar(columnas)), QUrl::StrictMode);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Profile", "public")
                << std::pair<QByteArray, QByteArray>("Content-Type", "application/json")
                << std::pair<QByteArray, QByteArray>("Prefer", "resolution=merge-duplicates,return=minimal");
    p.cuerpo = std::move(cuerpo);
    const ClienteNube::RespuestaHttp r = co_await clienteDe(c._cliente).enviar(std::move(p));
    exigirExito(r);
}

// Waits for the delete and drops the answer; an error status still throws, since _borrar checks
// it.
QCoro::Task<> ConsultaDb::_borrarSinRespuesta(ConsultaDb c) { co_await _borrar(std::move(c), false); }

QCoro::Task<RespuestaDb> ConsultaDb::_borrarYDevolver(ConsultaDb c)
{
    const Cruda cruda = co_await _borrar(std::move(c), true);
    co_return respuestaDb(cruda.r);
}

// Serves both deletes. `devolver` decides whether the server sends the deleted rows or an empty
// body, so only _borrarYDevolver parses the answer.
QCoro::Task<ConsultaDb::Cruda> ConsultaDb::_borrar(ConsultaDb c, bool devolver)
{
    ClienteNube::Peticion p;
    p.servicio = ClienteNube::Servicio::Db;
    p.metodo = "DELETE";
    p.url = c._cliente ? c._cliente->url(QStringLiteral("/rest/v1/") + c._tabla) : QUrl();
    if (const QByteArray q = c._consulta(false); !q.isEmpty())
        p.url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Profile", "public")
                << std::pair<QByteArray, QByteArray>("Prefer", devolver ? "return=representation" : "return=minimal");
    if (devolver)
        p.cabeceras << std::pair<QByteArray, QByteArray>("Accept", "application/json");
    ClienteNube::RespuestaHttp r = co_await clienteDe(c._cliente).enviar(std::move(p));
    exigirExito(r);
    co_return Cruda{std::move(r)};
}
