#!/usr/bin/env bash
# The Debian roots the Linux packages are built and tried in, the way
# manylinux does it: built on the oldest release a sysop may run (the
# oldest root: its compilers, cross compilers and C library), tried on the
# newest (the newest root: only what the end-to-end tests run).
#
#   packaging/root.sh path oldest|newest        makes the root when missing, prints its folder
#   packaging/root.sh run oldest|newest [--bind DIR]... -- COMMAND...
#
# `run` runs COMMAND as root inside the root, in the current folder, with
# that folder (and each DIR) at the same path inside as outside, /proc,
# /dev and /sys, and a /tmp of its own; in a mount namespace of its own, so
# that nothing stays mounted when it ends, however it ends.
#
# Each root is made once by debootstrap from the machine's Debian mirror and
# kept in $HGBELL_ROOTS (/var/cache/hgbell-roots), under a name made of the
# release and a hash of what is installed in it: a change to the lists
# below makes a new root, and `rm -rf` of the folder refreshes one.
#
# HGBELL_OLDEST (bullseye) is the floor: the release whose C library the
# packages need. When the mirror no longer has it, making the root fails and
# says so; nothing falls back to this machine's own compilers.
# HGBELL_NEWEST (trixie) is the release the packages are tried on.
set -euo pipefail
fail() { echo "root: FAIL: $*" >&2; exit 1; }
usage() { echo "usage: $0 path oldest|newest | run oldest|newest [--bind DIR]... -- COMMAND..." >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1 kind=$2
shift 2

oldest=${HGBELL_OLDEST:-bullseye}
newest=${HGBELL_NEWEST:-trixie}
cache=${HGBELL_ROOTS:-/var/cache/hgbell-roots}

# What each root holds. The oldest builds and tests everything Linux: the
# compilers (native and the ARM cross ones), CMake, GoogleTest, the package
# tools, qemu-user for the ARM programs, and the tools the tests run;
# libc6 of arm64 and armhf lets dpkg-shlibdeps find what an ARM binary
# needs. The newest has only what the end-to-end tests run beside the
# installed package.
foreign=()
case "$kind" in
  oldest)
    release=$oldest
    foreign=(arm64 armhf)
    packages=(g++ cmake ninja-build make libgtest-dev libgmock-dev googletest dpkg-dev file binutils man-db mandoc
              groff faketime libfaketime lintian g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user libc6:arm64
              libc6:armhf tmux strace util-linux bsdextrautils cmark-gfm systemd tzdata procps locales) ;;
  newest)
    release=$newest
    packages=(faketime libfaketime man-db mandoc groff tmux strace util-linux bsdextrautils systemd tzdata procps lintian
              dpkg-dev locales) ;;
  *) usage ;;
esac

# The Debian mirror this machine's apt uses (HGBELL_MIRROR to name another).
mirror() {
  [ -z "${HGBELL_MIRROR:-}" ] || { echo "$HGBELL_MIRROR"; return; }
  local found
  found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    sed -n -e 's|^deb \(\[[^]]*\] \)\{0,1\}\([a-z]*://[^ ]*/debian/\{0,1\}\) .*|\2|p' \
      -e 's|^URIs: *\([a-z]*://[^ ]*/debian/\{0,1\}\)$|\1|p' | head -n1)
  [ -n "$found" ] || fail "no Debian mirror in /etc/apt/sources.list*: set HGBELL_MIRROR"
  echo "$found"
}

key=$(printf '%s\n' "$release" "${foreign[@]}" "${packages[@]}" | sha256sum | cut -c1-12)
dir=$cache/$release-$key

