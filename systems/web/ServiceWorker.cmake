# Writes the service worker with its cache named by the game's version and by
# the page's files as built, so that any rebuild (not only a new version) is
# a new worker that replaces the old cache.
#   cmake -DSOURCE=service-worker.js.in -DOUTPUT=... -DVERSION=... -DFOLDER=<build folder> -P ServiceWorker.cmake
set(hashes "")
foreach(name index.html petaricons.js petaricons.wasm data1.mp3)
  file(SHA256 ${FOLDER}/${name} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 build_id "${hashes}")
string(SUBSTRING ${build_id} 0 12 build_id)
set(PETARI_WEB_CACHE "petaricons-${VERSION}-${build_id}")
configure_file(${SOURCE} ${OUTPUT} @ONLY)
