# Writes the service worker with its cache named after the digest of the site's files:
#   cmake -DTEMPLATE=sw.js -DOUTPUT=site/sw.js -DFILES="a;b;..." -P ServiceWorker.cmake
set(_all "")
foreach(_file IN LISTS FILES)
  file(MD5 ${_file} _digest)
  string(APPEND _all "${_digest}")
endforeach()
string(MD5 _build "${_all}")
string(SUBSTRING ${_build} 0 12 _build)
file(READ ${TEMPLATE} _text)
string(REPLACE "@BUILD@" "${_build}" _text "${_text}")
file(WRITE ${OUTPUT}.part "${_text}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
