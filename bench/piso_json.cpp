/*
 * Parses JSON with RapidJSON; malformed input leaves a null root, hence false.
 */
#include "piso_json.h"

bool analizarPiso(rapidjson::Document& d, const char* datos, std::size_t largo)
{
    d.Parse<banderasPiso>(datos, largo);
    return d.IsObject();
}
