#!/usr/bin/env bash
# Times the README's commands as a newcomer meets them: a fresh Debian 12 root (debootstrap), a fresh clone of a
# branch in it, the commands run one after the other inside it (chroot) on a fixed set of cores. Each command's wall
# time goes to <work>/<name>/times, its output to <work>/<name>/<command>.log.
# Usage: scripts/time-fresh-root.sh [-c CORES] [-w WORK] NAME REPO REF COMMAND...
#   CORES     cores to pin to (taskset list, default 0,1: a 2-core machine)
#   WORK      where the roots lie (default /var/tmp/vantrel-fresh); a pristine root is kept there as base/
#   COMMAND   demo (scripts/demo.sh), test (scripts/test.sh) or ci (.ci/run with CI=true)
# Needs root, debootstrap and the network to the Debian mirror this machine's apt uses. The root is left behind
# (unmounted) for inspection; remove <work>/<name> by hand.
set -euo pipefail
cores=0,1
work=/var/tmp/vantrel-fresh
while getopts c:w: opt; do
    case "$opt" in
        c) cores=$OPTARG ;;
        w) work=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 4 ] || { echo "usage: $0 [-c cores] [-w work] name repo ref command..." >&2; exit 2; }
name=$1 repo=$2 ref=$3
shift 3

mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Codename: bookworm' | awk 'NR == 1')
[ -n "$mirror" ] || { echo "no Debian bookworm mirror in this machine's apt configuration" >&2; exit 1; }
base="$work/base"
if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    mkdir -p "$work"
    debootstrap bookworm "$base" "$mirror"
    touch "$base/.complete"
fi

root="$work/$name"
[ ! -e "$root" ] || { echo "$root exists" >&2; exit 1; }
cp -a "$base" "$root"
rm -f "$root/.complete"
cp /etc/resolv.conf "$root/etc/resolv.conf"
commit=$(git -C "$repo" rev-parse --verify "$ref^{commit}")
git clone -q "$repo" "$root/root/vantrel"
git -C "$root/root/vantrel" checkout -q "$commit"
echo "$name: $commit" > "$root/times"

mounts=(proc sys dev dev/pts dev/shm)
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
cleanup() { for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -R "$root/${mounts[$i]}" 2>/dev/null || true; done; }
trap cleanup EXIT

status=0
for command in "$@"; do
    case "$command" in
        demo) line="bash scripts/demo.sh" ;;
        test) line="bash scripts/test.sh" ;;
        ci) line="CI=true bash .ci/run" ;;
        *) echo "unknown command $command" >&2; exit 2 ;;
    esac
    start=$(date +%s)
    echo "$(date -Is) start $command (cores $cores, load $(cut -d' ' -f1-3 /proc/loadavg))" >> "$root/times"
    rc=0
    taskset -c "$cores" chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /root/vantrel && $line" < /dev/null > "$root/$command.log" 2>&1 || rc=$?
    end=$(date +%s)
    echo "$(date -Is) end $command rc=$rc seconds=$((end - start)) minutes=$(awk -v s=$((end - start)) 'BEGIN { printf "%.1f", s / 60 }') (load $(cut -d' ' -f1-3 /proc/loadavg))" >> "$root/times"
    [ "$rc" -eq 0 ] || status=1
done
cat "$root/times"
exit $status
