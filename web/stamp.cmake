# Stamps the page in the web folder DIR with a digest of its files: the service worker's
# cache name, and the names by which the page asks for its script, module, manifest and
# icons (`orbelune.js?v=<digest>`). A new build thus has new names for everything it
# changes, and the page's script and module always come from the same build. A page that
# also has the SIMD build's script and module (orbelune-simd.js/.wasm) is told so
# (ORB_WEB_SIMD, 1 or 0), and they are part of the digest.
#
# A name alone does not make a file that build's: a host half-way through copying a release
# answers the new names with old files, and a cache then keeps them under those names. So
# each file's own SHA-256 is stamped too, into the page (its script and modules) and into the
# service worker (everything it keeps), which check every file against it before using or
# keeping it (ORB_WEB_DIGESTS, a JavaScript object of file name to hex digest).
#   cmake -DDIR=<web folder> -DSW=<web/sw.js> [-DRELEASE=<name>] -P stamp.cmake
set(files index.html manifest.webmanifest orbelune.js orbelune.wasm icon-192.png icon-512.png
          icon-maskable-512.png)
set(game_files orbelune.js orbelune.wasm)
if(EXISTS ${DIR}/orbelune-simd.js OR EXISTS ${DIR}/orbelune-simd.wasm)
  list(APPEND files orbelune-simd.js orbelune-simd.wasm)
  list(APPEND game_files orbelune-simd.js orbelune-simd.wasm)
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

# The digests as a JavaScript object literal, of the files as they are served.
function(digest_object out)
  set(text "")
  foreach(f ${ARGN})
    file(SHA256 ${DIR}/${f} d)
    if(text)
      string(APPEND text ", ")
    endif()
    string(APPEND text "'${f}': '${d}'")
  endforeach()
  set(${out} "{ ${text} }" PARENT_SCOPE)
endfunction()

# The manifest names the icons by their stamped names, so its digest is taken once stamped;
# the page's digest is not needed (the worker checks that a page names this build).
file(READ ${DIR}/manifest.webmanifest text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${DIR}/manifest.webmanifest "${text}")

digest_object(ORB_WEB_DIGESTS ${game_files})
file(READ ${DIR}/index.html text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${DIR}/index.html "${text}")

list(REMOVE_ITEM files index.html)
digest_object(ORB_WEB_DIGESTS ${files})
configure_file(${SW} ${DIR}/sw.js @ONLY)
