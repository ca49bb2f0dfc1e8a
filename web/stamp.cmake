# Stamps the page in the web folder DIR with a digest of its files: the service worker's
# cache name, and the names by which the page asks for its script, module, manifest and
# icons (`orbelune.js?v=<digest>`). A new build thus has new names for everything it
# changes, which no browser or proxy cache can answer with an older copy, and the page's
# script and module always come from the same build. A page that also has the SIMD build's
# script and module (orbelune-simd.js/.wasm) is told so (ORB_WEB_SIMD, 1 or 0), and they are
# part of the digest.
#   cmake -DDIR=<web folder> -DSW=<web/sw.js> [-DRELEASE=<name>] -P stamp.cmake
set(files index.html manifest.webmanifest orbelune.js orbelune.wasm icon-192.png icon-512.png
          icon-maskable-512.png)
if(EXISTS ${DIR}/orbelune-simd.js OR EXISTS ${DIR}/orbelune-simd.wasm)
  list(APPEND files orbelune-simd.js orbelune-simd.wasm)
  set(ORB_WEB_SIMD 1)
else()
  set(ORB_WEB_SIMD 0)
endif()
set(digests "")
foreach(f ${files})
  if(NOT EXISTS ${DIR}/${f})
    message(FATAL_ERROR "stamp.cmake: ${DIR}/${f} is missing")
  endif()
  file(SHA256 ${DIR}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 id "${digests}")
string(SUBSTRING "${id}" 0 16 ORB_BUILD_ID)
set(ORB_WEB_RELEASE "${RELEASE}")
configure_file(${SW} ${DIR}/sw.js @ONLY)
foreach(f index.html manifest.webmanifest)
  file(READ ${DIR}/${f} text)
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE ${DIR}/${f} "${text}")
endforeach()
