#include "moneda/tasa.h"

#include "base/monto_logica.h"
#include "config/ajustes.h"
#include "data/formato.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace {

Tasa* g_instalada = nullptr;

const QString claveTasa = QStringLiteral("tendalia.tasa");
const QString claveVerBolivares = QStringLiteral("tendalia.ver_bolivares");

// The widest span of seconds around the epoch that the rest of the app still reads as a date.
constexpr std::int64_t segundosMaximos = 8'640'000'000'000;

QString utf8(const rapidjson::Value& v) { return QString::fromUtf8(v.GetString(), v.GetStringLength()); }

// The last member of that name: a repeated key means what it says the last time.
const rapidjson::Value* miembro(const rapidjson::Value& objeto, const char* nombre)
{
    const rapidjson::Value* hallado = nullptr;
    for (auto it = objeto.MemberBegin(); it != objeto.MemberEnd(); ++it) {
        if (it->name.IsString() && std::strcmp(it->name.GetString(), nombre) == 0)
            hallado = &it->value;
    }
    return hallado;
}

bool ausente(const rapidjson::Value* v) { return v == nullptr || v->IsNull(); }

// Any JSON value as text, as the service's free-form fields are shown.
QString textoDe(const rapidjson::Value& v)
{
    if (v.IsString())
        return utf8(v);
    if (v.IsBool())
        return v.GetBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.IsInt64())
        return QString::number(v.GetInt64());
    if (v.IsUint64())
        return QString::number(v.GetUint64());
    if (v.IsNumber())
        return QString::number(v.GetDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.IsNull())
        return QString();
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    v.Accept(w);
    return QString::fromUtf8(sb.GetString(), static_cast<qsizetype>(sb.GetSize()));
}

// A rate as the service sends it: a number, or a text with a decimal point.
std::optional<double> numeroDe(const rapidjson::Value* v)
{
    if (v == nullptr)
        return std::nullopt;
    double d = 0;
    if (v->IsNumber()) {
        d = v->GetDouble();
    } else if (v->IsString()) {
        bool ok = false;
        d = utf8(*v).toDouble(&ok); // C locale: "36,5" is not a number here
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<FechaHora> fechaDeTexto(const rapidjson::Value* v)
{
    if (v == nullptr || !v->IsString())
        return std::nullopt;
    return FechaHora::leerIso(utf8(*v));
}

struct Lectura {
    double valor = 0;
    std::optional<FechaHora> actualizada;
    QString fuente;
};

// Reads the service's reply. None with an empty `error` is a reply without a usable rate; a
// non-empty `error` is a fault worth logging.
std::optional<Lectura> leerRespuesta(const QByteArray& cuerpo, QString& error)
{
    rapidjson::Document doc;
    doc.Parse(cuerpo.constData(), static_cast<size_t>(cuerpo.size()));
    if (doc.HasParseError()) {
        error = QStringLiteral("la respuesta no es JSON válido (%1, posición %2)")
                    .arg(QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())))
                    .arg(doc.GetErrorOffset());
        return std::nullopt;
    }
    if (!doc.IsObject())
        return std::nullopt;
    const rapidjson::Value* campos = &doc;
    if (const rapidjson::Value* data = miembro(doc, "data"); data != nullptr && data->IsObject())
        campos = data;

    const std::optional<double> valor = numeroDe(miembro(*campos, "promedio"));
    if (!valor || !tasaAceptable(*valor))
        return std::nullopt;

    Lectura l;
    l.valor = *valor;
    const rapidjson::Value* actualizado = miembro(*campos, "actualizado");
    const rapidjson::Value* segundos = actualizado != nullptr && actualizado->IsObject()
                                         ? miembro(*actualizado, "_seconds")
                                         : nullptr;
    if (segundos != nullptr && segundos->IsNumber()) {
        const double s = std::trunc(segundos->GetDouble());
        if (!(std::abs(s) <= static_cast<double>(segundosMaximos))) {
            error = QStringLiteral("fecha de publicación fuera de rango (%1 s)").arg(textoDe(*segundos));
            return std::nullopt;
        }
        const std::int64_t enteros = segundos->IsInt64() ? segundos->GetInt64() : static_cast<std::int64_t>(s);
        l.actualizada = FechaHora::desdeMicros(enteros * FechaHora::microsPorSegundo);
    } else {
        l.actualizada = fechaDeTexto(actualizado);
    }
    const rapidjson::Value* fuente = miembro(*campos, "fuente");
    l.fuente = ausente(fuente) ? QString() : textoDe(*fuente);
    return l;
}

