#!/usr/bin/env bash
# packaging_test.sh install|deb BUILD_DIR: checks what a user installs.
#   install: a staged install (DESTDIR) holds every file in its place, and the desktop entry and
#            the AppStream file pass their validators.
#   deb:     the Debian package names its dependencies, reloads the udev rules after installing,
#            and holds the same files.
set -euo pipefail
mode=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

files=(
  usr/bin/daved
  usr/share/applications/org.daved.Daved.desktop
  usr/share/icons/hicolor/scalable/apps/org.daved.Daved.svg
  usr/share/metainfo/org.daved.Daved.metainfo.xml
  usr/share/mime/packages/org.daved.Daved.xml
  usr/lib/udev/rules.d/70-daved-laser.rules
)

case $mode in
  install)
    DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
    for f in "${files[@]}"; do [ -f "$work/stage/$f" ] || fail "staged install lacks /$f"; done
    [ -x "$work/stage/usr/bin/daved" ] || fail "daved is not executable"
    desktop-file-validate "$work/stage/usr/share/applications/org.daved.Daved.desktop"
    appstreamcli validate --no-net "$work/stage/usr/share/metainfo/org.daved.Daved.metainfo.xml"
    # The shared MIME database takes the types, ILDA with its magic.
    mkdir -p "$work/mime/packages"
    cp "$work/stage/usr/share/mime/packages/org.daved.Daved.xml" "$work/mime/packages/"
    update-mime-database "$work/mime"
    grep -q 'application/x-ilda' "$work/mime/magic" || fail "no ILDA magic in the MIME database"
    for ext in ild ddr ilf sec seq; do
      grep -q "\*\.$ext\$" "$work/mime/globs" || fail "no MIME type for .$ext"
    done
    "$work/stage/usr/bin/daved" --version | grep -q '^daved ' || fail "daved --version"
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
    deb=$(ls "$work"/package/daved_*.deb)
    info=$(dpkg-deb --info "$deb")
    depends=$(echo "$info" | grep '^ Depends:') || fail "no Depends"
    for dependency in libqt6widgets6 libqt6multimedia6 libusb-1.0-0 libfreetype6 libfontconfig1 \
        qt6-qpa-plugins gstreamer1.0-plugins-good fonts-dejavu-core fonts-arphic-uming fonts-wqy-zenhei \
        udev; do
      echo "$depends" | grep -q "$dependency" || fail "Depends lacks $dependency: $depends"
    done
    echo "$info" | grep -q ' postinst ' || fail "no postinst"
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q 'udevadm control --reload-rules' ||
      fail "postinst does not reload the udev rules"
    contents=$(dpkg-deb --contents "$deb")
    for f in "${files[@]}"; do echo "$contents" | grep -q " \./$f\$" || fail "package lacks /$f"; done
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "packaging $mode: ok"
