# Names the offline copy after the build's files, so each new build replaces what a browser kept.
# cmake -DSITE=<folder> -DTEMPLATE=<sw.js.in> -P web_stamp.cmake
set(sums "")
foreach(f cornerclash.js cornerclash.wasm cornerclash.data index.html page.js manifest.webmanifest
          icon-192.png icon-512.png)
  if(EXISTS "${SITE}/${f}")
    file(SHA256 "${SITE}/${f}" sum)
    string(APPEND sums "${sum}")
  endif()
endforeach()
string(SHA256 id "${sums}")
string(SUBSTRING "${id}" 0 16 BUILD_ID)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