// QSettings keeps an INI file's values as text, so a boolean comes back as "true"/"false".
std::optional<bool> booleanoDe(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    if (t == u"true")
        return true;
    if (t == u"false")
        return false;
    return std::nullopt;
}

} // namespace

Tasa& Tasa::i()
{
    if (g_instalada == nullptr)
        g_instalada = new Tasa(QCoreApplication::instance());
    return *g_instalada;
}

void Tasa::instalar(Tasa* tasa)
{
    g_instalada = tasa;
    actual = tasa != nullptr && tasa->_valor ? *tasa->_valor : 0;
}

Tasa::Tasa(QObject* parent)
    : QObject(parent), urlBase(QString::fromUtf8(ajustes::tasaUrl)), _red(new QNetworkAccessManager(this))
{
    revisionHoraria.setInterval(std::chrono::hours(1));
    connect(&revisionHoraria, &QTimer::timeout, this, [this] { actualizarSiHaceFalta(); });
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Tasa::cancelarConsulta);
}

void Tasa::cancelarConsulta()
{
    for (QNetworkReply* r : _red->findChildren<QNetworkReply*>())
        if (r->isRunning())
            r->abort();
}

Tasa::~Tasa()
{
    if (g_instalada == this) {
        g_instalada = nullptr;
        actual = 0;
    }
}

void Tasa::setValor(std::optional<double> valor)
{
    _valor = valor;
    actual = valor.value_or(0);
}

void Tasa::_leerPreferencias()
{
    const auto prefs = rutas::preferencias();
    verBolivares = booleanoDe(prefs->value(claveVerBolivares)).value_or(true);

    const QVariant guardada = prefs->value(claveTasa);
    if (!guardada.isValid())
        return;
    const QByteArray texto = guardada.toString().toUtf8();
    rapidjson::Document doc;
    doc.Parse(texto.constData(), static_cast<size_t>(texto.size()));
    if (doc.HasParseError() || !doc.IsObject())
        return;

    // A damaged entry stops the reading where the damage is; what was read before it stays.
    const rapidjson::Value* valor = miembro(doc, "valor");
    if (ausente(valor)) {
        setValor(std::nullopt);
    } else {
        const std::optional<double> v = valor->IsNumber() ? numeroDe(valor) : std::nullopt;
        if (!v || !tasaAceptable(*v))
            return;
        setValor(v);
    }
    actualizada = fechaDeTexto(miembro(doc, "actualizada"));
    const rapidjson::Value* f = miembro(doc, "fuente");
    fuente = ausente(f) ? QString() : textoDe(*f);
    consultada = fechaDeTexto(miembro(doc, "consultada"));
}

QCoro::Task<> Tasa::iniciar(bool consultar)
{
    _leerPreferencias();
    notifyListeners();
    if (consultar)
        actualizarSiHaceFalta(); // runs on by itself; start-up does not wait for the network
    revisionHoraria.start();     // restarts it when a second call finds it running
    co_return;
}

QCoro::Task<> Tasa::actualizarSiHaceFalta()
{
    if (_valor && consultada && FechaHora::ahora().diferencia(*consultada) <= FechaHora::microsPorHora)
        co_return;
    co_await actualizar();
}

QCoro::Task<bool> Tasa::actualizar()
{
    // The only guard: the hourly check, a window resume and the settings button may all ask at once.
    if (cargando)
        co_return false;
    cargando = true;
    notifyListeners();
    QPointer<Tasa> yo(this);
    const bool listo = co_await _consultar();
    if (!yo)
        co_return false;
    cargando = false;
    notifyListeners();
    co_return listo;
}

