#pragma once

// What the query builder and the rest of the backend client share.

#include "nube/cliente.h"

namespace consulta {

// A database reply read as JSON, with the count of its Content-Range; throws ErrorNube when the body is
// not JSON.
RespuestaDb respuestaDb(const ClienteNube::RespuestaHttp& r);
// Throws the server's error (errorDeRespuesta) unless the status is 2xx.
void exigirExito(const ClienteNube::RespuestaHttp& r);

} // namespace consulta
