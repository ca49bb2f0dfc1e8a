# Writes the service worker into the web folder DIR with a digest of the page's files in its
# cache name, so every build that changes them replaces the copy kept on players' devices.
#   cmake -DDIR=<web folder> -DSW=<web/sw.js> -P stamp.cmake
set(digests "")
foreach(f index.html manifest.webmanifest orbelune.js orbelune.wasm icon-192.png icon-512.png)
  if(NOT EXISTS ${DIR}/${f})
    message(FATAL_ERROR "stamp.cmake: ${DIR}/${f} is missing")
  endif()
  file(SHA256 ${DIR}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 id "${digests}")
string(SUBSTRING "${id}" 0 16 ORB_BUILD_ID)
configure_file(${SW} ${DIR}/sw.js @ONLY)
