#!/usr/bin/env bash
# in-debian.sh [--bare] <12|13> <command> [<argument>...]
# Runs the command as root inside a Debian 12 (bookworm) or 13 (trixie) root
# made from Debian's registry, with this checkout at the same path and the
# host's /tmp, so X displays and their sockets are shared with the host.
#   in-debian.sh 13 scripts/test.sh   the root holds what install-deps.sh
#                                     test installs, kept up to date with it
#   in-debian.sh --bare 12 bash       the root holds Debian's minimal system
#                                     and apt, as on a freshly set-up machine
# The roots are made once with mmdebstrap, kept under
# $QUELMAR_DEBIAN_ROOTS (default /var/cache/quelmar-cad-cam) and made anew
# after a week. The command sees a writable layer over the kept root that
# vanishes when it ends: what it installs or changes there is gone after
# it, and any number of commands can use the same root side by side. Every
# mount lives in a mount namespace of the command's own, so nothing stays
# mounted once it ends, however it ends.
set -euo pipefail

bare=
if [ "${1:-}" = --bare ]; then
    bare=yes
    shift
fi
case "${1:-}" in
12 | bookworm) release=bookworm ;;
13 | trixie) release=trixie ;;
*)
    echo "usage: in-debian.sh [--bare] <12|13> <command> [<argument>...]" >&2
    exit 2
    ;;
esac
shift
if [ $# -eq 0 ]; then
    echo "in-debian.sh: which command?" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    # Making a root and mounting into it take root.
    exec sudo --preserve-env "$0" ${bare:+--bare} "$release" "$@"
fi

checkout="$(cd "$(dirname "$0")/.." && pwd)"
cache="${QUELMAR_DEBIAN_ROOTS:-/var/cache/quelmar-cad-cam}"
kind="${bare:+bare}"
kind="${kind:-test}"
root="$cache/$release-$kind"
max_age_days=7

"$checkout/scripts/install-deps.sh" root
mkdir -p "$cache"

# One lock per root: whoever makes or completes it holds it alone; a command
# that runs on it holds it shared, as the layer over it must not change
# beneath it.
exec {lock}>"$cache/$release-$kind.lock"
flock --exclusive "$lock"
if [ -d "$root" ] && [ -n "$(find "$root/.made" -mtime +"$max_age_days" 2>/dev/null)" ]; then
    echo "in-debian.sh: the Debian $release root is older than $max_age_days days; making it anew" >&2
    rm -rf "$root"
fi
if [ ! -f "$root/.made" ]; then
    rm -rf "$root" "$root.new"
    echo "in-debian.sh: making a Debian $release root in $root" >&2
    mmdebstrap --variant=apt --quiet "$release" "$root.new"
    touch "$root.new/.made"
    mv "$root.new" "$root"
fi

# Mounts the host's /proc, /sys, /dev and /tmp and the checkout into a
# root, and enters it to run a command there; called in a mount namespace
# of its own. The root's apt reaches the registry through the host's
# resolver.
run_in_root() {
    local target="$1" workdir="$2"
    shift 2
    mount --rbind /proc "$target/proc"
    mount --rbind /sys "$target/sys"
    mount --rbind /dev "$target/dev"
    mount --rbind /tmp "$target/tmp"
    mount --bind /etc/resolv.conf "$target/etc/resolv.conf"
    mkdir -p "$target$checkout"
    mount --bind "$checkout" "$target$checkout"
    [ -d "$target$workdir" ] || workdir="$checkout"
    chroot "$target" env --chdir="$workdir" "$@"
}

# The same over a writable layer in memory, which goes with the namespace.
# Its mount point is one empty folder beside the root, which every
# namespace covers with a layer of its own.
run_in_layer() {
    local layer="$root.layer"
    mount -t tmpfs -o mode=0755 quelmar-layer "$layer"
    mkdir "$layer/upper" "$layer/work" "$layer/merged"
    mount -t overlay -o "lowerdir=$root,upperdir=$layer/upper,workdir=$layer/work" \
        quelmar-root "$layer/merged"
    run_in_root "$layer/merged" "$@"
}
export -f run_in_root run_in_layer
export root checkout

# A clean environment inside: the host's less what names its session, its
# paths or its tools, which mean nothing there; CI's and the project's own
# settings pass.
clean_environment=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
                   "TERM=${TERM:-dumb}")
while IFS='=' read -r name _; do
    case "$name" in
    CI | QUELMAR_*) clean_environment+=("$name=${!name}") ;;
    esac
done < <(env)

if [ -z "$bare" ]; then
    # The project's packages, straight into the kept root: the next command
    # finds them there. Only what install-deps.sh gained since is installed.
    # shellcheck disable=SC2016  # expanded by the shell in the namespace
    unshare --mount --propagation private bash -c 'run_in_root "$@"' bash "$root" "$checkout" \
        "${clean_environment[@]}" "$checkout/scripts/install-deps.sh" test
fi
flock --shared "$lock"
mkdir -p "$root.layer"

# shellcheck disable=SC2016  # expanded by the shell in the namespace
exec unshare --mount --propagation private bash -c 'run_in_layer "$@"' bash "$PWD" \
    "${clean_environment[@]}" "$@"
