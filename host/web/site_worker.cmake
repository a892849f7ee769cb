# Writes the site's service worker (SITE/sw.js from TEMPLATE): the list of
# every file of the site and a version that is a hash of them all, so that
# any change to the site makes a new version. Run at build time, after every
# other file of the site is made: cmake -DSITE=... -DTEMPLATE=...
# -DONLINE_ONLY="the files it leaves out" -P this.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js ${ONLINE_ONLY})
list(SORT files)
set(hashes "")
set(SITE_FILES "'./'")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f} ${h}\n")
  string(APPEND SITE_FILES ", '${f}'")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