QCoro::Task<bool> Tasa::_consultar()
{
    QPointer<Tasa> yo(this);
    QPointer<QNetworkReply> respuesta = _red->get(QNetworkRequest(QUrl(urlBase + QStringLiteral("/taxes/obtener"))));
    // A transfer timeout only limits silence; a service that trickles bytes must not hold the fetch.
    bool vencida = false;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, respuesta.data(), [&vencida, r = respuesta.data()] {
        vencida = true;
        r->abort();
    });
    limite.start(limiteConsulta);
    co_await respuesta.data();
    limite.stop();
    if (!yo || !respuesta)
        co_return false;
    respuesta->deleteLater();

    auto fallo = [](const QString& error) {
        qWarning().noquote() << QStringLiteral("Tasa.actualizar: ") + error;
        return false;
    };
    // Qt reports 4xx and 5xx as network errors; for this service they only mean "no rate today".
    const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (estado.isValid() && estado.toInt() > 399)
        co_return false;
    if (vencida)
        co_return fallo(QStringLiteral("la consulta pasó del límite de %1 ms").arg(limiteConsulta.count()));
    if (respuesta->error() == QNetworkReply::OperationCanceledError)
        co_return false; // cancelled on purpose: the app is quitting
    if (respuesta->error() != QNetworkReply::NoError)
        co_return fallo(respuesta->errorString());

    QString error;
    const std::optional<Lectura> lectura = leerRespuesta(respuesta->readAll(), error);
    if (!lectura)
        co_return error.isEmpty() ? false : fallo(error);

    setValor(lectura->valor);
    actualizada = lectura->actualizada;
    fuente = lectura->fuente;
    consultada = FechaHora::ahora().aLocal();
    error = _guardar();
    if (!error.isEmpty())
        co_return fallo(error);
    co_return true;
}

QString Tasa::_guardar() const
{
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    auto fecha = [&w](const std::optional<FechaHora>& f) {
        if (f)
            w.String(f->iso().toStdString());
        else
            w.Null();
    };
    w.StartObject();
    w.Key("valor");
    w.Double(_valor.value_or(0));
    w.Key("actualizada");
    fecha(actualizada);
    w.Key("fuente");
    w.String(fuente.toStdString());
    w.Key("consultada");
    fecha(consultada);
    w.EndObject();

    const auto prefs = rutas::preferencias();
    prefs->setValue(claveTasa, QString::fromUtf8(sb.GetString(), static_cast<qsizetype>(sb.GetSize())));
    prefs->sync();
    if (prefs->status() != QSettings::NoError)
        return QStringLiteral("no se pudo guardar la tasa en las preferencias (%1)").arg(prefs->fileName());
    return QString();
}

QCoro::Task<> Tasa::mostrarBolivares(bool valor)
{
    verBolivares = valor;
    notifyListeners();
    const auto prefs = rutas::preferencias();
    prefs->setValue(claveVerBolivares, valor);
    prefs->sync();
    // The switch already shows the choice; a lost write only means it is asked again next start.
    if (prefs->status() != QSettings::NoError)
        qWarning().noquote() << QStringLiteral("Tasa.mostrarBolivares: no se pudo guardar la preferencia (%1)")
                                    .arg(prefs->fileName());
    co_return;
}

bool tasaAceptable(double x) { return std::isfinite(x) && x >= tasaMinima && x <= montoMaximo; }

QString fmtBs(double x)
{
    const QString numero = montoAgrupado(std::abs(x), 2);
    const QString signo = muestraSigno(x, numero) ? QString(QChar(signoMenos)) : QString();
    return signo + QStringLiteral("Bs ") + numero;
}


std::optional<QString> enBs(const Tasa& hoy, double usd, std::optional<double> tasa)
{
    const std::optional<double> tasaUsada = tasa && std::isfinite(*tasa) && *tasa > 0 ? tasa : hoy.valor();
    if (!tasaUsada || !hoy.verBolivares)
        return std::nullopt;
    return fmtBs(alCentavo(usd * *tasaUsada));
}
