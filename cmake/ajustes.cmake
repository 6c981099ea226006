# Build settings. Every address, demo credential and sample value the app needs is a cache variable,
# written into the generated header config/ajustes.h, so that no source file carries one as a literal.

set(TENDALIA_BUILD_NUMBER "1" CACHE STRING "Build number shown beside the version")

set(TENDALIA_BACKEND_URL "" CACHE STRING "Backend base address; empty runs the app offline")
set(TENDALIA_BACKEND_KEY "" CACHE STRING "Backend publishable key")
set(TENDALIA_TASA_URL "https://tasa.tendalia.app" CACHE STRING "Exchange-rate service base address")
set(TENDALIA_SITIO_URL "https://tendalia.app" CACHE STRING "Online catalogue site base address (no trailing slash)")
set(TENDALIA_TIENDA_URL "https://tendalia.app/descargar" CACHE STRING "Store listing page of the app")
set(TENDALIA_WHATSAPP_URL "https://wa.me/" CACHE STRING "WhatsApp click-to-chat base address")

set(TENDALIA_DEMO_CORREO_DUENO "demo@tendalia.app" CACHE STRING "Demo owner e-mail")
set(TENDALIA_DEMO_CORREO_VENDEDOR1 "maria@tendalia.app" CACHE STRING "First demo seller e-mail")
set(TENDALIA_DEMO_CORREO_VENDEDOR2 "jose@tendalia.app" CACHE STRING "Second demo seller e-mail")
set(TENDALIA_DEMO_CORREO_VENDEDOR3 "carla@tendalia.app" CACHE STRING "Third demo seller e-mail")
set(TENDALIA_DEMO_CLAVE "123456" CACHE STRING "Six-digit password shared by the demo accounts")
set(TENDALIA_TELEFONO_EJEMPLO "0414-555-0123" CACHE STRING "Sample phone shown in forms")
set(TENDALIA_RIF_EJEMPLO "J-12345678-9" CACHE STRING "Sample RIF shown in forms")

if(NOT TENDALIA_DEMO_CLAVE MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "TENDALIA_DEMO_CLAVE must be six digits")
endif()

set(TENDALIA_GENERADOS "${CMAKE_BINARY_DIR}/generados")
configure_file(${CMAKE_SOURCE_DIR}/src/config/ajustes.h.in ${TENDALIA_GENERADOS}/config/ajustes.h @ONLY)
