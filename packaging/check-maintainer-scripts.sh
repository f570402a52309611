#!/usr/bin/env bash
# What the package's maintainer scripts ask of systemd when dpkg runs them
# for an install, an upgrade, a removal and a purge. Each script runs with
# dpkg's arguments, through Debian's own deb-systemd-invoke, against a
# stand-in systemctl that plays two users' service managers and records
# every call that acts on a unit: user 1000's manager fails every call (it
# went away while listed), user 1001's has two watches, one running and one
# stopped, the second folder's name escaped. Every case runs in a mount
# namespace of its own, whose /run says whether systemd runs.
#
#   packaging/check-maintainer-scripts.sh <package.deb>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <package.deb>" >&2; exit 2; }
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-maintainer-scripts: FAIL: $*" >&2; exit 1; }
skip() { echo "check-maintainer-scripts: SKIPPED: $*"; exit 77; }

for tool in dpkg-deb deb-systemd-invoke unshare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Root makes a mount namespace as it is; anyone else inside a user namespace.
unshare_mount=(unshare --mount)
[ "$(id -u)" -eq 0 ] || unshare_mount=(unshare --map-root-user --mount)
grep -q -- '--user' "$(command -v deb-systemd-invoke)" ||
  skip "this deb-systemd-invoke has no --user (init-system-helpers before 1.61)"
"${unshare_mount[@]}" true 2>/dev/null || skip "no mount namespace to be had here (${unshare_mount[*]})"

dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "the package has no executable $script"
done

mkdir "$work/bin"
cat >"$work/bin/systemctl" <<'EOF'
#!/usr/bin/env bash
# Stand-in systemctl: answers the questions the scripts ask as systemd
# 252 does, and writes each call that acts as "<manager> <verb> <units>" to
# $HGBELL_CALLS.
manager=system machine="" words=()
while [ $# -gt 0 ]; do
  case "$1" in
    --user) manager=user ;;
    --system) manager=system ;;
    --machine=*) machine=${1#--machine=} ;;
    --machine | -M) machine=$2; shift ;;
    --version) echo "systemd 252 (252.39-1~deb12u2)"; exit 0 ;;
    --quiet | -q | --no-legend | --plain | --all | --no-pager | --) ;;
    -*) echo "systemctl (stand-in): unknown option $1" >&2; exit 1 ;;
    *) words+=("$1") ;;
  esac
  shift
done
[ "$manager" = system ] || manager="user:${machine%@}"
verb=${words[0]:-} units=("${words[@]:1}")
call="$manager $verb${units[*]:+ ${units[*]}}"
case "$verb" in
  list-units | is-active | is-enabled | show | status) query=yes ;;
  *) query=no ;;
esac
if [ "$manager" = user:1000 ]; then
  echo "Failed to connect to bus: No such file or directory" >&2
  [ "$query" = yes ] || echo "$call" >>"$HGBELL_CALLS"
  exit 1
fi
if [ "$query" = no ]; then
  echo "$call" >>"$HGBELL_CALLS"
  exit 0
fi
case "$manager $verb" in
  "system list-units")
    [ "${units[*]}" = "user@*" ] || exit 0
    echo "  user@1000.service loaded active running User Manager for UID 1000"
    echo "  user@1001.service loaded active running User Manager for UID 1001" ;;
  "user:1001 list-units")
    echo "  hgbell@srv-bbs-node1.service not-found inactive dead hgbell@srv-bbs-node1.service"
    echo "● hgbell@srv-bbs-node\x202.service not-found inactive dead hgbell@srv-bbs-node\x202.service" ;;
  "user:1001 is-active") ;;
  # systemd 252's own answer to a pattern.
  "user:1001 is-enabled")
    echo "Glob pattern passed to check, but globs are not supported for this." >&2
    echo disabled
    exit 1 ;;
esac
EOF
chmod +x "$work/bin/systemctl"

# run_case SYSTEMD DPKG_ROOT SCRIPT ARGS...: runs the script as dpkg would,
# systemd running or not, and prints the calls it made.
run_case() {
  local systemd=$1 dpkg_root=$2
  shift 2
  : >"$work/calls"
  # A policy-rc.d of the machine's own (a container's that forbids
  # everything) must not decide the outcome: one that allows everything
  # stands in for it.
  HGBELL_CALLS=$work/calls HGBELL_SYSTEMD=$systemd DPKG_ROOT=$dpkg_root PATH="$work/bin:$PATH" \
    "${unshare_mount[@]}" bash -c '
      set -e
      mount -t tmpfs hgbell-run /run
      [ "$HGBELL_SYSTEMD" = no ] || mkdir -p /run/systemd/system
      [ ! -e /usr/sbin/policy-rc.d ] || mount --bind /bin/true /usr/sbin/policy-rc.d
      cd /
      exec "$@" </dev/null' bash "$work/control/$1" "${@:2}" >"$work/out" 2>&1 ||
    fail "$* exited $?:"$'\n'"$(cat "$work/out")"
  cat "$work/calls"
}

# Each case: systemd running (yes/no), DPKG_ROOT, the script and its
# arguments, then the calls expected, one a line.
reload=$'user:1000 daemon-reload\nuser:1001 daemon-reload'
cases=(
  "yes||postinst configure" "$reload"
  "yes||postinst configure 2.2" "$reload"$'\nuser:1001 restart hgbell@*.service'
  "yes||postinst abort-upgrade 2.4" "$reload"$'\nuser:1001 restart hgbell@*.service'
  "yes||prerm remove" $'user:1000 stop hgbell@*.service\nuser:1001 stop hgbell@*.service'
  "yes||prerm upgrade 2.4" ""
  "yes||postrm remove" "$reload"
  "yes||postrm purge" 'user:1001 disable hgbell@srv-bbs-node1.service hgbell@srv-bbs-node\x202.service'
  "yes||postrm upgrade 2.4" ""
  "no||postinst configure 2.2" ""
  "no||prerm remove" ""
  "no||postrm remove" ""
  "no||postrm purge" ""
  "yes|/srv/chroot|postinst configure 2.2" ""
  "yes|/srv/chroot|prerm remove" ""
  "yes|/srv/chroot|postrm purge" ""
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  IFS='|' read -r systemd dpkg_root command <<<"${cases[i]}"
  expected=${cases[i + 1]}
  calls=$(run_case "$systemd" "$dpkg_root" $command)
  [ "$calls" = "$expected" ] ||
    fail "$command (systemd: $systemd${dpkg_root:+, DPKG_ROOT=$dpkg_root}) made the calls:"$'\n'"$calls"$'\n'"expected:"$'\n'"$expected"
done
echo "check-maintainer-scripts: ok, $((${#cases[@]} / 2)) cases"
