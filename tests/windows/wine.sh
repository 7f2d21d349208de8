# Sourced by the scripts that run Windows programs under Wine. CTest gives
# them WINE (wine64), WINESERVER, WINEPREFIX (the build's own prefix) and
# LOCPATH (where the build compiled the Russian locale).
#
# wine_start keeps the prefix's Wine server running for the script's
# programs; wine_stop (from the script's EXIT trap) ends it, and with it
# every program still running in the prefix. Each test that runs Windows
# programs holds the prefix alone (CTest's lock "wine_prefix").

export WINEDEBUG=-all
# Never offer to install Mono or Gecko; and no menu builder, which would
# write Linux menu entries and icons for what the installer adds to the
# Start menu into the home folder, and remove none on uninstalling.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Russian, as the game's players see it: Wine takes Windows' user and
# display language from the C library's locale, which must exist, so the
# build compiles ru_RU.UTF-8 into LOCPATH. LANGUAGE would come first for
# the display language.
export LC_ALL=ru_RU.UTF-8 LOCPATH
unset LANGUAGE

wine_fail() {
  echo "FAIL: $*"
  exit 1
}
[ -f "$WINEPREFIX/system.reg" ] || wine_fail "no Wine prefix at $WINEPREFIX; the build makes it"
[ -d "$LOCPATH/ru_RU.UTF-8" ] || wine_fail "no Russian locale in $LOCPATH; the build makes it"

wine_start() {
  # A server kept alive keeps Wine's services for the next program, which
  # then starts in a fraction of the time; it would end by itself 10 s after
  # a killed test. The services start with the first program, inherit its
  # output and take their display from it: so every program writes to a
  # file (a pipe would keep its reader waiting for as long as they live),
  # and the X server comes first.
  "$WINESERVER" -p10 </dev/null >/dev/null 2>&1
}

wine_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  # Until it is gone: the next test's server would otherwise find this one
  # still holding the prefix, leave it to it, and its program would then
  # find no server.
  "$WINESERVER" -w 2>/dev/null || true
}
