#pragma once
// The floor of a workspace load: the bytes of its file parsed into a RapidJSON DOM, with the checks a
// workspace file needs and no more.

#include <rapidjson/document.h>

#include <cstddef>

// Numbers at full precision (what the writer wrote must read back as the same double, or every load and
// save would drift the amounts) and UTF-8 validation (the file comes from disk, and a text that is not
// UTF-8 must fail the load, not turn into replacement characters). Together they cost the parse about 2 %.
inline constexpr unsigned banderasPiso = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;

// Parses `largo` bytes into `d`; true when they are a JSON object. In a file of its own: where the parser's
// code is inlined depends on everything else the compiler sees beside it, and a floor whose UTF-8 check
// stopped being inlined read a third slower.
bool analizarPiso(rapidjson::Document& d, const char* datos, std::size_t largo);
