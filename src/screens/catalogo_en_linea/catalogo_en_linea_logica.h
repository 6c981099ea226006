#pragma once

// The online catalogue card without a widget: the three ways prices can show on the public page, the
// texts the card writes, the sharing addresses, and the two backend steps (reading the link with the
// stored price option, saving a new option) as tasks that take the client they talk to.

#include "data/archivo/json.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class ClienteNube;

namespace catalogo_en_linea {

inline const QString kMonedaInicial = QStringLiteral("ambas");

struct OpcionMoneda {
    QString valor;
    QString etiqueta;
    QString explicacion;
};

// "ambas", "usd", "ves", in the order the segments show them.
const std::vector<OpcionMoneda>& opcionesMoneda();
// The explanation under the choice; a value the app does not know reads as "ambas".
QString explicacionMoneda(const QString& moneda);
// The segment selected for `moneda`: its index, or -1 for a value the app does not know.
int segmentoDe(const QString& moneda);

inline const QString kTextoExplicativo = QStringLiteral(
    "Tus clientes ven tus productos con foto y precio, arman su pedido y te lo envían por WhatsApp. "
    "Lo agotado no aparece.");
inline const QString kMostrarPrecios = QStringLiteral("Mostrar precios");
inline const QString kFalloEnlace = QStringLiteral("No se pudo obtener tu enlace. Revisa tu internet.");
inline const QString kReintentar = QStringLiteral("Reintentar");
inline const QString kCopiar = QStringLiteral("Copiar");
inline const QString kEnviarWhatsApp = QStringLiteral("Enviar por WhatsApp");
inline const QString kVer = QStringLiteral("Ver");
inline const QString kEnlaceCopiado = QStringLiteral("Enlace copiado");
inline const QString kMonedaGuardada = QStringLiteral("Listo: así se verán los precios en tu catálogo");
inline const QString kFalloGuardar = QStringLiteral("No se pudo guardar. Revisa tu internet e intenta de nuevo.");

// `texto` as a URI component: ASCII letters and digits and - _ . ! ~ * ' ( ) stay, every other character
// becomes the percent escapes of its UTF-8 bytes (upper-case hex).
QString codificarComponente(const QString& texto);
// What the WhatsApp message says: "Mira nuestro catálogo: " and the link.
QString textoWhatsApp(const QString& enlace);
// The click-to-chat address with that message: `base` (one trailing "/" or not), "/?text=" and the
// encoded message.
QString enlaceWhatsApp(const QString& base, const QString& enlace);
// The same with the build's click-to-chat address.
QString enlaceWhatsApp(const QString& enlace);

// The slug in the procedure's answer: only a non-empty text is one (a null, a number or an empty text
// means the backend gave no link).
std::optional<QString> slugDeRespuesta(const JsonValor& valor);
// The price option in the business row's `catalogo_moneda`: "ambas" for null, the text as stored for
// a text, none for anything else.
std::optional<QString> monedaDeFila(const JsonValor& fila);

struct EnlaceLeido {
    QString enlace;
    // None when the stored option could not be read: the card keeps the one it has.
    std::optional<QString> moneda;
};

// Asks the backend for the business's slug and gives the public link, then reads the stored price
// option of `negocioId`. Only the first step can fail (ErrorNube and its kinds); a failed read of the
// option leaves `moneda` empty.
QCoro::Task<EnlaceLeido> pedirEnlace(ClienteNube& cliente, std::optional<QString> negocioId);

// Stores `moneda` in the business row. Fails (ErrorNube) without a business id, when the backend
// refuses or cannot be reached, and when the update changed no row: a row the signed-in user may not
// change is not a saved choice.
QCoro::Task<> guardarMoneda(ClienteNube& cliente, std::optional<QString> negocioId, QString moneda);

} // namespace catalogo_en_linea