make_root() {
  command -v debootstrap >/dev/null || fail "debootstrap is not installed (tools/install-deps.sh root)"
  [ "$(id -u)" -eq 0 ] || fail "making a root needs root (debootstrap, chroot)"
  mkdir -p "$cache"
  exec 9>"$dir.lock"
  flock 9
  [ -f "$dir/.hgbell-root" ] && return 0
  local new=$dir.new url log=$cache/$release-$key.log
  url=$(mirror)
  rm -rf "$new"
  echo "root: making the $release root in $dir from $url (once; kept for later builds)" >&2
  if ! debootstrap --variant=minbase "$release" "$new" "$url" >"$log" 2>&1; then
    if grep -q 'Failed getting release file\|Release file .* not found\|Invalid Release file' "$log"; then
      [ "$kind" = oldest ] && fail "$release is no longer on $url. Move the packages' floor to the next release with" \
        "HGBELL_OLDEST=<codename> (e.g. HGBELL_OLDEST=bookworm): the packages then need that release's C library."
      fail "$release is not on $url: name the release to try the packages on with HGBELL_NEWEST=<codename>"
    fi
    fail "debootstrap $release failed (the whole log: $log):"$'\n'"$(tail -n 20 "$log")"
  fi
  # The release's own apt, and its packages, installed with its own tools.
  echo "deb $url $release main" >"$new/etc/apt/sources.list"
  cp /etc/resolv.conf "$new/etc/resolv.conf" 2>/dev/null || true
  printf 'APT::Install-Recommends "false";\nAcquire::Retries "3";\n' >"$new/etc/apt/apt.conf.d/90hgbell"
  local arch script="export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8"
  for arch in "${foreign[@]}"; do script+=" && dpkg --add-architecture $arch"; done
  script+=" && apt-get update -q && apt-get install -y -q ${packages[*]} && apt-get clean"
  in_root "$new" sh -c "$script" >>"$log" 2>&1 || fail "installing into the $release root failed (log: $log):"$'\n'"$(tail -n 20 "$log")"
  touch "$new/.hgbell-root"
  mv "$new" "$dir"
  rm -f "$log"
}

# in_root ROOT [--bind DIR]... -- COMMAND...
in_root() {
  local root=$1
  shift
  local binds=("$PWD")
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case "$1" in
      --bind) [ $# -ge 2 ] || usage; binds+=("$(realpath "$2")"); shift 2 ;;
      *) break ;;
    esac
  done
  [ "${1:-}" = -- ] && shift
  [ $# -gt 0 ] || usage
  # The mounts live in this namespace alone and go with it.
  local setup='set -e; r=$1; t=$2; n=$3; shift 3
    mount --make-rprivate /
    # The root a mount point of its own, so that a namespace made inside it
    # (unshare, as the package check does) can set its propagation.
    mount --bind "$r" "$r"
    mount -t proc proc "$r/proc"
    mount --rbind /dev "$r/dev"
    mount --rbind /sys "$r/sys"
    mount --bind "$t" "$r/tmp"
    while [ "$n" -gt 0 ]; do mkdir -p "$r$1"; mount --bind "$1" "$r$1"; shift; n=$((n - 1)); done
    exec chroot "$r" "$@"'
  # A /tmp of its own for each run, on disk: some tests write files of gigabytes.
  local tmp status=0
  tmp=$(mktemp -d /tmp/hgbell-root-tmp.XXXXXX)
  chmod 1777 "$tmp"
  unshare --mount --fork sh -c "$setup" root "$root" "$tmp" "${#binds[@]}" "${binds[@]}" \
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    ${TZ:+TZ=$TZ} ${CI:+CI=$CI} ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
    ${WERROR:+WERROR=$WERROR} ${JOBS:+JOBS=$JOBS} HGBELL_OLDEST="$oldest" HGBELL_NEWEST="$newest" \
    sh -c 'cd "$1" && shift && exec "$@"' cd "$PWD" "$@" || status=$?
  rm -rf "$tmp"
  return "$status"
}

case "$action" in
  path) [ -f "$dir/.hgbell-root" ] || make_root; echo "$dir" ;;
  run)
    [ -f "$dir/.hgbell-root" ] || make_root
    in_root "$dir" "$@" ;;
  *) usage ;;
esac
